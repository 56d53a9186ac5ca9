/*
 * Writes scene objects to memory, reads them back and holds the bytes against layouts put together
 * by hand. Chunks nest from the base class outwards: kPar sits inside kLinePar, which sits inside
 * kCurvePar, so a change to a shared constant alters the expected bytes of each class built on it.
 * These constants are initialised from top to bottom, so one must stand below those it uses.
 * Further tests cover older versions, the name of a surface, links between objects and the entries
 * of a scene.
 */
#include "core/io/MMemoryStream.h"
#include "core/support/ChunkBytes.h"
#include "scene/base/IVScene.h"
#include "scene/notices/MUpdateMouse.h"
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/IVCoordSystem.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVSphere.h"
#include "scene/parameters/IVParDepth.h"
#include "scene/support/SceneMatchers.h"
#include "scene/support/TestShapes.h"

using namespace std::string_literals;
using testing::ElementsAre;

namespace {

std::string Written(const MDynBase& object)
{
    MMemoryStream stream;
    EXPECT_TRUE(object.Write(stream));
    return {stream.GetBuffer().begin(), stream.GetBuffer().end()};
}

bool ReadInto(MDynBase& object, const std::string& bytes)
{
    MMemoryStream stream;
    stream.OpenReadBuffer(Bytes(bytes.begin(), bytes.end()));
    return object.Read(stream);
}

// Creates the object that the chunk's tag names, whereas ReadInto fills one that exists. A chunk
// that cannot be read gives null.
template <class T = MDynBase>
MRefHandle<T> Loaded(const std::string& bytes)
{
    MMemoryStream stream;
    stream.OpenReadBuffer(Bytes(bytes.begin(), bytes.end()));
    MDynHandle object;
    return object.ReadObject(stream) ? object.As<T>() : nullptr;
}

// The type of an argument decides its bytes: 0, 0.f and 0. are an int, a float and a double. At
// least one argument is needed, since + has no value for an empty fold.
template <class... Numbers>
std::string Fields(Numbers... numbers)
{
    return (LittleEndian(numbers) + ...);
}

// The inner chunks stand before "DATA", and the version passed in is that of "DATA"; the chunk
// around them is always 2.1.
std::string Nested(const std::string& tag, const std::string& inner, MChunkVersion version,
                   const std::string& data)
{
    return ChunkBytes(tag, 2, 1, inner + ChunkBytes("DATA", version.version, version.subversion, data));
}

const std::string kId = ChunkBytes("MUID", 2, 0, LittleEndian(uint64_t{77}));
const std::string kPar = Nested("PAR", "", {2, 0}, "\1");
// The s suffix keeps the zero bytes; a plain literal would end at the first one. The name is
// stored as its length in two bytes, 2 and 0, and then its letters.
const std::string kNamed =
    Nested("IVDEPD", Nested("MDEPD", "", {2, 0}, Fields(0, 1, 0, 0)), {2, 0}, "\2\0ab"s);
const std::string kCurve = Nested("IVCRVB", kNamed, {1, 0}, "\1\2\3\0\1"s);
const std::string kStroke = "\1\2\3\0"s + Fields(2, 7, 4);
const std::string kLinePar = Nested("PBLINE", kPar, {2, 0}, kStroke);
const std::string kClipPar = Nested("PCLIP", kPar, {2, 0}, Fields(1.f, 2.f, 3.f, 4.f, 5.f, 6.f) + '\0');
const std::string kCurvePar = Nested("PCURVB", kLinePar + kClipPar, {2, 0}, "\2");
const std::string kMeshPar =
    Nested("PSTL", Nested("PTRIAN", kPar, {2, 0}, "aaaabbbbccccddddeeee" + Fields(5)) + kLinePar + kClipPar,
           {2, 0}, Fields(8, 1, 9) + "ffffgggghhhhiiii");
// The parts that the solids share.
const std::string kSolid = Nested("IVSTLB", kNamed, {1, 1}, "aaaabbbb\0"s);
const std::string kSolidPar = Nested("PSTLB", kMeshPar, {2, 0}, "\4");

} // namespace

