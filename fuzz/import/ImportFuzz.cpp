/*
 * Feeds arbitrary bytes to the readers of single images: DICOM, scanner files, JPEG data and raw
 * layouts, and to the decoder of DICOM text. Readers get their bytes through an attached stream,
 * which they do not own. Where a reader needs two inputs, such as a template and an image, the
 * same bytes serve as both.
 */
#include "fuzz/FuzzTarget.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/dicom/MDicomCharacterSet.h"
#include "import/dicom/MDicomReader.h"
#include "import/dicom/MJpegDecoder.h"
#include "import/readers/MRawReader.h"
#include "import/readers/ReaderTable.h"
#include "import/support/ScannerFiles.h"
#include "phantom/PhantomScan.h"
#include "platform/MProfileFile.h"
#include "support/Sandbox.h"

namespace {

// The side of the decoder's buffer and of the JPEG seeds. The seeds store it in a single byte, so
// it must stay below 256.
constexpr int kSide = 8;

// The stream is local and the reader is given its address, so the reader must not read again after
// this returns, unless another stream is attached.
void Convert(MImageReader& reader, ByteSpan input)
{
    MMemoryStream stream(input);
    reader.AttachStream(&stream);
    MCompressedImage image;
    if (reader.Identify())
        std::ignore = reader.ConvertImage(image);
}

void ReadDicom(ByteSpan input)
{
    MDicomReader reader;
    Convert(reader, input);
}

std::vector<Bytes> MakeDicomSeeds()
{
    std::ignore =
        WriteDicomSeries(PhantomScan({.columns = kSide, .rows = kSide, .slices = 1}), TempPath("seed"));
    return {ReadBytes(TempPath("seed/IM0001.dcm"))};
}

/// The terms of a Specific Character Set, a line feed, and the bytes of a text.
void DecodeDicomText(ByteSpan input)
{
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    // Without a line feed, find returns npos and the minimum makes the whole input the character
    // set.
    const size_t end = std::min(text.find('\n'), text.size());
    const MDicomCharacterSet set(text.substr(0, end));
    // The minimum keeps substr from throwing when nothing follows. For five bytes without a line
    // feed, end is 5 and the text starts at 5, so it is empty.
    const std::string_view bytes = text.substr(std::min(end + 1, text.size()));
    std::ignore = set.DecodeText(bytes);
    std::ignore = set.DecodePersonName(bytes);
}

std::vector<Bytes> MakeDicomTextSeeds()
{
    std::vector<Bytes> seeds;
    // A leading backslash leaves the first term empty. In the GB18030 seed the second byte of the
    // character is 0x5C, the code of a backslash, which there is part of the character and not a
    // separator.
    for (const std::string_view seed :
         {"\\ISO 2022 IR 87\nYamada^Tarou=\x1B$B;3ED\x1B(B^\x1B$BB@O:\x1B(B",
          "ISO 2022 IR 13\\ISO 2022 IR 159\n\xB1\x1B$(D0!\x1B(J^\\", "\\ISO 2022 IR 149\n\x1B$)C\xC8\xAB",
          "GB18030\n\x81\x5C=", "ISO_IR 100\nM\xFCller"})
        seeds.emplace_back(seed.begin(), seed.end());
    return seeds;
}

void ReadJpeg(ByteSpan input)
{
    MImageBuffer16 image(kSide, kSide);
    std::ignore = MJpegDecoder(input).Decode(image);
}

/// Flat images of both processes: every table has one code, for the symbol 0. The last seed holds both
/// Huffman tables in one segment and a quantisation table of 16-bit values.
std::vector<Bytes> MakeJpegSeeds()
{
    std::vector<Bytes> seeds;
    for (const uint8_t frame : Bytes{0xC1, 0xC3, 0xC1}) {
        // Taken before the new seed is added, so it is true in the third round only.
        const bool isJoined = seeds.size() == 2;
        // The reference stays valid because nothing else is added to the list during the round.
        Bytes& seed = seeds.emplace_back(Bytes{0xFF, 0xD8});
        // Pads the content with zeros to the given size. The stored length counts its own two
        // bytes, so 65 is written as 67; its upper byte is fixed at 0, which limits size to 253.
        const auto addSegment = [&](uint8_t marker, Bytes content, uint8_t size) {
            content.resize(size);
            seed.insert(seed.end(), {0xFF, marker, 0, static_cast<uint8_t>(size + 2)});
            seed.insert(seed.end(), content.begin(), content.end());
        };
        addSegment(frame, {12, 0, kSide, 0, kSide, 1}, 9);
        if (isJoined) {
            // One byte of precision and number, then 64 values of two bytes: 1 + 128 = 129. The
            // 8-bit form below needs 1 + 64 = 65.
            addSegment(0xDB, {0x10, 0, 1}, 129);
            // Two tables of 18 bytes: a class and number byte, 16 counts by code length, and one
            // symbol. The second table, for AC, therefore starts at 18, and each count of 1 is for
            // codes of one bit.
            Bytes tables(36);
            tables[1] = 1;
            tables[18] = 0x10;
            tables[19] = 1;
            addSegment(0xC4, tables, 36);
        } else {
            addSegment(0xDB, {0, 1}, 65);
            addSegment(0xC4, {0x00, 1}, 18);
            addSegment(0xC4, {0x10, 1}, 18);
        }
        addSegment(0xDA, {1, 1, 0, 1}, 6);
        // Eight zero bytes are 64 one-bit codes, one for each of the 8 * 8 samples of the lossless
        // process.
        seed.resize(seed.size() + kSide);
    }
    return seeds;
}

/// The input is the template and the image file at once.
void ReadRaw(ByteSpan input)
{
    MRawReader layout;
    layout.LoadSettings(MProfileFile::FromText(std::string(input.begin(), input.end())));
    MRawReader reader = layout.ForImage(1);
    Convert(reader, input);
}

std::vector<Bytes> MakeRawSeeds()
{
    const std::string text =
        "[Settings]\nImageWidth=2\nImageHeight=2\nHeaderSize=1\nPixelType=F\nScaleValue=2\n";
    return {Bytes(text.begin(), text.end())};
}

/// The input is the file and, for Analyze headers, also the data file beside it.
void DetectScannerFile(ByteSpan input)
{
    const std::string path = TempPath("scan.hdr");
    WriteBytes(path, input);
    WriteBytes(TempPath("scan.img"), input);
    for (const std::unique_ptr<MImageReader>& image : DetectImageFileType(path)) {
        MFileStream stream;
        if (!stream.OpenRead(path))
            return;
        image->AttachStream(&stream);
        MCompressedImage converted;
        std::ignore = image->ConvertImage(converted);
        // The reader outlives the stream, which ends with this round, so it must let go of the
        // pointer first.
        image->AttachStream(nullptr);
    }
}

std::vector<Bytes> MakeScannerSeeds()
{
    // The last sample does not fit in one byte.
    const StoredImage image{4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1000}};
    std::vector<Bytes> seeds = {
        MakeAcrNemaFile(MakeAcrNemaElements(image, false), AcrNemaKind::Version2),
        MakeAcrNemaFile(MakeAcrNemaElements(image, true), AcrNemaKind::Version1),
        MakeAcrNemaFile(MakeAcrNemaElements(image, true), AcrNemaKind::Isc),
        MakeToshibaXFile(image),
        MakeGe9800File(image, true, {0, 2, 1, 2}),
        MakeAdvantageFile(image, true),
        MakeHiLightFile(image, true),
        MakePhilipsFile(image, false),
        MakePhilipsFile(image, true),
        MakeSiemensFile(MakeDiscImage(512, 24, 2024)),
        MakeYmsFile(image),
        MakeElscintFile(image),
        MakePickerArchive({image, image}),
    };
    // An Analyze header whose data file is the header itself, followed by its samples.
    Bytes analyze = MakeAnalyzeHeader(4, 4, 1);
    // The count comes first: 32 bytes of value 7, two for each of the 4 * 4 pixels.
    analyze.insert(analyze.end(), 32, 7);
    seeds.push_back(analyze);
    return seeds;
}

const FuzzTarget g_dicom("dicom", ReadDicom, MakeDicomSeeds);
const FuzzTarget g_scanner("scanner-files", DetectScannerFile, MakeScannerSeeds);
const FuzzTarget g_jpeg("jpeg", ReadJpeg, MakeJpegSeeds);
const FuzzTarget g_dicomText("dicom-text", DecodeDicomText, MakeDicomTextSeeds);
const FuzzTarget g_raw("raw", ReadRaw, MakeRawSeeds);

} // namespace
