/*
 * Opens an old segmentation file and turns its typed header fields into a Header. The constructor
 * gives the base class the version, the markers and the field list, which OpenAndReadHeader()
 * relies on when it looks fields up by name.
 */
#include "segmentation/files/MSegmentationFileStream.h"

namespace {

constexpr float kVersion = 2.1F;
constexpr float kLastUnreadableVersion = 2.09F;

constexpr const char* kFields[] = {
    "ushort : X_SIZE",  "ushort : Y_SIZE",  "ushort : Z_SIZE",       "short : X_ORIGIN",
    "short : Y_ORIGIN", "short : Z_ORIGIN", "ushort : RECALCULATED", "ubyte : SWAP_TYPE",
};

} // namespace

MSegmentationFileStream::MSegmentationFileStream()
    : MTypedHeaderFile(kVersion, "KESTRELVANE_SEGMENTATION", "HEADER_END", kFields)
{
}

std::optional<MSegmentationFileStream::Header>
MSegmentationFileStream::OpenAndReadHeader(const MPathName& path)
{
    if (!OpenRead(path) || ReadHeader() == HeaderStatus::Invalid
        || GetFileVersion() <= kLastUnreadableVersion)
        return std::nullopt;

    const MTypedFieldList& fields = GetFields();
    const auto columns = fields["X_SIZE"].GetUShort();
    const auto rows = fields["Y_SIZE"].GetUShort();
    const auto slices = fields["Z_SIZE"].GetUShort();
    // Only the sizes must be present; a missing origin counts as 0 and a missing RECALCULATED as
    // false.
    if (!columns || !rows || !slices)
        return std::nullopt;

    // Has to happen before the caller reads the rows; without the field they count as
    // little-endian.
    SetFileByteOrder(fields["SWAP_TYPE"].GetUByte().value_or(MByteOrder::kLittleEndian));
    const auto origin = [&](std::string_view name) { return fields[name].GetShort().value_or(0); };
    return Header{{*columns, *rows, *slices},
                  {origin("X_ORIGIN"), origin("Y_ORIGIN"), origin("Z_ORIGIN")},
                  fields["RECALCULATED"].GetUShort() == 1};
}
