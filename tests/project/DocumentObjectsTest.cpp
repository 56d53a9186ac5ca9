/*
 * Checks what becomes of a document's objects: that models lie on the masks they were made from,
 * that meshes are kept and written as needed, and that names, files and deletions come through
 * saving. A typical test opens a scan, adds objects by notice or by AddNewObject, saves and
 * reopens, then looks the objects up again, because pointers into the old document have ended with
 * it. Meshes come back unloaded and must be requested with Load. New objects are numbered by what
 * the project holds, not by how many were made. Some tests build broken or older files byte by
 * byte to see how reading copes.
 */
#include "core/io/MMemoryStream.h"
#include "core/system/Directories.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVReslice.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "fitting/freeform/NurbsFits.h"
#include "framework/MFileChooser.h"
#include "layers/volume/M3ddFile.h"
#include "meshes/files/MMeshCoder.h"
#include "meshes/support/MeshShapes.h"
#include "project/DocumentFixture.h"
#include "project/files/MProjectSave.h"
#include "scene/image/IVImageProfile.h"
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/IVLabel.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/meshes/IVSTLLink.h"
#include "scene/objects/meshes/IVSrf.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

#include <cstring>
#include <set>

using namespace testing;
using namespace std::string_literals;

namespace {

struct FileChooser : MFileChooser {
    MPathArray ChooseToOpen(const MFileRequest&, bool) override { return paths; }
    std::optional<MChosenFile> ChooseToSave(const MFileRequest&) override { return {}; }

    MPathArray paths;
    // Puts this chooser into the service's slot, so that a command asking for files gets the paths
    // above. Being declared after them, the slot is released first.
    MServiceSlot<MFileChooser> slot{this};
};

class DocumentObjects : public DocumentFixture {
protected:
    // One kind of notice serves both directions: true brings the mesh in, false drops it. Whether
    // that worked shows in IsMeshLoaded and not in a result, so callers have to look there.
    void Load(IVObject& model, bool load = true) const
    {
        MUpdateSTLBased notice(this, m_document.get(), MUpdateSTLBased::Kind::LoadOrUnload,
                               model.MakeHandle());
        notice.load = load;
        notice.Send();
    }

    /// From an object's millimetres into the coordinates in which the slices are drawn.
    [[nodiscard]] Vec3f ToVoxel(const IVObject& object, Vec3f point) const
    {
        return object.GetRelativeMatrix(m_document->GetImageAxis()).Apply(point);
    }

