#include "import/readers/MPickerReader.h"

#include "core/text/Format.h"
#include "imaging/Orientation.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"
#include "import/readers/ReaderLines.h"
#include "platform/TextEncoding.h"

#include <cmath>

namespace {

/// A block that starts a single image rather than an archive of them.
constexpr std::string_view kDataFileMark = "*** data_file :";
/// Archive entries of images have names with these.
constexpr std::string_view kImageMarks[] = {"IM.", "VS."};
/// The size of an archive entry, as octal digits.
constexpr size_t kEntrySizeField = 124;
constexpr size_t kEntrySizeDigits = 12;

// The keyword header.
constexpr size_t kKeywordSize = 7;
constexpr size_t kLastKeywordStart = 8184;
constexpr size_t kValuePointer = 8;
constexpr int64_t kValueBase = 280;
constexpr size_t kBaseFactorFields[] = {156, 167};
constexpr int kMatrixSize = 4;
constexpr int kLargestMatrix = 4096;
constexpr int kFieldSizeSize = 4;
constexpr int kNameSize = 24;
constexpr int kNumberSize = 16;
constexpr uint16_t kValueOffset = 1000;

struct Label {
    std::string_view text;
    char left;
    char bottom;
};

/// The side that a label of the image names, for the label at the image's left and at its bottom.
constexpr Label kLabels[] = {
    {"POSTERIOR", 'P', 'A'}, {"ANTERIOR", 'A', 'P'}, {"RIGHT", 'R', 'L'},
    {"LEFT", 'L', 'R'},      {"HEAD", 'T', 'B'},     {"FEET", 'B', 'T'},
};

using Block = std::vector<uint8_t>;

bool ReadArchiveBlock(MFileStream& stream, int64_t offset, Block& block)
{
    return ReadBlock(stream, offset, MPickerReader::kBlockSize, block);
}

bool HasImageMark(const Block& block)
{
    return std::any_of(std::begin(kImageMarks), std::end(kImageMarks),
                       [&](std::string_view mark) { return ContainsText(block, mark); });
}

/// The distance from the end of an entry's block to the next entry: its size, rounded up to whole blocks.
int64_t EntryDistance(const Block& block)
{
    int64_t size = 0;
    size_t at = kEntrySizeField;
    const size_t end = kEntrySizeField + kEntrySizeDigits;
    while (at < end && block[at] == ' ')
        ++at;
    for (; at < end && block[at] >= '0' && block[at] <= '7'; ++at)
        size = size * 8 + (block[at] - '0');
    constexpr int64_t kBlock = MPickerReader::kBlockSize;
    return (size + kBlock - 1) / kBlock * kBlock;
}

/// The block's text up to its first zero byte.
std::string_view BlockText(const Block& block)
{
    const std::string_view text(reinterpret_cast<const char*>(block.data()), block.size());
    return text.substr(0, text.find('\0'));
}

/// The keyword header of an image: entries of a keyword and a pointer to its value, which lies in the same
/// header at an offset that two of the header's numbers shift.
class MKeywordHeader {
public:
    explicit MKeywordHeader(const Block& header)
        : m_header(header)
        , m_text(reinterpret_cast<const char*>(header.data()), header.size())
    {
        const auto factor = [&](size_t field) {
            return int64_t{LeadingInt(m_text.substr(field, kNumberSize))};
        };
        m_base = factor(kBaseFactorFields[0]) * factor(kBaseFactorFields[1]);
    }

    /// The value of the first entry of the keyword: up to `size` characters from where it points, within the
    /// header; nothing when there is no such entry or it points outside the header.
    [[nodiscard]] std::optional<std::string_view> Find(std::string_view keyword, size_t size) const
    {
        std::string pattern(keyword);
        pattern.resize(kKeywordSize, '\0');
        for (size_t at = 0; at <= kLastKeywordStart; ++at) {
            if (m_text.compare(at, kKeywordSize, pattern) != 0)
                continue;
            if (at + kValuePointer + 2 > m_header.size())
                return std::nullopt;
            const int64_t value = int64_t{LoadBigShort(m_header, at + kValuePointer)} + m_base + kValueBase;
            if (value < 0 || value >= MPickerReader::kKeywordHeaderSize)
                return std::nullopt;
            return m_text.substr(static_cast<size_t>(value), size);
        }
        return std::nullopt;
    }

private:
    const Block& m_header;
    std::string_view m_text;
    int64_t m_base = 0;
};

/// The sides that the labels at the image's left and its bottom name; unknown on an axis whose label names
/// none.
MOrientationCode OrientationOfLabels(std::string_view left, std::string_view bottom)
{
    MOrientationCode code;
    for (const Label& label : kLabels) {
        if (left.starts_with(label.text))
            code[0] = label.left;
        if (bottom.starts_with(label.text))
            code[1] = label.bottom;
    }
    return code;
}

} // namespace

