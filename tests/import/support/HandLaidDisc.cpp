/*
 * Lays out disc images and medical image files by hand, serves them through emulated drives and
 * reads back what the import makes of them. MByteLayout is the base: the FAT, DICOM and ACR-NEMA
 * builders write their fields through it and return or hold plain bytes. Such bytes go into a
 * unit, which MProbedDisc puts on its bus before it creates and expands the adapter entry. The
 * functions at the end walk the resulting tree and fetch pixels, either directly from a file or by
 * way of a conversion to disk.
 */
#include "import/support/HandLaidDisc.h"

#include "import/support/ImagePixels.h"

#include <algorithm>
#include <bit>
#include <cstring>

// A gap between the old end and the field is filled with zeros. `field` must not be a view of
// these same bytes, because growing may move them.
MByteLayout& MByteLayout::Put(size_t offset, ByteSpan field)
{
    if (bytes.size() < offset + field.size())
        bytes.resize(offset + field.size());
    // An empty text has no bytes to point at.
    if (!field.empty())
        std::memcpy(bytes.data() + offset, field.data(), field.size());
    return *this;
}

MByteLayout& MByteLayout::PutText(size_t offset, std::string_view text)
{
    return Put(offset, TextBytes(text));
}

MByteLayout& MByteLayout::PutLittle16(size_t offset, uint16_t value)
{
    return Put(offset, Bytes{uint8_t(value), uint8_t(value >> 8)});
}

MByteLayout& MByteLayout::PutLittle32(size_t offset, uint32_t value)
{
    // Low half first: 0x12345678 is stored as 78 56 34 12.
    return PutLittle16(offset, uint16_t(value)).PutLittle16(offset + 2, uint16_t(value >> 16));
}

MByteLayout& MByteLayout::PutBig16(size_t offset, uint16_t value)
{
    return Put(offset, Bytes{uint8_t(value >> 8), uint8_t(value)});
}

MByteLayout& MByteLayout::PutBig32(size_t offset, uint32_t value)
{
    return PutBig16(offset, uint16_t(value >> 16)).PutBig16(offset + 2, uint16_t(value));
}

MByteLayout& MByteLayout::PutBigFloat(size_t offset, float value)
{
    return PutBig32(offset, std::bit_cast<uint32_t>(value));
}

Bytes TextBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

