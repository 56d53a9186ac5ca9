/*
 * Draws a scene with one scripted object into a picture in memory and checks the pixels, depths,
 * coordinates and order of passes that come out. The fixture hands its scene and palette to the
 * engine at once, but the target and the size of the buffer come from Open, which has to run
 * before a test draws. ShowSphere goes through Open and then gives the probe a mesh to raster. The
 * probe calls functions that a test may replace between draws, and it logs each pass. Tests of
 * parameters and of pixel mapping also make engines of their own, without scene or target.
 */
#include "meshes/solids/MeshSolids.h"
#include "render/support/Pictures.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"
#include "scene/objects/curves/IVCurveBased.h"
#include "scene/objects/meshes/IVSTLData.h"
#include "scene/support/SceneMatchers.h"

#include <gmock/gmock.h>

namespace {

// No test draws in this colour, so a pixel that still has it was not written.
constexpr IVColor kUntouched = IVColor::Magenta;

/// Notes the passes that it is drawn in, and draws what the test asks for.
struct Probe : IVObject {
    Probe() { SetKindMask(kAllPasses); }
    void ApplyTransform(const MTransform&) override {}
    [[nodiscard]] Box3f GetBox3D() const override { return box; }

    bool Draw(IVEngine& engine, IVPar*) override
    {
        log += "raster ";
        if (raster)
            raster(engine);
        return succeeds;
    }
    bool Draw2D(IVEngine& engine, IVPar*, MDeviceContext& dc, DrawPass pass) override
    {
        // The overlay is known by its pass. For the other 2D pass the context tells the route: the
        // engine's own DC means that lines go straight to the output, any other one that they go
        // into a buffer first.
        log += pass == DrawPass::Overlay ? "overlay " : &dc == engine.GetDC() ? "direct " : "buffer ";
        if (draw2D)
            draw2D(engine, dc, pass);
        return true;
    }
    bool DrawImage(MDib& buffer, IVEngine& engine, IVPar*, IVViewPoint& viewPoint) override
    {
        log += "image ";
        if (image)
            image(buffer);
        engine.SetZoom(viewPoint, {1, 1});
        return true;
    }

    std::string log;
    Box3f box;
    // Only Draw answers with this; the 2D and image passes report success whatever it says.
    bool succeeds = true;
    // While one of these functions is empty, its pass is logged but draws nothing.
    std::function<void(IVEngine&)> raster;
    std::function<void(IVEngine&, MDeviceContext&, DrawPass)> draw2D;
    std::function<void(MDib&)> image;
};

class Engine : public testing::Test {
protected:
    Engine()
    {
        // Entry i of the ramp is grey i, so a palette index can be compared directly with the grey
        // level seen on the target.
        m_palette.New().SetRamp(0, 256, IVColor::Black, IVColor::White);
        m_scene.AddEntry(&m_probe, MakeRef<IVParClip>());
        m_engine.SetScene(&m_scene);
        m_engine.SetPalette(m_palette);
    }

    /// One scene unit is one pixel of the buffer.
    void Open(RenderMode mode, MSize buffer, MSize target, uint32_t flags = IVParEngine::kKeepAspect)
    {
        IVParEngine parameters;
        parameters.renderMode = mode;
        parameters.flags = flags;
        // A fresh target for each call, so nothing drawn before a second Open in the same test can
        // be counted after it.
        m_target.emplace(target, kUntouched);
        m_engine.SetDC(&*m_target);
        m_engine.SetParameters(parameters);
        // The render mode has to be set by now, because it decides what kind of pixels the buffer
        // holds.
        m_engine.Resize(buffer.width, buffer.height);
        m_engine.SetViewport(MViewRect::OfSize(target.width, target.height));
        m_engine.SetZoom(m_scene, {1, 1});
    }

    std::string DrawAndTakeLog()
    {
        m_engine.Draw();
        // Emptying the log here makes each call report its own draw alone, and an empty string
        // means that no pass ran.
        return std::exchange(m_probe.log, {});
    }

