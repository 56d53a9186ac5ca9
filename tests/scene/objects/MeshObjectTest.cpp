/*
 * Checks triangle mesh objects from import and storage to drawing, slicing and picking. A box goes
 * through an STL file into a link object, whose mesh can be released and read back from the
 * object's own file; transforms made meanwhile must survive that round trip. Balls serve the
 * drawing and slicing tests, because their outline is a circle from any side. Mesh and contour
 * coordinates are in units of 1e-4 mm, while the boxes of objects are in millimetres. Files are
 * written below TempPath under fixed names, so within a test a later save replaces the earlier
 * one.
 */
#include "core/io/MMemoryStream.h"
#include "core/support/ChunkBytes.h"
#include "meshes/editing/MMeshSmoother.h"
#include "scene/objects/IVCoordSystem.h"
#include "scene/objects/IVTest.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/meshes/IVSTLLink.h"
#include "scene/support/SceneMatchers.h"
#include "scene/support/TestPane.h"
#include "scene/support/TestShapes.h"
#include "support/Sandbox.h"

namespace {

// Sides of 4, 6 and 8 mm, so that exchanged axes show up in the bounds.
constexpr Box3f kBox{{1, 2, 3}, {5, 8, 11}};

// Maps x to 20 - x: the box from 1 to 5 comes out from 15 to 19, and a second mirroring would
// bring it back.
MTransform MirrorAboutTen()
{
    MTransform mirror;
    mirror.SetScaleAbout({-1, 1, 1}, {10, 0, 0});
    return mirror;
}

// Takes the way through a real STL file, so the link also gets the file's path as its name. The
// expectations here do not stop the calling test.
MRefHandle<IVSTLLink> ImportBox()
{
    IVSTLBased source;
    AddTestBox(source.GetMesh(), kBox);
    EXPECT_TRUE(source.SaveSTL(TempPath("box.stl")));
    auto link = MakeRef<IVSTLLink>();
    EXPECT_TRUE(link->LoadFile(TempPath("box.stl")).IsWhole());
    return link;
}

bool LoadMesh(IVSTLBased& object, const MPathName& path)
{
    MFileStream file;
    return file.OpenRead(path) && object.LoadStoredMesh(file);
}

MRefHandle<IVSTLLink> Reopen(const MPathName& path)
{
    // Must live until the load is done, since a caller may still hold the object that wrote the
    // file.
    const MIdScope apartFromLiveObjects;
    MDynHandle object;
    return LoadPersistentObject(object, path) ? object.As<IVSTLLink>() : nullptr;
}

std::string WrittenBytes(const MDynBase& object)
{
    MMemoryStream stream;
    EXPECT_TRUE(object.Write(stream));
    return {stream.GetBuffer().begin(), stream.GetBuffer().end()};
}

void ExpectBoxFromTo(const IVObject& object, float left, float right)
{
    EXPECT_THAT(object.GetBox3D().min, IsAt(left, 2, 3));
    EXPECT_THAT(object.GetBox3D().max, IsAt(right, 8, 11));
}

} // namespace

TEST(MeshObject, ABallIsAWholeDiscInEveryStandardView)
{
    TestPane pane({120, 120});
    pane.Add(MakeTestBall({}, 10));
    pane.scene.FitViewToObjects();
    for (int view = 1; view <= 14; ++view) {
        pane.scene.SetStandardView(static_cast<StandardView>(view));
        pane.Draw();
        const MTransform& toPixels = pane.engine.GetSceneToOutput();
        // The length of a row of the linear part is the scale in pixels per millimetre, whatever
        // the rotation.
        const float radius = 10 * Length(toPixels.GetLinear()[0]);
        EXPECT_NEAR(pane.GetDrawnPixels().size() / (kPi * radius * radius), 1, 0.03) << view;
        // Takes the depth drawn at the middle pixel back into the scene. It has to land on the
        // ball's surface, 10 mm from the origin, which fails if the far side was drawn over the
        // near one.
        EXPECT_NEAR(Length(toPixels.ApplyInverse({60, 60, pane.engine.GetDepthAtOutput({60, 60})})), 10, 0.3);
    }
}