Bytes Joined(const std::vector<Bytes>& parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Bytes Pattern(size_t size, int seed)
{
    Bytes bytes(size);
    // The factor 7 alone repeats every 256 bytes, which would make all 512-byte blocks alike. The
    // slow term index / 251 breaks that: with seed 0, block 0 starts with 0, block 1 with 2 and
    // block 2 with 4.
    for (size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<uint8_t>(static_cast<size_t>(seed) + index * 7 + index / 251);
    return bytes;
}

// Room for the system area and all data clusters, which are numbered from 2: 24 clusters give 7 +
// 4 * 24 = 103 sectors.
MHandFat::MHandFat(int clusters)
    : layout(ClusterOffset(2 + clusters))
{
    layout.Put(0, Bytes{0xEB, 0x3C, 0x90}).PutText(3, "MSWIN4.1");
    // Sector size, sectors per cluster, reserved sectors and number of FATs. These must agree with
    // kSector, kCluster and kRoot: the root follows one reserved sector and two FATs, so it starts
    // at sector 3.
    layout.PutLittle16(11, kSector).Put(13, Bytes{4}).PutLittle16(14, 1).Put(16, Bytes{2});
    // 64 root entries of 32 bytes fill 4 sectors, which puts cluster 2 at sector 7, where
    // ClusterOffset() expects it.
    layout.PutLittle16(17, 64).PutLittle16(19, static_cast<uint16_t>(layout.bytes.size() / kSector));
    layout.Put(21, Bytes{0xF8}).PutLittle16(22, 1).Put(510, Bytes{0x55, 0xAA});
    // The first two FAT entries belong to no cluster: entry 0 repeats the media byte 0xF8, entry 1
    // holds an end mark.
    Link(0, 0xFFF8);
    Link(1, 0xFFFF);
}

// The first FAT starts at sector 1, so the entry of cluster 5 is at 512 + 10 = 522. It has room
// for 256 entries; cluster 256 would land in the second FAT.
void MHandFat::Link(uint16_t cluster, uint16_t next)
{
    layout.PutLittle16(kSector + cluster * 2, next);
}

void MHandFat::AddEntry(int directory, int slot, std::string_view name, uint8_t attributes,
                        const std::vector<uint16_t>& clusters, ByteSpan content, int64_t size)
{
    // The root and a one-cluster directory both hold slots 0 to 63; slot 64 would run into the
    // cluster behind.
    const size_t at = (directory == 0 ? kRoot : ClusterOffset(directory)) + static_cast<size_t>(slot) * 32;
    layout.PutText(at, name).Put(at + 11, Bytes{attributes});
    layout.PutLittle16(at + 26, clusters.empty() ? 0 : clusters.front());
    // A negative `size` means the length of `content`; any other value is stored as given, even if
    // it disagrees with the content.
    layout.PutLittle32(at + 28, static_cast<uint32_t>(size < 0 ? content.size() : size));
    // Clusters {5, 6, 9} are linked 5 to 6, 6 to 9, and 9 to the end mark. 3000 bytes of content
    // put 2048 in the first and 952 in the second; the third is linked but not written. Content
    // beyond the last cluster is dropped.
    for (size_t i = 0; i < clusters.size(); ++i) {
        Link(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : 0xFFFF);
        const size_t from = i * kCluster;
        if (from < content.size())
            layout.Put(ClusterOffset(clusters[i]),
                       content.subspan(from, std::min(kCluster, content.size() - from)));
    }
}

namespace HandDicom {

namespace {

// Types whose length takes 32 bits after two reserved bytes, making a 12-byte header. The others
// have a 16-bit length and an 8-byte header.
bool IsLong(std::string_view type)
{
    return type == "OB" || type == "OW" || type == "SQ" || type == "UN" || type == "UT" || type == "UC";
}

Bytes Header(uint16_t group, uint16_t element, std::string_view type, uint32_t length)
{
    MByteLayout header;
    header.PutLittle16(0, group).PutLittle16(2, element);
    // Items and delimiters carry no type, even in explicit encoding: the 32-bit length follows the
    // tag directly.
    if (group == 0xFFFE)
        return header.PutLittle32(4, length).bytes;
    header.PutText(4, type);
    return IsLong(type) ? header.PutLittle16(6, 0).PutLittle32(8, length).bytes
                        : header.PutLittle16(6, static_cast<uint16_t>(length)).bytes;
}

// As a length it means "not stated": the content then runs up to a delimiter.
constexpr uint32_t kUndefined = 0xFFFF'FFFF;

} // namespace

// Writes the value as it is, without padding, so the caller must pass an even length.
Bytes Element(uint16_t group, uint16_t element, std::string_view type, ByteSpan value)
{
    Bytes bytes = Header(group, element, type, static_cast<uint32_t>(value.size()));
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
}

Bytes Text(uint16_t group, uint16_t element, std::string_view type, std::string_view value)
{
    Bytes padded = TextBytes(value);
    // Padded before the header is made, so that the length counts the padding: "ABC" is stored
    // with length 4.
    if (padded.size() % 2 != 0)
        padded.push_back(type == "UI" ? 0 : ' ');
    return Element(group, element, type, padded);
}

Bytes Item(const Bytes& content, bool definedLength)
{
    if (definedLength)
        return Joined({Header(0xFFFE, 0xE000, {}, static_cast<uint32_t>(content.size())), content});
    // The delimiter with length 0 ends the item. Ten bytes of content take 18 bytes with a defined
    // length and 26 without.
    return Joined({Header(0xFFFE, 0xE000, {}, kUndefined), content, Header(0xFFFE, 0xE00D, {}, 0)});
}

// The items must already be wrapped by Item(); they are only joined here. The two length forms are
// independent, so a sequence of undefined length may hold items of defined length.
Bytes Sequence(uint16_t group, uint16_t element, const std::vector<Bytes>& items, bool definedLength)
{
    const Bytes content = Joined(items);
    if (definedLength)
        return Joined({Header(group, element, "SQ", static_cast<uint32_t>(content.size())), content});
    return Joined({Header(group, element, "SQ", kUndefined), content, Header(0xFFFE, 0xE0DD, {}, 0)});
}

Bytes Record(std::string_view type, std::string_view fileId, std::string_view patient, bool definedLength)
{
    // The offset of the next record stays zero, so records are linked by nothing but their order
    // in the sequence. Elements are added in ascending tag order, as DICOM demands.
    Bytes content = Joined({Element(0x0004, 0x1400, "UL", Bytes(4)), Text(0x0004, 0x1430, "CS", type)});
    if (!fileId.empty())
        content = Joined({content, Text(0x0004, 0x1500, "CS", fileId)});
    if (!patient.empty())
        content = Joined({content, Text(0x0010, 0x0010, "PN", patient)});
    return Item(content, definedLength);
}

Bytes File(const Bytes& dataSet)
{
    // The UID has 19 characters and is padded to 20, so the data set starts at 128 + 4 + 8 + 20 =
    // 160.
    return Joined(
        {Bytes(128), TextBytes("DICM"), Text(0x0002, 0x0010, "UI", "1.2.840.10008.1.2.1"), dataSet});
}

} // namespace HandDicom

namespace HandAcrNema {

// Byte order is applied to the header only. The value is appended as it comes, so numbers in it
// must already be in the same order, as Word() and Image() see to.
Bytes Element(uint16_t group, uint16_t element, ByteSpan value, bool bigEndian)
{
    MByteLayout header;
    const auto length = static_cast<uint32_t>(value.size());
    if (bigEndian)
        header.PutBig16(0, group).PutBig16(2, element).PutBig32(4, length);
    else
        header.PutLittle16(0, group).PutLittle16(2, element).PutLittle32(4, length);
    return header.Append(value).bytes;
}

Bytes Text(uint16_t group, uint16_t element, std::string_view value, bool bigEndian)
{
    Bytes padded = TextBytes(value);
    if (padded.size() % 2 != 0)
        padded.push_back(' ');
    return Element(group, element, padded, bigEndian);
}

Bytes Word(uint16_t group, uint16_t element, uint16_t value, bool bigEndian)
{
    MByteLayout word;
    if (bigEndian)
        word.PutBig16(0, value);
    else
        word.PutLittle16(0, value);
    return Element(group, element, word.bytes, bigEndian);
}

Bytes Image(const std::vector<uint16_t>& pixels, uint16_t columns, uint16_t rows, std::string_view patient,
            std::string_view position, bool bigEndian)
{
    // Pixels are taken row by row; their number is not checked against `columns` and `rows`.
    MByteLayout values;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (bigEndian)
            values.PutBig16(i * 2, pixels[i]);
        else
            values.PutLittle16(i * 2, pixels[i]);
    }
    return Joined({
        Text(0x0008, 0x0060, "CT", bigEndian),
        Text(0x0010, 0x0010, patient, bigEndian),
        Text(0x0020, 0x0050, position, bigEndian),
        Word(0x0028, 0x0010, rows, bigEndian),
        Word(0x0028, 0x0011, columns, bigEndian),
        Text(0x0028, 0x0030, "0.5\\0.5", bigEndian),
        Element(0x7FE0, 0x0010, values.bytes, bigEndian),
    });
}

} // namespace HandAcrNema

namespace {

constexpr uint8_t kTestUnitReady = 0x00;
constexpr uint8_t kRead6 = 0x08;
constexpr uint8_t kStartStop = 0x1B;
constexpr uint8_t kReadCapacity = 0x25;
constexpr uint8_t kRead10 = 0x28;
constexpr uint8_t kWriteOnceType = 4;

uint32_t Big32At(const uint8_t* bytes)
{
    // Widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

} // namespace

MEmulatedWormDisc::MEmulatedWormDisc(Bytes image, uint64_t blocks)
    : MEmulatedUnit(kWriteOnceType, true, {.product = "WORM"})
    , m_image(std::move(image))
    , m_blocks(blocks)
{
}

// The whole read must lie within one marked range. Ranges are not merged: with 0 to 10 and 10 to
// 20 marked, a read of blocks 8 to 11 counts as unwritten, so mark connected data in one call.
bool MEmulatedWormDisc::IsWritten(uint64_t first, uint64_t count) const
{
    return std::ranges::any_of(
        m_written, [&](const auto& range) { return first >= range.first && first + count <= range.second; });
}

// The two reads only fill in address and count and then share the checks below; the other known
// commands finish inside the switch.
bool MEmulatedWormDisc::Perform(MScsiPassThrough& command)
{
    uint64_t address = 0;
    uint32_t count = 0;
    switch (command.cdb[0]) {
    case kTestUnitReady:
    case kStartStop:
        return true;
    case kReadCapacity: {
        MByteLayout capacity(8);
        // The drive reports the address of the last block, not the count: 1000 blocks give 999.
        // `m_blocks` must therefore be at least 1.
        capacity.PutBig32(0, static_cast<uint32_t>(m_blocks - 1)).PutBig32(4, kBlockSize);
        Deliver(command, capacity.bytes);
        return true;
    }
    case kRead6:
        // READ(6) has a 21-bit address whose top five bits are in byte 1, and a count of 0 stands
        // for 256 blocks. In READ(10) a 0 stays 0.
        address = (uint32_t{command.cdb[1]} & 0x1F) << 16 | uint32_t{command.cdb[2]} << 8 | command.cdb[3];
        count = command.cdb[4] == 0 ? 256 : command.cdb[4];
        break;
    case kRead10:
        address = Big32At(command.cdb + 2);
        count = uint32_t{command.cdb[7]} << 8 | command.cdb[8];
        break;
    default:
        return false;
    }
    // Comes before the blank check, so a read past the capacity is an illegal request even where
    // the range was marked. The sum is 64-bit and cannot wrap.
    if (address + count > m_blocks) {
        Check(command, MakeSense(SenseKey::kIllegalRequest));
        return true;
    }
    if (!IsWritten(address, count)) {
        Check(command, MakeSense(SenseKey::kBlankCheck));
        return true;
    }
    // Starts as zeros, so written blocks beyond the image read as zeros. With an image of 700
    // bytes, block 1 gets 188 bytes of it and 324 zeros.
    Bytes data(count * kBlockSize);
    const uint64_t start = address * kBlockSize;
    if (start < m_image.size())
        std::copy_n(m_image.begin() + static_cast<std::ptrdiff_t>(start),
                    std::min<uint64_t>(data.size(), m_image.size() - start), data.begin());
    Deliver(command, data);
    return true;
}

MProbedDisc::MProbedDisc(Bytes image, uint32_t blockSize, ScsiUnitKind kind)
{
    // The unit must be on the bus before the adapter entry is made, which binds the SCSI access.
    // The entry is declared after the bus and so is destroyed first, while the transport is still
    // installed.
    bus.AddDisc({.host = 0, .target = 3}, kind, std::move(image), blockSize);
    adapter = std::make_unique<MScsiAdapterEntry>();
    adapter->Expand();
}

// For units that need preparation, such as a write-once disc with its ranges marked. Do that
// beforehand: the entry is expanded right here.
MProbedDisc::MProbedDisc(std::unique_ptr<MEmulatedUnit> unit)
{
    bus.AddUnit({.host = 0, .target = 3}, std::move(unit));
    adapter = std::make_unique<MScsiAdapterEntry>();
    adapter->Expand();
}

MMediumItem& MProbedDisc::Volume() const
{
    // Looks at the first child only; a child of another kind throws std::bad_cast.
    return dynamic_cast<MMediumItem&>(adapter->GetChild(0));
}

std::vector<std::string> ChildLabels(const MMediumEntry& entry)
{
    std::vector<std::string> labels;
    for (const auto& child : entry.GetChildren())
        labels.push_back(child->GetLabel());
    return labels;
}

std::vector<uint16_t> ReadDiscPixels(MMediumFile& file)
{
    if (file.GetReader() == nullptr)
        return {};
    const MImageInfo& info = file.GetReader()->GetImageInfo();
    std::vector<uint16_t> pixels(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
    // Set only once a reader is known to exist, and left set afterwards.
    file.SetSelected(true);
    return file.ReadPixels(pixels.data(), pixels.size()) ? pixels : std::vector<uint16_t>();
}

// Depth first, each file before what lies below it; `entry` itself is not included. The pointers
// belong to the tree and are valid only as long as it is.
std::vector<MMediumFile*> FilesBelow(const MMediumEntry& entry)
{
    std::vector<MMediumFile*> files;
    for (const auto& child : entry.GetChildren()) {
        if (auto* file = dynamic_cast<MMediumFile*>(child.get()))
            files.push_back(file);
        const std::vector<MMediumFile*> deeper = FilesBelow(*child);
        files.insert(files.end(), deeper.begin(), deeper.end());
    }
    return files;
}

std::vector<uint16_t> ConvertedImage(MMediumItem& root, const MMediumFile& file, const std::string& target)
{
    root.SetSelected(true);
    if (!root.Convert(MPathName::Directory(target), ConversionMode::Plain, nullptr))
        return {};
    // The folder is named after the file's parent, so a file "I1" in a set "S1" is looked for as
    // target/S1/I1. `file` must lie below `root`, or it was not converted.
    const auto* set = dynamic_cast<const MMediumItem*>(file.GetParent());
    if (set == nullptr)
        return {};
    return ConvertedPixels(
        MPathName::Directory(target + "/" + set->GetTargetName()).WithFileName(file.GetTargetName()));
}
