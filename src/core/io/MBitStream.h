#pragma once

#include <cstdint>

class MFileStream;

/// Values of any number of bits over a stream, least significant bit first. It never reads ahead, so the
/// stream may go on with other data.
class MBitStream {
public:
    explicit MBitStream(MFileStream& stream)
        : m_stream(stream)
    {
    }

    [[nodiscard]] MFileStream& GetStream() const { return m_stream; }

    /// Appends the first `count` bits of the bytes. Returns `count`, or 0 when the stream takes no more.
    int WriteBits(const uint8_t* data, int count);
    /// Fills the bytes with the next bits. Returns their number, which is less at the end of the stream.
    int ReadBits(uint8_t* data, int count);
    /// Ends a written sequence: pads the last byte with zero bits and flushes the stream.
    [[nodiscard]] bool Finish();

    /// The low `count` bits of a value, up to 32.
    [[nodiscard]] bool WriteValue(uint32_t value, int count);
    [[nodiscard]] bool ReadValue(uint32_t& value, int count);

private:
    MFileStream& m_stream;
    /// Fewer than eight bits that wait to be written, or have been fetched but not delivered.
    uint32_t m_pending = 0;
    int m_pendingCount = 0;
};
