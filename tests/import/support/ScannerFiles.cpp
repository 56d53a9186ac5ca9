/*
 * Builds small scanner image files in memory, header fields first and pixels after them, either
 * plain or difference coded. The writers go through MOrderedLayout, which places each number in
 * the byte order chosen at construction and grows with zero bytes up to the furthest write.
 * Offsets are therefore free to come in any order, except where a writer takes the current end of
 * the bytes as its next position. Small coders for the pixel differences stand beside the formats
 * that use them, and values are taken row after row from a StoredImage.
 */
#include "import/support/ScannerFiles.h"

#include "core/text/Format.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::string_view kPatient = "Doe^Jane";
constexpr std::string_view kInstitute = "Clinic";

/// "Doe^Jane" and "Clinic" padded with blanks, as fixed-width fields are.
std::string Padded(std::string_view text, size_t size)
{
    std::string padded(text);
    // The resize also cuts a text that is longer than the field, so it cannot run into the next
    // one.
    padded.resize(size, ' ');
    return padded;
}

Bytes ToBytes(const std::vector<uint16_t>& values, bool bigEndian)
{
    MOrderedLayout layout(bigEndian);
    layout.Shorts(0, values);
    return layout.bytes;
}

/// Differences that fit into a byte become one, others a whole value.
Bytes EncodeGe9800(const std::vector<uint16_t>& values)
{
    Bytes coded;
    for (size_t i = 0; i < values.size(); ++i) {
        // The made-up first difference of 1000 is out of range, which forces the first value to be
        // stored whole. For 1000, 1010 the result is 03 E8 and then 8A, the difference 10 with the
        // top bit set.
        const int difference = i == 0 ? 1000 : values[i] - values[i - 1];
        if (difference >= -64 && difference <= 63) {
            coded.push_back(static_cast<uint8_t>(0x80 | (difference & 0x7F)));
        } else {
            // The top bit marks a difference, so a whole value has to stay below 0x8000 to be told
            // apart.
            coded.push_back(static_cast<uint8_t>(values[i] >> 8));
            coded.push_back(static_cast<uint8_t>(values[i]));
        }
    }
    return coded;
}

Bytes EncodeAdvantageDelta(const std::vector<uint16_t>& values)
{
    Bytes coded;
    for (size_t i = 0; i < values.size(); ++i) {
        // The first difference lies outside both ranges and so selects the whole-value form. Later
        // ones wrap to 16 bits: from 0 to 65535 counts as -1 and takes a single byte, and adding
        // it modulo 65536 gives the value back.
        const int difference = i == 0 ? 100000 : static_cast<int16_t>(values[i] - values[i - 1]);
        if (difference >= -64 && difference <= 63) {
            coded.push_back(static_cast<uint8_t>(difference & 0x7F));
        } else if (difference >= -8192 && difference <= 8191) {
            // The top bits of the first byte tell the length: 0 for one byte, 10 for two, 11 for
            // three. The two-byte form keeps 14 bits of the difference, so 100 becomes 80 64 and
            // -100 becomes BF 9C.
            coded.push_back(static_cast<uint8_t>(0x80 | ((difference >> 8) & 0x3F)));
            coded.push_back(static_cast<uint8_t>(difference));
        } else {
            coded.insert(coded.end(),
                         {0xC0, static_cast<uint8_t>(values[i] >> 8), static_cast<uint8_t>(values[i])});
        }
    }
    return coded;
}

} // namespace

void MOrderedLayout::Reserve(size_t end)
{
    // Only ever grows, so a write to an earlier offset keeps what already lies behind it. New
    // bytes between two fields are zero.
    if (bytes.size() < end)
        bytes.resize(end);
}

MOrderedLayout& MOrderedLayout::Byte(size_t at, uint8_t value)
{
    Reserve(at + 1);
    bytes[at] = value;
    return *this;
}

