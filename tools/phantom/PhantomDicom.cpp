/*
 * Writes a scan as DICOM files, one for each slice. WriteSlice builds the data elements in memory
 * with DataSet, then writes the preamble, the "DICM" mark, the file information and the image in
 * that order. Identifiers are derived from the scan's options, so the slices of one scan share a
 * series and a repeated run gives the same identifiers.
 */
#include "core/io/MMemoryStream.h"
#include "phantom/PhantomScan.h"
#include "platform/FileSystem.h"

namespace {

constexpr char kCtImageStorage[] = "1.2.840.10008.5.1.4.1.1.2";
constexpr char kExplicitLittleEndian[] = "1.2.840.10008.1.2.1";
/// Identifiers below 2.25 are made from a UUID and need no registration.
constexpr char kUidRoot[] = "2.25.193467207431586209114830271665012874";
constexpr int kPreambleSize = 128;
// Stored values are densities plus 1024, so the scan's range of -1024 to 3071 becomes 0 to 4095
// and fits 12 bits without a sign.
constexpr int kRescaleIntercept = -1024;

/// Data elements in explicit little-endian form; they must be added in the order of their tags.
class DataSet {
public:
    // DICOM values have an even length: identifiers are padded with a null, other text with a
    // space, so "1" is stored as "1 ".
    void AddText(uint32_t tag, std::string_view type, std::string text)
    {
        if (text.size() % 2 != 0)
            text += type == "UI" ? '\0' : ' ';
        Add(tag, type, text.data(), text.size());
    }

    void AddNumber(uint32_t tag, int value)
    {
        const auto word = static_cast<uint16_t>(value);
        Add(tag, "US", &word, sizeof word);
    }

    // Writes group, element, type, length and value; a US element takes 2 + 2 + 2 + 2 + 2 = 10
    // bytes. OB and OW have two reserved bytes and a 32-bit length, while the other types used
    // here have a 16-bit one and must stay below 65536 bytes. The size is not padded here, so
    // callers must pass an even one.
    void Add(uint32_t tag, std::string_view type, const void* value, size_t size)
    {
        Append(static_cast<uint16_t>(tag >> 16));
        Append(static_cast<uint16_t>(tag));
        m_bytes.WriteString(type);
        if (type == "OB" || type == "OW") {
            Append(uint16_t{0});
            Append(static_cast<uint32_t>(size));
        } else {
            Append(static_cast<uint16_t>(size));
        }
        m_bytes.Write(value, size);
    }

    [[nodiscard]] ByteSpan GetBytes() const { return m_bytes.GetBuffer(); }

private:
    // The argument's type decides how many bytes are written, hence the casts in the callers.
    // Bytes go out in the machine's own order, which has to be little-endian.
    void Append(auto number) { m_bytes.Write(&number, sizeof number); }

