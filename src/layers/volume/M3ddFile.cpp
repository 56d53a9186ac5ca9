/*
 * Stores a segmented volume as a text header with a label block, a data box, a table of slice
 * offsets and then the slices. A slice is its height followed by its distance runs, or the height
 * alone when it was skipped. Create() writes everything up to an empty table, and WriteSlice()
 * appends at the end of the file and fills in the next table entry. A failed write is remembered,
 * so that later writes and Close() fail too. Open() finds the table behind the data box, and the
 * reading methods then seek through it.
 */
#include "layers/volume/M3ddFile.h"

#include "contours/tracing/ImaDistances.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "imaging/pixels/MCompressedImage.h"
#include "layers/volume/DistanceRuns.h"
#include "platform/FileFailures.h"

namespace {

constexpr float kVersion = 1.32F;
constexpr float kFirstVersionWithBox = 1.09F;
constexpr float kFirstVersionWithBigEndianBox = 1.19F;

constexpr const char* kFields[] = {
    "ushort : X_SIZE",      "ushort : Y_SIZE",      "ushort : Z_SIZE",       "float  : PIXEL_SIZE",
    "float  : GANTRY_TILT", "string : ORIENTATION", "ubyte  : RIGHT_HANDED", "string : PATIENT_NAME",
    "string : INSTITUTE",   "ulong  : LABEL_POS",   "float  : GT_Z_BASE",    "float : GT_Y_SIZE",
};
// In the order of the axis index, by which the loops over a size pick the field.
constexpr const char* kSizeFields[] = {"X_SIZE", "Y_SIZE", "Z_SIZE"};

constexpr int kLabelAreaUnit = 256;
// Offsets have 32 bits, so a slice has to start within the first 4 GiB of the file.
constexpr int64_t kTableEntrySize = sizeof(uint32_t);
constexpr double kHeightsPerMillimetre = 100000;
/// Of the plate around a label's letters, in millimetres.
constexpr double kLabelMargin = 2;

/// The minimum and maximum of x, then of y, then of z.
using StoredBox = std::array<uint16_t, 6>;
constexpr MByteOrder kBoxOrder{.file = MByteOrder::kBigEndian};

Box3i ToBox(const StoredBox& stored)
{
    return {{stored[0], stored[2], stored[4]}, {stored[1], stored[3], stored[5]}};
}

// The upper bound may equal the size, as it does in the box that ReadDataBox() makes up for files
// without one.
bool FitsInto(const Box3i& box, Vec3i size)
{
    return !box.IsEmpty() && box.max.x <= size.x && box.max.y <= size.y && box.max.z <= size.z;
}

bool IsUsableSize(Vec3i size)
{
    // The cast widens the product: two sides of 65535 would overflow an int.
    return size.x > 0 && size.y > 0 && static_cast<size_t>(size.x) * size.y <= MCompressedImage::kMaxPixels;
}

} // namespace

M3ddFile::M3ddFile()
    : MTypedHeaderFile(kVersion, "KESTRELVANE_3D", "HEADER_END", kFields)
{
}

M3ddHeader M3ddFile::GetHeader() const
{
    const MTypedFieldList& fields = GetFields();
    // A missing field gives 0 or an empty text. The two tilt fields stay empty instead, so that
    // callers can tell a missing value from 0.
    M3ddHeader header{.pixelSize = fields["PIXEL_SIZE"].GetFloat().value_or(0),
                      .gantryTilt = fields["GANTRY_TILT"].GetFloat().value_or(0),
                      .orientation = fields["ORIENTATION"].GetString().value_or(""),
                      .rightHanded = fields["RIGHT_HANDED"].GetUByte().value_or(0) != 0,
                      .patientName = fields["PATIENT_NAME"].GetString().value_or(""),
                      .institute = fields["INSTITUTE"].GetString().value_or(""),
                      .tiltBaseZ = fields["GT_Z_BASE"].GetFloat(),
                      .tiltedRows = fields["GT_Y_SIZE"].GetFloat()};
    for (int axis = 0; axis < 3; ++axis)
        header.size[axis] = fields[kSizeFields[axis]].GetUShort().value_or(0);
    return header;
}

void M3ddFile::SetHeader(const M3ddHeader& header)
{
    MTypedFieldList& fields = GetFields();
    // Without this, the tilt fields of an earlier header would survive when the new one has none.
    fields.ClearValues();
    for (int axis = 0; axis < 3; ++axis)
        fields[kSizeFields[axis]].SetUShort(TruncateTo<uint16_t>(header.size[axis]));
    fields["PIXEL_SIZE"].SetFloat(header.pixelSize);
    fields["GANTRY_TILT"].SetFloat(header.gantryTilt);
    fields["ORIENTATION"].SetString(header.orientation);
    fields["RIGHT_HANDED"].SetUByte(header.rightHanded);
    fields["PATIENT_NAME"].SetString(header.patientName);
    fields["INSTITUTE"].SetString(header.institute);
    if (header.tiltBaseZ)
        fields["GT_Z_BASE"].SetFloat(*header.tiltBaseZ);
    if (header.tiltedRows)
        fields["GT_Y_SIZE"].SetFloat(*header.tiltedRows);
}

