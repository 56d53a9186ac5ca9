/*
 * Indexes the elements of an ACR-NEMA file once, then looks up each header field in that index and
 * fills the image settings from them. Identify does this in a fixed order, since later steps use
 * what earlier ones found: the directions serve the orientation and the slice position, and both
 * serve the plane. It also keeps a copy of the image as stored, from which TakeSeriesLean starts
 * when the series has told how its planes lean. ReadImage comes last and relies on the size, the
 * pixel data offset and the transposition set before.
 */
#include "import/readers/MAcrNemaReader.h"

#include "core/text/Format.h"
#include "imaging/Orientation.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"
#include "import/readers/PlaneLean.h"
#include "import/readers/ReaderLines.h"
#include "platform/TextEncoding.h"

#include <cmath>

namespace {

struct Tag {
    uint16_t group;
    uint16_t element;
};

constexpr Tag kCharacterSet{0x0008, 0x0005};
constexpr Tag kModalityTag{0x0008, 0x0060};
constexpr Tag kRecognitionCode{0x0008, 0x0010};
constexpr Tag kManufacturer{0x0008, 0x0070};
constexpr Tag kInstitution{0x0008, 0x0080};
constexpr Tag kPatientName{0x0010, 0x0010};
constexpr Tag kGantryTilt{0x0018, 0x1120};
constexpr Tag kPatientOrientation{0x0020, 0x0020};
constexpr Tag kImagePositionPatient{0x0020, 0x0032};
constexpr Tag kImagePosition{0x0020, 0x0030};
constexpr Tag kImageOrientationPatient{0x0020, 0x0037};
constexpr Tag kImageOrientation{0x0020, 0x0035};
constexpr Tag kLocation{0x0020, 0x0050};
constexpr Tag kSliceLocation{0x0020, 0x1041};
constexpr Tag kRows{0x0028, 0x0010};
constexpr Tag kColumns{0x0028, 0x0011};
constexpr Tag kPixelSpacing{0x0028, 0x0030};
constexpr Tag kCompressionCode{0x0028, 0x0060};
constexpr Tag kPhilipsPosition{0x0019, 0x100C};
constexpr Tag kPhilipsPositionOld{0x0019, 0x110C};
constexpr Tag kSiemensOwner{0x7003, 0x0010};
constexpr Tag kSiemensHeader{0x7003, 0x1010};
constexpr Tag kPixelData{0x7FE0, 0x0010};
/// What keeps scans and their series apart, and what names a series.
constexpr Tag kScanTags[] = {{0x0010, 0x0020}, {0x0020, 0x000D}, {0x0020, 0x0052}, {0x0020, 0x000E}};
constexpr Tag kSeriesNumber{0x0020, 0x0011};
constexpr Tag kSeriesDescription{0x0008, 0x103E};

/// Where the Siemens header keeps the pixel size, from the start of its value.
constexpr int64_t kSiemensPixelSizeOffset = 1802;
/// Stored values that are Hounsfield units start with one of these in the corner outside the field of view.
constexpr uint16_t kOffsetMarks[] = {0xF800, 0xFC00};
// Moves -1024 to 0, so that water, at 0 Hounsfield units, is stored as 1024.
constexpr int kHounsfieldOffset = 1024;

/// The letter of the patient's side, from the letter of ACR-NEMA's Patient Orientation.
char PatientSideLetter(char letter)
{
    // The element names the side that a row or column runs towards, while the orientation code
    // names the side where it starts, so each letter becomes its opposite: F, towards the feet,
    // starts at the top, T.
    switch (letter) {
    case 'A':
        return 'P';
    case 'F':
        return 'T';
    case 'H':
        return 'B';
    case 'L':
        return 'R';
    case 'P':
        return 'A';
    case 'R':
        return 'L';
    default:
        return MOrientationCode::kUnknown;
    }
}

/// From a direction of whole numbers: the side at which the axis starts.
char DirectionLetter(const std::array<int, 3>& direction)
{
    // Coordinates grow towards the patient's left, back and head, so a positive direction starts
    // at the right, the front or the bottom.
    constexpr char kPositive[] = {'R', 'A', 'B'};
    constexpr char kNegative[] = {'L', 'P', 'T'};
    char letter = MOrientationCode::kUnknown;
    // A direction halfway between two axes rounds to 1 on both, and then the later axis gives the
    // letter: {1, 0, 1} gives B.
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] == 1)
            letter = kPositive[axis];
        else if (direction[axis] == -1)
            letter = kNegative[axis];
    }
    return letter;
}

