#include "layers/formats/MCliLayerFile.h"
#include "layers/formats/MFsLayerFile.h"
#include "layers/formats/MSliLayerFile.h"
#include "layers/supports/MTarnPartSet.h"
#include "platform/FileSystem.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

template <class... T>
std::string Packed(const T&... values)
{
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    return bytes;
}

std::string Words(std::initializer_list<uint16_t> values)
{
    return {reinterpret_cast<const char*>(std::data(values)), 2 * values.size()};
}

/// A triangle, and with a type also one line.
MSliceLayer LayerAt(int32_t z, std::optional<int16_t> hatchType = {})
{
    MSliceLayer layer{.z = z};
    layer.contours.Append(
        {{{10000, 20000}, {50000, 20000}, {10000, 40000}}, Closure::Closed, ContourKind::Outer});
    if (hatchType)
        layer.hatches.Append({*hatchType, {{60000, 10000}, {60000, 30000}}});
    layer.UpdateExtents();
    return layer;
}

/// The layers come top first, as they do from the support generator. Empty after a failure.
std::string Written(LayerFormat format, const std::vector<MSliceLayer>& layers,
                    const std::string& name = "file")
{
    const std::unique_ptr<MLayerFile> file = CreateLayerFile(format);
    bool written = file->OpenWrite(TempPath(name));
    for (const MSliceLayer& layer : layers)
        written &= file->WriteLayer(layer);
    written &= format == LayerFormat::BinaryRecord || file->Finish();
    EXPECT_EQ(file->Close(), written);
    return written ? ReadText(TempPath(name)) : "";
}

std::vector<MSliceLayer> ReadBack(LayerFormat format, const std::string& bytes)
{
    WriteText(TempPath("input"), bytes);
    MTarnPartSet parts;
    std::vector<MSliceLayer> layers;
    if (parts.LoadPart(TempPath("input"), format)) {
        for (const MTarnLayerEntry& entry : parts.GetLayers()) {
            if (!parts.ReadPartLayer(entry, 0, layers.emplace_back(), true))
                layers.pop_back();
        }
    }
    return layers;
}

TEST(LayerFiles, ComeBackBottomFirstInEveryFormat)
{
    const std::pair<LayerFormat, int16_t> formats[] = {{LayerFormat::Cli, 23}, {LayerFormat::Cli, 24},
                                                       {LayerFormat::Sli, 9},  {LayerFormat::Slc, 0},
                                                       {LayerFormat::Ssl, 0},  {LayerFormat::Fs, 38}};
    for (const auto& [format, type] : formats) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::string bytes = Written(format, {LayerAt(30000), LayerAt(25000, type), LayerAt(20000)});
        MTarnPartSet parts;
        ASSERT_TRUE(parts.LoadPart(TempPath("file"), format));
        EXPECT_EQ(parts.GetPart(0).extents, (MExtents{{10000, 10000}, {60000, 40000}}));
        const MTarnLayerEntry& bottom = *parts.GetLayers().begin();
        EXPECT_EQ(bottom.parts.at(0).extents, LayerAt(0).extents);
        EXPECT_LT(bottom.parts.at(0).position, parts.NextLayer(bottom)->parts.at(0).position);

        const std::vector<MSliceLayer> layers = ReadBack(format, bytes);
        ASSERT_EQ(layers.size(), 3U);
        EXPECT_EQ(layers[1].z, 25000);
        EXPECT_EQ(layers[1].hatches.GetRecords(), LayerAt(0, type).hatches.GetRecords());
        ASSERT_EQ(layers[2].contours.GetCount(), 1);
        EXPECT_EQ(std::abs(TrapezoidSum(layers[2].contours.GetLoops()[0].points)), 4e8);
        EXPECT_LT(ReadBack(format, bytes.substr(0, bytes.size() - 20)).size(), 3U);
    }
    EXPECT_EQ(CreateLayerFile(LayerFormat{1}), nullptr);
}

