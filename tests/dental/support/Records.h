#pragma once

#include "core/io/MMemoryStream.h"
#include "core/object/MUID.h"
#include "core/support/ChunkBytes.h"

// Object records as strings of bytes, to go with ChunkBytes().

inline std::string FloatBytes(std::initializer_list<float> values)
{
    std::string bytes;
    for (const float value : values)
        bytes += LittleEndian(value);
    return bytes;
}

inline std::string TextBytes(const std::string& text)
{
    return LittleEndian(static_cast<uint16_t>(text.size())) + text;
}

/// Empty when writing fails.
inline std::string WriteRecord(const MDynBase& object)
{
    MMemoryStream stream;
    return object.Write(stream) ? std::string(stream.GetBuffer().begin(), stream.GetBuffer().end()) : "";
}

/// New objects, whatever their ids; an empty handle for each record that cannot be read.
inline MDynHandleArray ReadRecords(const std::string& bytes)
{
    const Bytes content(bytes.begin(), bytes.end());
    MMemoryStream stream(content);
    const MIdScope ownIds;
    MDynHandleArray objects;
    while (stream.GetRemaining() >= MChunkHeader::kSize) {
        MDynHandle object;
        objects.Add(object.ReadObject(stream) ? object : MDynHandle());
    }
    return objects;
}

template <class T>
MRefHandle<T> ReadRecord(const std::string& bytes)
{
    return ReadRecords(bytes).at(0).As<T>();
}