TEST(MeshObject, IsShadedWhateverDrawFlagsItsParameterHolds)
{
    const auto ball = MakeTestBall({}, 10);
    const auto look = MakeRef<IVParSTLBased>();
    // Neither flag asks for shading. Outlines alone would cover far fewer pixels than the full
    // disc counted below.
    look->drawFlags = IVParSTLData::kBoxOnly | IVParSTLData::kFeatureEdges;
    TestPane pane({120, 120});
    pane.scene.AddEntry(ball, look);
    pane.scene.FitViewToObjects();
    pane.Draw();
    const float radius = 10 * Length(pane.engine.GetSceneToOutput().GetLinear()[0]);
    EXPECT_NEAR(pane.GetDrawnPixels().size() / (kPi * radius * radius), 1, 0.03);
    EXPECT_GT(pane.dc.GetPixel({60, 60}).red, 128);
}

TEST(MeshObject, ACopyTakesTheFlagsButNoTriangles)
{
    const auto link = ImportBox();
    // Saved before the mesh is freed, so that the copy has a file to read the triangles from
    // later.
    ASSERT_TRUE(link->SaveToFile(TempPath("link.obj")));
    link->FreeMesh();
    link->SetDrawnIn2D(true);
    IVSTLLink copy;
    copy.CopyFrom(*link);
    EXPECT_TRUE(copy.IsDrawnIn2D());
    EXPECT_FALSE(copy.IsMeshLoaded());
    EXPECT_TRUE(copy.GetMesh().IsEmpty());
    ASSERT_TRUE(LoadMesh(copy, TempPath("link.obj")));
    ExpectBoxFromTo(copy, 1, 5);
}

TEST(MeshObject, AWritePreparedBeforeTheMeshChangedHasTheBytesOfAPlainOne)
{
    // The vertices move, or the triangles change too, after the walk has begun; the second write encodes
    // as always.
    const std::function<void(MTriangleMesh&)> changes[] = {
        [](MTriangleMesh& mesh) { MMeshSmoother().Run(&mesh, 2); },
        [](MTriangleMesh& mesh) { AddTestBox(mesh, kBox); },
        [](MTriangleMesh&) {},
    };
    for (const auto& change : changes) {
        const auto ball = MakeTestBall({4, -3, 20}, 10);
        IVSTLData& data = ball->GetMeshObject();
        const std::string before = WrittenBytes(data);
        data.PrepareWrite();
        change(data.GetMesh());
        const std::string prepared = WrittenBytes(data);
        // Compared inside EXPECT_TRUE, so a failure does not print the binary text.
        EXPECT_TRUE(prepared == WrittenBytes(data));
        EXPECT_GT(prepared.size(), 1000U);
        // Only the change that does nothing may leave the bytes as they were. Comparing addresses
        // works because the loop variable is a reference into the array.
        EXPECT_EQ(prepared == before, &change == &changes[2]);
    }
}