/// Up to `count` numbers separated by "\", each as atof reads it; the missing ones are 0.
template <size_t count>
std::array<double, count> SplitNumbers(std::string_view text)
{
    std::array<double, count> numbers{};
    const std::vector<std::string_view> pieces = Split(text, '\\');
    for (size_t i = 0; i < count && i < pieces.size(); ++i)
        numbers[i] = LeadingDouble(pieces[i]);
    return numbers;
}

} // namespace

bool MAcrNemaReader::Identify()
{
    // ReadPixelSize takes a refusal that is not empty as its own finding, so one left from an
    // earlier call would mislead it.
    m_refusal.clear();
    if (!m_stream || !BuildElementIndex())
        return false;
    std::string terms;
    m_characterSet = MDicomCharacterSet(
        ReadElementText(kCharacterSet.group, kCharacterSet.element, terms) ? terms : std::string());

    std::string orientation;
    // These are set only when the file has the matching elements, so values from an earlier call
    // must go first.
    m_planeCosines.reset();
    m_plane.reset();
    m_tiltTag.reset();
    m_isTransposed = false;
    m_isPlacedByCorner = false;
    // The patient-based orientation comes first. The older element still gives directions, but no
    // plane, because only the first one sets hasPlane.
    const bool hasPlane =
        ReadElementText(kImageOrientationPatient.group, kImageOrientationPatient.element, orientation);
    m_hasOrientation =
        hasPlane || ReadElementText(kImageOrientation.group, kImageOrientation.element, orientation);
    if (m_hasOrientation) {
        const std::array<double, 6> cosines = SplitNumbers<6>(orientation);
        for (int axis = 0; axis < 3; ++axis) {
            // Rounding drops a moderate lean: a column of {0, 0.966, 0.259}, 15 degrees off,
            // becomes {0, 1, 0}. The exact cosines are kept apart in m_planeCosines.
            m_rowDirection[axis] = static_cast<int>(std::lround(cosines[axis]));
            m_columnDirection[axis] = static_cast<int>(std::lround(cosines[axis + 3]));
        }
        // SplitNumbers fills missing numbers with 0, which would pass for a real direction, so a
        // plane needs exactly six.
        if (hasPlane && Split(orientation, '\\').size() == cosines.size())
            m_planeCosines = cosines;
    }

    // The first step that fails rejects the file. ReadOrientation must come before
    // ReadTablePosition, which may add the slice letter to the orientation.
    if (!ReadExtraHeader() || !ReadWidth() || !ReadHeight() || !ReadModality() || !ReadOrientation()
        || !ReadTablePosition() || !ReadPixelSize() || !SetPixelType() || !ReadPatientName())
        return false;

    std::string compression;
    // Compared untrimmed, with the padding blank. This has to be known before LocatePixelData,
    // which prints no message for a compressed image.
    m_compressed = ReadElementText(kCompressionCode.group, kCompressionCode.element, compression)
                   && compression == "DEF ";

    // The results of these steps are not checked: a file without a tilt, an institution or even
    // pixel data is still identified. Without pixel data, only reading the image fails.
    ReadGantryTilt();
    ReadInstitute();
    ReadSeries();
    LocatePixelData();
    // Copies the slice position and the tilt tag, so it follows the steps that read them.
    TakePlane();
    m_stored = m_settings.image;
    m_storedRowDirection = m_rowDirection;
    m_storedColumnDirection = m_columnDirection;
    // Read as stored until its series says how it leans, as in the DICOM reader.
    return true;
}

