/*
 * Runs the support job on small mushroom-shaped layer files and judges the files it leaves behind.
 * Request pairs input names with output names in the work folder, WriteMushroom makes the parts
 * and ReadSupports turns a result into segments by height. The tests cover where supports stand,
 * which entries of a request are refused, and how the job answers a part whose stored numbers are
 * damaged. Heights and coordinates count 10000 to the millimetre, so 180000 is 18 mm.
 */
#include "layers/support/TestParts.h"
#include "layers/supports/MTarnJob.h"
#include "layers/supports/SupportFormats.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

namespace {

using testing::Contains;
using testing::HasSubstr;

// The names in `files` become paths in the work folder. Inputs and outputs are filled in step, so
// the same position in both lists makes a pair. Outputs are given without an extension, which the
// job adds.
MTarnParams Request(int formatIndex, const std::vector<std::pair<const char*, const char*>>& files)
{
    MTarnParams params;
    params.outputFormat = static_cast<uint8_t>(formatIndex);
    for (const auto& [input, output] : files) {
        params.inputs.emplace_back(TempPath(input));
        params.outputs.emplace_back(TempPath(output));
    }
    return params;
}

/// Whether a segment along x or y comes into the square from `low` to `high`.
bool Enters(Vec2i a, Vec2i b, int32_t low, int32_t high)
{
    // This compares the segment's bounding box with the square, which is exact only because the
    // segment runs along an axis. The comparisons are strict, so a segment that merely lies on the
    // square's border does not enter it.
    return std::max(a.x, b.x) > low && std::min(a.x, b.x) < high && std::max(a.y, b.y) > low
           && std::min(a.y, b.y) < high;
}

} // namespace

TEST(Supports, StandUnderACapAndKeepClearOfItsStemInEveryFormat)
{
    for (int index = 0; index < std::ssize(kSupportFormats); ++index) {
        const MSupportFormat& format = kSupportFormats[index];
        SCOPED_TRACE(format.extension);
        const std::string part = std::string("part") + format.extension;
        ASSERT_TRUE(WriteMushroom(TempPath(part), 180000, format.format));
        ASSERT_TRUE(CreateTarnJob(Request(index, {{part.c_str(), "out"}}))->Run());
        auto layers = ReadSupports(TempPath("out") + format.extension, format.format);
        // The map must hold a layer before begin() and rbegin() are read.
        ASSERT_FALSE(layers.empty());
        const bool paths = format.format == LayerFormat::Ssl;
        // The tolerance is one layer of 0.25 mm.
        EXPECT_NEAR(layers.begin()->first, paths ? 60000 : 40000, 2500);
        EXPECT_LE(layers.rbegin()->first, 180000);

        // This takes one layer at a time while there is stem beside the supports and no cap yet.
        // Indexing the map creates an empty entry for a missing height, so a gap in the supports
        // fails the check on nearCorner.
        for (int32_t z = 105000; z < 175000; z += 2500) {
            const std::vector<Vec2i>& points = layers[z];
            bool nearCorner = false;
            for (size_t i = 0; i < points.size(); i += 2) {
                // The square from 31 to 40 mm lies under the cap's low corner, well away from the
                // stem.
                nearCorner |= Enters(points[i], points[i + 1], 310000, 400000);
                // The stem fills 45 to 55 mm. Ssl supports need only stay out of the stem itself,
                // the others out of a square 0.49 mm wider on each side.
                ASSERT_FALSE(
                    Enters(points[i], points[i + 1], paths ? 450000 : 445100, paths ? 550000 : 554900))
                    << z;
            }
            ASSERT_TRUE(nearCorner) << z;
        }
    }
}