MOrderedLayout& MOrderedLayout::Short(size_t at, uint16_t value)
{
    Reserve(at + 2);
    bytes[at + (m_bigEndian ? 0 : 1)] = static_cast<uint8_t>(value >> 8);
    bytes[at + (m_bigEndian ? 1 : 0)] = static_cast<uint8_t>(value);
    return *this;
}

MOrderedLayout& MOrderedLayout::Long(size_t at, uint32_t value)
{
    Reserve(at + 4);
    // Byte i counts from the least significant one, which goes last in big-endian order and first
    // in little-endian order.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(m_bigEndian ? 3 - i : i)] = static_cast<uint8_t>(value >> (8 * i));
    return *this;
}

MOrderedLayout& MOrderedLayout::Float(size_t at, float value)
{
    // Passing the bit pattern on as an integer gives floats the same byte order as the other
    // numbers.
    return Long(at, std::bit_cast<uint32_t>(value));
}

MOrderedLayout& MOrderedLayout::Text(size_t at, std::string_view text)
{
    Reserve(at + text.size());
    std::memcpy(bytes.data() + at, text.data(), text.size());
    return *this;
}

MOrderedLayout& MOrderedLayout::Raw(size_t at, const Bytes& raw)
{
    Reserve(at + raw.size());
    std::copy(raw.begin(), raw.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
    return *this;
}

MOrderedLayout& MOrderedLayout::Shorts(size_t at, const std::vector<uint16_t>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        Short(at + 2 * i, values[i]);
    return *this;
}

StoredImage MakeDiscImage(int size, uint16_t outside, uint16_t inside)
{
    // The disc lies off the centre in both directions by different amounts, so a mirrored or
    // transposed copy differs from the original. For size 512 the centre is column 204.8, row
    // 281.6 and the radius is 128, which keeps the disc inside the image.
    StoredImage image{size, size, {}};
    const double centreX = size * 0.4;
    const double centreY = size * 0.55;
    const double radius = size / 4.0;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const double dx = column - centreX;
            const double dy = row - centreY;
            image.values.push_back(dx * dx + dy * dy <= radius * radius ? inside : outside);
        }
    }
    return image;
}

Bytes TextValue(std::string_view text)
{
    return {text.begin(), text.end()};
}

Bytes ShortValue(uint16_t value, bool bigEndian)
{
    return ToBytes({value}, bigEndian);
}

std::vector<AcrNemaElement> MakeAcrNemaElements(const StoredImage& image, bool bigEndian)
{
    // The pixel data must stay the last element, because MakeToshibaXFile removes it with
    // pop_back. The texts are not all of even length: "Doe^Jane " has 9 characters.
    return {
        {0x0008, 0x0010, TextValue("ACR-NEMA 2.0")},
        {0x0008, 0x0060, TextValue("CT")},
        {0x0008, 0x0080, TextValue("Clinic  ")},
        {0x0010, 0x0010, TextValue("Doe^Jane ")},
        {0x0018, 0x1120, TextValue("-3")},
        {0x0020, 0x0020, TextValue("L\\P")},
        {0x0020, 0x0050, TextValue("12.5")},
        {0x0028, 0x0010, ShortValue(static_cast<uint16_t>(image.height), bigEndian)},
        {0x0028, 0x0011, ShortValue(static_cast<uint16_t>(image.width), bigEndian)},
        {0x0028, 0x0030, TextValue("0.5\\0.5")},
        {0x7FE0, 0x0010, ToBytes(image.values, bigEndian)},
    };
}

Bytes MakeAcrNemaFile(const std::vector<AcrNemaElement>& elements, AcrNemaKind kind)
{
    // The element values are finished bytes, so they must have been made with the same byte order
    // as is chosen here for the tags and lengths.
    const bool bigEndian = kind != AcrNemaKind::Version2;
    // Indexed by the enumerator's number, so the table has to follow the order in AcrNemaKind.
    constexpr size_t kPrefixes[] = {0, 24, 50};
    MOrderedLayout layout(bigEndian, kPrefixes[static_cast<int>(kind)]);
    for (const AcrNemaElement& element : elements) {
        // Each element is appended at the current end, which is read once before the writes move
        // it. An element takes 8 bytes plus its value without padding: "ACR-NEMA 2.0" has 12
        // bytes, so in a version 2 file the second element starts at 20.
        const size_t at = layout.bytes.size();
        layout.Short(at, element.group).Short(at + 2, element.element);
        layout.Long(at + 4, static_cast<uint32_t>(element.value.size())).Raw(at + 8, element.value);
    }
    return layout.bytes;
}

