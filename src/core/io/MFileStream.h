#pragma once

#include "core/io/MByteOrder.h"
#include "core/io/MPathName.h"
#include "core/text/Format.h"
#include "platform/MFile.h"

#include <span>
#include <type_traits>

class MFilePlacer;

enum class SeekOrigin { Start = 0, Current = 1, End = 2 };

/// A number whose stored size is plain from its type. Flags are stored as an integer of a stated width.
template <class T>
concept StoredNumber = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, bool>;

/// The binary stream of every file format: buffered, with typed values in the file's byte order.
///
/// FileMode::Write replaces a file atomically, and only Close() does the replacing. A writer ends with
/// `return stream.Close();` and may return early on any failure: the old file is then untouched.
class MFileStream {
public:
    MFileStream() = default;
    MFileStream(const MFileStream&) = delete;
    MFileStream& operator=(const MFileStream&) = delete;
    virtual ~MFileStream() = default;

    [[nodiscard]] virtual bool Open(const MPathName& path, FileMode mode);
    [[nodiscard]] bool OpenRead(const MPathName& path) { return Open(path, FileMode::Read); }
    /// Through the placer where there is one (MFile::PlaceThrough).
    [[nodiscard]] bool OpenWrite(const MPathName& path, MFilePlacer* placer = nullptr);
    [[nodiscard]] bool OpenReadWrite(const MPathName& path) { return Open(path, FileMode::ReadWrite); }
    /// Closes and opens the same path again, unless the mode is the current one.
    [[nodiscard]] virtual bool Reopen(FileMode mode);
    /// False when any write since opening failed.
    virtual bool Flush();
    virtual bool Close();
    /// Closes without replacing the file.
    void Abandon();
    /// See MFile::DeferSync().
    void DeferSync() { m_file.DeferSync(); }
    /// See MFile::MustBeNew(); after OpenWrite().
    void MustBeNew() { m_file.MustBeNew(); }

    [[nodiscard]] virtual bool IsOpen() const { return m_file.IsOpen(); }
    [[nodiscard]] bool CanRead() const;
    [[nodiscard]] bool CanWrite() const;
    [[nodiscard]] bool IsReadWrite() const { return IsOpen() && m_mode == FileMode::ReadWrite; }
    [[nodiscard]] const MPathName& GetPathName() const { return m_path; }

    virtual bool Seek(int64_t offset, SeekOrigin origin = SeekOrigin::Start);
    [[nodiscard]] virtual int64_t Tell() const { return m_file.Tell(); }
    [[nodiscard]] virtual int64_t GetLength() const { return m_file.GetLength(); }
    [[nodiscard]] int64_t GetRemaining() const { return std::max<int64_t>(GetLength() - Tell(), 0); }
    /// Ask this before allocating for a count that came from the file.
    [[nodiscard]] bool HasRoomFor(int64_t count, size_t itemSize) const;

    void SetFileByteOrder(uint8_t flags) { m_byteOrder.file = flags; }

    // Counted transfers: each returns the number of whole items moved.
    virtual size_t ReadRaw(void* buffer, size_t count, size_t itemSize);
    virtual size_t WriteRaw(const void* buffer, size_t count, size_t itemSize);
    size_t Read(void* buffer, size_t size) { return ReadRaw(buffer, size, 1); }
    size_t Write(const void* buffer, size_t size) { return WriteRaw(buffer, size, 1); }
    size_t ReadShorts(void* buffer, size_t count) { return ReadOrdered(buffer, count, 2); }
    size_t ReadLongs(void* buffer, size_t count) { return ReadOrdered(buffer, count, 4); }
    size_t ReadDoubles(void* buffer, size_t count) { return ReadOrdered(buffer, count, 8); }
    size_t WriteShorts(const void* buffer, size_t count) { return WriteOrdered(buffer, count, 2); }
    size_t WriteLongs(const void* buffer, size_t count) { return WriteOrdered(buffer, count, 4); }
    size_t WriteDoubles(const void* buffer, size_t count) { return WriteOrdered(buffer, count, 8); }