    // Checks the volume first, then the position twice: against the scan's formula and against the
    // mask's voxels. ASSERT_ leaves only this function, so a failure here does not end the calling
    // test.
    void ExpectModelOnBall(const BallScan& scan) const
    {
        auto* model = Find<IVSrf>();
        ASSERT_TRUE(model);
        Load(*model);
        ASSERT_TRUE(model->IsMeshLoaded());
        // A ball of radius 3 has 4.19 * 27 = 113 cubic millimetres. The margin of 15 leaves room
        // for a surface made of flat, smoothed triangles.
        EXPECT_NEAR(EnclosedVolume(model->GetMesh()), 4.19 * 27, 15);

        const Box3f box = model->GetBox3D();
        const Vec3f centre = ToVoxel(*model, (box.min + box.max) / 2.0F);
        const Vec3d expected = scan.ToVoxel(BallScan::kCentre);
        EXPECT_NEAR(centre.x, expected.x, 0.06);
        // Tilted slices move by whole rows, and the model by the exact shear.
        EXPECT_NEAR(centre.y, expected.y, scan.gantryTilt == 0 ? 0.06 : 1);
        EXPECT_NEAR(centre.z, expected.z, 0.06);
        // The same holds against the mask itself, taken voxel by voxel.
        Vec3d sum;
        int64_t count = 0;
        const MMaskVolume& masks = Masks();
        for (int z = 0; z < masks.GetExtent().z; ++z) {
            for (int y = 0; y < masks.GetExtent().y; ++y) {
                for (int x = 0; x < masks.GetExtent().x; ++x) {
                    if ((masks.BitsAt({x, y, z}) & masks.GetMaskBit(0)) != 0) {
                        sum = sum + Vec3i{x, y, z}.As<double>();
                        ++count;
                    }
                }
            }
        }
        ASSERT_GT(count, 0);
        const Vec3d mask = sum / static_cast<double>(count);
        EXPECT_NEAR(centre.x, mask.x, 0.06);
        EXPECT_NEAR(centre.y, mask.y, scan.gantryTilt == 0 ? 0.06 : 1);
        EXPECT_NEAR(centre.z, mask.z, 0.06);
    }
};

TEST_F(DocumentObjects, AModelLiesOnItsMaskWhateverTheHandednessAndTheTilt)
{
    // The codes cover both handednesses and also lower case, which must work like upper case.
    // Tilts of both signs catch a shear that is applied the wrong way round.
    const std::pair<const char*, float> cases[] = {{"RAB", 0},  {"RAT", 0},   {"TLP", 0},
                                                   {"RAB", 10}, {"LAB", -10}, {"RAB", -10},
                                                   {"RAT", 10}, {"rab", 0},   {"lAt", 0}};
    for (const auto& [code, tilt] : cases) {
        SCOPED_TRACE(Sprintf("%s %g", code, tilt));
        BallScan scan;
        scan.orientation = code;
        scan.gantryTilt = tilt;
        scan.positions = TestScan::EvenPositions(24, 0.5F, -2);
        Open(scan);
        // A file of the user's that happens to bear the mask's name and lies beside the project
        // must come through untouched; the last line of the loop reads it back.
        WriteText(m_path.WithFileName(Masks().GetMask(0).name + ".stl"), "the user's");

        ASSERT_TRUE(m_document->MaskToSurface(kCurrentMask, QualityPreset::High));
        EXPECT_TRUE(m_document->GetProject().GetImageVolume()->IsLoaded());
        SaveAndReopen();
        // Reopening brings back the model's name but not its mesh, which ExpectModelOnBall then
        // requests.
        EXPECT_FALSE(Find<IVSrf>()->IsMeshLoaded());
        EXPECT_EQ(Find<IVSrf>()->GetName(), Masks().GetMask(0).name);
        ExpectModelOnBall(scan);
        EXPECT_EQ(ReadText(m_path.WithFileName(Masks().GetMask(0).name + ".stl")), "the user's");
    }
}

/// FNV-1a over the values, in the order given.
class Digest {
public:
    // Hashes the bytes of the value itself, so T must be trivially copyable and have no padding,
    // whose contents would be arbitrary. The digests also depend on the byte order of the machine.
    template <class T>
    void Add(const T& value)
    {
        std::array<uint8_t, sizeof(T)> bytes;
        std::memcpy(bytes.data(), &value, sizeof(T));
        AddBytes(bytes);
    }
    void AddBytes(std::span<const uint8_t> bytes)
    {
        // The xor comes before the multiplication, and the product wraps modulo 2^64. Each step
        // builds on the one before, which makes the digest depend on the order of the bytes.
        for (const uint8_t byte : bytes)
            m_hash = (m_hash ^ byte) * 0x100000001b3;
    }
    [[nodiscard]] uint64_t Get() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325;
};

/// Every vertex and triangle of a mesh, in order, with the normals.
uint64_t DigestGeometry(const MTriangleMesh& mesh)
{
    Digest digest;
    for (const CMeshVertex& vertex : mesh.GetVertices())
        digest.Add(vertex.GetPosition());
    for (const MMeshTriangle& triangle : mesh.GetTriangles()) {
        digest.Add(triangle.GetVertices());
        digest.Add(triangle.GetNormal());
    }
    // The triangles listed round each vertex count too, in their stored order, so that meshes with
    // equal triangles but different lists are told apart.
    for (VertexId vertex = 0; vertex < mesh.GetVertexCount(); ++vertex) {
        for (const TriangleId triangle : mesh.GetTrianglesAt(vertex))
            digest.Add(triangle);
    }
    return digest.Get();
}

// Fixed numbers stand for the whole result, so a change in triangulation, smoothing, vertex order
// or encoding shows here, even one that looks harmless. If the geometry digest still fits and that
// of the stream does not, the encoding has changed; if both differ, look at the making of the
// surface first.
TEST_F(DocumentObjects, AModelAndItsStoredFormAreWhatTheyHaveAlwaysBeen)
{
    // An egg with a tunnel through it, and a bar that reaches the first slice.
    TestScan scan{.columns = 160,
                  .rows = 120,
                  .pixelSize = 0.25F,
                  .positions = TestScan::EvenPositions(72, 0.25F, 1.5F)};
    scan.grey = TestScan::Solid([](Vec3d p) {
        // Each term is positive inside its shape and negative outside. max joins the egg and the
        // bar, and min cuts the tunnel out of both. At (15, 11, 8) the egg gives 5 * (1 - 2/9) =
        // 3.9, but the tunnel gives -1.5, so the point is empty.
        const Vec3d egg{(p.x - 17) / 9, (p.y - 11) / 6, (p.z - 8) / 5};
        // A box 4 wide and 3 deep about (30, 20) that has no lower end in z: at (30, 20, 3) it
        // gives min(2, 1.5, 3) = 1.5.
        const double bar = std::min({2 - std::abs(p.x - 30), 1.5 - std::abs(p.y - 20), 6 - p.z});
        const double tunnel = std::hypot(p.x - 15, p.z - 8) - 1.5;
        return std::min(std::max(5 * (1 - Length(egg)), bar), tunnel);
    });
    // Models are made with all their triangles, whatever the configuration says.
    MProfileFile configuration = OpenConfiguration();
    for (const char* preset : {"LowQuality", "MediumQuality", "HighQuality"})
        configuration.Set(preset, "UseReduction", "TRUE");
    ASSERT_TRUE(configuration.Save());
    Open(scan);
    struct Expected {
        QualityPreset quality;
        size_t triangles;
        uint64_t geometry;
        size_t size;
        uint64_t stream;
    };
    const Expected models[] = {
        {QualityPreset::Low, 7728, 0x327426e53b5726c7, 32551, 0xf6c676a28206e071},
        {QualityPreset::Medium, 12720, 0x32e16fe4d1feaa6d, 53130, 0x8fe2068aa47134fd},
        {QualityPreset::High, 32328, 0x5498fbf52f2f4d20, 134384, 0x6c6580ab579e6949},
    };
    for (const Expected& expected : models) {
        ASSERT_TRUE(m_document->MaskToSurface(0, expected.quality));
        MTriangleMesh& mesh = m_document->GetObjects().back().object.As<IVSrf>()->GetMesh();
        const uint64_t geometry = DigestGeometry(mesh);
        MMemoryStream stream;
        ASSERT_TRUE(EncodeMesh(mesh, stream));
        Digest bytes;
        bytes.AddBytes(stream.GetBuffer());
        EXPECT_EQ(mesh.GetTriangleCount(), expected.triangles);
        EXPECT_EQ(geometry, expected.geometry);
        EXPECT_EQ(stream.GetLength(), expected.size);
        EXPECT_EQ(bytes.Get(), expected.stream);
        // The file that the command wrote, whose walk went on while the model was smoothed, is the one that
        // writing the model again gives.
        IVSrf& model = *m_document->GetObjects().back().object.As<IVSrf>();
        ASSERT_TRUE(model.SaveToFile(TempPath("again.srs")));
        const std::string written =
            ReadText(m_path.WithFileName(m_document->GetProject().GetObjectEntries().back().fileName));
        EXPECT_GT(written.size(), expected.size);
        // Compared as a bool, because EXPECT_EQ would print both binary files on a failure.
        EXPECT_TRUE(written == ReadText(TempPath("again.srs")));
    }
}

TEST_F(DocumentObjects, TheDocumentsAxesRunFromRightBottomAndBack)
{
    Open(BallScan());
    // Pixels and slice steps are half a millimetre: column 10 becomes x = 5, slice 6 becomes y = 3
    // and row 4 becomes z = 2.
    const MTransform image = m_document->GetImageAxis().GetMatrix();
    // Columns run to the left, volume rows to the front, slices to the top.
    EXPECT_EQ(image.Apply({10, 4, 6}), (Vec3f{5, 3, 2}));
    // Object coordinates count y from the other side of the image, which is 32 rows of 0.5 = 16
    // millimetres high, hence 16 - 2 for the same point.
    EXPECT_EQ(m_document->GetObjectAxis().GetMatrix().Apply({5, 16 - 2, 3}), (Vec3f{5, 3, 2}));
    // Polyline coordinates are ten-thousandths of a millimetre, so 5e4 stands for 5. The
    // comparison leaves room for rounding in the scaling.
    EXPECT_LT(Length(m_document->GetPolylineAxis().GetMatrix().Apply({5e4, 2e4, 3e4}) - Vec3f{5, 3, 2}),
              1e-4);
}

TEST_F(DocumentObjects, EvenAnUnloadedModelStaysOnItsVoxelsWhenTheOrientationChanges)
{
    const BallScan scan;
    Open(scan);
    ASSERT_TRUE(m_document->MaskToSurface(0, QualityPreset::High));
    const auto point = MakeRef<IVPoint>();
    point->SetPosition({3, 4, 5});
    m_document->AddNewObject(*point);
    const Vec3f voxel = ToVoxel(*point, point->GetPosition());
    SaveAndReopen();

    // The notice follows the change, so that the document can refit its objects to it. The model's
    // mesh has not been loaded since the reopening, so its new placement has to hold for a mesh
    // that is still on disk.
    m_document->GetProject().GetScanGeometry()->orientation = "LAB";
    Notice(NoticeCode::OrientationChanged).Send();
    SaveAndReopen();
    ExpectModelOnBall(scan);
    EXPECT_LT(Length(ToVoxel(*Find<IVPoint>(), Find<IVPoint>()->GetPosition()) - voxel), 1e-4);
}

TEST_F(DocumentObjects, AnUnloadedModelIsWrittenAgainOnlyWhenItHasChanged)
{
    const BallScan scan;
    Open(scan);
    ASSERT_TRUE(m_document->MaskToSurface(0, QualityPreset::High));
    SaveAndReopen();
    // Renamed while its mesh is still on disk: the save has to write the new name and carry the
    // mesh over unharmed.
    Find<IVSrf>()->SetName("Jaw");
    SaveAndReopen();
    EXPECT_EQ(Find<IVSrf>()->GetName(), "Jaw");
    ExpectModelOnBall(scan);

    Load(*Find<IVSrf>(), false);
    const MPathName file = m_path.WithFileName(m_document->GetProject().GetObjectEntries().front().fileName);
    EXPECT_THAT(file.GetFileName(), MatchesRegex("ISRFST[0-9]+\\.srs"));
    // With the mesh unloaded and nothing changed, the save must leave the file alone. The damage
    // planted here proves it: had the save written the model again, the load afterwards would
    // succeed.
    WriteText(file, "damaged");
    EXPECT_TRUE(m_document->DoFileSave());
    Load(*Find<IVSrf>());
    EXPECT_FALSE(Find<IVSrf>()->IsMeshLoaded());
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr(".srs cannot be opened")));
}