// Gathers the geometry by which a series can be judged. m_plane stays empty for MR, for files
// without six cosines and for planes with no clear slice axis, and TakeSeriesLean then changes
// nothing.
void MAcrNemaReader::TakePlane()
{
    if (!m_planeCosines || m_settings.modality == Modality::Mr)
        return;
    // The slices follow each other along the axis that neither direction runs along.
    int sliceAxis = -1;
    // A row along {1, 0, 0} and a column along {0, 1, 0} leave axis 2. A column leaning by 45
    // degrees rounds to {0, 1, 1}, which leaves no axis, and the plane is dropped.
    for (int axis = 0; axis < 3; ++axis) {
        if (m_rowDirection[axis] == 0 && m_columnDirection[axis] == 0)
            sliceAxis = axis;
    }
    if (sliceAxis < 0)
        return;
    const std::array<double, 6>& cosines = *m_planeCosines;
    ImagePlane plane{.right = {cosines[0], cosines[1], cosines[2]},
                     .down = {cosines[3], cosines[4], cosines[5]},
                     .sliceAxis = sliceAxis,
                     .location = m_settings.image.slicePosition,
                     .isPlacedByCorner = m_isPlacedByCorner,
                     .tiltTag = m_tiltTag,
                     .isTagKeptAcross = true};
    std::string text;
    // The corner is set only from exactly three numbers, since missing ones would read as 0 and
    // put the plane in a wrong place.
    if (ReadElementText(kImagePositionPatient.group, kImagePositionPatient.element, text)
        && Split(text, '\\').size() == 3) {
        const std::array<double, 3> corner = SplitNumbers<3>(text);
        plane.corner = Vec3d{corner[0], corner[1], corner[2]};
    }
    m_plane = plane;
}

void MAcrNemaReader::TakeSeriesLean(const PlaneLean& lean)
{
    if (!m_plane)
        return;
    // Starting from the stored state lets this be called again with another lean: without it, a
    // second transposed lean would swap the sides back.
    m_settings.image = m_stored;
    m_rowDirection = m_storedRowDirection;
    m_columnDirection = m_storedColumnDirection;
    m_isTransposed = lean.isTransposed;
    if (m_isTransposed)
        TurnImage();
    // A plane across the table whose corners tell nothing more leaves the tilt to the tag, which the user
    // confirms.
    if (lean.tilt == 0 && !lean.along)
        return;
    MImageInfo& image = m_settings.image;
    image.gantryTilt = static_cast<float>(lean.tilt);
    // Slices sorted by a location rather than by their corners may run against the slice axis, and with
    // them the sign of the tilt: the user confirms it, as for a tag.
    image.tiltFromGeometry = lean.tilt != 0 && m_isPlacedByCorner;
    // The position comes from m_plane, which keeps the directions of the file even when the image
    // has been turned.
    image.slicePosition = static_cast<float>(PositionInSeries(*m_plane, lean));
}

// Swaps rows and columns in the description only: 512 by 400 becomes 400 by 512 and an orientation
// starting RA starts AR. The slice letter stays. The pixels follow in ReadStoredValues, which
// looks at m_isTransposed.
void MAcrNemaReader::TurnImage()
{
    MImageInfo& image = m_settings.image;
    std::swap(image.width, image.height);
    if (image.orientation.size() >= 2)
        std::swap(image.orientation[0], image.orientation[1]);
    std::swap(m_rowDirection, m_columnDirection);
}

std::string MAcrNemaReader::ReadTrimmedText(uint16_t group, uint16_t element)
{
    std::string text;
    if (!ReadElementText(group, element, text))
        return {};
    // Decoding comes before trimming, so that white space is judged in the decoded text rather
    // than in its stored bytes.
    return std::string(Trimmed(m_characterSet.DecodeText(text)));
}

void MAcrNemaReader::ReadSeries()
{
    // A missing element still adds its separator, so a value cannot move into its neighbour's
    // place and make two different scans look alike.
    m_scanIdentity.clear();
    for (const Tag tag : kScanTags)
        m_scanIdentity += ReadTrimmedText(tag.group, tag.element) + '\\';
    const std::string number = ReadTrimmedText(kSeriesNumber.group, kSeriesNumber.element);
    const std::string description = ReadTrimmedText(kSeriesDescription.group, kSeriesDescription.element);
    // Number 3 with description Head gives "series 3 Head"; either one alone still gives a name,
    // and neither gives an empty one.
    m_seriesName = number.empty() ? description : "series " + number;
    if (!number.empty() && !description.empty())
        m_seriesName += " " + description;
}

bool MAcrNemaReader::ReadImage(MImageBuffer16& image)
{
    if (m_compressed) {
        ReaderStatusPrintf("Compressed Siemens image - not supported !");
        return false;
    }
    if (!ReadStoredValues(image))
        return false;
    std::span<uint16_t> values = image.GetData();
    // Only the first value decides. 0xF800 is -2048 and 0xFC00 is -1024 as signed numbers; both
    // become 0 once the offset is added. With any other first value the image stays as stored.
    if (std::find(std::begin(kOffsetMarks), std::end(kOffsetMarks), values[0]) == std::end(kOffsetMarks))
        return true;
    AddHounsfieldOffset(values);
    return true;
}

