#include "core/io/MChunkHeader.h"
#include "dental/support/TestPlan.h"
#include "fuzz/FuzzTarget.h"
#include "imaging/support/TestScan.h"
#include "project/planning/PlanningFile.h"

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
    for (const MDynHandle& object : objects)
        Unlink(object);
}

std::vector<Bytes> MakeSeeds()
{
    TestCurve curve({{10, 10, 3}, {13, 12, 3}, {16, 10, 3}});
    MPeloryProjectInfo info;
    info.Describe(TestScan().MakeVolume());
    const auto implant = MakeImplant({12, 11, 9}, {12, 12, 1});
    const MDynBase* const objects[] = {&info, &*curve, &curve.BuildPanoramas(), &curve.Reformat(),
                                       implant.Get()};

    MMemoryStream stream;
    std::ignore = MChunkHeader(kContainerTag).Write(stream);
    std::vector<Bytes> seeds;
    for (const MDynBase* object : objects) {
        if (object->Write(stream))
            seeds.push_back(stream.CopyBytes());
    }
    return seeds;
}

const FuzzTarget g_planningFile("planning-file", ReadPlanningFile, MakeSeeds);

} // namespace