TEST(MeshObject, ASliceShowsTheOutlineOfTheCutAndFollowsTheObject)
{
    const Vec3f centre{4, -3, 20};
    const auto ball = MakeTestBall(centre, 10);
    ball->SetColour(IVColor::Cyan);
    TestPane pane;
    pane.Add(ball);
    pane.scene.FitViewToObjects();
    pane.scene.SetRotation({25, -40, 10});
    const Vec3f towardsViewer = pane.scene.GetViewTransform().ApplyInverseToDirection({0, 0, 1});
    pane.ShowSliceThrough(centre + towardsViewer * 6);

    // The slice stays 6 mm from the first centre, where it cuts a circle of radius sqrt(100 - 36)
    // = 8. The shift at the end of the loop moves the ball's centre into the slice, and the radius
    // becomes 10.
    for (const float radius : {8.0f, 10.0f}) {
        pane.Draw();
        const std::vector<MSectionContour>& contours = ball->GetSection().GetContours();
        ASSERT_EQ(contours.size(), 1U);
        EXPECT_TRUE(contours[0].closed);
        for (const Vec3f point : contours[0].points)
            EXPECT_NEAR(Length(point / 10000 - centre - towardsViewer * 6), radius, 0.3);

        const float scale = Length(pane.engine.GetSceneToOutput().GetLinear()[0]);
        const std::vector<MPoint> outline = pane.GetDrawnPixels();
        // A closed circle drawn in single steps, diagonal ones included, takes about 5.66 pixels
        // for each pixel of radius, so an outline with a large gap falls short.
        ASSERT_GT(outline.size(), 5 * radius * scale);
        EXPECT_EQ(pane.dc.GetPixel(outline.front()), IVColor::Cyan);
        // The first centre serves for both rounds, because a shift along the line of sight does
        // not move its pixel.
        for (const MPoint pixel : outline)
            EXPECT_NEAR(Length((pixel - pane.GetPixelOf(centre)).As<float>()), radius * scale, 2);
        ball->ApplyTransform(MTransform::Translation(towardsViewer * 6));
    }

    ball->FreeMesh();
    pane.Draw();
    EXPECT_TRUE(pane.GetDrawnPixels().empty());
}

TEST(MeshObject, AnImportedMeshComesBackFromItsFile)
{
    const MPathName path = TempPath("link.obj");
    ASSERT_TRUE(ImportBox()->SaveToFile(path));

    // Older files stamp the same chunk as version 1.
    constexpr size_t kVersionByte = 12 + 6;
    Bytes bytes = ReadBytes(path);
    // Patches the byte and at the same time checks that a current file holds version 2 there.
    EXPECT_EQ(std::exchange(bytes[kVersionByte], 1), 2);
    WriteBytes(TempPath("older.obj"), bytes);

    for (const MPathName& file : {path, MPathName(TempPath("older.obj"))}) {
        const auto link = Reopen(file);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->GetName(), TempPath("box.stl"));
        // Opening the object brings its name but no triangles; these follow only with the separate
        // load.
        EXPECT_TRUE(link->GetBox3D().IsEmpty());
        ASSERT_TRUE(LoadMesh(*link, file));
        EXPECT_EQ(link->GetMesh().GetTriangleCount(), 12U);
        ExpectBoxFromTo(*link, 1, 5);
    }
}

TEST(MeshObject, AMirrorReachesAMeshThatIsLeftInItsFile)
{
    const MPathName path = TempPath("link.obj");
    const auto link = ImportBox();
    ASSERT_TRUE(link->SaveToFile(path));
    // Moved to 2 to 6 while loaded, then mirrored after the release to 14 to 18. The file still
    // holds 1 to 5, so both steps have to reach it through the later save.
    link->ApplyTransform(MTransform::Translation({1, 0, 0}));
    link->FreeMesh();
    link->ApplyTransform(MirrorAboutTen());
    // The plain save refuses an object whose mesh is left in its file. SaveToFile succeeds without
    // keeping the mesh loaded afterwards.
    EXPECT_FALSE(SavePersistentObject(*link, path));
    ASSERT_TRUE(link->SaveToFile(path));
    EXPECT_FALSE(link->IsMeshLoaded());

    // The live link must not apply the mirror again to a file that now contains it, which would
    // give 2 to 6; the reopened one shows what was really written.
    for (const auto& object : {link, Reopen(path)}) {
        ASSERT_TRUE(LoadMesh(*object, path));
        ExpectBoxFromTo(*object, 14, 18);
    }
}