void MAcrNemaReader::AddHounsfieldOffset(std::span<uint16_t> values)
{
    AddValueOffset(values, kHounsfieldOffset);
}

bool MAcrNemaReader::BuildElementIndex()
{
    return ReadSequentialIndex();
}

// Walks the elements from m_position, noting where each value lies without reading it. A header
// that is cut short ends the walk but keeps the elements before it; the fields that Identify
// requires then decide whether the file is accepted.
bool MAcrNemaReader::ReadSequentialIndex()
{
    m_elements.clear();
    if (!m_stream->Seek(m_position))
        return false;
    int64_t next = m_position;
    // Every element moves on by 8 bytes at least, so the file's end stops the loop.
    while (m_stream->Seek(next)) {
        Element entry;
        if (!m_stream->ReadValues(entry.group, entry.element, entry.length))
            break;
        // A negative length would send the walk backwards, possibly for ever. DICOM's undefined
        // length, 0xFFFFFFFF, reads as -1 and so is refused too.
        if (entry.length < 0 || entry.group == 0)
            return false;
        entry.position = m_stream->Tell();
        m_elements.push_back(entry);
        // Tested after the element is stored, because LocatePixelData looks for the pixel data in
        // this same index.
        if (entry.group >= kPixelData.group && entry.element >= kPixelData.element)
            break;
        next = entry.position + entry.length;
    }
    return true;
}

bool MAcrNemaReader::FindElement(uint16_t group, uint16_t element, int32_t* length)
{
    const auto found = std::find_if(m_elements.begin(), m_elements.end(), [&](const Element& entry) {
        return entry.group == group && entry.element == element;
    });
    // Leaves the stream at the start of the value, which callers rely on when they read or call
    // Tell() next. Of duplicate elements the first counts. An empty value is a failure only for
    // callers that ask for the length.
    if (found == m_elements.end() || (length && found->length < 1) || !m_stream->Seek(found->position))
        return false;
    if (length)
        *length = found->length;
    return true;
}

bool MAcrNemaReader::ReadElementText(uint16_t group, uint16_t element, std::string& text)
{
    int32_t length = 0;
    // The length comes from the file, so it is checked against the bytes left before a string of
    // that size is read. The text keeps its padding, and an empty element counts as missing.
    return FindElement(group, element, &length) && m_stream->HasRoomFor(length, 1)
           && m_stream->ReadString(text, length);
}

bool MAcrNemaReader::ReadElementShort(uint16_t group, uint16_t element, uint16_t& value)
{
    int32_t length = 0;
    return FindElement(group, element, &length) && length == 2 && m_stream->ReadValues(value);
}

bool MAcrNemaReader::ReadElementNumber(uint16_t group, uint16_t element, double& value)
{
    std::string text;
    if (!ReadElementText(group, element, text))
        return false;
    // Takes the first of several values: "12.5\13" gives 12.5.
    value = LeadingDouble(text.substr(0, text.find('\\')));
    return true;
}

// False has two meanings, which ReadPixelSize tells apart by m_refusal: empty when there is no
// such element, set when the pixels are not square.
bool MAcrNemaReader::ReadPixelSpacing(uint16_t group, uint16_t element, double& size)
{
    std::string text;
    if (!ReadElementText(group, element, text))
        return false;
    const size_t separator = text.find('\\');
    size = LeadingDouble(text.substr(0, separator));
    // A single number stands for both directions, and a second one that is 0 or unreadable is
    // ignored in the same way.
    const double across = separator == std::string::npos ? 0 : LeadingDouble(text.substr(separator + 1));
    if (!(across > 0) || AreSquarePixels(size, across))
        return true;
    m_refusal = "its pixels are not square";
    return false;
}

bool MAcrNemaReader::ReadWidth()
{
    uint16_t columns = 0;
    if (!ReadElementShort(kColumns.group, kColumns.element, columns) || columns == 0)
        return false;
    m_settings.image.width = columns;
    return true;
}

bool MAcrNemaReader::ReadHeight()
{
    uint16_t rows = 0;
    if (!ReadElementShort(kRows.group, kRows.element, rows) || rows == 0)
        return false;
    m_settings.image.height = rows;
    return true;
}

