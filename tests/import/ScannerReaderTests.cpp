#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/MAcrNema1Reader.h"
#include "import/readers/MAdvantageReader.h"
#include "import/readers/MAnalyzeReader.h"
#include "import/readers/MElscintReader.h"
#include "import/readers/MGe9800Reader.h"
#include "import/readers/MHiLightReader.h"
#include "import/readers/MIscReader.h"
#include "import/readers/MPhilipsReader.h"
#include "import/readers/MPickerReader.h"
#include "import/readers/MSiemensReader.h"
#include "import/readers/MToshibaXReader.h"
#include "import/readers/MYmsReader.h"
#include "import/readers/ReaderTable.h"
#include "import/support/ScannerFiles.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <functional>

using namespace testing;

namespace {

using Pixels = std::vector<uint16_t>;
using ReaderFactory = std::function<std::unique_ptr<MImageReader>()>;

template <class Reader>
ReaderFactory Make()
{
    return [] { return std::make_unique<Reader>(); };
}

/// Unsigned 16-bit patterns of signed stored values.
constexpr uint16_t S(int value)
{
    return static_cast<uint16_t>(value);
}

struct Expected {
    int width;
    int height;
    float pixelSize;
    float slicePosition;
    std::string orientation;
    std::string patient;
    std::string institute;
    Pixels grey;
    float gantryTilt = -3;
};

struct FormatCase {
    const char* name;
    std::string description;
    ReaderFactory make;
    Bytes file;
    Expected expected;
    /// Bytes behind the pixels.
    size_t padding = 0;
};

StoredImage Image(int width, int height, Pixels values)
{
    return {width, height, std::move(values)};
}

/// One image of each format: the grey values beside the stored ones are worked out from the formats' rules.
std::vector<FormatCase> MakeCases()
{
    const StoredImage hounsfield = Image(3, 2, {S(-1024), S(-2048), 0, 1000, 3000, 10});
    const Pixels hounsfieldGrey = {0, 0, 1024, 2024, 4024, 1034};
    const StoredImage plain = Image(3, 2, {0, 1024, 2024, 5, 4095, 77});
    const StoredImage square = Image(3, 3, {1000, 1001, 938, 2000, 2010, 1990, 5, 6, 4000});
    const StoredImage thousand = Image(3, 3, {S(-1000), S(-1500), 0, 3095, 3500, 24, 1, 2, 3});
    const Pixels thousandLimited = {0, 0, 1000, 4095, 4095, 1024, 1001, 1002, 1003};
    const Pixels thousandOffset = {0, 0, 1000, 4095, 4500, 1024, 1001, 1002, 1003};
    const StoredImage wide = Image(3, 2, {1000, 1005, 950, 3000, 20, 2000});
    StoredImage isc = hounsfield;
    isc.values[1] = S(-4096);
    const StoredImage disc = MakeDiscImage(512, 24, 2024);

    const Expected acrNema{3, 2, 0.5F, 12.5F, "RAX", "Doe^Jane", "Clinic", hounsfieldGrey};
    Expected acrNema1 = acrNema;
    acrNema1.grey = plain.values;
    const Expected ge9800{3, 3, 0.5F, 12.5F, "XXX", "Doe^Jane", "Clinic", square.values};
    const Expected advantage{3, 2, 0.5F, 12.5F, "RAX", "Doe^Jane", "Clinic", wide.values};
    const Expected philips{3, 3, 0.5F, 12.5F, "RAB", "Doe^Jane", "Clinic", thousandLimited};
    const Expected siemens{512, 512, 500.0F / 512, 12.5F, "RAX", "Doe^Jane", "", disc.values};
    const Expected yms{3, 3, 0.5F, 12.5F, "RAX", "Doe^Jane", "Clinic", thousandOffset};
    const Expected elscint{3, 2, 0.5F, 12.5F, "LAX", "Doe Jane", "", wide.values};
    const Expected picker{3, 3, 250.0F / 3, 12.4F, "RAX", "Doe^Jane", "Clinic", thousandOffset};

    return {
        {"ACR-NEMA 2.0", "a ACR-Nema V2.0 file", Make<MAcrNemaReader>(),
         MakeAcrNemaFile(MakeAcrNemaElements(hounsfield, false), AcrNemaKind::Version2), acrNema},
        {"ACR-NEMA 1.0", "a ACR-Nema V1.0 file", Make<MAcrNema1Reader>(),
         MakeAcrNemaFile(MakeAcrNemaElements(plain, true), AcrNemaKind::Version1), acrNema1},
        {"IS&C", "a Toshiba IS&C file", Make<MIscReader>(),
         MakeAcrNemaFile(MakeAcrNemaElements(isc, true), AcrNemaKind::Isc), acrNema},
        {"X Series", "a Toshiba X Series file", Make<MToshibaXReader>(), MakeToshibaXFile(isc), acrNema},
        {"GE 9800", "a GE9800 file", Make<MGe9800Reader>(), MakeGe9800File(square, false), ge9800},
        {"GE 9800 compressed", "a GE9800 file", Make<MGe9800Reader>(), MakeGe9800File(square, true), ge9800},
        {"Advantage", "a Advantage file", Make<MAdvantageReader>(), MakeAdvantageFile(wide, false),
         advantage},
        {"Advantage delta", "a Advantage file", Make<MAdvantageReader>(), MakeAdvantageFile(wide, true),
         advantage},
        {"HiLight", "an HiLight file", Make<MHiLightReader>(), MakeHiLightFile(wide, false), advantage},
        {"HiLight delta", "an HiLight file", Make<MHiLightReader>(), MakeHiLightFile(wide, true), advantage},
        {"Philips", "a Philips file", Make<MPhilipsReader>(), MakePhilipsFile(thousand, false), philips},
        {"Philips compressed", "a Philips file", Make<MPhilipsReader>(), MakePhilipsFile(thousand, true),
         philips},
        {"Siemens", "a Siemens file", Make<MSiemensReader>(), MakeSiemensFile(disc), siemens},
        {"YMS", "a YMS file", Make<MYmsReader>(), MakeYmsFile(thousand), yms},
        {"Elscint", "a Elscint file", Make<MElscintReader>(), MakeElscintFile(wide), elscint, 2},
        {"Picker", "a Picker file", [] { return std::make_unique<MPickerReader>(false); },
         MakePickerArchive({thousand}), picker, 512 - (8192 + 18) % 512},
    };
}

/// Reads the image from a stream of its own, as a conversion does after the detection.
Pixels ReadPixels(MImageReader& reader, ByteSpan file)
{
    MMemoryStream stream(file);
    MImageBuffer16 image(reader.GetImageInfo().height, reader.GetImageInfo().width);
    reader.AttachStream(&stream);
    const bool read = reader.ReadImage(image);
    reader.AttachStream(nullptr);
    return read ? image.Detach() : Pixels();
}

bool Identifies(MImageReader& reader, ByteSpan file)
{
    MMemoryStream stream(file);
    reader.AttachStream(&stream);
    const bool identified = reader.Identify();
    reader.AttachStream(nullptr);
    return identified;
}

class ScannerReaders : public Test {
protected:
    ScannerReaders()
    {
        SetStatusWindow([this](const std::string& line) { lines.push_back(line); });
    }
    ~ScannerReaders() override { SetStatusWindow({}); }

