#pragma once

#include <cstdint>
#include <string>

/// The little-endian bytes of a number.
template <class Number>
std::string LittleEndian(Number value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

/// A chunk laid out by hand, without the code that writes them.
inline std::string ChunkBytes(std::string tag, int version, int subversion, const std::string& body = {})
{
    tag.resize(6, '\0');
    return tag + static_cast<char>(version) + static_cast<char>(subversion)
           + LittleEndian(static_cast<uint32_t>(body.size())) + body;
}