TEST(MeshObject, AFailedSaveOrLoadLosesNothing)
{
    const MPathName path = TempPath("link.obj");
    const auto link = ImportBox();
    ASSERT_TRUE(link->SaveToFile(path));
    link->ApplyTransform(MirrorAboutTen());
    link->SetName("A name of another length moves the mesh chunk");
    {
        // The limit holds to the end of this block, so the save breaks off early and later writes
        // work again.
        const FileSizeLimit fullDisk(50);
        EXPECT_FALSE(link->SaveToFile(path));
    }
    link->FreeMesh();
    EXPECT_FALSE(LoadMesh(*link, TempPath("box.stl")));
    EXPECT_FALSE(link->IsMeshLoaded());
    // The file still has the box from 1 to 5 and its old layout, and the link still owes it the
    // mirror. The result 15 to 19 needs both to have outlived the failed save.
    ASSERT_TRUE(LoadMesh(*link, path));
    ExpectBoxFromTo(*link, 15, 19);

    // A binary STL file has an 80-byte header and a 4-byte count, so 84 zero bytes are a
    // well-formed file without triangles. It is refused, and the mesh already loaded stays.
    WriteBytes(TempPath("empty.stl"), Bytes(84));
    EXPECT_FALSE(link->LoadFile(TempPath("empty.stl")).loaded);
    EXPECT_FALSE(link->LoadFile(TempPath("missing.stl")).loaded);
    ExpectBoxFromTo(*link, 15, 19);
}

TEST(MeshObject, TheOldestLayoutKeepsTheMeshInAGroup)
{
    IVSTLData data;
    AddTestBox(data.GetMesh(), kBox);
    MMemoryStream written;
    ASSERT_TRUE(data.Write(written));
    const std::string mesh(written.GetBuffer().begin(), written.GetBuffer().end());

    for (const bool grouped : {true, false}) {
        // The same mesh bytes come once wrapped in a GROUP chunk and once directly after the DATA
        // chunk. In this version only the wrapped form is accepted.
        const std::string chunk = ChunkBytes("IVSTLB", 2, 1,
                                             ChunkBytes("DATA", 1, 0, "aaaabbbb\1")
                                                 + (grouped ? ChunkBytes("GROUP", 2, 1, mesh) : mesh));
        MMemoryStream stream;
        stream.OpenReadBuffer(Bytes(chunk.begin(), chunk.end()));
        IVSTLBased object;
        object.SetMeshStored(true);
        EXPECT_EQ(object.Read(stream), grouped);
        EXPECT_EQ(object.GetMesh().GetTriangleCount(), grouped ? 12U : 0U);
        // The section still has its one supplier after a failed read as well.
        EXPECT_EQ(object.GetSection().GetSuppliers().GetCount(), 1);
    }
}

TEST(MeshObject, TakesAnotherAxisWithoutMoving)
{
    IVAxisOrient axis;
    axis.Set("RAB", {1, 1, 1}, {10, 20, 30});
    const auto link = ImportBox();
    link->ReplaceAxis(axis);
    const IVObject* parts[] = {link.Get(), &link->GetMeshObject(), &link->GetSection()};
    for (const IVObject* part : parts) {
        // The stored coordinates may change with the axis, but the matrix has to lead back to the
        // same place. The mesh and the section are checked too, as each has its own matrix.
        const Box3f inDocument = part->GetMatrix().ApplyToBox(part->GetBox3D());
        EXPECT_THAT(inDocument.min, IsAt(1, 2, 3));
        EXPECT_THAT(inDocument.max, IsAt(5, 8, 11));
    }
}