    std::vector<std::unique_ptr<MImageReader>> Detect(ByteSpan file, const std::string& name = "image")
    {
        path = TempPath(name);
        WriteBytes(path, file);
        return DetectImageFileType(path);
    }

    std::vector<std::string> lines;
    std::string path;
};

TEST_F(ScannerReaders, EachFormatIsFoundInTheChainAndGivesItsGreyValues)
{
    for (const FormatCase& format : MakeCases()) {
        SCOPED_TRACE(format.name);
        const auto images = Detect(format.file);
        ASSERT_THAT(images, SizeIs(1));
        EXPECT_EQ(lines.back(), "\"" + path + "\" is " + format.description);
        const MImageInfo& info = images[0]->GetImageInfo();
        const Expected& expected = format.expected;
        EXPECT_EQ(info.width, expected.width);
        EXPECT_EQ(info.height, expected.height);
        EXPECT_FLOAT_EQ(info.pixelSize, expected.pixelSize);
        EXPECT_NEAR(info.slicePosition, expected.slicePosition, 1e-5);
        EXPECT_FLOAT_EQ(info.gantryTilt, expected.gantryTilt);
        EXPECT_EQ(info.orientation, expected.orientation);
        EXPECT_EQ(info.patientName, expected.patient);
        EXPECT_EQ(images[0]->GetSettings().institute, expected.institute);
        EXPECT_EQ(ReadPixels(*images[0], format.file), expected.grey);
    }
}

TEST_F(ScannerReaders, TruncatedPixelDataFails)
{
    for (const FormatCase& format : MakeCases()) {
        SCOPED_TRACE(format.name);
        std::unique_ptr<MImageReader> reader = format.make();
        ASSERT_TRUE(Identifies(*reader, format.file));
        // The last pixel's byte, and then everything from the middle of the pixels on.
        for (const size_t cut : {size_t{1}, format.expected.grey.size()}) {
            const ByteSpan truncated = ByteSpan(format.file).first(format.file.size() - format.padding - cut);
            EXPECT_THAT(ReadPixels(*reader, truncated), IsEmpty()) << cut;
        }
    }
}

TEST_F(ScannerReaders, NoReaderTakesAnotherFormat)
{
    const std::vector<FormatCase> cases = MakeCases();
    for (const FormatCase& reader : cases) {
        for (const FormatCase& file : cases) {
            if (reader.description == file.description)
                continue;
            std::unique_ptr<MImageReader> other = reader.make();
            EXPECT_FALSE(Identifies(*other, file.file)) << reader.name << " takes " << file.name;
        }
    }
}

} // namespace