    MMemoryStream m_bytes;
};

/// Scans with different options are different series.
std::string SeriesUid(const PhantomOptions& options)
{
    // %f keeps six decimals, so a smaller difference between options does not change the
    // identifier.
    const std::string description =
        Sprintf("%d %d %d %f %f %f %f", options.columns, options.rows, options.slices, options.pixelSize,
                options.sliceDistance, options.gantryTilt, options.noise);
    uint32_t hash = 1;
    for (const char c : description)
        hash = hash * 31 + static_cast<uint32_t>(c);
    // At most 41 + 1 + 10 = 52 characters. With ".3." and a four-digit slice number that makes 59,
    // within DICOM's limit of 64.
    return Sprintf("%s.%u", kUidRoot, hash);
}

// The storage class and instance identifier must match those that AddPatientAndStudy puts into the
// image.
void AddFileInformation(DataSet& data, const std::string& instanceUid)
{
    constexpr uint8_t kVersion[] = {0, 1};
    data.Add(0x0002'0001, "OB", kVersion, sizeof kVersion);
    data.AddText(0x0002'0002, "UI", kCtImageStorage);
    data.AddText(0x0002'0003, "UI", instanceUid);
    data.AddText(0x0002'0010, "UI", kExplicitLittleEndian);
    data.AddText(0x0002'0012, "UI", kUidRoot);
}

void AddPatientAndStudy(DataSet& data, const std::string& instanceUid)
{
    data.AddText(0x0008'0008, "CS", "ORIGINAL\\PRIMARY\\AXIAL");
    data.AddText(0x0008'0016, "UI", kCtImageStorage);
    data.AddText(0x0008'0018, "UI", instanceUid);
    data.AddText(0x0008'0020, "DA", "20260115");
    data.AddText(0x0008'0030, "TM", "093000");
    data.AddText(0x0008'0050, "SH", "");
    data.AddText(0x0008'0060, "CS", "CT");
    data.AddText(0x0008'0070, "LO", "Kestrelvane");
    data.AddText(0x0008'0080, "LO", "Synthetic scan");
    data.AddText(0x0008'0090, "PN", "");
    data.AddText(0x0010'0010, "PN", "Phantom^Jaw");
    data.AddText(0x0010'0020, "LO", "PHANTOM-1");
    data.AddText(0x0010'0030, "DA", "19700101");
    data.AddText(0x0010'0040, "CS", "O");
}

void AddGeometry(DataSet& data, const PhantomScan& scan, int slice)
{
    const PhantomOptions& options = scan.GetOptions();
    const Vec3d corner = scan.GetPosition(0, 0, slice);
    // The unit vector from one row to the next. Its x is 0, as the tilt turns about the x axis; a
    // tilt of 30 gives (0, 0.866, -0.5).
    const Vec3d down = Normalized(scan.GetPosition(0, 1, slice) - corner);
    data.AddText(0x0018'0050, "DS", Sprintf("%.6g", options.sliceDistance));
    data.AddText(0x0018'0060, "DS", "120");
    // The tag gives the tilt with the sign that the planes give it: positive when lower rows lie further
    // along the table, which this phantom's tilt turns the other way.
    data.AddText(0x0018'1120, "DS", Sprintf("%.6g", -options.gantryTilt));
    data.AddText(0x0018'5100, "CS", "HFS");
    // Suffixes keep the identifiers apart: ".1" for the study, none for the series, ".2" for the
    // frame of reference and ".3.n" for an instance.
    data.AddText(0x0020'000D, "UI", SeriesUid(options) + ".1");
    data.AddText(0x0020'000E, "UI", SeriesUid(options));
    data.AddText(0x0020'0010, "SH", "1");
    data.AddText(0x0020'0011, "IS", "1");
    data.AddText(0x0020'0012, "IS", "1");
    data.AddText(0x0020'0013, "IS", Sprintf("%d", slice + 1));
    data.AddText(0x0020'0032, "DS", Sprintf("%.6f\\%.6f\\%.6f", corner.x, corner.y, corner.z));
    data.AddText(0x0020'0037, "DS", Sprintf("1\\0\\0\\0\\%.8f\\%.8f", down.y, down.z));
    data.AddText(0x0020'0052, "UI", SeriesUid(options) + ".2");
    data.AddText(0x0020'1040, "LO", "");
    // Taken at the middle row, where the tilt does not change z: slice 200 of 400 gives 40.
    data.AddText(0x0020'1041, "DS", Sprintf("%.6f", scan.GetPosition(0, options.rows / 2.0, slice).z));
}

void AddPixels(DataSet& data, const PhantomScan& scan, int slice)
{
    const PhantomOptions& options = scan.GetOptions();
    data.AddNumber(0x0028'0002, 1);
    data.AddText(0x0028'0004, "CS", "MONOCHROME2");
    data.AddNumber(0x0028'0010, options.rows);
    data.AddNumber(0x0028'0011, options.columns);
    data.AddText(0x0028'0030, "DS", Sprintf("%.6g\\%.6g", options.pixelSize, options.pixelSize));
    data.AddNumber(0x0028'0100, 16);
    // 12 bits are used of the 16 allocated, the highest being bit 11, and the 0 below marks them
    // as unsigned.
    data.AddNumber(0x0028'0101, 12);
    data.AddNumber(0x0028'0102, 11);
    data.AddNumber(0x0028'0103, 0);
    data.AddText(0x0028'1050, "DS", "700");
    data.AddText(0x0028'1051, "DS", "3000");
    data.AddText(0x0028'1052, "DS", Sprintf("%d", kRescaleIntercept));
    data.AddText(0x0028'1053, "DS", "1");

    std::vector<int16_t> pixels = scan.RenderSlice(slice);
    for (int16_t& pixel : pixels)
        pixel = static_cast<int16_t>(pixel - kRescaleIntercept);
    // 512 x 512 pixels take 524288 bytes, too many for a 16-bit length; OW has the longer one.
    data.Add(0x7FE0'0010, "OW", pixels.data(), pixels.size() * sizeof pixels[0]);
}

bool WriteSlice(const PhantomScan& scan, int slice, const MPathName& path)
{
    const std::string instanceUid = Sprintf("%s.3.%d", SeriesUid(scan.GetOptions()).c_str(), slice + 1);
    DataSet information;
    AddFileInformation(information, instanceUid);
    // The group length counts the bytes that follow it, so the information is built first but
    // written second.
    DataSet groupLength;
    const auto length = static_cast<uint32_t>(information.GetBytes().size());
    groupLength.Add(0x0002'0000, "UL", &length, sizeof length);

    DataSet image;
    // These calls must keep their order, because the tags rise from group 0008 to 7FE0 across
    // them.
    AddPatientAndStudy(image, instanceUid);
    AddGeometry(image, scan, slice);
    AddPixels(image, scan, slice);

    MFileStream file;
    if (!file.OpenWrite(path))
        return false;
    file.DeferSync();
    // Stops at the first failure. Closing counts too, since a write error may surface only then.
    return file.WriteZeros(kPreambleSize) && file.WriteString("DICM")
           && file.WriteArray(groupLength.GetBytes()) && file.WriteArray(information.GetBytes())
           && file.WriteArray(image.GetBytes()) && file.Close();
}

} // namespace

// Stops at the first slice that fails and leaves the files written before it in place.
bool WriteDicomSeries(const PhantomScan& scan, const std::string& folder)
{
    if (!CreateFolders(folder))
        return false;
    for (int slice = 0; slice < scan.GetOptions().slices; ++slice) {
        if (!WriteSlice(scan, slice, Sprintf("%s/IM%04d.dcm", folder.c_str(), slice + 1)))
            return false;
    }
    return true;
}
