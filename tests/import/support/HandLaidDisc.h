#pragma once

#include "core/io/MMemoryStream.h"
#include "import/media/MMediumFile.h"
#include "import/media/MMediumItem.h"
#include "import/media/MScsiAdapterEntry.h"
#include "import/support/EmulatedScsiBus.h"

#include <string>
#include <vector>

/// Bytes of a disc or of a file on it, laid out field by field.
class MByteLayout {
public:
    explicit MByteLayout(size_t size = 0)
        : bytes(size)
    {
    }

    /// Grows the bytes when the field lies beyond them.
    MByteLayout& Put(size_t offset, ByteSpan field);
    MByteLayout& PutText(size_t offset, std::string_view text);
    MByteLayout& PutLittle16(size_t offset, uint16_t value);
    MByteLayout& PutLittle32(size_t offset, uint32_t value);
    MByteLayout& PutBig16(size_t offset, uint16_t value);
    MByteLayout& PutBig32(size_t offset, uint32_t value);
    MByteLayout& PutBigFloat(size_t offset, float value);
    MByteLayout& Append(ByteSpan field) { return Put(bytes.size(), field); }

    Bytes bytes;
};

[[nodiscard]] Bytes TextBytes(std::string_view text);
[[nodiscard]] Bytes Joined(const std::vector<Bytes>& parts);
/// Bytes that differ with the seed, and from one 512-byte block to the next, so that a byte read from the
/// wrong place shows.
[[nodiscard]] Bytes Pattern(size_t size, int seed);

/// A FAT16 file system: 512-byte sectors, 4 sectors per cluster, one reserved sector, two FATs of one
/// sector each and 64 root entries, so that cluster n begins at sector 7 + 4 (n - 2).
class MHandFat {
public:
    static constexpr size_t kSector = 512;
    static constexpr size_t kCluster = 4 * kSector;
    static constexpr size_t kRoot = 3 * kSector;

    explicit MHandFat(int clusters = 24);

    [[nodiscard]] static size_t ClusterOffset(int cluster) { return (7 + 4 * (cluster - 2)) * kSector; }
    /// Writes directory entry `slot` of the root (`directory` 0) or of the directory in that cluster, and
    /// the FAT chain through `clusters` with `content` spread over them. `name` is the 11-character 8.3
    /// field as stored.
    void AddEntry(int directory, int slot, std::string_view name, uint8_t attributes,
                  const std::vector<uint16_t>& clusters, ByteSpan content = {}, int64_t size = -1);
    /// One FAT entry of the first FAT.
    void Link(uint16_t cluster, uint16_t next);

    MByteLayout layout;
};

/// DICOM data elements in explicit little-endian encoding.
namespace HandDicom {
/// Text values are padded to an even length with a blank (UI values with a zero byte).
[[nodiscard]] Bytes Element(uint16_t group, uint16_t element, std::string_view type, ByteSpan value);
[[nodiscard]] Bytes Text(uint16_t group, uint16_t element, std::string_view type, std::string_view value);
[[nodiscard]] Bytes Item(const Bytes& content, bool definedLength = true);
[[nodiscard]] Bytes Sequence(uint16_t group, uint16_t element, const std::vector<Bytes>& items,
                             bool definedLength = true);
/// A directory record with its type and, when not empty, its file ID and patient's name.
[[nodiscard]] Bytes Record(std::string_view type, std::string_view fileId = {}, std::string_view patient = {},
                           bool definedLength = true);
/// The preamble, "DICM", the transfer syntax and the data set.
[[nodiscard]] Bytes File(const Bytes& dataSet);
} // namespace HandDicom

/// ACR-NEMA data elements: group, element, 32-bit length, value.
namespace HandAcrNema {
[[nodiscard]] Bytes Element(uint16_t group, uint16_t element, ByteSpan value, bool bigEndian);
[[nodiscard]] Bytes Text(uint16_t group, uint16_t element, std::string_view value, bool bigEndian);
[[nodiscard]] Bytes Word(uint16_t group, uint16_t element, uint16_t value, bool bigEndian);
/// A CT image of `columns` x `rows` 16-bit values, named after `patient` at table position `position`
/// with a pixel size of 0.5 mm.
[[nodiscard]] Bytes Image(const std::vector<uint16_t>& pixels, uint16_t columns, uint16_t rows,
                          std::string_view patient, std::string_view position, bool bigEndian);
} // namespace HandAcrNema

/// A write-once disc of 512-byte blocks on which only some ranges have been written: reading a block that
/// was never written reports a blank check, as such drives do.
class MEmulatedWormDisc final : public MEmulatedUnit {
public:
    static constexpr uint32_t kBlockSize = 512;

    /// `blocks` is the capacity that the drive reports.
    MEmulatedWormDisc(Bytes image, uint64_t blocks);
    /// Blocks `first` up to `end` (exclusive) hold data.
    void MarkWritten(uint64_t first, uint64_t end) { m_written.emplace_back(first, end); }

protected:
    bool Perform(MScsiPassThrough& command) override;

private:
    [[nodiscard]] bool IsWritten(uint64_t first, uint64_t count) const;

    Bytes m_image;
    uint64_t m_blocks;
    std::vector<std::pair<uint64_t, uint64_t>> m_written;
};

/// A disc in an emulated optical drive, probed as the import's SCSI adapter entry does.
class MProbedDisc {
public:
    explicit MProbedDisc(Bytes image, uint32_t blockSize = 512, ScsiUnitKind kind = ScsiUnitKind::Optical);
    explicit MProbedDisc(std::unique_ptr<MEmulatedUnit> unit);

    /// The one volume of the adapter entry.
    [[nodiscard]] MMediumItem& Volume() const;

    MEmulatedScsiBus bus;
    std::unique_ptr<MScsiAdapterEntry> adapter;
};

/// The labels of the entry's children, in order.
[[nodiscard]] std::vector<std::string> ChildLabels(const MMediumEntry& entry);

/// The file's image as the memory conversion gives it; empty when that fails. Selects the file.
[[nodiscard]] std::vector<uint16_t> ReadDiscPixels(MMediumFile& file);
/// Every file of the image-set directories below `entry`, in tree order.
[[nodiscard]] std::vector<MMediumFile*> FilesBelow(const MMediumEntry& entry);
/// Converts every image below `root` without packing into image-set folders in `target`, and reads back the
/// image file that `file` became; empty when there is none.
[[nodiscard]] std::vector<uint16_t> ConvertedImage(MMediumItem& root, const MMediumFile& file,
                                                   const std::string& target);
