#pragma once

#include "core/io/MMemoryStream.h"
#include "import/readers/MImageReader.h"

/// Lets the reader identify the image file in `bytes`, so that it knows where the pixels lie before it
/// converts them. GE images are always identified from their own headers.
[[nodiscard]] inline bool IdentifyImageBytes(MImageReader& reader, const Bytes& bytes)
{
    MMemoryStream stream(bytes);
    reader.AttachStream(&stream);
    const bool identified = reader.Identify();
    reader.AttachStream(nullptr);
    return identified;
}
