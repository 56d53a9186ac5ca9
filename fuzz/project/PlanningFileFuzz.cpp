/*
 * Reads the input as planning data and, when it is accepted, writes the objects to memory and
 * takes their links apart. The seeds are growing prefixes of one planning stream, plus a record
 * that is damaged on purpose.
 */
#include "core/io/MChunkHeader.h"
#include "dental/support/TestPlan.h"
#include "fuzz/FuzzTarget.h"
#include "imaging/support/TestScan.h"
#include "project/planning/PlanningFile.h"
#include "scene/base/MDependency.h"

namespace {

void ReadPlanningFile(ByteSpan input)
{
    MMemoryStream stream(input);
    MPeloryProjectInfo info;
    MDynHandleArray objects;
    if (!ReadPlanning(stream, info, objects))
        return;
    MMemoryStream copy;
    for (const MDynHandle& object : objects)
        std::ignore = object->Write(copy);
    // Linked objects hold each other, so dropping the array alone would not free them. This is a
    // loop of its own so that each object is written while the links are still whole.
    for (const MDynHandle& object : objects)
        UnlinkTree(object);
}

/// A curve whose own data is damaged after it has read its links to two reslice sets that the file lacks.
/// Refusing it must free all three, which hold each other.
constexpr std::string_view kCurveDamagedAfterItsLinks =
    "4b5654434f4d02010000000050454c494e4602018700000044415441000001017b000000000000000000003f0000003f0000"
    "003f5241420000000000000000300020001400300020001400000000000000003f0000803f0000c03f000000400000204000"
    "0040400000604000008040000090400000a0400000b0400000c0400000d0400000e0400000f0400000004100000841000010"
    "410000184101000000495644504f4c0201b20000004d55494400000200080000000f5c86c44f9bfa38495644455044020159"
    "0000004d444550440002013c000000444154410000020030000000000000000000000000000000020000004d44524553534d"
    "500fbb56d85c0114394d445245535352468f1cd49669672d3944415441000002000500000003005043304441544100000102"
    "2d0000000300000000002041000020410000404000005041000040410000404000008041000020410000c4bffcff504231";

// Two digits make one byte, so "0aff" gives 10 and 255. An odd digit at the end is ignored.
Bytes FromHex(std::string_view hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::vector<Bytes> MakeSeeds()
{
    TestCurve curve({{10, 10, 3}, {13, 12, 3}, {16, 10, 3}});
    MPeloryProjectInfo info;
    info.Describe(TestScan().MakeVolume());
    const auto implant = MakeImplant({12, 11, 9}, {12, 12, 1});
    // The whole array is built before anything is written, so the curve is saved after its
    // panoramas and its reformat have been made.
    const MDynBase* const objects[] = {&info, &*curve, &curve.BuildPanoramas(), &curve.Reformat(),
                                       implant.Get()};

    MMemoryStream stream;
    std::ignore = MChunkHeader(kContainerTag).Write(stream);
    std::vector<Bytes> seeds;
    // The stream is not emptied between objects: the first seed holds the container header and the
    // project info, the next adds the curve, and so on. An object that fails to write adds no
    // seed.
    for (const MDynBase* object : objects) {
        if (object->Write(stream))
            seeds.push_back(stream.CopyBytes());
    }
    seeds.push_back(FromHex(kCurveDamagedAfterItsLinks));
    return WithZeroTails(std::move(seeds));
}

const FuzzTarget g_planningFile("planning-file", ReadPlanningFile, MakeSeeds);

} // namespace