bool M3ddFile::Create(const MPathName& path)
{
    // The size comes from the header fields, so SetHeader() has to come first.
    m_size = GetHeader().size;
    m_slicesWritten = 0;
    FileFailures::Forget();
    // The size is tested first, so an unusable one does not touch the path.
    m_writeFailed = !IsUsableSize(m_size) || !OpenWrite(path);
    if (m_writeFailed) {
        Warnf("Unable to open 3D File.%s", SaveFailureNoteNaming(path).c_str());
        return false;
    }
    m_writeFailed = !WriteHeader() || !WriteDataBox();
    // Taken right behind the data box, where the zeros for the table go next. An entry that stays
    // 0 means that the slice was not written.
    m_tablePosition = Tell();
    m_writeFailed = m_writeFailed || !WriteZeros(m_size.z * kTableEntrySize);
    if (m_writeFailed)
        Abandon();
    return !m_writeFailed;
}

bool M3ddFile::WriteHeader()
{
    // The line of the label position is not measured: it goes into the padding.
    GetFields()["LABEL_POS"].Clear();
    const int labelPosition = MeasureHeader();
    GetFields()["LABEL_POS"].SetULong(labelPosition);
    // The label area has whole units, and at least one more than the block fills: 300 bytes get (1
    // + 1) * 256 = 512, and 256 bytes get 512 as well.
    const int headerSize = labelPosition + (LabelBlockSize(m_labels) / kLabelAreaUnit + 1) * kLabelAreaUnit;
    if (!WriteHeaderText(headerSize))
        return false;
    // The position stands in the text itself, so it had to be fixed before the text was written. A
    // text that runs past it would overlap the labels.
    if (Tell() > labelPosition) {
        Warnf("Header size calculation failed.");
        return false;
    }
    return WriteZeros(labelPosition - Tell()) && WriteLabelBlock(m_labels, *this)
           && WriteZeros(headerSize - Tell());
}

bool M3ddFile::WriteDataBox()
{
    StoredBox stored{};
    for (int axis = 0; axis < 3; ++axis) {
        stored[2 * axis] = TruncateTo<uint16_t>(m_dataBox.min[axis]);
        stored[2 * axis + 1] = TruncateTo<uint16_t>(m_dataBox.max[axis]);
    }
    kBoxOrder.SwapShorts(stored.data(), stored.size());
    return WriteArray(stored);
}

bool M3ddFile::WriteSlice(const MImageBuffer16& source, int low, int high, float position, bool skip)
{
    // After a failure nothing more is appended, whatever the later slices are.
    m_writeFailed = m_writeFailed || !AppendSlice(source, low, high, position, skip);
    if (m_writeFailed)
        Abandon();
    return !m_writeFailed;
}

bool M3ddFile::AppendSlice(const MImageBuffer16& source, int low, int high, float position, bool skip)
{
    // A new slice starts at the current end of the file. Its table entry is written first, which
    // moves the position, hence the seek back to the offset. More slices than the header announces
    // fail at the table.
    const int64_t offset = GetLength();
    if (offset > UINT32_MAX || !SeekTableEntry(m_slicesWritten++)
        || !WriteValues(static_cast<uint32_t>(offset)) || !Seek(offset)
        || !WriteValues(TruncateTo<int32_t>(position * kHeightsPerMillimetre)))
        return false;
    // With nothing behind the height, the next slice starts four bytes on, which is how
    // ReadSlice() recognises a skipped one.
    if (skip)
        return true;
    // Fewer columns are fine, because a run carries its own start column. The run counts, however,
    // are read for the full number of rows.
    if (source.GetRows() != m_size.y || source.GetColumns() > m_size.x)
        return false;
    const std::optional<Bytes> runs = EncodeDistanceRuns(source, low, high);
    return runs && WriteArray(*runs);
}

bool M3ddFile::Close()
{
    // The base class closes first, so the file is closed even when a write has failed.
    return MTypedHeaderFile::Close() && !m_writeFailed;
}

bool M3ddFile::Open(const MPathName& path)
{
    // Clears what an earlier use of the object left behind. The data box is set again further
    // down.
    m_labels.Clear();
    m_placement = {};
    m_writeFailed = false;
    if (!OpenRead(path) || !ReadHeader()) {
        // The reason takes the place of the line break that ends the message.
        const std::string reason = IsOpen() ? std::string() : OpenFailureNote(path);
        Warnf("Incompatible file version : %2.2f (current %2.2f)%s", IsOpen() ? GetFileVersion() : 0,
              kVersion, reason.empty() ? "\n" : reason.c_str());
        Close();
        return false;
    }
    m_size = GetHeader().size;
    // The box is looked for at the header size, not where reading the fields happened to stop.
    if (!IsUsableSize(m_size) || !Seek(GetHeaderSize()) || !ReadDataBox()) {
        Warnf("Unable to open 3D File%s", DamageNote(path).c_str());
        Close();
        return false;
    }
    m_tablePosition = Tell();
    if (m_readLabels)
        ReadLabels();
    return true;
}