TEST_F(DocumentObjects, AMeshThatCouldNotBeWrittenIsNotUnloaded)
{
    Open(BallScan());
    const auto mesh = MakeRef<IVSTLLink>();
    AddBox(mesh->GetMesh(), {}, {1000, 2000, 3000});
    {
        // Twenty bytes are too few for the mesh, so the copy in memory is the only one and the
        // request to unload must not drop it. Once the limit has ended with the block, the save
        // can write the mesh after all.
        const FileSizeLimit fullDisk(20);
        m_document->AddNewObject(*mesh);
        Load(*mesh, false);
    }
    SaveAndReopen();
    Load(*Find<IVSTLLink>());
    EXPECT_EQ(Find<IVSTLLink>()->GetMesh().GetTriangleCount(), 12U);
}

TEST_F(DocumentObjects, OnlyASaveDeletesTheFileOfADeletedObject)
{
    Open(BallScan());
    m_document->AddNewObject(*MakeRef<IVPoint>());
    SaveAndReopen();
    const MPathName file = m_path.WithFileName(m_document->GetProject().GetObjectEntries().front().fileName);

    MUpdateDeleteTreeItem(this, m_document.get(), Find<IVPoint>()->MakeHandle()).Send();
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_THAT(m_document->GetCadDocument().GetList(PickKind::Point), IsEmpty());
    // Closing without a save discards the deletion, so the point comes back and can be deleted
    // again, this time by the other notice.
    Reopen();

    ASSERT_TRUE(Find<IVPoint>());
    Notice(NoticeCode::ObjectDeleted).SetParamObject(0, Find<IVPoint>()).Send();
    EXPECT_TRUE(file.Exists());
    SaveAndReopen();
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(Find<IVPoint>());
}