Bytes MakeToshibaXFile(const StoredImage& image)
{
    constexpr size_t kDirectory = 1024;
    constexpr size_t kPixels = 4096;
    std::vector<AcrNemaElement> elements = MakeAcrNemaElements(image, true);
    // The pixels have their own place at kPixels and get no directory entry.
    elements.pop_back();
    MOrderedLayout layout(true);
    size_t value = 2048;
    for (size_t i = 0; i < elements.size(); ++i) {
        const size_t entry = kDirectory + 12 * i;
        layout.Short(entry, elements[i].group).Short(entry + 2, elements[i].element);
        layout.Long(entry + 4, static_cast<uint32_t>(elements[i].value.size()));
        // Values are addressed in 16-bit words, so the first one, at byte 2048, is entered as
        // 1024.
        layout.Long(entry + 8, static_cast<uint32_t>(value / 2)).Raw(value, elements[i].value);
        // Rounding up to an even size keeps the next value on a word boundary, without which its
        // halved address would be wrong. A value of 9 bytes moves the position by 10.
        value += (elements[i].value.size() + 1) / 2 * 2;
    }
    // These offsets count from byte 512: the pixels at 4096 are entered as 3584.
    layout.Long(512, kPixels - 512);
    // The start and the end of the directory. With 10 elements of 12 bytes they are 512 and 632.
    layout.Long(524, kDirectory - 512)
        .Long(536, static_cast<uint32_t>(kDirectory - 512 + 12 * elements.size()));
    return layout.Shorts(kPixels, image.values).bytes;
}

Bytes MakeGe9800File(const StoredImage& image, bool compressed, const std::vector<int16_t>& halfRuns)
{
    constexpr size_t kImageHeader = 512;
    constexpr size_t kPatientHeader = 1024;
    constexpr size_t kRowTable = 1536;
    constexpr size_t kPixels = 4096;
    MOrderedLayout layout(true);
    layout.Text(0, "9800");
    // Header positions are stored as 16-bit word numbers that start at one, so byte 512 becomes
    // 257 and byte 4096 becomes 2049.
    const auto wordIndex = [](size_t offset) { return static_cast<uint16_t>((offset + 2) / 2); };
    layout.Short(68, wordIndex(kPatientHeader)).Short(70, wordIndex(kImageHeader));
    layout.Short(74, wordIndex(kRowTable)).Short(76, wordIndex(kPixels));
    layout.Short(kImageHeader + 468, compressed ? 1 : 0).Short(kImageHeader + 348, halfRuns.empty() ? 0 : 1);
    layout.Short(kImageHeader + 246, static_cast<uint16_t>(image.width));
    // IBM hexadecimal floats: 12.5, 0.5 and -3.
    layout.Long(kImageHeader + 192, 0x41C80000).Long(kImageHeader + 430, 0x40800000);
    // The first byte holds the sign and the exponent plus 64, here minus and 1. The fraction 0x30
    // / 256 times 16 gives 3.
    layout.Long(kImageHeader + 184, 0xC1300000);
    layout.Text(kPatientHeader + 34, Padded(kPatient, 30)).Text(kPatientHeader + 94, Padded(kInstitute, 24));

    std::vector<uint16_t> stored;
    for (int row = 0; row < image.height; ++row) {
        // With a row table, halfRuns needs an entry for each image row, none above half the width.
        // For width 8 and an entry of 3, the columns 1 to 6 are stored; an entry of 0 stores
        // nothing of that row.
        const int half = halfRuns.empty() ? image.width / 2 : halfRuns[static_cast<size_t>(row)];
        const int first = halfRuns.empty() ? 0 : image.width / 2 - half;
        const int count = halfRuns.empty() ? image.width : 2 * half;
        for (int column = first; column < first + count; ++column)
            stored.push_back(image.values[static_cast<size_t>(row * image.width + column)]);
    }
    // The table has room for 1280 rows before it reaches the pixels at kPixels.
    for (size_t row = 0; row < halfRuns.size(); ++row)
        layout.Short(kRowTable + 2 * row, static_cast<uint16_t>(halfRuns[row]));
    // All rows are coded as one sequence, so the first value of a row is a difference from the
    // last value stored before it.
    return layout.Raw(kPixels, compressed ? EncodeGe9800(stored) : ToBytes(stored, true)).bytes;
}