TEST(ScenePersistence, EveryClassReadsAndWritesItsLayout)
{
    const std::string six = Fields(1.f, 2.f, 3.f, 4.f, 5.f, 6.f);
    const std::string about = Nested("MUBDEP", "", {2, 0}, "POINT\0"s + LittleEndian(uint64_t{5}));
    const std::string chunks[] = {
        Nested("POINT", kId + kNamed, {1, 0}, Fields(1.f, 2.f, 3.f) + "\4\5\6\0"s),
        Nested("LINE", kId + kCurve, {1, 0}, six),
        Nested("CIRCLE", kId + kCurve, {1, 0}, six + Fields(7.f, 6) + six),
        Nested("IVSEC", kId + kNamed, {1, 0}, six),
        Nested("IVSTLB", kId + kNamed, {1, 1}, "aaaabbbb\1"),
        Nested("IVVPNT", "", {2, 0}, six + six + Fields(9.f)),
        Nested("PPOINT", kId + Nested("PBPNT", kPar, {2, 0}, kStroke), {2, 0}, "\2"),
        Nested("PLINE", kId + kCurvePar, {2, 0}, ""),
        Nested("PCIRCL", kId + kCurvePar, {2, 0}, ""),
        Nested("PSEC", kId + kLinePar, {2, 0}, ""),
        Nested("PSTLB", kId + kMeshPar, {2, 0}, "\2"),
        Nested("PDEPTH", kId + kPar, {2, 1}, Fields(2) + "\x10\0\x20\1"s + Fields(0.25f)),
        Nested("MUMOUS", "", {2, 0}, Fields(18) + "\0\1\0"s),
        Nested("MUCOL", kId + about, {2, 0}, "aaaa\1"),
        Nested("MUODEL", kId + about, {2, 0}, ""),
        Nested("PLANE", kId + kSolid, {1, 0}, six),
        Nested("SPHERE", kId + kSolid, {1, 0}, Fields(1.f, 2.f, 3.f, 4.f)),
        Nested("CONE", kId + kSolid, {1, 0}, six + Fields(7.f, 8.f)),
        Nested("CYL", kId + kSolid, {1, 0}, six + Fields(7.f)),
        Nested("PPLANE", kId + kSolidPar, {2, 0}, ""),
        Nested("PSPHER", kId + kSolidPar, {2, 0}, ""),
        Nested("PCONE", kId + kSolidPar, {2, 0}, ""),
        Nested("PCYLIN", kId + kSolidPar, {2, 0}, ""),
    };
    for (const std::string& chunk : chunks) {
        SCOPED_TRACE(chunk.substr(0, 6));
        const auto object = Loaded(chunk);
        ASSERT_TRUE(object);
        // Equal bytes show that nothing was lost or moved in the round trip, and a chunk short of
        // its last byte has to be refused as a whole.
        EXPECT_EQ(Written(*object), chunk);
        EXPECT_FALSE(Loaded(chunk.substr(0, chunk.size() - 1)));
    }

    // A field read into the wrong member could still be written back to its place, so a few values
    // are checked through the interface. The numbers count into chunks: 2 is "CIRCLE", 7 "PLINE",
    // 12 "MUMOUS" and 17 "CONE". A layout inserted above these shifts them.
    const auto circle = Loaded<IVCircle>(chunks[2]);
    EXPECT_EQ(circle->GetName(), "ab");
    EXPECT_THAT(circle->GetNormal(), IsAt(4, 5, 6));
    EXPECT_THAT(circle->GetPoints(), ElementsAre(IsAt(1, 2, 3), IsAt(4, 5, 6)));
    EXPECT_EQ(Loaded<IVParLine>(chunks[7])->line, (MStroke{{1, 2, 3}, PenStyle::Dot, RasterOp::Xor, 4}));
    EXPECT_TRUE(Loaded<MUpdateMouse>(chunks[12])->temporary);
    const auto cone = Loaded<IVCone>(chunks[17]);
    EXPECT_THAT(cone->GetEnd().centre, IsAt(4, 5, 6));
    EXPECT_EQ(cone->GetStart().radius, 7);
}