TEST_F(DocumentObjects, ABackupLeavesTheFileOfADeletedObjectToTheNextSave)
{
    Open(BallScan());
    m_document->AddNewObject(*MakeRef<IVPoint>());
    SaveAndReopen();
    const MPathName file = m_path.WithFileName(m_document->GetProject().GetObjectEntries().front().fileName);

    Notice(NoticeCode::ObjectDeleted).SetParamObject(0, Find<IVPoint>()).Send();
    ASSERT_TRUE(MProjectSave(m_document->GetProject()).SaveBackup("copy"));
    // The backup lists no objects, but the project as last saved still refers to this file, so a
    // backup must not delete it.
    EXPECT_TRUE(file.Exists());
    MProject copy;
    ASSERT_TRUE(copy.Read(m_path.WithFileName("copy.vpj")));
    EXPECT_THAT(copy.GetObjectEntries(), IsEmpty());

    // The project as it was saved still has its point.
    Reopen();
    ASSERT_TRUE(Find<IVPoint>());
    Notice(NoticeCode::ObjectDeleted).SetParamObject(0, Find<IVPoint>()).Send();
    // The backup in between must not make the document forget that the file is still to be
    // deleted.
    ASSERT_TRUE(MProjectSave(m_document->GetProject()).SaveBackup("copy"));
    SaveAndReopen();
    EXPECT_FALSE(file.Exists());
}

TEST_F(DocumentObjects, ANewObjectKeepsItsPlaceAndIsListedOnce)
{
    Open(BallScan());
    const auto point = MakeRef<IVPoint>();
    // The position is given in voxels of the image axis. Taking the point in converts it to
    // millimetres on the object axis: column 10 gives 5, row 4 gives 16 - 2 = 14 and slice 6 gives
    // 3.
    point->SetAxis(m_document->GetImageAxis());
    point->SetPosition({10, 4, 6});
    // The same notice sent twice must not list the object twice. A freshly opened project already
    // has one object, hence the size of 2 and the index 1.
    for (int time = 0; time < 2; ++time)
        Notice(NoticeCode::ObjectAdded)
            .SetParamObject(0, point.Get())
            .SetParamData(2, std::string("own.miv"))
            .Send();

    EXPECT_LT(Length(point->GetPosition() - Vec3f{5, 14, 3}), 1e-5);
    EXPECT_THAT(m_document->GetObjects(), SizeIs(2));
    EXPECT_EQ(m_document->GetProject().FindObjectEntryByName("own.miv"), 1);
}

