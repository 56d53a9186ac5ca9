/*
 * Tests the polyline database, its stored form, and the polylines and layers it holds. Records are
 * assembled byte by byte from little-endian numbers and fed to Read() through a memory stream, so
 * the expected layout does not depend on the writing code. The remaining tests fill sets with
 * squares, 2 mm wide unless a size is given, and check slot requests, points, bounds and matches.
 * Stored coordinates count 10000 to the millimetre, and the point getters convert them.
 */
#include "core/io/MMemoryStream.h"
#include "core/support/ChunkBytes.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "scene/support/TestPolylines.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

namespace {

// Joins the values as 32-bit little-endian numbers, the form of the counts, heights and
// coordinates in a record.
std::string Longs(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (const int32_t value : values)
        bytes += LittleEndian(value);
    return bytes;
}

/// An open polyline from (1, 2) to (3, 8) that claims height 5, in a layer at 70.
const std::string kLayer =
    Longs({1, 70, 1, 3, 2, 8}) + Longs({5}) + '\0' + Longs({1, 3, 2, 8, 2, 1, 2, 3, 8});
// The last four values are the extents in the order min x, max x, min y, max y; minimum above
// maximum marks them as empty. This constant and kLayer must stay above kSets, because objects at
// namespace scope in one file are initialized in the order of their definitions.
const std::string kEmptyLayer = Longs({0, 40, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN});
/// One slot of two layers, hidden and used.
const std::string kSets = Longs({1, 2}) + std::string("\0\1\3\0Jaw\x0A\x14\x1E\0", 11) + kEmptyLayer + kLayer;

bool ReadFrom(MLayerdBaseGlobal& database, const std::string& bytes)
{
    MMemoryStream stream({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return database.Read(stream);
}

} // namespace

TEST(PolylineDatabase, ResolvesRequestsForSlots)
{
    MLayerdBaseGlobal database;
    // A new database has 16 ordinary slots. Slots from 16 on serve as selections and are numbered
    // from 1 again, so slot 16 is "Selection 1".
    EXPECT_EQ(database.GetSetCount(), 16);
    EXPECT_EQ(database.GetSetName(15), "Set 16");
    EXPECT_EQ(database.GetSetColor(99), database.GetSetColor(0));
    EXPECT_NE(database.GetSetColor(1), database.GetSetColor(0));

    EXPECT_EQ(database.GetTargetSlot(), 16);
    EXPECT_EQ(database.GetSetName(16), "Selection 1");
    // Slot 17 is refused while 16 is still empty. Once 16 holds a square, the same request
    // succeeds.
    EXPECT_EQ(database.SetTargetSlot(17), 16) << "an empty selection is used again";
    AddSquare(database.GetSet(16), 0, {});
    EXPECT_EQ(database.SetTargetSlot(17), 17);

    database.SetActiveSet(3);
    EXPECT_EQ(database.SetTargetSlot(MLayerdBaseGlobal::kActiveSlot), 3);
    EXPECT_EQ(database.GetSourceSlot(), 3);
    // With a square in slot 0, slot 1 is the lowest empty one, and the request for 500 resolves to
    // it.
    AddSquare(database.GetSet(0), 0, {});
    EXPECT_EQ(database.SetSourceSlot(500), 1);
}

TEST(PolylineDatabase, GivesTheActiveSetInMillimetres)
{
    MPolylineSet set;
    AddSquare(set, 1, {4, 6});
    AddSquare(set, 3, {4, 6});
    AddSquare(set, 3, {10, -2});
    MLayerdBaseGlobal database;
    database.SetTargetSlot(2);
    database.StoreSet(set);
    // StoreSet() must have made a deep copy: this shift of 5 units is 0.0005 mm, far more than the
    // 1e-9 allowed below.
    set.GetLayer(1).ApplyTransform(MTransform::Translation({5, 5, 5}));
    database.SetActiveSet(2);

    const auto all = database.GetActiveSetPoints();
    // Each square stores its first point again at the end to be closed, but hands out just the
    // four distinct ones.
    EXPECT_EQ(all.counts, (std::vector{4, 4, 4}));
    EXPECT_LT(Length(all.points[2] - Vec3d{6, 8, 1}), 1e-9);
    EXPECT_EQ(database.GetActiveSetFloatPoints(3).points.size(), 6U);
    EXPECT_FALSE(database.GetActiveSetLayerPoints(2));
    EXPECT_EQ(database.FindMultiPolylineLayer(), 3);
    // The vertices are measured along the direction, with sign. Seen from y = 1 towards -y, they
    // reach from -7 at y = 8 to 3 at y = -2, and the two ends are given on the line through the
    // start point.
    const auto ends = database.GetSetCorners({1, 1, 1}, {0, -1, 0}, 2);
    EXPECT_EQ(ends->nearest, (Vec3d{1, 8, 1}));
    EXPECT_EQ(ends->farthest, (Vec3d{1, -2, 1}));
    // Unlike the points, the box is in stored units: x from 4 mm to 10 + 2 mm, z from layer 1 to
    // layer 3.
    EXPECT_EQ(database.GetBox3D(), (Box3f{{4e4, -2e4, 1e4}, {12e4, 8e4, 3e4}}));

    database.ClearSet(2);
    EXPECT_TRUE(database.GetBox3D().IsEmpty());
    EXPECT_EQ(database.FindFreeSlot(2), 2);
}

TEST(PolylineDatabase, ReadsTheStoredLayoutAndWritesItBack)
{
    // Version 2 wraps the sets in a DATA chunk, while version 0 has them directly in the record.
    // Each is read, saved to a file and loaded again, so the checks cover reading and writing
    // together.
    for (const std::string& bytes :
         {ChunkBytes("POLYDB", 2, 0, ChunkBytes("DATA", 2, 0, kSets)), ChunkBytes("POLYDB", 0, 0, kSets)}) {
        MLayerdBaseGlobal first;
        ASSERT_TRUE(ReadFrom(first, bytes));
        MDynHandle loaded;
        ASSERT_TRUE(SavePersistentObject(first, TempPath("Polyline1.mcp")));
        ASSERT_TRUE(LoadPersistentObject(loaded, TempPath("Polyline1.mcp")));

        MLayerdBaseGlobal& database = *loaded.As<MLayerdBaseGlobal>();
        // The record has a single slot, yet the database keeps its 16.
        EXPECT_EQ(database.GetSetCount(), 16);
        EXPECT_EQ(database.GetSetName(0), "Jaw");
        EXPECT_EQ(database.GetSetColor(0), IVColor(10, 20, 30));
        EXPECT_TRUE(database.IsSetUsed(0) && !database.IsSetVisible(0));
        // The box takes z from the height of the layer, 70, not from the 5 in the polyline. The
        // empty layer at 40 adds nothing.
        EXPECT_EQ(database.GetBounds(), (Box3i{{1, 2, 70}, {3, 8, 70}}));
        // An empty layer does not keep its stored height of 40.
        EXPECT_EQ(database.GetSet(0).GetLayer(0).GetHeight(), kUnsetHeight);
        const MPolyLine2D& polyline = *database.GetSet(0).GetLayer(1).GetPolylines().at(0);
        EXPECT_EQ(polyline.GetHeight(), 70);
        EXPECT_TRUE(std::ranges::equal(polyline.GetDistinctPoints(), std::array{Vec2i{1, 2}, Vec2i{3, 8}}));
    }
}

// The record announces three sets of one layer each, the first of them empty. The empty one is
// skipped, so the two others land in slots 0 and 1 and slot 2 is the first free one.
TEST(PolylineDatabase, PacksTheSetsOfVersionOneIntoTheFirstSlots)
{
    MLayerdBaseGlobal database;
    ASSERT_TRUE(
        ReadFrom(database, ChunkBytes("POLYDB", 1, 0, Longs({3, 1}) + kEmptyLayer + kLayer + kLayer)));
    EXPECT_EQ(database.FindFreeSlot(0), 2);
    EXPECT_TRUE(database.IsSetUsed(1) && !database.IsSetUsed(2));
}

TEST(PolylineDatabase, RefusesDamagedRecords)
{
    // Impossible counts of slots and layers, and one of points: the last 20 bytes of kSets are a
    // point count and two points, replaced here by a huge count and as many bytes of zeros.
    std::vector<std::string> bodies{Longs({INT32_MAX}), Longs({-1}), Longs({1, INT32_MAX, 0, 0, 0}),
                                    kSets.substr(0, kSets.size() - 20) + Longs({INT32_MAX, 0, 0, 0, 0})};
    // Every proper prefix, from no bytes at all to one byte short, must fail as well.
    for (size_t size = 0; size < kSets.size(); ++size)
        bodies.push_back(kSets.substr(0, size));
    for (const std::string& body : bodies) {
        MLayerdBaseGlobal database;
        EXPECT_FALSE(ReadFrom(database, ChunkBytes("POLYDB", 0, 0, body))) << body.size();
    }
}

TEST(Polyline, IsClosedByItsRepeatedFirstPointAndHitOnlyByAVertexInTheRectangle)
{
    MPolyLine2D dot;
    // With a single point the first and the last are the same, which counts as closed.
    dot.SetPoints({{5, 5}}, 0);
    EXPECT_TRUE(dot.IsClosed());

    // An open L from (0, 0) over (100, 0) to (100, 50).
    MPolyLine2D open;
    open.SetPoints({{0, 0}, {100, 0}, {100, 50}}, 20000);
    EXPECT_FALSE(open.IsClosed());
    MPolylinePoints<float> points;
    open.ToFloatPoints(points);
    EXPECT_EQ(points.counts, std::vector{3});
    // 100 units are 0.01 mm, and the height of 20000 gives z = 2.
    EXPECT_EQ(points.points.back(), (Vec3f{0.01f, 0.005f, 2}));

    // Two conditions must hold. The rectangle has to overlap the bounds by more than an edge,
    // which is why the first one fails although the vertex (100, 50) is its corner. Then a vertex
    // must lie inside it or on its edge, as (100, 0) does for the third.
    const std::pair<MExtents, bool> rectangles[] = {
        {{{100, 50}, {120, 70}}, false}, // touches the bounds at a corner only
        {{{-20, 50}, {0, 80}}, false},   // touches the left edge only
        {{{90, -10}, {100, 10}}, true},  // a vertex on its edge
        {{{40, -10}, {60, 10}}, false},  // crosses a segment between vertices
        {{{50, -10}, {150, 20}}, true},
    };
    for (const auto& [rect, hit] : rectangles)
        EXPECT_EQ(open.HitsRect(rect), hit) << rect.min.x << " " << rect.min.y;
    EXPECT_FALSE(MPolyLine2D().HitsRect({{-100, -100}, {100, 100}}));
}

TEST(Polyline, LayerMovesItsPointsButKeepsItsBoundsAndMatchesOnlyClosedShapes)
{
    MPolylineSet set;
    AddSquare(set, 0, {1, 1});
    MSetPolyLine2D& layer = set.GetLayer(0);
    MPolyLine2DRef open;
    open.New().SetPoints({{10000, 10000}, {30000, 10000}, {30000, 30000}, {10000, 30000}}, 0);
    layer.AddPolyline(open);
    const MExtents bounds = layer.GetBounds();

    layer.ApplyTransform(MTransform::Translation({5000, -2500, 7}));
    // The corner at (30000, 30000) moves by (5000, -2500), while the bounds of the layer and of
    // the polyline stay as they were before the shift.
    EXPECT_EQ(layer.GetPolylines()[0]->GetPoints()[2], (Vec2i{35000, 27500}));
    EXPECT_EQ(layer.GetBounds(), bounds);
    EXPECT_EQ(layer.GetPolylines()[0]->GetBounds().min, (Vec2i{10000, 10000}));

    // The reference is the square as it was: every point lies 0.5590 mm from its moved twin.
    MPolyLine2D reference;
    reference.SetPoints({{10000, 10000}, {30000, 10000}, {30000, 30000}, {10000, 30000}, {10000, 10000}}, 0);
    const auto moved = layer.FindBestMatch(reference);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->index, 0) << "the open one is never taken";
    // The distance is a square in millimetres, 0.25 + 0.0625 = 0.3125, so limits compared with it
    // must be squared too.
    EXPECT_NEAR(moved->distance, 0.5 * 0.5 + 0.25 * 0.25, 1e-5);

    MSetPolyLine2D onlyOpen;
    onlyOpen.AddPolyline(open);
    EXPECT_FALSE(onlyOpen.FindBestMatch(reference));
}

TEST(PolylineDatabase, CountsAUsedSlotWithOnlyEmptyLayersAsFree)
{
    MLayerdBaseGlobal database;
    EXPECT_EQ(database.GetActiveSet(), 0);
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(database.GetSetName(slot), "Set " + std::to_string(slot + 1));
        EXPECT_TRUE(!database.IsSetUsed(slot) && database.IsSetVisible(slot));
    }
    MPolylineSet empty;
    empty.SetLayerCount(5);
    database.SetTargetSlot(0);
    database.StoreSet(empty);
    EXPECT_TRUE(database.IsSetUsed(0));
    // A free slot is one without polylines; the used flag that StoreSet() has set does not matter
    // here.
    EXPECT_EQ(database.FindFreeSlot(0), 0);
    // Asking for slot 40 enlarges the database to 41 slots.
    EXPECT_EQ(database.FindFreeSlot(40), 40);
    EXPECT_EQ(database.GetSetCount(), 41);
    EXPECT_EQ(database.GetSetName(40), "Selection 25");
}