namespace {

/// The "IMGF" block at `block`; its own offsets count from `base`.
void PutImgfBlock(MOrderedLayout& layout, size_t block, size_t base, size_t pixels, const StoredImage& image,
                  bool delta)
{
    // The pixel offset is relative to base: 4096 in an Advantage file, but 4176 - 3180 = 996 in a
    // HiLight file.
    layout.Text(block, "IMGF").Long(block + 4, static_cast<uint32_t>(pixels - base));
    layout.Long(block + 8, static_cast<uint32_t>(image.width))
        .Long(block + 12, static_cast<uint32_t>(image.height));
    layout.Long(block + 20, delta ? 3 : 1);
    layout.Raw(pixels, delta ? EncodeAdvantageDelta(image.values) : ToBytes(image.values, true));
}

void PutGeHeaders(MOrderedLayout& layout, size_t exam, size_t imageHeader)
{
    // Field offsets count from the start of the two headers, which lets both GE formats share them
    // although their headers lie in different places.
    layout.Text(exam + 10, kInstitute).Text(exam + 97, Padded(kPatient, 25));
    layout.Float(imageHeader + 50, 0.5F).Float(imageHeader + 126, 12.5F).Float(imageHeader + 224, -3);
    // Corners: the first lies right of the second, and the second in front of the third.
    layout.Float(imageHeader + 154, 10).Float(imageHeader + 166, -10).Float(imageHeader + 170, 5);
    layout.Float(imageHeader + 182, -5);
}

} // namespace

Bytes MakeAdvantageFile(const StoredImage& image, bool delta)
{
    MOrderedLayout layout(true);
    PutImgfBlock(layout, 0, 0, 4096, image, delta);
    // The offsets 1024 and 2048 stored here are where PutGeHeaders writes next, so the two lines
    // must change together.
    layout.Short(52, 3).Long(132, 1024).Long(148, 2048).Long(152, 1020);
    PutGeHeaders(layout, 1024, 2048);
    return layout.bytes;
}

Bytes MakeHiLightFile(const StoredImage& image, bool delta)
{
    constexpr size_t kBlock = 3180;
    MOrderedLayout layout(true);
    // Block and base are the same here, since this format's block does not start at byte 0.
    PutImgfBlock(layout, kBlock, kBlock, 4176, image, delta);
    PutGeHeaders(layout, 114, 2158);
    return layout.bytes;
}