TEST(ScenePersistence, ReadsTheOlderLayouts)
{
    IVPoint point;
    ASSERT_TRUE(ReadInto(point, ChunkBytes("POINT", 1, 0, Fields(1.f, 2.f, 3.f, 0))));
    EXPECT_THAT(point.GetPosition(), IsAt(1, 2, 3));

    IVParDepth depth;
    // Version 2.0 stores the ramps as plain numbers with no flag beside them; both come back with
    // theirs true.
    ASSERT_TRUE(ReadInto(depth, Nested("PDEPTH", "", {2, 0}, Fields(2, 16, 32, 0.5f))));
    EXPECT_THAT(depth.ramps, ElementsAre(MDepthRamp{16, true}, MDepthRamp{32, true}));
    EXPECT_EQ(depth.minimumBrightness, 0.5f);

    // The solids' fields stand directly in the chunk.
    IVCylinder rod;
    // The ends are (1, 2, 3) and (1, 5, 7). Their difference (0, 3, 4) has length 5, which gives
    // the direction (0, 0.6, 0.8).
    ASSERT_TRUE(ReadInto(rod, ChunkBytes("CYL", 1, 0, Fields(1.f, 2.f, 3.f, 1.f, 5.f, 7.f, 0.5f))));
    EXPECT_THAT(rod.GetDirection(), IsAt(0, 0.6, 0.8));
    EXPECT_EQ(rod.GetRadius(), 0.5f);
    IVSphere ball;
    ASSERT_TRUE(ReadInto(ball, ChunkBytes("SPHERE", 1, 0, Fields(1.f, 2.f, 3.f, 4.f))));
    EXPECT_EQ(ball.GetRadius(), 4);
    EXPECT_FALSE(ReadInto(ball, ChunkBytes("SPHERE", 0, 0, Fields(1.f, 2.f, 3.f, 4.f))));
    EXPECT_FALSE(ReadInto(ball, ChunkBytes("SPHERE", 1, 0, Fields(1.f, 2.f, 3.f))));

    IVParLine withoutFields;
    IVParPoint withFields;
    // "PLINE" has no data of its own, so the content of an old chunk is passed over. "PPOINT" has
    // some, and its old chunk is refused.
    EXPECT_TRUE(ReadInto(withoutFields, ChunkBytes("PLINE", 1, 0, "old")));
    EXPECT_FALSE(ReadInto(withFields, ChunkBytes("PPOINT", 1, 0, "\4")));

    // An object notice's base without fields of its version keeps the object. An old flat chunk names no
    // object that could be read: the delete notice takes it as it is, the colour notice refuses it.
    const auto about = MakeTestPoint({1, 2, 3});
    MUpdateColor colour;
    colour.SetObject(about);
    const std::string colourFields = ChunkBytes("DATA", 2, 0, "aaaa\1");
    ASSERT_TRUE(ReadInto(
        colour,
        ChunkBytes("MUCOL", 2, 1, ChunkBytes("MUBDEP", 2, 1, ChunkBytes("DATA", 3, 0, "?")) + colourFields)));
    EXPECT_EQ(colour.GetObject(), about);
    EXPECT_TRUE(colour.flag);
    const std::string flat = "POINT\0"s + LittleEndian(uint64_t{5}) + "aaaa\1";
    EXPECT_FALSE(ReadInto(colour, ChunkBytes("MUCOL", 1, 0, flat)));
    MUpdateObjectDelete deletion;
    EXPECT_TRUE(ReadInto(deletion, ChunkBytes("MUODEL", 1, 0, flat)));
    EXPECT_FALSE(deletion.GetObject());
}

// A free-form surface stores no base chunk, and so its name stands in a chunk of its own behind "DATA". A
// reader that does not know that chunk passes over it, as this one passes over the chunk behind it.
TEST(ScenePersistence, AFreeformSurfaceKeepsItsNameInAChunkOfItsOwn)
{
    // Four control points of x, y, z and weight. The last, (1, 2, 1), is the corner that
    // EvaluatePoint({1, 1}) must return.
    std::string net;
    for (const double coordinate : {0., 0., 0., 1., 1., 0., 0., 1., 0., 1., 0., 1., 1., 2., 1., 1.})
        net += LittleEndian(coordinate);
    const std::string definition =
        Fields(2, 2, 2, 2, 0, 0, 0, 0, 0, 0., 1., 0., 1., 0., 0., 1., 1., 0., 0., 1., 1.) + net;
    const std::string data = ChunkBytes("DATA", 1, 0, definition);
    // Stored texts are Latin-1 where they can be.
    const std::string name = ChunkBytes("NAME", 1, 0, "\x0c\0Kieferkamm \xE4"s);

    const std::string stored = ChunkBytes("FFSURF", 2, 1, kId + data + name);
    const auto surface = Loaded<IVNurbsSurface>(stored);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetName(), "Kieferkamm \xC3\xA4");
    EXPECT_FALSE(surface->IsNameProposed());
    // In memory the name is 13 bytes of UTF-8 and stored it is 12, so equal bytes also prove the
    // way back to Latin-1.
    EXPECT_EQ(Written(*surface), stored);
    EXPECT_EQ(surface->EvaluatePoint({1, 1}), Vec3d(1, 2, 1));

    const auto later = Loaded<IVNurbsSurface>(ChunkBytes("FFSURF", 2, 1, kId + data + name + kPar));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->GetName(), "Kieferkamm \xC3\xA4");

    // Written before surfaces stored their names: the project numbers such a surface when it opens.
    const std::string otherId = ChunkBytes("MUID", 2, 0, LittleEndian(uint64_t{78}));
    const auto older = Loaded<IVNurbsSurface>(ChunkBytes("FFSURF", 2, 1, otherId + data));
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->IsNameProposed());
    EXPECT_EQ(older->EvaluatePoint({1, 1}), Vec3d(1, 2, 1));

    // The length promises 12 letters and 6 follow, so a damaged name fails the surface as a whole.
    EXPECT_FALSE(Loaded(ChunkBytes("FFSURF", 2, 1, kId + data + ChunkBytes("NAME", 1, 0, "\x0c\0Kiefer"s))));
}