bool MAcrNemaReader::ReadModality()
{
    std::string modality;
    // Everything but MR counts as CT, including a file without a modality. Only the start is
    // compared, as the value may carry padding.
    const bool isMr =
        ReadElementText(kModalityTag.group, kModalityTag.element, modality) && modality.starts_with("MR");
    m_settings.modality = isMr ? Modality::Mr : Modality::Ct;
    return true;
}

bool MAcrNemaReader::ReadPatientOrientation()
{
    std::string text;
    if (!ReadElementText(kPatientOrientation.group, kPatientOrientation.element, text))
        return false;
    // A value of blanks alone gives an empty view, as npos is cut down to the size. The method
    // still succeeds then, so the directions are not consulted.
    const std::string_view value =
        std::string_view(text).substr(std::min(text.find_first_not_of(' '), text.size()));
    MOrientationCode code;
    if (!value.empty())
        code[0] = PatientSideLetter(value[0]);
    // "L\P" gives R and A. A separator at the very end has no letter after it and leaves the
    // second one as it was.
    if (const size_t separator = value.find_first_of("\\/");
        separator != std::string_view::npos && separator + 1 < value.size())
        code[1] = PatientSideLetter(value[separator + 1]);
    m_settings.image.orientation = code.GetText();
    return true;
}

bool MAcrNemaReader::ReadOrientation()
{
    if (ReadPatientOrientation())
        return true;
    MOrientationCode code;
    if (m_hasOrientation) {
        code[0] = DirectionLetter(m_rowDirection);
        code[1] = DirectionLetter(m_columnDirection);
    }
    m_settings.image.orientation = code.GetText();
    return true;
}

// Tries the sources in order: a stored location, the image corner when the directions are known,
// and last the Philips elements. False rejects the file, as its slice could not be placed.
bool MAcrNemaReader::ReadTablePosition()
{
    double position = 0;
    if (ReadElementNumber(kLocation.group, kLocation.element, position)
        || ReadElementNumber(kSliceLocation.group, kSliceLocation.element, position)) {
        m_settings.image.slicePosition = static_cast<float>(position);
        return true;
    }
    if (m_hasOrientation) {
        std::string text;
        if (!ReadElementText(kImagePositionPatient.group, kImagePositionPatient.element, text)
            && !ReadElementText(kImagePosition.group, kImagePosition.element, text))
            return false;
        const std::array<double, 3> coordinates = SplitNumbers<3>(text);
        m_isPlacedByCorner = true;
        int sliceAxis = -1;
        // Takes the corner's coordinate along the slice axis: for a row along x and a column along
        // y, "-120\-120\-35.5" gives -35.5. When no axis is free, the position stays as it was.
        for (int axis = 0; axis < 3; ++axis) {
            if (m_rowDirection[axis] == 0 && m_columnDirection[axis] == 0) {
                m_settings.image.slicePosition = static_cast<float>(coordinates[axis]);
                sliceAxis = axis;
            }
        }
        FixSliceLetter(sliceAxis);
        return true;
    }
    // Without directions a corner cannot be reduced to one number, so only Philips files that call
    // themselves ACR-NEMA 1.0 get a further try.
    std::string recognition;
    std::string manufacturer;
    if (!ReadElementText(kRecognitionCode.group, kRecognitionCode.element, recognition)
        || !recognition.starts_with("ACR-NEMA 1.0")
        || !ReadElementText(kManufacturer.group, kManufacturer.element, manufacturer)
        || !manufacturer.starts_with("Philips"))
        return false;
    if (!ReadElementNumber(kPhilipsPosition.group, kPhilipsPosition.element, position)
        && !ReadElementNumber(kPhilipsPositionOld.group, kPhilipsPositionOld.element, position))
        return false;
    m_settings.image.slicePosition = static_cast<float>(position);
    return true;
}

void MAcrNemaReader::FixSliceLetter(int sliceAxis)
{
    // Slices are sorted by this coordinate, so the first lies at the start of its axis; that holds only for
    // the letters that the same directions gave.
    constexpr char kStartSides[] = {'R', 'A', 'B'};
    MOrientationCode code(m_settings.image.orientation);
    if (sliceAxis < 0 || code[0] == MOrientationCode::kUnknown || code[0] != DirectionLetter(m_rowDirection)
        || code[1] != DirectionLetter(m_columnDirection))
        return;
    // An RA image with slice axis 2 gets B as its third letter.
    code[2] = kStartSides[sliceAxis];
    m_settings.image.orientation = code.GetText();
}