Bytes MakePhilipsFile(const StoredImage& image, bool compressed)
{
    MOrderedLayout layout(true, 1024);
    layout.Text(0, "HDL").Byte(71, compressed ? 1 : 4);
    layout.Text(128, Padded(kInstitute, 20)).Text(148, Padded(kPatient, 26));
    // Position and tilt are texts in tenths: 125 stands for 12.5 and -30 for -3.
    layout.Text(232, "   125").Text(244, " -30").Text(255, "S").Text(259, "+");
    layout.Text(264, Sprintf("%4d", image.width)).Text(270, "L H");
    layout.Short(416, 256).Short(420, 512);
    if (!compressed)
        return layout.Shorts(1024, image.values).bytes;
    Bytes coded;
    const auto put = [&](uint16_t value) {
        coded.insert(coded.end(), {uint8_t(value >> 8), uint8_t(value)});
    };
    for (int row = 0; row < image.height; ++row) {
        const auto values = std::vector<uint16_t>(image.values.begin() + row * image.width,
                                                  image.values.begin() + (row + 1) * image.width);
        // Each row starts with its number, a zero, its width and its first value whole, so it can
        // be decoded without the row before.
        put(static_cast<uint16_t>(row));
        put(0);
        put(static_cast<uint16_t>(image.width));
        put(values[0]);
        for (size_t i = 1; i < values.size(); ++i) {
            // The sign is the reverse of the other coders, previous minus current: going from 100
            // to 103 stores -3 as FD.
            const auto difference = static_cast<int16_t>(values[i - 1] - values[i]);
            // -128 is left out because its byte, 0x80, announces a 16-bit difference. From 100 to
            // 400 the difference is -300, stored as 80 FE D4.
            if (difference >= -127 && difference <= 127) {
                coded.push_back(static_cast<uint8_t>(difference));
            } else {
                coded.push_back(0x80);
                put(static_cast<uint16_t>(difference));
            }
        }
    }
    // Stands where the next row number would be and ends the rows.
    put(0xFFFF);
    return layout.Raw(1024, coded).bytes;
}

Bytes MakeSiemensFile(const StoredImage& image)
{
    MOrderedLayout layout(false, 4096);
    // The pixel size 500 / 512 as a VAX F_floating number.
    layout.Raw(1802, {0x7A, 0x40, 0x00, 0x00});
    layout.Text(3100, " TP   12.5" + Padded(kPatient, 26)).Text(3200, " ZO 1.0 ").Text(3300, " GT -3.0 ");
    layout.Text(3400, " RIGHT ").Text(3500, " ANTERIOR ");
    // No field holds the width or height, so the image must have the fixed size of the format.
    return layout.Shorts(4096, image.values).bytes;
}

Bytes MakeYmsFile(const StoredImage& image)
{
    MOrderedLayout layout(true, 1536);
    layout.Text(0, "!STD").Byte(6, 1).Text(54, Padded(kPatient, 20)).Text(144, kInstitute);
    // Offsets written as 512 + n count from a second header block.
    layout.Float(512 + 84, 12.5F).Text(512 + 200, "  -3.0").Text(512 + 336, "R  A        ");
    layout.Short(512 + 416, static_cast<uint16_t>(image.width))
        .Short(512 + 418, static_cast<uint16_t>(image.height));
    layout.Float(512 + 420, 0.5F);
    return layout.Shorts(1536, image.values).bytes;
}

Bytes MakeElscintFile(const StoredImage& image)
{
    MOrderedLayout layout(false, 3072);
    // The position is in tenths and the tilt in hundredths, so 12.5 becomes 125 and -3 becomes
    // -300.
    layout.Short(0, 0xFACE).Text(4, kPatient).Short(192, 125).Short(196, static_cast<uint16_t>(-300));
    layout.Byte(348, 2)
        .Short(370, static_cast<uint16_t>(image.width))
        .Short(372, static_cast<uint16_t>(image.height));
    layout.Short(374, 128).Byte(376, 2).Byte(378, 2);
    size_t at = 3072;
    for (int row = 0; row < image.height; ++row) {
        const uint16_t* values = image.values.data() + row * image.width;
        Bytes codes;
        // Starts at the second column, because the first value of the row is stored whole in front
        // of the codes.
        for (int column = 1; column < image.width; ++column) {
            const int difference = static_cast<int16_t>(values[column] - values[column - 1]);
            // A clear top bit means one byte with 7 bits of difference, a set one means two bytes
            // with 15 bits. 300 becomes 81 2C; a difference has to lie between -16384 and 16383 to
            // survive.
            if (difference >= -64 && difference <= 63)
                codes.push_back(static_cast<uint8_t>(difference & 0x7F));
            else
                codes.insert(codes.end(), {uint8_t(0x80 | ((difference >> 8) & 0x7F)), uint8_t(difference)});
        }
        // Rows are measured in 16-bit words, so an odd number of code bytes gets a zero byte at
        // the end.
        codes.resize((codes.size() + 1) / 2 * 2);
        // Three words precede the codes. A row of 4 values with small differences has 3 codes,
        // padded to 4 bytes, and so takes 5 words.
        const size_t words = 3 + codes.size() / 2;
        // The table of row lengths has room for 1024 rows before the first row at 3072.
        layout.Short(1024 + 2 * static_cast<size_t>(row), static_cast<uint16_t>(words));
        layout.Short(at, 0).Short(at + 2, values[0]).Short(at + 4, static_cast<uint16_t>(image.width - 1));
        // Each word holds its high byte first in the byte stream.
        for (size_t i = 0; i < codes.size(); i += 2)
            layout.Byte(at + 6 + i, codes[i + 1]).Byte(at + 7 + i, codes[i]);
        at += 2 * words;
    }
    return layout.Short(at, 0).bytes;
}

