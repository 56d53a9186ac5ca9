#pragma once

#include "core/io/MFileStream.h"

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

/// The stream interface over memory. Seeking stays within the content.
class MMemoryStream : public MFileStream {
public:
    /// Empty, growing as it is written.
    MMemoryStream() { OpenWriteBuffer(); }
    /// For reading; the bytes must outlive the stream.
    explicit MMemoryStream(ByteSpan bytes) { OpenReadBuffer(bytes); }

    void OpenReadBuffer(ByteSpan bytes);
    /// For reading; the stream keeps the bytes.
    void OpenReadBuffer(Bytes&& bytes);
    void OpenWriteBuffer(size_t expectedSize = 0);
    /// Writes into the caller's buffer and cuts off what does not fit.
    void OpenWriteBuffer(std::span<uint8_t> buffer);

    /// The content; valid until the next write.
    [[nodiscard]] ByteSpan GetBuffer() const { return m_content; }
    [[nodiscard]] Bytes CopyBytes() const { return {m_content.begin(), m_content.end()}; }

    /// There is no file to open: always false.
    [[nodiscard]] bool Open(const MPathName& path, FileMode mode) override;
    /// Goes back to the start.
    bool Reopen(FileMode mode) override;
    bool Flush() override { return !m_failed; }
    bool Close() override { return !m_failed; }
    [[nodiscard]] bool IsOpen() const override { return true; }

    size_t ReadRaw(void* buffer, size_t count, size_t itemSize) override;
    size_t WriteRaw(const void* buffer, size_t count, size_t itemSize) override;
    bool Seek(int64_t offset, SeekOrigin origin = SeekOrigin::Start) override;
    [[nodiscard]] int64_t Tell() const override { return static_cast<int64_t>(m_position); }
    [[nodiscard]] int64_t GetLength() const override { return std::ssize(m_content); }

private:
    void Attach(ByteSpan content, std::span<uint8_t> writable, bool growable, FileMode mode);

    Bytes m_owned;
    ByteSpan m_content;
    std::span<uint8_t> m_writable;
    size_t m_position = 0;
    bool m_growable = false;
    bool m_failed = false;
};