bool MAcrNemaReader::ReadPixelSize()
{
    double size = 0;
    if (ReadPixelSpacing(kPixelSpacing.group, kPixelSpacing.element, size)) {
        m_settings.image.pixelSize = static_cast<float>(size);
    } else if (!m_refusal.empty()) {
        // The spacing was there but not square, so the Siemens header must not supply a size in
        // its place.
        return false;
    } else if (std::string owner; ReadElementText(kSiemensOwner.group, kSiemensOwner.element, owner)
                                  && owner.starts_with("SIEMENS")) {
        std::vector<uint8_t> bytes;
        // FindElement has just put the stream at the value, so Tell() is the start from which the
        // offset counts.
        if (FindElement(kSiemensHeader.group, kSiemensHeader.element)
            && ReadBlock(*m_stream, m_stream->Tell() + kSiemensPixelSizeOffset, 4, bytes)) {
            if (const float vaxSize = ConvertVaxFloat(std::span<const uint8_t, 4>(bytes.data(), 4));
                vaxSize != 0)
                m_settings.image.pixelSize = vaxSize;
        }
    }
    // A size that is not positive would place every pixel at one point.
    return m_settings.image.pixelSize > 0 && std::isfinite(m_settings.image.pixelSize);
}

bool MAcrNemaReader::ReadGantryTilt()
{
    double tilt = 0;
    // m_tiltTag stays empty without a tag, which keeps a missing tilt apart from a stored tilt of
    // 0.
    if (ReadElementNumber(kGantryTilt.group, kGantryTilt.element, tilt))
        m_tiltTag = tilt;
    // As in DICOM, a leaning plane says how far and which way the gantry leant, once its series has told
    // (`TakeSeriesLean`); the tag only confirms it.
    m_settings.image.gantryTilt = static_cast<float>(m_tiltTag.value_or(0));
    m_settings.image.tiltFromGeometry = false;
    return true;
}

bool MAcrNemaReader::SetPixelType()
{
    m_settings.pixelType = PixelType::UShort;
    return true;
}

bool MAcrNemaReader::ReadPatientName()
{
    std::string name;
    // An absent or empty name rejects the file, unlike an absent institution.
    if (!ReadElementText(kPatientName.group, kPatientName.element, name))
        return false;
    m_settings.image.patientName = m_characterSet.DecodePersonName(name);
    return true;
}

bool MAcrNemaReader::ReadInstitute()
{
    std::string institute;
    if (!ReadElementText(kInstitution.group, kInstitution.element, institute))
        return false;
    m_settings.institute = m_characterSet.DecodeText(institute);
    return true;
}

bool MAcrNemaReader::LocatePixelData()
{
    // No length is asked for, so a pixel data element with length 0 is accepted here;
    // ReadValuesAsStored checks the bytes against the image size.
    m_hasPixelData = FindElement(kPixelData.group, kPixelData.element);
    if (m_hasPixelData) {
        m_settings.dataOffset = m_stream->Tell();
        m_settings.headerSize = static_cast<int>(std::min<int64_t>(m_settings.dataOffset, INT32_MAX));
    } else if (!m_compressed) {
        ReaderStatusPrintf("Not a supported Siemens image.");
    }
    return m_hasPixelData;
}

bool MAcrNemaReader::ReadStoredValues(MImageBuffer16& image)
{
    if (!m_isTransposed)
        return ReadValuesAsStored(image);
    // The callback reads the values in their stored shape, and ReadTransposed turns them into the
    // caller's image.
    return ReadTransposed(image, [this](MImageBuffer16& stored) { return ReadValuesAsStored(stored); });
}

bool MAcrNemaReader::ReadValuesAsStored(MImageBuffer16& image)
{
    const MImageInfo& info = m_settings.image;
    // TurnImage has already swapped the settings, so the stored shape is found by swapping back:
    // with 400 by 512 in the settings, the file holds 512 columns and 400 rows.
    const int columns = m_isTransposed ? info.height : info.width;
    const int rows = m_isTransposed ? info.width : info.height;
    // Without a pixel data element nothing says where the pixels are.
    if (!m_stream || !m_hasPixelData || image.GetColumns() != columns || image.GetRows() != rows
        || !m_stream->Seek(m_settings.dataOffset) || !m_stream->HasRoomFor(std::ssize(image.GetData()), 2))
        return false;
    return m_stream->ReadArray(image.GetData());
}
