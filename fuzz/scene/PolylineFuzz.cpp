/*
 * Reads the input as a polyline database, queries it, selects from one set into another, and
 * checks that its saved form can be read back. The seeds are a current record and one in an older
 * layout.
 */
#include "core/io/MChunkHeader.h"
#include "fuzz/FuzzTarget.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "scene/support/TestPolylines.h"

namespace {

/// Whatever is accepted must be safe to select from, and must save as a record that can be read again.
void ReadAndUse(ByteSpan input)
{
    MMemoryStream stream(input);
    MLayerdBaseGlobal database;
    if (!database.Read(stream))
        return;
    (void)database.GetActiveSetFloatPoints(2);
    (void)database.GetSetCorners({}, {0, 0, 1}, 0);
    database.GetSet(1).SelectFrom(database.GetSet(0), 0, 0, kLargestFloat);

    MMemoryStream saved;
    // A failed write is tolerated. Only bytes that Write reported as good and Read then refuses
    // abort the run, which the fuzzer reports as a crash.
    if (!database.Write(saved))
        return;
    MMemoryStream again(saved.GetBuffer());
    if (!MLayerdBaseGlobal().Read(again))
        std::abort();
}

std::vector<Bytes> MakeSeeds()
{
    MLayerdBaseGlobal database;
    MPolylineSet& set = database.GetSet(0);
    AddSquare(set, 0, {1, 2});
    AddSquare(set, 1, {2, 2});
    AddSquare(set, 1, {9, 4});

    MMemoryStream current;
    MMemoryStream old;
    // The older layout has two leading values and then a single layer, here the one with two
    // squares.
    const auto writeOld = [&] { return old.WriteValues(1, 1) && set.GetLayer(1).Write(old); };
    if (!database.Write(current) || !WriteChunk(old, {"POLYDB", {1, 0}}, writeOld))
        return {};
    return {current.CopyBytes(), old.CopyBytes()};
}

const FuzzTarget g_target("polyline-database", ReadAndUse, MakeSeeds);

} // namespace