TEST(PolylineDatabase, ReadsARecordWithoutItsDataAsNoChange)
{
    MLayerdBaseGlobal database;
    // The DATA chunk has version 1 where the record of version 2 needs 2. Read() still succeeds
    // and the defaults stay in place.
    ASSERT_TRUE(ReadFrom(database, ChunkBytes("POLYDB", 2, 0, ChunkBytes("DATA", 1, 0, kSets))));
    EXPECT_EQ(database.GetSetName(0), "Set 1");
    EXPECT_FALSE(database.IsSetUsed(0));
    EXPECT_TRUE(database.GetBounds().IsEmpty());
}

TEST(PolylineDatabase, WritesItsSetsStraightIntoItsRecordWithoutAnId)
{
    MLayerdBaseGlobal database;
    MMemoryStream stream;
    ASSERT_TRUE(database.Write(stream));
    const std::string bytes(stream.GetBuffer().begin(), stream.GetBuffer().end());
    std::string sets = Longs({16});
    for (int slot = 1; slot <= 16; ++slot) {
        const std::string name = "Set " + std::to_string(slot);
        const IVColor colour = database.GetSetColor(slot - 1);
        // A slot is written as its layer count, the visible and the used flag, a 16-bit name
        // length, the name, three colour bytes and a zero. The explicit length 2 keeps the zero
        // byte, at which a plain literal would end.
        sets += Longs({0}) + std::string("\1\0", 2) + LittleEndian(static_cast<uint16_t>(name.size())) + name
                + std::string{static_cast<char>(colour.red), static_cast<char>(colour.green),
                              static_cast<char>(colour.blue), '\0'};
    }
    // Like every class chunk, the record is stamped 2.1; its data carries the class version.
    EXPECT_EQ(bytes, ChunkBytes("POLYDB", 2, 1, ChunkBytes("DATA", 2, 0, sets)));
}