TEST(ScenePersistence, LinksAppearOnceOnEachSideInEveryReadingOrder)
{
    std::array<std::string, 3> chunks;
    {
        // The block frees these objects before their chunks are read, so that links can be
        // resolved just among what the loop loads. For that the line has to leave its suppliers,
        // or they would keep one another alive.
        const auto a = MakeTestPoint({1, 2, 3});
        const auto b = MakeTestPoint({4, 5, 6});
        const auto line = MakeLineThrough(a, b);
        line->AddSupplier(MakeRef<IVCoordSystem>()); // It has no tag, so this link is left out.
        chunks = {Written(*a), Written(*b), Written(*line)};
        line->RemoveFromSuppliers();
    }
    // Starts sorted, so next_permutation runs through the 6 orders and reports false when it is
    // back at this one. A link read before its partner exists must be completed when the partner
    // arrives.
    std::array order{0, 1, 2};
    do {
        std::array<MRefHandle<IVDependency>, 3> nodes;
        for (const int index : order)
            nodes[index] = Loaded<IVDependency>(chunks[index]);
        EXPECT_THAT(nodes[2]->GetSuppliers(), ElementsAre(nodes[0], nodes[1]));
        EXPECT_THAT(nodes[0]->GetDependants(), ElementsAre(nodes[2]));
        EXPECT_THAT(nodes[1]->GetDependants(), ElementsAre(nodes[2]));
        EXPECT_THAT(nodes[2]->GetSupplier<IVPoint>(1)->GetPosition(), IsAt(4, 5, 6));
        // Breaks the mutual references, so that the nodes are freed before the next round loads
        // the same ids.
        nodes[2]->RemoveFromSuppliers();
    } while (std::ranges::next_permutation(order).found);
}

TEST(ScenePersistence, RefusesDamagedLinks)
{
    const std::string other = "MDEPD\0"s + LittleEndian(uint64_t{5});
    // Each case breaks one thing: the mark before the tag, the tag itself, the same object as both
    // supplier and dependant, and a negative count.
    const std::string links[] = {
        Fields(1) + "XX" + other + Fields(0),
        Fields(1) + "MDNOSUCH" + LittleEndian(uint64_t{5}) + Fields(0),
        Fields(1) + "MD" + other + Fields(1) + "MD" + other, // A loop.
        Fields(-1),
    };
    for (const std::string& damaged : links) {
        MDependency node;
        EXPECT_FALSE(ReadInto(node, Nested("MDEPD", "", {2, 0}, Fields(0, 0) + damaged)));
    }
}

TEST(ScenePersistence, ASceneStoresReferencesToWhatHasATag)
{
    const auto point = MakeRef<IVPoint>();
    const auto line = MakeRef<IVLine>();
    const auto par = line->CreateDefaultPar();
    IVScene scene;
    scene.SetName("Left");
    scene.SetRotation({10, 20, 30});
    // Entries are sorted by level, so the line at -2 comes before the point at 3. The coordinate
    // system has no tag and is dropped, which leaves 2.
    scene.AddEntry(MakeRef<IVCoordSystem>(), nullptr);
    scene.AddEntry(point, MakeRef<IVParCoordSystem>(), 3);
    scene.SetEntryVisible(scene.AddEntry(line, par, -2), false);

    const auto copy = Loaded<IVScene>(Written(scene));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetCount(), 2);
    // The scene stores references, so the copy finds the very line and parameter still held here.
    EXPECT_EQ(copy->FindEntry(line, par), 0);
    EXPECT_FALSE(copy->IsEntryVisible(0));
    EXPECT_EQ(copy->GetEntries()[1].level, 3);
    // The parameter given with the point was not kept, and one of the point's own kind took its
    // place.
    EXPECT_TRUE(copy->GetPar(1)->IsKindOf<IVParPoint>());
    EXPECT_EQ(copy->GetName(), "Left");
    EXPECT_EQ(copy->GetViewTransform(), scene.GetViewTransform());
}