TEST(LayerFiles, HaveTheBytesOfTheirFormat)
{
    const std::string cli = Written(LayerFormat::Cli, {{.z = 30000}, LayerAt(20000, 24)});
    EXPECT_THAT(
        cli,
        StartsWith("$$HEADERSTART\n$$BINARY\n$$UNITS/00000000.005000\n$$VERSION/200\n$$LABEL/1,part1\n"));
    EXPECT_THAT(
        cli,
        EndsWith(
            "$$DIMENSION/00000001.000000,00000001.000000,00000002.000000,00000006.000000,00000004.000000,"
            "00000002.000000\n$$LAYERS/000001\n$$HEADEREND"
            + Words({127}) + Packed(400.F) + Words({130})
            + Packed(0, 1, 4, 200.F, 400.F, 1000.F, 400.F, 200.F, 800.F, 200.F, 400.F)
            + Words({131, 0, 1, 1200, 200, 1200, 600, 127}) + Packed(600.F)));

    const std::string sli = Written(LayerFormat::Sli, {LayerAt(20000, 3)});
    EXPECT_THAT(
        sli, HasSubstr("-RES 200 -SCL 1.000000 -Z -ZS 50 -MSA 40 -CURE 0.100000 -DELTA 0.05 -HX 60 -HY 60 "));
    EXPECT_THAT(sli, EndsWith("-MM -SLA 250\r\n\x1a\1\2\1\2\3\4\x7f\0"s + Words({400}) + "\1"
                              + Words({12, 200, 800, 200, 400, 200, 400, 1000, 400, 1000, 400, 200, 800})
                              + "\14" + Words({4, 1200, 200, 1200, 600})));

    const std::string slc = Written(
        LayerFormat::Slc, {LayerAt(20000), LayerAt(17000), LayerAt(14000), LayerAt(12000), LayerAt(10000)});
    EXPECT_THAT(slc, HasSubstr("-EXTENTS 1.000000,5.000000 2.000000,4.000000 1.000000,2.300000 \r\n\x1a"
                               + std::string(256, ' ') + "\2"
                               + Packed(1.F, .2F, 0, 0, 1.4F, .3F, 0, 0, 1.F, 1, 4, 0, 1.F, 4.F, 5.F, 2.F,
                                        1.F, 2.F, 1.F, 4.F)));
    EXPECT_THAT(slc, EndsWith(Packed(2.3F, -1)));

    EXPECT_EQ(Written(LayerFormat::Ssl, {LayerAt(20000, 0)}),
              "Slice V0\nFILE(0," + TempPath("file")
                  + ")\nUNITS(MM)\nSLICES()\nZ 2.000000 0.250000\n1.00 2.00\n5.00 2.00\n1.00 4.00\nC\n"
                    "6.000000 1.000000\n6.00 3.00\nO\nEND\n");

    EXPECT_EQ(Written(LayerFormat::Fs, {LayerAt(20000, 36)}),
              "\6F&S2.1" + Words({2, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0})
                  + Packed(0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 40.F, 40.F, 240.F, 160.F, 2.F)
                  + std::string(33, 0) + "XX\1" + Words({32, 4})
                  + Packed(40.F, 80.F, 200.F, 80.F, 40.F, 160.F, 40.F, 80.F) + "XX\5"
                  + Words({6, 1, 240, 40, 120}) + "\15F&S_EndOfFile");
}

TEST(LayerFiles, BinaryRecordsCountTheirUnits)
{
    const std::string bytes = Written(LayerFormat::BinaryRecord, {LayerAt(20000, 23)}, "part.007");
    ASSERT_EQ(bytes.size(), 32U * (32 + 3 + 3 + 2 + 1));
    EXPECT_EQ(bytes.substr(32, 12), "\0\0\0\51\0\0\0\40\0\0\0\11"s);
    EXPECT_EQ(bytes.substr(88, 8), "\x40\x18\0\0\0\0\0\0"s);
    EXPECT_EQ(bytes.substr(136, 8), "\0\0\0\1\0\0\0\1"s);
    EXPECT_EQ(bytes.substr(1024, 32), "\0\0\0\12\0\0\0\11\0\0\0\7\0\0\0\0\0\0\0\0part.007    "s);
    EXPECT_EQ(bytes.substr(1120, 36), "\0\0\0\12\0\0\0\2\0\0\0\60\0\0\0\1\0\0\0\2gl1         \x3f\x80\0\0"s);
}