Bytes MakePickerArchive(const std::vector<StoredImage>& images)
{
    MOrderedLayout layout(true);
    size_t entry = 0;
    for (size_t number = 0; number < images.size(); ++number) {
        const StoredImage& image = images[number];
        const size_t pixelBytes = 2 * image.values.size();
        // The entry header is that of a tar file, with the size as 11 octal digits. A 4 x 4 image
        // has 8192 + 32 = 8224 bytes, written as 00000020040.
        layout.Text(entry, Sprintf("IM.%03zu", number + 1))
            .Text(entry + 124, Sprintf("%011zo", 8192 + pixelBytes));
        const size_t header = entry + 512;
        layout.Text(header + 156, "2").Text(header + 167, "10");
        const std::pair<std::string_view, std::string> keywords[] = {
            {"F_CMPRS", "0"},
            {"RCNMTRX", Sprintf("%4d", image.width)},
            {"MODAL", "CT"},
            {"GTILT", "-30"},
            {"LABLEFT", "RIGHT"},
            {"LABBOTT", "POSTERIOR"},
            {"COUCH", "1234"},
            {"RCNFSIZ", "250 "},
            {"PATNAM", Padded(kPatient, 24)},
            {"SCNHOSP", "Clinic"},
        };
        // Names lie 16 bytes apart with their pointer at the ninth byte, so a name may have 8
        // characters. Values lie 64 bytes apart; the first, at 3000, gets the pointer 2700.
        for (size_t k = 0; k < std::size(keywords); ++k) {
            // A value lies at its pointer plus the base of 2 x 10 plus 280.
            const size_t value = 3000 + 64 * k;
            layout.Text(header + 1000 + 16 * k, keywords[k].first)
                .Short(header + 1008 + 16 * k, uint16_t(value - 300));
            layout.Text(header + value, keywords[k].second);
        }
        layout.Shorts(header + 8192, image.values);
        // Entries start at multiples of 512. After the 8224 bytes of a 4 x 4 image the next one
        // follows at 512 + 8704 = 9216.
        entry = header + (8192 + pixelBytes + 511) / 512 * 512;
        // Fills the last block with zeros, also behind the final entry. An empty list of images
        // gives no bytes at all.
        layout.bytes.resize(entry);
    }
    return layout.bytes;
}

Bytes MakeAnalyzeHeader(int columns, int rows, int count)
{
    MOrderedLayout layout(true, 348);
    // The first field repeats the length of the header itself. The samples are not part of these
    // bytes.
    layout.Long(0, 348)
        .Short(40, 4)
        .Short(42, static_cast<uint16_t>(columns))
        .Short(44, static_cast<uint16_t>(rows));
    layout.Short(46, static_cast<uint16_t>(count)).Short(48, 1).Short(70, 4).Short(72, 16);
    layout.Float(80, 0.5F).Float(84, 0.5F).Float(88, 2);
    layout.Text(157, "  12.5").Byte(252, 0).Text(253, kInstitute).Text(278, kPatient);
    return layout.bytes;
}