bool M3ddFile::ReadHeader()
{
    // Files of other minor versions have other type names.
    const float version = ReadVersion();
    // Only the whole part of the version has to agree: 1.09 and 1.32 both give 1. The full type
    // check applies to files of the current version alone.
    if (TruncateTo(version) != TruncateTo(kVersion) || (version == kVersion && !HasOwnFileType())
        || GetHeaderSize() == 0)
        return false;
    ReadFields();
    return true;
}

bool M3ddFile::ReadDataBox()
{
    // Older files have no box, so the whole volume counts as data.
    if (GetFileVersion() < kFirstVersionWithBox) {
        m_dataBox = {{}, m_size};
        return true;
    }
    StoredBox littleEndian{};
    if (!ReadArray(littleEndian))
        return false;
    StoredBox bigEndian = littleEndian;
    kBoxOrder.SwapShorts(bigEndian.data(), bigEndian.size());
    // Versions from 1.09 up to 1.19 may have either byte order, so the big-endian reading wins if
    // it fits. In a volume 512 wide, the bytes 00 C8 give 200 that way and 51200 the other way.
    const bool isBigEndian =
        GetFileVersion() >= kFirstVersionWithBigEndianBox || FitsInto(ToBox(bigEndian), m_size);
    m_dataBox = ToBox(isBigEndian ? bigEndian : littleEndian);
    return true;
}

void M3ddFile::ReadLabels()
{
    const std::optional<uint32_t> position = GetFields()["LABEL_POS"].GetULong();
    if (!position)
        return;
    // A damaged label block leads to a warning only. The volume stays open, and the labels that
    // were read are still prepared below.
    if (!Seek(*position) || !ReadLabelBlock(m_labels, *this, true))
        Warnf("Cannot read all labels of %s%s", GetPathName().GetFullPath().c_str(), DamageNote().c_str());

    const float pixelSize = GetHeader().pixelSize;
    for (int slot = 0; slot < MLabelTable::kSlotCount; ++slot) {
        if (m_labels.GetSlot(slot).textLayer.contours.IsEmpty())
            continue;
        MLabelEntry& label = m_labels.UseSlot(slot);
        // The margin becomes voxels: 2 mm at a pixel size of 0.5 are 4.
        label.SetOutline(kLabelUnitsPerVoxel, kLabelMargin / pixelSize);
        const auto [min, max] = label.GetVoxelBox(pixelSize);
        // The corners take the lowest z of the box, so labels widen it in x and y but not in z.
        for (const Vec2i corner : {min, max})
            m_dataBox.Add(
                Vec3i{TruncateTo<uint16_t>(corner.x), TruncateTo<uint16_t>(corner.y), m_dataBox.min.z});
    }
    if (m_labels.HasLabels())
        m_placement.CreateImage(m_size.y, m_size.x);
}

bool M3ddFile::SeekTableEntry(int index)
{
    // Indices outside the table are refused. ReadSlice() counts on this when it asks for the entry
    // after the last slice.
    return index >= 0 && index < m_size.z && Seek(m_tablePosition + index * kTableEntrySize);
}

int64_t M3ddFile::ReadSliceOffset(int index)
{
    uint32_t offset = 0;
    // An index outside the table or a failed read also gives 0. No slice can lie there, since the
    // header comes first.
    return SeekTableEntry(index) && ReadValues(offset) ? offset : 0;
}

std::optional<float> M3ddFile::ReadSliceHeight(int index)
{
    const int64_t offset = ReadSliceOffset(index);
    int32_t height = 0;
    if (offset == 0 || !Seek(offset) || !ReadValues(height)) {
        Warnf("End of the 3dd file");
        return std::nullopt;
    }
    // A stored 1234567 is 12.34567 mm. The file position is now right behind the height, where
    // ReadSlice() goes on.
    return static_cast<float>(height / kHeightsPerMillimetre);
}

std::optional<float> M3ddFile::ReadSlice(MImageBuffer32& image, int index)
{
    // Read before the height, because the height has to be the last read: the code below needs the
    // position behind it.
    const int64_t nextOffset = ReadSliceOffset(index + 1);
    const std::optional<float> position = ReadSliceHeight(index);
    if (!position)
        return std::nullopt;
    image.Allocate(m_size.y, m_size.x);
    // For a slice at 5000, a next one at 5004 leaves no room for runs. Where there is no next
    // offset, the end of the file takes its place.
    const bool skipped = Tell() == (nextOffset != 0 ? nextOffset : GetLength());
    if (!skipped && DecodeDistanceRuns(*this, image))
        return position;
    // Serves skipped and damaged slices alike, so the image holds no half-decoded data even when
    // nothing is returned.
    image.Fill(-kFarDistance);
    if (skipped)
        return position;
    Warnf("Checksum error in uncompressing images");
    return std::nullopt;
}