    /// Of radius 10, on white. It brings the enabled default clip that every mesh parameter has.
    void ShowSphere(RenderMode mode, uint32_t flags = IVParEngine::kKeepAspect)
    {
        MeshMakeSphere(m_sphere, 100'000, 300);
        m_look.faces = {.frontBright = IVColor::Orange, .backBright = IVColor::Blue};
        m_probe.box = {{-10, -10, -10}, {10, 10, 10}};
        // The function reads m_mirror and m_look when it is called, so a test can change them
        // after ShowSphere and see the effect at the next draw that rasters.
        m_probe.raster = [this](IVEngine& engine) {
            MTransform toMillimetres;
            // The vertices lie 100,000 units from the centre, and 100,000 * 1e-4 gives the radius
            // of 10. With m_mirror at -1 only x changes its sign, which turns the winding of the
            // triangles round.
            toMillimetres.SetScaleAbout({m_mirror * 1e-4f, 1e-4f, 1e-4f});
            engine.SetObjectTransform(toMillimetres);
            engine.SetParameter(m_look);
            engine.RasterMesh(m_sphere);
        };
        Open(mode, {200, 160}, {200, 160}, flags);
        m_engine.SetBackgroundColour(IVColor::White);
        // This must follow Open, which sets the zoom to 1, and needs the box given to the probe
        // above.
        m_scene.FitViewToObjects();
    }

    // The order matters on destruction: members go in reverse, so the engine ends before the
    // target, palette, scene and probe that it was given.
    Probe m_probe;
    IVScene m_scene;
    IVPaletteRef m_palette;
    std::optional<MMemoryDC> m_target;
    IVEngine m_engine;
    MTriangleMesh m_sphere;
    IVParSTLData m_look;
    float m_mirror = 1;
};

TEST_F(Engine, ASphereIsAWholeDiscInEveryStandardViewAndCanBePicked)
{
    ShowSphere(RenderMode::TrueColour);
    // The fit puts the diagonal of the box, sqrt(3 * 20 * 20) = 34.6 units, plus 1 on the shorter
    // side of 160 pixels. That is about 4.49 pixels per unit and a disc 44.9 pixels in radius,
    // whichever way the sphere is turned.
    const double radius = 10 * 160 / (std::sqrt(1200.0) + 1);
    for (int view = 1; view <= 14; ++view) {
        SCOPED_TRACE(view);
        m_scene.SetStandardView(static_cast<StandardView>(view));
        ASSERT_TRUE(m_engine.Draw());
        EXPECT_NEAR(200 * 160 - CountPixels(*m_target, IVColor::White), kPi * radius * radius,
                    0.03 * kPi * radius * radius);

        // The probe leaves its scaling to millimetres set. With the identity instead,
        // DeviceToWorld answers in scene units, where the surface is 10 from the origin.
        m_engine.SetObjectTransform({});
        // The second pixel is 28 pixels from the centre, so it tests a slanted part of the
        // surface, still well inside the disc.
        for (const Vec2f pixel : {Vec2f{100, 80}, {120, 60}})
            EXPECT_NEAR(Length(m_engine.DeviceToWorld({pixel.x, pixel.y, m_engine.GetDepthAtOutput(pixel)})),
                        10, 0.3);
        // The corner is in the buffer but off the sphere, while column 300 is beyond the 200
        // columns; both have to give the same answer.
        EXPECT_EQ(m_engine.GetDepthAtOutput({3, 3}), kNoDepth);
        EXPECT_EQ(m_engine.GetDepthAtOutput({300, 3}), kNoDepth);
    }
    SavePicture(*m_target, "engine-sphere");
}

TEST_F(Engine, AMirroredMeshStillShowsItsOutside)
{
    ShowSphere(RenderMode::TrueColour);
    m_mirror = -1;
    // With both sides drawn, a wrong guess of the facing would show as blue rather than as a
    // missing surface.
    m_look.faces.flags = MFaceStyle::kTwoSided;
    m_engine.Draw();
    EXPECT_GT(m_target->GetPixel({100, 80}).red, 240);
    EXPECT_GT(m_engine.GetDepth(100, 80), 0);
}

TEST_F(Engine, AForcedClipOpensAMeshWhoseInsideShowsOnlyWhenTwoSided)
{
    ShowSphere(RenderMode::TrueColour, IVParEngine::kDepthShading);
    IVParDepth depth;
    depth.minimumBrightness = 0.5f;
    m_engine.SetParameter(depth);
    IVParClip clip;
    clip.forced = true;
    // The plane cuts away what lies above z = 8. There the sphere is sqrt(100 - 64) = 6 units wide
    // from the axis, which makes a hole about 27 pixels in radius.
    clip.clip = {{0, 0, 2}, {0, 0, 8}, true};
    m_engine.SetParameter(clip);
    m_engine.Draw();
    // The centre looks through the hole at the inner side of the far wall, which is not drawn yet.
    // Column 135 is 35 pixels out, between the hole and the rim at 45, so the outside is still
    // there.
    EXPECT_EQ(m_target->GetPixel({100, 80}), IVColor::White);
    EXPECT_GT(m_target->GetPixel({135, 80}).red, m_target->GetPixel({135, 80}).blue);

    m_look.faces.flags = MFaceStyle::kTwoSided;
    // The engine cannot see that m_look has changed, and without this the next Draw would have no
    // pass to run.
    m_engine.Invalidate();
    m_engine.Draw();
    EXPECT_EQ(m_target->GetPixel({100, 80}).red, 0);
    // Depth shading falls to the minimum brightness at the far end: 255 * 0.5 is about 127.
    EXPECT_NEAR(m_target->GetPixel({100, 80}).blue, 127, 4) << "the farthest pixel";
    SavePicture(*m_target, "engine-opened-sphere");

    IVParSTLData copy;
    m_engine.GetParameter(copy);
    // Drawing the mesh set m_look with its own enabled clip, yet the forced plane is still in
    // place, its normal brought from length 2 to 1. The copy handed out is not marked as forced.
    EXPECT_EQ(copy.clip, (MClipPlane{{0, 0, 1}, {0, 0, 8}, true}));
    EXPECT_FALSE(copy.forced);
}

TEST(EngineParameters, AForcedPartGivesWayOnlyToAForcedOne)
{
    IVEngine engine;
    IVParEngine settings;
    settings.renderMode = RenderMode::TrueColour;
    engine.SetParameters(settings);
    // Reads the state back through a curve's parameter, so both the line colour and the clip come
    // from what the engine holds and not from what was last passed in.
    const auto current = [&engine] {
        IVParCurveBased par;
        engine.GetParameter(par);
        return std::pair{par.line.colour, par.clip};
    };

    // A curve's parameter brings an enabled clip, which the engine's own forced one keeps out, and a line
    // colour, which it takes.
    IVParCurveBased curve;
    curve.line.colour = IVColor::Red;
    ASSERT_TRUE(curve.clip.enabled);
    EXPECT_TRUE(engine.SetParameter(curve));
    EXPECT_EQ(current().first, IVColor::Red);
    EXPECT_FALSE(current().second.enabled);

    IVParClip first;
    first.forced = true;
    // The normal is given with length 2 on purpose: it is kept with length 1, while the point
    // stays as it is.
    first.clip = {{0, 0, 2}, {0, 0, 1}, true};
    engine.SetParameter(first);
    EXPECT_EQ(current().second, (MClipPlane{{0, 0, 1}, {0, 0, 1}, true}));
    IVParClip second = first;
    second.clip.point = {0, 0, 5};
    engine.SetParameter(second);
    EXPECT_EQ(current().second.point, (Vec3f{0, 0, 5}));

    curve.line.colour = IVColor::Blue;
    // One call, two outcomes: the blue line is taken, and the clip that the curve brings is turned
    // away by the forced one at z = 5.
    engine.SetParameter(curve);
    EXPECT_EQ(current(), (std::pair{IVColor::Blue, MClipPlane{{0, 0, 1}, {0, 0, 5}, true}}));
}

TEST_F(Engine, TheTransparentModeShowsWhatIsInside)
{
    ShowSphere(RenderMode::Transparent);
    // The capture copies the sphere's function before the assignment replaces it. Calling
    // m_probe.raster from inside would call this function again without end.
    m_probe.raster = [sphere = m_probe.raster](IVEngine& engine) {
        IVParTriangle look;
        look.faces.frontBright = IVColor::Blue;
        engine.SetParameter(look);
        engine.RasterTriangle({-5, -5, 0}, {5, -5, 0}, {0, 6, 0}, {0, 0, 1});
        // This triangle faces away from the viewer and reaches past the sphere. Pixel (100, 150)
        // is some 15.6 units from the centre, inside the triangle but off the sphere, so white
        // there proves that it was left out.
        engine.RasterTriangle({-20, -20, 0}, {20, -20, 0}, {0, 20, 0}, {0, 0, -1});
        sphere(engine);
    };
    m_engine.Draw();
    // The blue triangle behind the orange surface counts 0.4 against 1, which leaves 255 * 0.4 /
    // 1.4, about 73, of its blue.
    EXPECT_NEAR(m_target->GetPixel({100, 80}).blue, 255 * 0.4 / 1.4, 1);
    EXPECT_EQ(m_target->GetPixel({100, 150}), IVColor::White);
    SavePicture(*m_target, "engine-transparent");
}

TEST_F(Engine, RunsOnlyThePassesThatAreDue)
{
    Open(RenderMode::Palette, {8, 8}, {8, 8});
    m_engine.SetActiveIndex(0);
    EXPECT_EQ(DrawAndTakeLog(), "image raster buffer overlay ");
    // Nothing has changed since the last draw, so no pass is due.
    EXPECT_EQ(DrawAndTakeLog(), "");
    m_engine.Invalidate(DrawPass::Overlay);
    EXPECT_EQ(DrawAndTakeLog(), "overlay ");
    m_scene.SetRotation({0, 0, 5});
    // A printing target gets the 2D lines directly, where the screen got them by way of a buffer.
    m_target->SetPrinting(true);
    EXPECT_EQ(DrawAndTakeLog(), "image raster direct overlay ");

    Open(RenderMode::Palette, {8, 8}, {8, 8}, IVParEngine::kPrinterCompatible);
    DrawAndTakeLog();
    // In this mode the lines are not kept in the slice's buffer, so even an overlay alone has the
    // 2D pass run again, though neither image nor raster.
    m_engine.Invalidate(DrawPass::Overlay);
    EXPECT_EQ(DrawAndTakeLog(), "buffer overlay ");

    Open(RenderMode::Palette, {8, 8}, {20, 8}, IVParEngine::kBufferOnly);
    EXPECT_EQ(DrawAndTakeLog(), "image raster buffer ");
    // All 20 * 8 pixels are as they were: the passes filled the buffer and nothing was copied out.
    EXPECT_EQ(CountPixels(*m_target, kUntouched), 160);
}

TEST_F(Engine, SkipsHiddenEntriesAndGoesOnAfterAFailure)
{
    Probe hidden;
    Probe last;
    // The first probe fails, and the one behind it must still get its passes while Draw reports
    // the failure.
    m_probe.succeeds = false;
    m_scene.SetEntryVisible(m_scene.AddEntry(&hidden, {}), false);
    m_scene.AddEntry(&last, {});
    Open(RenderMode::TrueColour, {8, 8}, {8, 8});
    EXPECT_FALSE(m_engine.Draw());
    EXPECT_EQ(hidden.log, "");
    EXPECT_EQ(last.log, "raster buffer overlay ");

    // The two local probes end with this test, before the fixture's scene does, so they are taken
    // out of it here. An empty scene still clears all 8 * 8 pixels.
    m_scene.RemoveAll();
    m_engine.SetBackgroundColour(IVColor::Navy);
    m_engine.Invalidate();
    EXPECT_TRUE(m_engine.Draw());
    EXPECT_EQ(CountPixels(*m_target, IVColor::Navy), 64);
}

TEST_F(Engine, ImageLinesAndOverlayMeetWhicheverWayUpTheBufferIsShown)
{
    constexpr Vec3f kSpot{3, 1, 0};
    for (const bool rowZeroAtTop : {false, true}) {
        // The picture grows 10 times, as 40 / 4 is less than 70 / 6, and sits at the left: columns
        // 0 to 59 are output and 60 to 69 are not.
        Open(RenderMode::Palette, {6, 4}, {70, 40},
             IVParEngine::kKeepAspect | IVParEngine::kPrinterCompatible
                 | (rowZeroAtTop ? IVParEngine::kRowZeroAtTop : 0));
        m_engine.SetActiveIndex(0);
        m_engine.SetPixelCentreMode(true);
        // Index 200 in row 1, column 3 becomes a grey block of 10 x 10 pixels, columns 30 to 39 of
        // the target.
        m_probe.image = [](MDib& buffer) { buffer.GetRow(1)[3] = 200; };
        m_probe.draw2D = [&](IVEngine& engine, MDeviceContext& dc, DrawPass pass) {
            const Vec3f point =
                engine.WorldToDevice(pass == DrawPass::Overlay ? kSpot : kSpot + Vec3f{1, 0, 0});
            // The lines go one column to the right of the image's pixel, into a block of their
            // own, and the overlay dot goes to the middle of the grey one. That is why 99 grey and
            // 100 green pixels are left.
            dc.SetPixel({TruncateTo(point.x), TruncateTo(point.y)},
                        pass == DrawPass::Overlay ? IVColor::Red : IVColor::Green);
            // Column 65 is outside the buffer and the output alike, so this dot must be cut off in
            // both passes.
            dc.SetPixel({65, 5}, IVColor::Red);
        };
        m_engine.Draw();

        // Row 1 covers target rows 10 to 19 counted from the top, or 20 to 29 counted from the
        // bottom. Its centre is 0.5 + 15 = 15.5 in the first case and 39.5 - 15 = 24.5 in the
        // second, cut to 15 and 24.
        const int top = rowZeroAtTop ? 10 : 20;
        EXPECT_EQ(BoundsOfDrawing(*m_target), (MRect{30, top, 50, top + 10}));
        EXPECT_EQ(CountPixels(*m_target, {200, 200, 200}), 99);
        EXPECT_EQ(CountPixels(*m_target, IVColor::Green), 100);
        EXPECT_EQ(m_target->GetPixel({35, top + (rowZeroAtTop ? 5 : 4)}), IVColor::Red);
        EXPECT_EQ(m_engine.GetBuffer().GetRow(1)[4], 0) << "lines must not pile up in the slice";

        // Buffer mapping takes whole blocks and no centres: x is 3 * 10 = 30, y is 10 from the top
        // or 39 - 10 = 29 from the bottom.
        m_engine.SetMappingMode(MappingMode::Buffer);
        EXPECT_EQ(m_target->LPtoDP(MPoint{3, 1}), (MPoint{30, rowZeroAtTop ? 10 : 29}));
    }
}

TEST_F(Engine, PixelMappingPutsTheBufferOnTheViewportAtPixelCentres)
{
    // A buffer of 10 x 5 pixels stretched 20 times onto the output (100, 50) to (299, 149).
    struct Case {
        uint32_t flags;
        bool centres;
        bool output;
        Vec3f first;
        Vec3f next;
    };
    // The half is the middle of an output pixel. Asking for centres adds half a block, 10 pixels,
    // so 100.5 becomes 110.5, and with row 0 at the bottom 149.5 becomes 139.5.
    const Case cases[] = {
        {0, false, true, {100.5f, 149.5f, 0}, {120.5f, 129.5f, 0}},
        {IVParEngine::kRowZeroAtTop, false, true, {100.5f, 50.5f, 0}, {120.5f, 70.5f, 0}},
        {0, true, true, {110.5f, 139.5f, 0}, {130.5f, 119.5f, 0}},
        {IVParEngine::kRowZeroAtTop, true, true, {110.5f, 60.5f, 0}, {130.5f, 80.5f, 0}},
        // Without an output rectangle the buffer is only turned upside down, or left as it is.
        {0, false, false, {0, 4, 0}, {1, 3, 0}},
        {IVParEngine::kRowZeroAtTop, false, false, {0, 0, 0}, {1, 1, 0}},
    };
    for (const Case& test : cases) {
        IVEngine engine;
        IVParEngine parameters;
        parameters.renderMode = RenderMode::TrueColour;
        parameters.flags = test.flags;
        engine.SetParameters(parameters);
        ASSERT_TRUE(engine.Resize(10, 5));
        if (test.output)
            engine.SetViewport({100, 50, 299, 149});
        engine.SetPixelCentreMode(test.centres);
        engine.SetMappingMode(MappingMode::Pixel);

        const MTransform& mapping = engine.GetBufferToOutput();
        const Vec3f first = test.first;
        const Vec3f next = test.next;
        EXPECT_THAT(mapping.Apply({0, 0, 0}), IsAt(first.x, first.y, first.z)) << test.flags << test.centres;
        EXPECT_THAT(mapping.Apply({1, 1, 0}), IsAt(next.x, next.y, next.z)) << test.flags << test.centres;

        // Scene and object coordinates come back from the output.
        engine.SetViewTransform(MTransform::Translation({2, 1, 0}));
        MTransform placement;
        placement.SetRotationAbout({0, 0, 90});
        engine.SetObjectTransform(placement, MappingMode::Pixel);
        const Vec3f object{3, -1, 7};
        const Vec3f device = engine.WorldToDevice(object);
        EXPECT_THAT(engine.DeviceToWorld(device), IsAt(object.x, object.y, object.z));
        // The order is object placement, then view, then buffer to output. Doing the first two by
        // hand checks that WorldToDevice neither skips nor swaps one.
        const Vec3f buffer = placement.Apply(object) + Vec3f{2, 1, 0};
        const Vec3f expected = mapping.Apply(buffer);
        EXPECT_THAT(device, IsAt(expected.x, expected.y, expected.z));
    }
}

TEST_F(Engine, FillsTheTargetAroundTheViewportUnlessAskedNotTo)
{
    for (const uint32_t flags : {0U, IVParEngine::kNoBackgroundFill}) {
        Open(RenderMode::TrueColour, {10, 6}, {20, 10}, flags);
        m_engine.SetViewport({5, 2, 14, 7});
        m_engine.SetBackgroundColour(IVColor::White);
        m_engine.Draw();

        // The buffer is cleared to the background too (white is not banded), and covers the viewport.
        const int around = 20 * 10 - 10 * 6;
        EXPECT_EQ(CountPixels(*m_target, kUntouched), flags ? around : 0) << flags;
        EXPECT_EQ(CountPixels(*m_target, IVColor::White), flags ? 60 : 200) << flags;
        if (flags) {
            EXPECT_EQ(BoundsOfDrawing(*m_target, kUntouched), (MRect{5, 2, 15, 8}));
        }
    }

    // The new picture is built in the storage of the optional, so the address that Open gave to
    // SetDC still holds.
    m_target.emplace(MSize{20, 10}, kUntouched);
    m_engine.SetBackgroundColour(IVColor::Navy);
    m_engine.FillBackground({5, 2, 14, 7});
    EXPECT_EQ(CountPixels(*m_target, IVColor::Navy), 140);
    EXPECT_EQ(BoundsOfDrawing(*m_target, IVColor::Navy), (MRect{5, 2, 15, 8}));
    // View rectangles include their last column and row, whereas the MRect above ends one past
    // them. The corners and their neighbours catch an error of one pixel either way.
    for (const MPoint inside : {MPoint{5, 2}, MPoint{14, 7}})
        EXPECT_EQ(m_target->GetPixel(inside), kUntouched);
    for (const MPoint outside : {MPoint{4, 2}, MPoint{15, 7}, MPoint{5, 1}, MPoint{14, 8}})
        EXPECT_EQ(m_target->GetPixel(outside), IVColor::Navy);
}

TEST_F(Engine, TheViewportKeepsTheShapeOfThePicture)
{
    Open(RenderMode::TrueColour, {100, 50}, {1, 1});
    // 100 x 50 goes 3 times into 300 x 300, using 150 rows. The answer is the space left over in
    // buffer pixels, 150 / 3 = 50 rows.
    EXPECT_EQ(m_engine.SetViewport({10, 20, 309, 319}), (Vec2i{0, 50}));
    EXPECT_EQ(m_engine.GetOutputRect(), (MViewRect{10, 20, 309, 169}));
    EXPECT_TRUE(m_engine.IsInViewport({309, 169}));
    EXPECT_FALSE(m_engine.IsInViewport({309, 170}));
    // Pixels 4 times as tall make the picture 100 x 200, so the height now limits it to 1.5 times:
    // 150 columns are used, and 150 / 1.5 = 100 are left.
    EXPECT_EQ(m_engine.ApplyPixelAspect(4), (Vec2i{100, 0}));
    EXPECT_EQ(m_engine.GetOutputRect(), (MViewRect{10, 20, 159, 319}));

    m_engine.Draw();
    // At an aspect of 2 the picture is square and fills the viewport with nothing left. The change
    // of rectangle does not make a pass due.
    EXPECT_EQ(m_engine.ApplyPixelAspect(2), Vec2i());
    EXPECT_EQ(m_engine.GetDirtyPasses(), DrawPass::None);
}

TEST_F(Engine, AZoomedImageFillsTheOutputAndDoesNotCreep)
{
    Open(RenderMode::Palette, {100, 80}, {400, 200});
    const Vec2f spacing{0.7f, 1};
    for (int left = 0; left < 100; ++left) {
        m_scene.SetWindow({{(left + 0.5f) * spacing.x, -5}, {(left + 19.5f) * spacing.x, 14}});
        // The output is twice as wide as high, so 20 rows need 40 columns: the 20 of the window
        // and 10 more on each side. A window at column 30 gives 20 to 59; near the ends the range
        // stops at 0 or at 60 to 99.
        const int first = std::clamp(left - 10, 0, 60);
        // Fitting again with an unchanged window must give the same rectangle, or rounding would
        // move the picture a little at each draw.
        for (int repeat = 0; repeat < 3; ++repeat) {
            m_engine.FitBufferToWindow(m_scene, {100, 80}, spacing, 1);
            ASSERT_EQ(m_engine.GetBufferRect(), (MViewRect{first, 0, first + 39, 19})) << left;
        }
    }
    EXPECT_EQ(m_engine.GetOutputRect(), MViewRect::OfSize(400, 200));
}

TEST_F(Engine, ANewRenderModeRebuildsTheBufferAndMatchesTheColoursAgain)
{
    EXPECT_FALSE(IVEngine().Resize(4, 4)) << "a palette buffer needs a palette";

    Open(RenderMode::Palette, {7, 5}, {7, 5});
    IVParBaseLine line({.colour = {90, 100, 110}});
    m_engine.SetParameter(line);
    m_engine.GetParameter(line);
    // The colour is replaced by the nearest entry of the grey ramp, 100, and comes back as an
    // index.
    EXPECT_EQ(line.line.colour, IVColor(100, 0, 0, IVColor::kPaletteIndex));

    IVParEngine parameters = m_engine.GetParameters();
    EXPECT_FALSE(m_engine.SetParameter(parameters));
    parameters.renderMode = RenderMode::TrueColour;
    EXPECT_TRUE(m_engine.SetParameters(parameters));
    m_engine.GetParameter(line);
    // The index is looked up in the palette, so the line is now grey 100 and not the (90, 100,
    // 110) first asked for.
    EXPECT_EQ(line.line.colour, IVColor(100, 100, 100));
    EXPECT_EQ(m_engine.GetBuffer().GetPixels().size(), 7U * 5 * 4);

    parameters.renderMode = RenderMode::NoBuffer;
    // The answer is false, yet the mode takes effect: the draw below runs neither the image nor
    // the buffer pass.
    EXPECT_FALSE(m_engine.SetParameters(parameters));
    EXPECT_EQ(DrawAndTakeLog(), "raster overlay ");
}

} // namespace