    /// Fields, one after the other: `stream.WriteValues(int32_t{count}, m_radius, m_centre, m_name)`.
    /// A field is a number, or anything with WriteTo(stream) and ReadFrom(stream): a text, a vector, a
    /// colour.
    template <class... T>
    [[nodiscard]] bool ReadValues(T&... values)
    {
        return (ReadField(values) && ...);
    }
    template <class... T>
    [[nodiscard]] bool WriteValues(const T&... values)
    {
        return (WriteField(values) && ...);
    }

    /// One byte, of which anything but 0 is true.
    [[nodiscard]] bool ReadFlag(bool& flag)
    {
        uint8_t stored = 0;
        if (!ReadValues(stored))
            return false;
        flag = stored != 0;
        return true;
    }

    /// All the numbers of a vector, array or span; no count is stored.
    template <class Numbers>
    [[nodiscard]] bool ReadArray(Numbers&& numbers)
    {
        static_assert(StoredNumber<std::remove_cvref_t<decltype(*std::data(numbers))>>);
        return ReadOrdered(std::data(numbers), std::size(numbers), sizeof *std::data(numbers))
               == std::size(numbers);
    }
    template <class Numbers>
    [[nodiscard]] bool WriteArray(const Numbers& numbers)
    {
        static_assert(StoredNumber<std::remove_cvref_t<decltype(*std::data(numbers))>>);
        return WriteOrdered(std::data(numbers), std::size(numbers), sizeof *std::data(numbers))
               == std::size(numbers);
    }

    /// `count` fields of one type; the vector grows only as far as the input goes. No count is stored.
    template <class T>
    [[nodiscard]] bool ReadRecordArray(std::vector<T>& records, int64_t count)
    {
        records.clear();
        while (std::ssize(records) < count) {
            if (!ReadField(records.emplace_back()))
                return false;
        }
        return count >= 0;
    }
    template <class T>
    [[nodiscard]] bool WriteRecordArray(const std::vector<T>& records)
    {
        return std::all_of(records.begin(), records.end(),
                           [this](const T& record) { return WriteField(record); });
    }

    /// The bytes as they are: no length, no terminator, no encoding.
    bool WriteString(std::string_view text) { return Write(text.data(), text.size()) == text.size(); }
    [[nodiscard]] bool ReadString(std::string& text, int64_t size);
    bool WriteZeros(int64_t size);
    bool Printf(const char* format, ...) M_PRINTF(2);
    bool VPrintf(const char* format, va_list arguments) { return WriteString(VSprintf(format, arguments)); }

    /// Copies the rest of the source.
    [[nodiscard]] bool CopyFrom(MFileStream& source);
    /// The bytes copied, which are fewer when the source ends; -1 when a write fails.
    [[nodiscard]] int64_t CopyBytesFrom(MFileStream& source, int64_t size);

    /// Reads on until just behind the pattern, but at most `maximum` less its length bytes (-1: no limit).
    [[nodiscard]] bool FindText(std::string_view pattern, int64_t maximum = -1, bool caseSensitive = true);
    /// Reads up to a delimiter or zero byte, which is consumed, or until `maximum` bytes are stored, and
    /// returns their number. A delimiter right behind the last stored byte is consumed as well. When the
    /// file ends first: -1, with the position unchanged.
    int ReadUntil(std::string& text, std::string_view delimiters, int maximum);

protected:
    [[nodiscard]] FileMode GetMode() const { return m_mode; }
    void SetMode(FileMode mode) { m_mode = mode; }
    void KeepPreviousAs(const MPathName& backup) { m_file.KeepPreviousAs(backup.GetFullPath()); }
    /// The position that a Seek() asks for.
    [[nodiscard]] int64_t ResolveOffset(int64_t offset, SeekOrigin origin) const;

private:
    size_t ReadOrdered(void* buffer, size_t count, size_t itemSize);
    size_t WriteOrdered(const void* buffer, size_t count, size_t itemSize);

    template <class T>
    bool ReadField(T& value)
    {
        if constexpr (StoredNumber<T>)
            return ReadOrdered(&value, 1, sizeof value) == 1;
        else
            return value.ReadFrom(*this);
    }
    template <class T>
    bool WriteField(const T& value)
    {
        if constexpr (StoredNumber<T>)
            return WriteOrdered(&value, 1, sizeof value) == 1;
        else
            return value.WriteTo(*this);
    }

    MFile m_file;
    MPathName m_path;
    FileMode m_mode = FileMode::Closed;
    MByteOrder m_byteOrder;
};