MPickerReader::MPickerReader(bool headerAtPosition)
    : MImageReader(MByteOrder::kBigEndian)
    , m_headerAtPosition(headerAtPosition)
{
}

bool MPickerReader::IsPickerFile(MFileStream& stream)
{
    Block block;
    if (!ReadArchiveBlock(stream, 0, block))
        return false;
    if (ContainsText(block, kDataFileMark))
        return true;
    // Every step moves on by a block at least, so the end of the file ends the scan.
    for (int64_t offset = 0; ReadArchiveBlock(stream, offset, block);
         offset += kBlockSize + EntryDistance(block)) {
        if (HasImageMark(block))
            return true;
    }
    return false;
}

std::vector<std::unique_ptr<MImageReader>> MPickerReader::SplitFile(MFileStream& stream)
{
    std::vector<std::unique_ptr<MImageReader>> images;
    Block block;
    for (int64_t offset = 0; ReadArchiveBlock(stream, offset, block);
         offset += kBlockSize + EntryDistance(block)) {
        if (BlockText(block) == kDataFileMark) {
            images.push_back(std::make_unique<MPickerReader>(true));
            images.back()->SetImagePosition(0, 0);
            break;
        }
        if (HasImageMark(block)) {
            images.push_back(std::make_unique<MPickerReader>(false));
            images.back()->SetImagePosition(offset, offset);
        }
    }
    std::erase_if(images, [&](const std::unique_ptr<MImageReader>& image) {
        image->AttachStream(&stream);
        const bool identified = image->Identify();
        image->AttachStream(nullptr);
        return !identified;
    });
    return images;
}

bool MPickerReader::Identify()
{
    if (!m_stream)
        return false;
    Block header;
    const int64_t start = m_position + (m_headerAtPosition ? 0 : kBlockSize);
    if (!ReadBlock(*m_stream, start, kKeywordHeaderSize, header))
        return false;
    m_settings.dataOffset = start + kKeywordHeaderSize;
    const MKeywordHeader keywords(header);

    if (const auto compressed = keywords.Find("F_CMPRS", 1); compressed && *compressed == "1") {
        ReaderStatusPrintf("Compressed Picker images are not (yet) supported.");
        return false;
    }
    const auto matrix = keywords.Find("RCNMTRX", kMatrixSize);
    const auto modality = keywords.Find("MODAL", 2);
    const auto tilt = keywords.Find("GTILT", kNumberSize);
    const auto left = keywords.Find("LABLEFT", kNameSize);
    const auto bottom = keywords.Find("LABBOTT", kNameSize);
    const auto couch = keywords.Find("COUCH", kNumberSize);
    const auto fieldSize = keywords.Find("RCNFSIZ", kFieldSizeSize);
    const auto name = keywords.Find("PATNAM", kNameSize);
    const auto hospital = keywords.Find("SCNHOSP", kNameSize);
    if (!matrix || !modality || !tilt || !left || !bottom || !couch || !fieldSize || !name || !hospital)
        return false;

    const int size = LeadingInt(*matrix);
    if (size < 1 || size > kLargestMatrix)
        return false;
    MImageInfo& image = m_settings.image;
    image.width = size;
    image.height = size;
    m_valueOffset = kValueOffset;
    m_settings.modality = EqualsIgnoringCase(*modality, "MR") ? Modality::Mr : Modality::Ct;
    constexpr double kTenth = 0.1;
    image.gantryTilt = static_cast<float>(LeadingDouble(*tilt) * kTenth);

    image.orientation = OrientationOfLabels(*left, *bottom).GetText();

    // Hundredths of a millimetre, kept to the scanner's steps of 0.2 mm.
    constexpr double kHundredthsPerStep = 20;
    constexpr double kStepsPerMillimetre = 5;
    image.slicePosition =
        static_cast<float>(std::round(LeadingDouble(*couch) / kHundredthsPerStep) / kStepsPerMillimetre);
    image.pixelSize = static_cast<float>(LeadingDouble(*fieldSize) / size);
    image.patientName = HeaderText(*name);
    m_settings.institute = HeaderText(*hospital);
    return true;
}

bool MPickerReader::ReadImage(MImageBuffer16& image)
{
    const MImageInfo& info = m_settings.image;
    if (!m_stream || image.GetColumns() != info.width || image.GetRows() != info.height
        || !m_stream->Seek(m_settings.dataOffset) || !m_stream->HasRoomFor(std::ssize(image.GetData()), 2)
        || !m_stream->ReadArray(image.GetData()))
        return false;
    AddValueOffset(image.GetData(), m_valueOffset);
    return true;
}
