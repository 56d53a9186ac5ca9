/*
 * Packs values of any bit count into a byte stream and unpacks them, lowest bit first. Bits that
 * do not fill a byte wait in m_pending, with their number in m_pendingCount, and the next call
 * carries on from there. After the last write Finish() must run, or up to seven bits stay behind.
 */
#include "core/io/MBitStream.h"

#include "core/io/MFileStream.h"

namespace {

constexpr int kByteBits = 8;

uint32_t LowBits(uint32_t value, int count)
{
    // The count must be below 32, or the shift is undefined; callers here pass at most 8.
    return value & ((1u << count) - 1);
}

} // namespace

int MBitStream::WriteBits(const uint8_t* data, int count)
{
    for (int done = 0; done < count; done += kByteBits) {
        const int wanted = std::min(count - done, kByteBits);
        // New bits go above the waiting ones. With 3 bits of value 5 waiting, 0xFF makes 0x7FD:
        // 0xFD goes out and 7 stays as 3 bits.
        m_pending |= LowBits(*data++, wanted) << m_pendingCount;
        m_pendingCount += wanted;
        if (m_pendingCount < kByteBits)
            continue;
        const auto byte = static_cast<uint8_t>(m_pending);
        m_pending >>= kByteBits;
        m_pendingCount -= kByteBits;
        if (m_stream.Write(&byte, 1) != 1)
            return 0;
    }
    return count;
}

int MBitStream::ReadBits(uint8_t* data, int count)
{
    for (int done = 0; done < count; done += kByteBits) {
        const int wanted = std::min(count - done, kByteBits);
        // At most 8 bits are wanted, so one more byte is enough.
        if (uint8_t byte = 0; m_pendingCount < wanted && m_stream.Read(&byte, 1) == 1) {
            m_pending |= uint32_t{byte} << m_pendingCount;
            m_pendingCount += kByteBits;
        }
        const int taken = std::min(wanted, m_pendingCount);
        *data++ = static_cast<uint8_t>(LowBits(m_pending, taken));
        m_pending >>= taken;
        m_pendingCount -= taken;
        // At the end of the stream the caller gets the bits that were left and their count.
        if (taken < wanted)
            return done + taken;
    }
    return count;
}

bool MBitStream::Finish()
{
    const bool padded = m_pendingCount == 0 || WriteValue(0, kByteBits - m_pendingCount);
    // Flush() comes first so that it runs even when padding failed.
    return m_stream.Flush() && padded;
}

bool MBitStream::WriteValue(uint32_t value, int count)
{
    uint8_t bytes[sizeof value];
    for (uint8_t& byte : bytes) {
        // Lowest byte first on every machine; the count must not exceed 32, the size of this
        // array.
        byte = static_cast<uint8_t>(value);
        value >>= kByteBits;
    }
    // Whole bytes at a byte boundary go out in one piece.
    if (m_pendingCount == 0 && count % kByteBits == 0) {
        const auto size = static_cast<size_t>(count / kByteBits);
        return m_stream.Write(bytes, size) == size;
    }
    return WriteBits(bytes, count) == count;
}

bool MBitStream::ReadValue(uint32_t& value, int count)
{
    // Zeroed, so that bits beyond the count, or missing after a short read, are 0 in the value.
    uint8_t bytes[sizeof value] = {};
    const bool complete = ReadBits(bytes, count) == count;
    value = 0;
    for (size_t i = 0; i < sizeof value; ++i)
        value |= uint32_t{bytes[i]} << (kByteBits * i);
    return complete;
}