namespace {

/// An object of the class, as a command makes it.
MRefHandle<IVDependency> Make(const char* className)
{
    MDynHandle made;
    made.CreateByName(className);
    return MRefHandle<IVDependency>(made->DynCast<IVDependency>());
}

/// A manual cross-section: a set that goes by the name of its one member.
MRefHandle<IVResliceSetReformat> MakeFreeCrossSection()
{
    const auto reslice = MakeRef<IVReslice>();
    reslice->SetKind(ResliceKind::Free);
    const auto set = MakeRef<IVResliceSetReformat>();
    set->AddMember(reslice);
    // The set copies the name once, so whoever renames the member later has to rename the set as
    // well.
    set->SetName(reslice->GetName());
    return set;
}

/// An object of the class with a shape that can be stored: a free-form curve or surface has none of its own.
MRefHandle<IVDependency> MakeStorable(const char* className)
{
    if (std::string_view(className) == "IVResliceSetReformat")
        return MakeFreeCrossSection();
    const MRefHandle<IVDependency> object = Make(className);
    std::vector<Vec3d> points;
    // Four rows of six points on a wavy sheet: i = 8 is column 2 of row 1 and gives (7, 4, 4.99).
    for (int i = 0; i < 24; ++i)
        points.push_back({2.0 * (i % 6) + 3, 3.0 * (i / 6) + 1, std::sin(i) + 4});
    if (auto* curve = object->DynCast<IVNurbsCurve>()) {
        NurbsCurveData data{.order = 3, .n_ctrl = 7};
        EXPECT_TRUE(FitCurveFromPoints(points, data));
        curve->SetCurve(std::move(data));
    }
    if (auto* surface = object->DynCast<IVNurbsSurface>()) {
        NurbsSurfaceData data{
            .close_status_u = CloseStatus::Open, .n_ctrl_u = 3, .order_v = 3, .n_ctrl_v = 5};
        // The round brackets matter: std::vector(4, 6) is four sections of six points, matching
        // the 24 above, while braces would give the two numbers 4 and 6.
        EXPECT_TRUE(FitSurfaceFromSections(std::vector(4, 6), points, data));
        surface->SetSurface(std::move(data));
    }
    return object;
}

/// The project's objects of exactly that class, in the project's order.
std::vector<IVDependency*> OfClass(const CPeloryNTDoc& document, std::string_view className)
{
    // The name of the object's own class is compared, so derived classes are left out. The
    // pointers belong to the document and must not be used after it is reopened.
    std::vector<IVDependency*> found;
    for (const MDocumentObject& entry : document.GetObjects()) {
        if (entry.object->GetDynClass().GetName() == className)
            found.push_back(entry.object.As<IVDependency>());
    }
    return found;
}

std::vector<std::string> NamesOf(const std::vector<IVDependency*>& objects)
{
    std::vector<std::string> names;
    for (const IVDependency* object : objects)
        names.push_back(object->GetName());
    return names;
}

/// Every kind of object whose name the user can change, in a browser page or in its dialog.
constexpr const char* kRenamableClasses[] = {
    "IVPoint",          "IVLine",
    "IVCircle",         "IVPlane",
    "IVSphere",         "IVCone",
    "IVCylinder",       "IVNurbsCurve",
    "IVNurbsSurface",   "IVCylImplant",
    "IVNerve",          "IVTube",
    "IVDentalPolyline", "IVResliceSetReformat",
};

/// "Point 12" gives "Point ".
std::string Stem(const std::string& name)
{
    // A name of digits alone, as implants have, gives an empty stem: find_last_not_of returns
    // npos, and npos + 1 wraps to 0.
    return name.substr(0, name.find_last_not_of("0123456789") + 1);
}

} // namespace

// The counters start again with every run, while the names that a project holds stay: the next number may be
// the name of an object that was read, or that the user has renamed.
TEST_F(DocumentObjects, ANewObjectNeverTakesANameThatAnObjectOfItsKindInTheProjectHas)
{
    Open(BallScan());
    const auto add = [&](IVObject& object) {
        Notice(NoticeCode::ObjectAdded).SetParamObject(0, &object).Send();
    };
    std::set<std::string> names;
    for (const char* const className : {"IVCylImplant", "IVNerve", "IVTube", "IVDentalPolyline", "IVPoint",
                                        "IVSphere", "IVCone", "IVNurbsCurve"}) {
        const MRefHandle<IVDependency> held = Make(className);
        const MRefHandle<IVDependency> next = Make(className);
        // Giving this name to held and adding held first makes next arrive with a name that is
        // already taken. The one that came first keeps it, and next must get another with the same
        // stem.
        const std::string taken = next->GetName();
        held->SetName(taken);
        add(*held);
        add(*next);
        EXPECT_EQ(held->GetName(), taken) << className;
        EXPECT_NE(next->GetName(), taken) << className;
        EXPECT_EQ(Stem(next->GetName()), Stem(taken)) << className;
        names.insert({taken, next->GetName()});
    }
    EXPECT_THAT(names, SizeIs(16));

    const MRefHandle<IVResliceSetReformat> drawn = MakeFreeCrossSection();
    const MRefHandle<IVResliceSetReformat> again = MakeFreeCrossSection();
    IVReslice& first = *drawn->GetReslices().front();
    IVReslice& second = *again->GetReslices().front();
    first.SetName(second.GetName());
    drawn->SetName(second.GetName());
    add(*drawn);
    add(*again);
    EXPECT_NE(second.GetName(), first.GetName());
    EXPECT_EQ(again->GetName(), second.GetName());
    EXPECT_EQ(drawn->GetName(), first.GetName());

    // Only names that the counters give: a mark of a fixture, a sphere too, bears one of its own.
    const MRefHandle<IVDependency> mark = Make("IVSphere");
    const MRefHandle<IVDependency> sameMark = Make("IVSphere");
    mark->SetName("Marker 1 - 2");
    sameMark->SetName("Marker 1 - 2");
    add(*mark);
    add(*sameMark);
    EXPECT_EQ(sameMark->GetName(), "Marker 1 - 2");
}