TEST(LayerFiles, RefuseWhatDoesNotFitAndLeaveNoFile)
{
    MSliceLayer belowZero = LayerAt(0, 23);
    belowZero.Translate({0, -20000});
    MSliceLayer longContour;
    longContour.contours.Append({.points = std::vector<Vec2i>(8192)});
    EXPECT_EQ(Written(LayerFormat::Cli, {belowZero}), "");
    EXPECT_EQ(Written(LayerFormat::Sli, {LayerAt(3276800)}), "");
    EXPECT_EQ(Written(LayerFormat::Sli, {LayerAt(0, 23)}), "");
    EXPECT_EQ(Written(LayerFormat::Fs, {longContour}), "");
    EXPECT_THAT(TakeMessages(), ElementsAre("Writing non-existing vector", HasSubstr("8192 points")));
    EXPECT_THAT(ListFolder(TempPath()), IsEmpty());
}

TEST(LayerFiles, SliSplitsLongContoursAndJoinsThemAgain)
{
    MSliceLayer layer;
    layer.contours.Append({.points = {{0, 100000}}, .closure = Closure::Closed});
    for (int i = 0; i <= 15000; ++i)
        layer.contours.GetLoops()[0].points.push_back({50 * i, 0});
    const std::string bytes = Written(LayerFormat::Sli, {layer});
    EXPECT_THAT(bytes, HasSubstr("\x7f\0\0\0\1"s + Words({60004})));
    EXPECT_THAT(bytes, EndsWith("\1" + Words({4, 14999, 0, 15000, 0})));
    EXPECT_EQ(ReadBack(LayerFormat::Sli, bytes).at(0).contours.GetLoops().at(0).points.size(), 15003U);
}