TEST(Supports, AJobSkipsWhatItCannotDoAndOverwritesNoInput)
{
    ASSERT_TRUE(WriteMushroom(TempPath("a.cli")) && WriteMushroom(TempPath("b.cli")));
    const Bytes before = ReadBytes(TempPath("b.cli"));
    // Run reports failure as soon as some entries fail, yet the entry from b.cli to s is still
    // carried out. The third pair aims at b.cli, which is itself an input, and two pairs share the
    // output s.
    EXPECT_FALSE(
        CreateTarnJob(
            Request(0, {{"a.txt", "x"}, {"gone.cli", "y"}, {"a.cli", "b"}, {"b.cli", "s"}, {"a.cli", "s"}}))
            ->Run());
    // Five pairs give exactly four messages, in the order of the request.
    EXPECT_THAT(TakeMessages(),
                testing::ElementsAre(HasSubstr("a.txt is not a supported"), HasSubstr("gone.cli"),
                                     HasSubstr("b.cli would overwrite"), HasSubstr("s.cli would overwrite")));
    EXPECT_EQ(ReadBytes(TempPath("b.cli")), before);
    EXPECT_FALSE(ReadSupports(TempPath("s.cli"), LayerFormat::Cli).empty());

    MTarnParams tooLow = Request(0, {{"a.cli", "low"}});
    // This ends the supports at 10 mm, the height of the part's first layer. The run has to fail
    // without leaving an output file.
    tooLow.endingHeight = 100000;
    EXPECT_FALSE(CreateTarnJob(tooLow)->Run());
    EXPECT_FALSE(MPathName(TempPath("low.cli")).Exists());
    tooLow.supportAngle = 0;
    EXPECT_NE(CreateTarnJob(tooLow)->FindFault(), "");
}

TEST(Supports, ACoordinateBeyondTheBuildIsDamageThatTheJobNames)
{
    // Where the first layer's height and the first point's x lie. A CLI layer record holds its height, the
    // first polyline then its id, direction and count; an SLC file has its reserved bytes and sample table
    // first, and a layer its height, its count of boundaries, and the counts of vertices and gaps.
    const auto findCli = [](const Bytes& bytes) {
        const std::string text(bytes.begin(), bytes.end());
        // The marker is 11 characters long, and the 2 bytes after it are the layer record's
        // command number. The first x follows 18 bytes after the height.
        const size_t height = text.find("$$HEADEREND") + 11 + 2;
        return std::pair(height, height + 4 + 2 + 3 * 4);
    };
    const auto findSlc = [](const Bytes& bytes) {
        const std::string text(bytes.begin(), bytes.end());
        const size_t samples = text.find("\r\n\x1a") + 3 + 256;
        // The byte at `samples` counts the table's entries of 16 bytes each, so with one entry the
        // height lies 17 bytes further on.
        const size_t height = samples + 1 + 16 * bytes[samples];
        return std::pair(height, height + 4 + 4 + 2 * 4);
    };
    const struct {
        LayerFormat format;
        const char* name;
        std::function<std::pair<size_t, size_t>(const Bytes&)> find;
    } formats[] = {{LayerFormat::Cli, "part.cli", findCli}, {LayerFormat::Slc, "part.slc", findSlc}};

    for (const auto& [format, name, find] : formats) {
        SCOPED_TRACE(name);
        // With the cap out of reach each layer is the plain stem, whose first point is its low
        // corner.
        ASSERT_TRUE(WriteMushroom(TempPath(name), INT32_MAX, format));
        const Bytes sound = ReadBytes(TempPath(name));
        const auto [height, firstX] = find(sound);
        float x = 0;
        std::memcpy(&x, sound.data() + firstX, sizeof x);
        ASSERT_GT(x, 0);

        // Without a value, only the float's top byte is changed. In little-endian order that byte
        // holds the sign and most of the exponent, so the number turns hugely negative or into
        // NaN.
        const auto damaged = [&](size_t offset, std::optional<float> value) {
            Bytes bytes = sound;
            if (value)
                std::memcpy(bytes.data() + offset, &*value, sizeof *value);
            else
                bytes[offset + 3] = 0xFF;
            return bytes;
        };
        // The stem starts at x = 45 mm; the header's extents say where the build ends.
        const struct {
            Bytes bytes;
            bool isSound;
        } cases[] = {
            {damaged(firstX, std::nullopt), false}, {damaged(height, std::nullopt), false},
            {damaged(firstX, x / 45 * 400), false}, {damaged(firstX, NAN), false},
            {damaged(height, NAN), false},          {damaged(firstX, x / 45 * 45.5f), true},
        };
        for (const auto& [bytes, isSound] : cases) {
            WriteBytes(TempPath(name), bytes);
            // The cases share one output name, so a file left by a sound case would hide that a
            // damaged one wrote nothing.
            MPathName(TempPath("out.cli")).Remove();
            EXPECT_EQ(CreateTarnJob(Request(0, {{name, "out"}}))->Run(), isSound);
            EXPECT_EQ(MPathName(TempPath("out.cli")).Exists(), isSound);
            const std::vector<std::string> messages = TakeMessages();
            if (!isSound) {
                EXPECT_THAT(messages, Contains(HasSubstr(TempPath(name))));
            }
        }
    }
}