// A name that the user gives is data, whatever the kind of the object.
TEST_F(DocumentObjects, EveryKindOfObjectKeepsItsNameThroughSavesAndReopens)
{
    Open(BallScan());
    const auto nameOf = [](const char* className) { return "Kieferkamm \xC3\xA4 "s + className; };
    for (const char* const className : kRenamableClasses) {
        const MRefHandle<IVDependency> object = MakeStorable(className);
        Notice(NoticeCode::ObjectAdded).SetParamObject(0, object.Get()).Send();
        // Renamed after the adding, since taking an object in may give it another number.
        object->SetName(nameOf(className));
    }
    // The second round saves what the first one read, which catches a name that is read but not
    // written back.
    for (int time = 0; time < 2; ++time) {
        SaveAndReopen();
        for (const char* const className : kRenamableClasses)
            EXPECT_THAT(NamesOf(OfClass(*m_document, className)), ElementsAre(nameOf(className)))
                << className;
    }
}

// Surfaces were written without their names before: such a surface takes the next number of its kind in its
// project, the same at every opening.
TEST_F(DocumentObjects, ASurfaceOfAnOlderFileTakesTheNextNumberOfItsKindInItsProject)
{
    Open(BallScan());
    for (int surface = 0; surface < 2; ++surface) {
        const MRefHandle<IVDependency> object = MakeStorable("IVNurbsSurface");
        Notice(NoticeCode::ObjectAdded).SetParamObject(0, object.Get()).Send();
        object->SetName(surface == 0 ? "Nurbs Surface 4" : "Kieferkamm");
    }
    ASSERT_TRUE(m_document->DoFileSave());

    // What was written then: the class chunk without the chunk of the name behind its fields.
    const IVDependency* older = OfClass(*m_document, "IVNurbsSurface").at(1);
    const MProjectObjectArray& entries = m_document->GetProject().GetObjectEntries();
    const auto entry = std::ranges::find_if(
        entries, [&](const MProjectObjectEntry& held) { return held.object.Get() == older; });
    ASSERT_NE(entry, entries.end());
    const MPathName path = m_path.WithFileName(entry->fileName);
    std::string bytes = ReadText(path);
    // Searched from the end, because the chunk of the name comes last and the same letters could
    // occur earlier.
    const size_t name = bytes.rfind("NAME");
    ASSERT_NE(name, std::string::npos);
    const size_t cut = bytes.size() - name;
    const size_t surface = bytes.find("FFSURF");
    uint32_t length = 0;
    // The class chunk keeps its length in four bytes, 8 bytes behind the start of its tag, and
    // that length includes the chunk of the name. Cutting 30 bytes off a chunk of 200 must leave
    // 170 in this field, or a reader would expect data past the end of the file.
    std::memcpy(&length, bytes.data() + surface + 8, sizeof length);
    length -= static_cast<uint32_t>(cut);
    std::memcpy(bytes.data() + surface + 8, &length, sizeof length);
    bytes.resize(name);
    WriteText(path, bytes);

    // The surface without a name follows Nurbs Surface 4 and so becomes 5. Nothing is saved
    // between the rounds, so both read the same nameless file.
    for (int time = 0; time < 2; ++time) {
        Reopen();
        EXPECT_THAT(NamesOf(OfClass(*m_document, "IVNurbsSurface")),
                    ElementsAre("Nurbs Surface 4", "Nurbs Surface 5"));
    }
}