TEST(LayerFiles, SplitLongHatchRecordsIntoRecordsThatFit)
{
    // 7501 lines of constant y, one F&S unit (0.025 mm) long each, and 65000 points of an SLI vector.
    MSliceLayer rows;
    MHatchRecord lines{MFsLayerFile::kRowWallRecord, {}};
    for (int32_t i = 0; i < 7501; ++i)
        lines.points.insert(lines.points.end(), {{0, 250 * i}, {250, 250 * i}});
    rows.hatches.Append(std::move(lines));
    const std::string fs = Written(LayerFormat::Fs, {rows});
    ASSERT_EQ(fs.size(), 128U + 7 + 7500 * 6 + 7 + 6 + 14);
    EXPECT_EQ(fs.substr(7, 22), Words({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(fs.substr(31 + 9 * 4, 4), Packed(7501));
    EXPECT_EQ(fs.substr(128, 7), "XX	" + Words({45000, 7500}));
    EXPECT_EQ(fs.substr(128 + 7 + 45000, 13), "XX	" + Words({6, 1, 0, 7500, 1}));

    MSliceLayer vector;
    MHatchRecord points{2, {}};
    for (int32_t i = 0; i < 65000; ++i)
        points.points.push_back({50 * (i % 1000), 50});
    vector.hatches.Append(std::move(points));
    const std::string sli = Written(LayerFormat::Sli, {vector});
    const size_t layer = sli.find("") + 7;
    ASSERT_EQ(sli.size(), layer + 3 + 3 * 3 + 130000 * 2);
    EXPECT_EQ(sli.substr(layer + 3, 3), "" + Words({60000}));
    EXPECT_EQ(sli.substr(layer + 6 + 120000, 3), "" + Words({60000}));
    EXPECT_EQ(sli.substr(layer + 9 + 240000, 3), "" + Words({10000}));
}

TEST(LayerFiles, ReadersFollowTheUnitsOfTheHeader)
{
    const auto cli = [](const char* units) {
        return Sprintf("$$HEADERSTART$$BINARY$$UNITS/%s\n$$HEADEREND", units) + Words({128, 300});
    };
    const auto slc = [](const char* units) {
        return units + "\r\n\x1a"s + std::string(256, ' ') + '\0' + Packed(1.F, 0, 2.F, -1);
    };
    const std::tuple<LayerFormat, std::string, std::optional<int32_t>> cases[] = {
        {LayerFormat::Cli, cli("0.003333"), 10000},
        {LayerFormat::Cli, cli("0.0254"), 76200},
        {LayerFormat::Cli, cli("2.5"), 7500000},
        {LayerFormat::Cli, cli("0"), {}},
        {LayerFormat::Cli, cli("1") + Words({133}), {}},
        {LayerFormat::Sli, "-RES 0 -HX 1 -HY 1 -ZS 1\1\2\1\2\3\4\x7f", {}},
        {LayerFormat::Sli, "-RES 1 -HX 1 -HY 1 -ZS 1\1\2\1\2\3\4\x7f\4", {}},
        {LayerFormat::Slc, slc("-UNIT inch"), 254000},
        {LayerFormat::Ssl, "slices()\nZOOM(2)\nZ 1 0.1\nEND", 254000},
        {LayerFormat::Ssl, "UNITS(inch) SLICES() Z 1 0.1", 10000},
        {LayerFormat::Ssl, "SLICES() Z 1 0.1 " + std::string(256, '1'), {}},
    };
    for (const auto& [format, bytes, height] : cases) {
        const std::vector<MSliceLayer> layers = ReadBack(format, bytes);
        EXPECT_EQ(layers.empty() ? std::nullopt : std::optional(layers[0].z), height) << bytes;
    }
    EXPECT_THAT(TakeMessages(), ElementsAre("Missing information", "Error in scanning file",
                                            "Error scanning header", "Unknown vector type"));
}

TEST(PartSet, SharesHeightsAndForgetsAFailedPart)
{
    Written(LayerFormat::Cli, {LayerAt(20000), LayerAt(10000)}, "first");
    WriteText(TempPath("damaged"), Written(LayerFormat::Cli, {LayerAt(50000), LayerAt(10000)}) + "junk");
    Written(LayerFormat::Slc, {LayerAt(30000), LayerAt(20000)}, "second");
    MTarnPartSet parts;
    EXPECT_TRUE(parts.LoadPart(TempPath("first"), LayerFormat::Cli));
    EXPECT_FALSE(parts.LoadPart(TempPath("damaged"), LayerFormat::Cli)
                 || parts.LoadPart(TempPath("none"), LayerFormat::Cli));
    EXPECT_TRUE(parts.LoadPart(TempPath("second"), LayerFormat::Slc));
    std::string presence;
    for (const MTarnLayerEntry* entry = &*parts.GetLayers().begin(); entry; entry = parts.NextLayer(*entry))
        presence += Sprintf("%d:%d%d ", entry->height, entry->HasLayer(0), entry->HasLayer(1));
    EXPECT_EQ(presence, "10000:10 20000:11 30000:01 ");
    EXPECT_EQ(parts.PrevLayer(*parts.GetLayers().begin()), nullptr);
}

TEST(HatchPattern, ChangesOrderDirectionAndStartFromLayerToLayer)
{
    const auto describe = [](bool alternate, bool single, int layerCount) {
        MLayerFileParams params;
        params.alternateHatching = alternate;
        params.singleHatchDirection = single;
        MHatchPattern pattern;
        std::string text;
        for (int layer = 0; layer < layerCount; ++layer, text += ' ') {
            for (const MHatchPass& pass : pattern.HatchLayer(LayerAt(0).contours, params)) {
                text += Sprintf("%c%d", "XY"[pass.axis], pass.reverse);
                EXPECT_EQ(pass.table.front().key, layer % 2 == 0 ? 3000 : 1500);
            }
        }
        return text;
    };
    EXPECT_EQ(describe(true, false, 9), "X0Y0 Y0X0 X1Y0 Y0X1 X1Y1 Y1X1 X0Y1 Y1X0 X0Y0 ");
    EXPECT_EQ(describe(true, true, 3), "X0 Y0 X1 ");
    EXPECT_EQ(describe(false, true, 3), "X1 Y1 X1 ");
    EXPECT_EQ(describe(false, false, 2), "X1Y1 X1Y1 ");
}

} // namespace