TEST(MeshObject, OnlyTheNearestMeshIsHit)
{
    // Both have a diagonal of 17.3 mm, and so a reach of 0.35 mm.
    const auto left = MakeRef<IVSTLData>();
    const auto right = MakeRef<IVSTLData>();
    AddTestBox(left->GetMesh(), {{0, 0, 0}, {10, 10, 10}});
    AddTestBox(right->GetMesh(), {{10.3f, 0, 0}, {20.3f, 10, 10}});
    TestPane pane;
    pane.Add(left);
    pane.Add(right);
    pane.scene.FitViewToObjects();
    pane.Draw();

    // The gap runs from 10 to 10.3, so 10.1 and 10.2 are within reach of both boxes and the
    // shorter distance decides: 0.1 mm against 0.2. On the outer side, 0.3 mm is still a hit and
    // 0.4 is not.
    const std::tuple<float, int, int> cases[] = {{10.1f, 1, 0}, {10.2f, 0, 1}, {-0.3f, 1, 0}, {-0.4f, 0, 0}};
    for (const auto& [x, hitsLeft, hitsRight] : cases) {
        // These objects take the pointer in mesh units, hence the factor. y = 3 and z = 4 lie
        // within both boxes, so only the distance in x counts.
        const Vec3f point = Vec3f{x, 3, 4} * 10000;
        EXPECT_EQ(left->HitTest(pane.PointAt(*left, point)), hitsLeft) << x;
        EXPECT_EQ(right->HitTest(pane.PointAt(*right, point)), hitsRight) << x;
    }
}

TEST(MeshObject, DrawFlagsChooseFacesEdgesOrTheBox)
{
    const auto data = MakeRef<IVSTLData>();
    AddTestBox(data->GetMesh(), kBox);
    const auto look = MakeRef<IVParSTLData>();
    look->edgeColour = IVColor::Green;
    look->boxColour = IVColor::Blue;
    TestPane pane;
    pane.scene.AddEntry(data, look);
    pane.scene.FitViewToObjects();

    const std::pair<int32_t, IVColor> outlines[] = {{IVParSTLData::kFeatureEdges, IVColor::Green},
                                                    {IVParSTLData::kBoxOnly, IVColor::Blue}};
    for (const auto& [flags, colour] : outlines) {
        // The scene entry refers to this same parameter object, so the change takes effect with
        // the next Draw.
        look->drawFlags = flags;
        pane.Draw();
        ASSERT_FALSE(pane.GetDrawnPixels().empty());
        EXPECT_EQ(pane.dc.GetPixel(pane.GetDrawnPixels().front()), colour);
        // The middle of the pane stays black, which tells edges from filled faces.
        EXPECT_EQ(pane.dc.GetPixel({100, 100}), IVColor::Black);
    }
    look->drawFlags = IVParSTLData::kShaded;
    pane.Draw();
    EXPECT_NEAR(pane.dc.GetPixel({100, 100}).red, IVColor::LightGrey.red, 2);
}

TEST(MeshObject, HidesWhatLiesBehindIt)
{
    const auto ball = MakeTestBall({-12, 0, 0}, 8);
    ball->SetColour(IVColor::Orange);
    const auto ring = MakeRef<IVCircle>();
    // The ring lies in the plane y = 0 around the ball's centre and clears its surface by 3 mm, so
    // it can be hidden only by lying behind the ball and not by running through it.
    ring->SetGeometry({-12, 0, 0}, {0, 1, 0}, 11);
    ring->Sample(IVCircle::kSampleTolerance);
    TestPane pane({500, 400});
    pane.Add(ball);
    pane.Add(ring);
    pane.Add(MakeRef<IVCoordSystem>());
    pane.Add(MakeTestPoint({0, 14, 0}));
    pane.scene.AddEntry(MakeRef<IVTest>(), MakeRef<IVParSTLData>());
    pane.scene.FitViewToObjects();
    pane.scene.SetStandardView(StandardView::FrontOblique1);
    pane.Draw();
    pane.SavePicture("scene-objects.png");

    // The white ring passes in front of the ball below its centre, and behind it above.
    const MPoint centre = pane.GetPixelOf({-12, 0, 0});
    int above = 0, below = 0;
    // Pixel rows count downwards, so subtracting the offset goes up. The depth test has to drop
    // the rear half of the ring and keep the front half.
    for (int offset = 0; offset < 60; ++offset) {
        above += pane.dc.GetPixel(centre - MPoint{0, offset}) == IVColor::White;
        below += pane.dc.GetPixel(centre + MPoint{0, offset}) == IVColor::White;
    }
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 0);
}