// Every object that the program has made or read in this run has advanced the counter of its kind; what
// numbers a new object is the project: the number after the highest that an object of its kind bears there.
// Names of other forms count for nothing, whether typed or stored.
TEST_F(DocumentObjects, ANewObjectTakesTheNumberAfterTheHighestThatItsKindBearsInTheProject)
{
    const struct {
        const char* className;
        std::string stem;
    } kinds[] = {
        {"IVCylImplant", ""},
        {"IVNerve", "N"},
        {"IVTube", "Tube"},
        {"IVDentalPolyline", "PC"},
        {"IVPoint", "Point "},
        {"IVLine", "Line "},
        {"IVCircle", "Circle "},
        {"IVPlane", "Plane "},
        {"IVSphere", "Sphere "},
        {"IVCone", "Cone "},
        {"IVCylinder", "Cylinder "},
        {"IVNurbsCurve", "Nurbs Curve "},
        {"IVNurbsSurface", "Nurbs Surface "},
        {"IVResliceSetReformat", "F"},
    };
    const auto add = [&](IVDependency& object) {
        Notice(NoticeCode::ObjectAdded).SetParamObject(0, &object).Send();
    };
    // A cross-section goes by the name of its one member.
    const auto rename = [](IVDependency& object, const std::string& name) {
        object.SetName(name);
        if (auto* set = object.DynCast<IVResliceSet>())
            set->GetReslices().front()->SetName(name);
    };
    const auto addNew = [&](const char* className) {
        const MRefHandle<IVDependency> object = MakeStorable(className);
        add(*object);
        return object->GetName();
    };

    Open(BallScan());
    for (const auto& [className, stem] : kinds) {
        // The highest number is 4, because 9b and Pilot are not a stem followed by digits alone.
        // The next is therefore 5, and the gap at 2 stays open.
        for (const std::string& name : {stem + "1", stem + "3", stem + "4", stem + "9b", "Pilot"s}) {
            const MRefHandle<IVDependency> object = MakeStorable(className);
            rename(*object, name);
            add(*object);
        }
    }
    // Each reading makes all the objects anew and drives the counters of the run further beyond
    // the numbers in the project, which must not show in the names below.
    for (int time = 0; time < 3; ++time)
        SaveAndReopen();

    for (const auto& [className, stem] : kinds) {
        EXPECT_EQ(addNew(className), stem + "5") << className;
        // A copy, such as a mirrored implant, bears its original's name until the project takes it in.
        if (std::string_view(className) != "IVResliceSetReformat") {
            const std::vector<IVDependency*> held = OfClass(*m_document, className);
            const MRefHandle<IVDependency> copy = Clone(*held.at(1));
            ASSERT_EQ(copy->GetName(), stem + "3");
            add(*copy);
            EXPECT_EQ(copy->GetName(), stem + "6") << className;
        } else {
            EXPECT_EQ(addNew(className), stem + "6");
        }
    }
    SaveAndReopen();
    for (const auto& [className, stem] : kinds) {
        EXPECT_EQ(addNew(className), stem + "7") << className;
        EXPECT_THAT(NamesOf(OfClass(*m_document, className)),
                    ElementsAre(stem + "1", stem + "3", stem + "4", stem + "9b", "Pilot", stem + "5",
                                stem + "6", stem + "7"))
            << className;
    }
    // The parts that an implant carries are numbered along with it.
    const std::vector<IVDependency*> implants = OfClass(*m_document, "IVCylImplant");
    // This implant is named 7 but is the eighth in the project, and its parts bear 8: the number
    // of a part need not be that of its implant.
    EXPECT_EQ(implants.back()->DynCast<IVCylImplant>()->GetAbutment().GetName(), "A8");
    EXPECT_EQ(implants.back()->DynCast<IVCylImplant>()->GetRestorativeSpace().GetName(), "R8");

    // Another project of the same run numbers by its own objects.
    Open(BallScan());
    for (const auto& [className, stem] : kinds)
        EXPECT_EQ(addNew(className), stem + "1") << className;
    const IVCylImplant& first = *OfClass(*m_document, "IVCylImplant").front()->DynCast<IVCylImplant>();
    EXPECT_EQ(first.GetAbutment().GetName(), "A1");
    EXPECT_EQ(first.GetRestorativeSpace().GetName(), "R1");
}

TEST_F(DocumentObjects, LoadingStlFilesSaysWhyAFileIsNotLoadedOrOnlyInPart)
{
    Open(BallScan());
    IVSTLLink box;
    AddBox(box.GetMesh(), {}, {1000, 2000, 3000});
    ASSERT_TRUE(box.SaveSTL(TempPath("whole.stl")));
    Bytes bytes = ReadBytes(TempPath("whole.stl"));
    // A binary STL file has a header of 80 bytes, a facet count of 4 bytes and 50 bytes for each
    // facet: 684 for the 12 of a box. The cut file below still announces 12 but holds two, and
    // header.stl ends just before the count.
    ASSERT_EQ(bytes.size(), 84u + 12 * 50);
    WriteBytes(TempPath("cut.stl"), ByteSpan(bytes).first(84 + 2 * 50));
    WriteText(TempPath("ascii.stl"), "solid box\n facet normal 0 0 1\n  outer loop\n");
    WriteBytes(TempPath("empty.stl"), {});
    WriteBytes(TempPath("header.stl"), ByteSpan(bytes).first(80));
    Bytes flat = bytes;
    // Within a facet the normal takes bytes 0 to 11, and the corners start at 12, 24 and 36.
    // Copying the first corner onto the second leaves each facet without area.
    for (size_t facet = 0; facet < 12; ++facet)
        std::memcpy(flat.data() + 84 + 50 * facet + 24, flat.data() + 84 + 50 * facet + 12, 12);
    WriteBytes(TempPath("flat.stl"), flat);
    // Sets all the bits of the first x coordinate in the second facet, which makes it a NaN. The
    // bytes for flat.stl were copied before this, so that file keeps real numbers.
    std::memset(bytes.data() + 84 + 50 + 12, 0xFF, 4);
    WriteBytes(TempPath("nan.stl"), bytes);

    FileChooser chooser;
    for (const char* name : {"whole", "ascii", "cut", "empty", "header", "nan", "flat"})
        chooser.paths.Add(TempPath(std::string(name) + ".stl"));
    m_document->HandleCommand(Command::LoadStlFile);
    EXPECT_THAT(TakeMessages(),
                ElementsAre(AllOf(HasSubstr("'" + TempPath("ascii.stl") + "'"), HasSubstr("ASCII STL")),
                            AllOf(HasSubstr(TempPath("cut.stl")), HasSubstr("2 of the 12 facets"),
                                  HasSubstr("incomplete")),
                            AllOf(HasSubstr(TempPath("empty.stl")), HasSubstr("is empty")),
                            AllOf(HasSubstr(TempPath("header.stl")), HasSubstr("too short")),
                            AllOf(HasSubstr(TempPath("nan.stl")), HasSubstr("not a number")),
                            AllOf(HasSubstr(TempPath("flat.stl")), HasSubstr("None of the 12 facets"))));

    SaveAndReopen();
    std::vector<std::pair<std::string, size_t>> models;
    for (const MDocumentObject& entry : m_document->GetObjects()) {
        if (auto* link = entry.object.As<IVSTLLink>()) {
            Load(*link);
            models.emplace_back(link->GetName(), link->GetMesh().GetTriangleCount());
        }
    }
    EXPECT_THAT(models, ElementsAre(Pair(TempPath("whole.stl"), 12u),
                                    Pair(TempPath("cut.stl") + " (incomplete)", 2u)));
}

TEST_F(DocumentObjects, LabelsTakeTheirMasksColourAndSixteenOfThemAreExported)
{
    Open(BallScan());
    // One label more than the export has room for: slots 0 to 15 are filled, and the export still
    // succeeds.
    for (int count = 0; count < 17; ++count) {
        const auto label = MakeRef<IVLabel>();
        label->SetValues({.text = "L"});
        m_document->AddNewObject(*label);
    }
    SaveAndReopen();
    const MDocumentObject& first = m_document->GetObjects().front();
    EXPECT_FALSE(Find<IVLabel>()->GetMesh().IsEmpty());
    EXPECT_EQ(first.par.As<IVParSTLData>()->faces.frontBright.GetBGRValue(),
              Masks().GetMask(0).color.GetBGRValue());

    ASSERT_TRUE(m_document->Export3dd(0, TempPath("mask.3dd"), true));
    M3ddFile file;
    ASSERT_TRUE(file.Open(TempPath("mask.3dd")));
    EXPECT_EQ(file.GetLabels().GetSlot(15).text, "L");
}

TEST_F(DocumentObjects, PolylinesAreMadeOnRequestUpdatedAndSaved)
{
    Open(BallScan());
    const auto countPoints = [&] {
        return m_document->GetCadDocument().GetPolylineDatabase()->GetActiveSetPoints().points.size();
    };
    // A refusal must leave the document unmodified, and the next call asks again.
    Sandbox::Current().answers = {Answer::No, Answer::Yes};
    m_document->EnsurePolylines(0, 8);
    EXPECT_FALSE(m_document->IsModified());
    m_document->EnsurePolylines(0, 8);
    const auto wholeBall = countPoints();
    EXPECT_TRUE(m_document->IsModified());

    // The mask is now empty, but the call renews only part of the polylines: fewer points remain
    // than for the whole ball, yet more than half. Three calls give two messages, so this update
    // does not ask.
    Masks().ClearBits(1);
    m_document->EnsurePolylines(kCurrentMask, 8);
    EXPECT_THAT(TakeMessages(), SizeIs(2));
    SaveAndReopen();
    EXPECT_THAT(countPoints(), AllOf(Lt(wholeBall), Gt(wholeBall / 2)));
}

TEST_F(DocumentObjects, ProfilesAreNoEditsAndGoWithTheirWindow)
{
    Open(BallScan());
    m_document->AddNewObject(*MakeRef<IVImageProfile>());
    m_document->AddNewObject(*MakeRef<IVImageProfile>());
    // The one entry is the object that a freshly opened project already has; neither profile is
    // entered in the project.
    EXPECT_THAT(m_document->GetProject().GetObjectEntries(), SizeIs(1));

    Notice(NoticeCode::ProfileDialog).SetSubCode(ProfileDialogStep::Closed).Send();
    EXPECT_FALSE(Find<IVImageProfile>());
    EXPECT_THAT(m_log.notices, Contains(Pair(18, 0)).Times(2));
    EXPECT_FALSE(m_document->IsModified());
}

} // namespace
