/*
 * Checks implants from their geometry through their records and dialogs to text lists of
 * cylinders. Implants are built from a top point and a second point, changed, and then judged by
 * where the apex, abutment and restorative space end up; the attachments stack from the top, away
 * from the apex, so the tip of the space shows an error in any step before it. Record tests
 * compare exact bytes and read them back, while the dialog tests script the user's answers before
 * each edit.
 */
#include "dental/implants/ImplantLists.h"
#include "dental/support/Records.h"
#include "dental/support/ScriptedPlanningDialogs.h"
#include "dental/support/TestPlan.h"
#include "scene/support/SceneMatchers.h"
#include "support/Sandbox.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

namespace {

auto IsNear(Vec3f point)
{
    return IsAt(point.x, point.y, point.z);
}

/// Leaning every way, with an abutment that is angled and turned.
MRefHandle<IVCylImplant> MakeAwkwardImplant()
{
    // The second point gives only the direction here; the implant's length comes from its fixture.
    auto implant = MakeImplant({30, 12, 7}, {33, 10, -4}, 30);
    implant->GetAbutment().SetTurnAngle(70);
    implant->GetRestorativeSpace().SetSize(5, 12);
    // Set last, because a new turn angle on the implant also repositions the attachments, which
    // then take in the abutment's turn and the new size.
    implant->SetTurnAngle(25);
    return implant;
}

TEST(Implant, MeshRunsFromTheTopDiameterAtP1ToTheBottomDiameterAtTheApex)
{
    const Vec3f top{10, 20, 30};
    // Each axis has length 1, the last because 4 + 9 + 36 = 49 = 7 * 7, so the dot product below
    // is a true distance.
    for (const Vec3f axis : {Vec3f{0, 0, 1}, Vec3f{0, 0, -1}, Vec3f{0, 1, 0}, Vec3f{2, -3, -6} / 7}) {
        const auto implant = MakeImplant(top, top + axis * 2.0f);
        const MTriangleMesh& mesh = implant->GetMesh();
        ASSERT_GT(mesh.GetVertexCount(), 16u);
        for (const CMeshVertex& vertex : mesh.GetVertices()) {
            // Mesh positions are scaled by 10000 against the implant's own coordinates.
            const Vec3f offset = vertex.GetPosition().As<float>() / 10000 - top;
            const float along = Dot(offset, axis);
            const float radius = Length(offset - along * axis);
            // Vertices lie only on the two end faces, at 0 and 13, so any limit well between them
            // tells the ends apart. A radius near 0 is the centre of a face; otherwise it is half
            // of 4.2 or of 3.
            const bool atTop = along < 6;
            EXPECT_NEAR(along, atTop ? 0 : 13, 2e-3);
            EXPECT_NEAR(radius, radius < 0.1f ? 0 : atTop ? 2.1 : 1.5, 2e-3);
        }
        EXPECT_THAT(implant->GetAbutment().GetTip(), IsNear(top - 5.0f * axis));
        EXPECT_THAT(implant->GetRestorativeSpace().GetTip(), IsNear(top - 25.0f * axis));
    }
    const Box3f box = MakeImplant(top, {10, 20, 0})->GetBox3D();
    // The box takes in the attachments: z runs from the apex at 30 - 13 = 17 to the tip of the
    // space at 30 + 5 + 20 = 55.
    EXPECT_THAT(box.min, IsAt(7.9, 17.9, 17));
    EXPECT_THAT(box.max, IsAt(12.1, 22.1, 55));
}

TEST(Implant, TiltAnglesHoldAllRoundTheArch)
{
    // At the front of the arch the cross-section runs along y, and its normal along -x.
    const auto implant = MakeImplant({1, 2, 3}, {1, 3, 2});
    // Tilt is measured against the cross-section, so there are no angles until a turn angle is
    // set.
    EXPECT_FALSE(implant->ComputeAngles());
    implant->SetTurnAngle(0);
    EXPECT_EQ(implant->ComputeAngles(), (MTiltAngles{45, 0}));
    implant->SetOrientation(0, {0, 30});
    // A mesiodistal tilt of 30 moves the apex along the normal by 13 * sin 30 = 6.5 and down by 13
    // * cos 30 = 6.5 * sqrt(3).
    EXPECT_THAT(implant->GetP2(), IsAt(1 - 6.5, 2, 3 - 6.5 * std::sqrt(3)));
    implant->SetOrientation(90, {30, 0});
    EXPECT_THAT(implant->GetP2(), IsAt(1 + 6.5, 2, 3 - 6.5 * std::sqrt(3)));

    // Setting angles and computing them again must agree at every turn, including one that is
    // almost 0 and the half turn.
    for (const float turn : {0.0f, 0.001f, 40.0f, -135.0f, 180.0f}) {
        implant->SetTurnAngle(turn);
        implant->SetOrientation(turn, {-17, 23});
        EXPECT_NEAR(implant->ComputeAngles()->buccoLingual, -17, 1e-3) << turn;
        EXPECT_NEAR(implant->ComputeAngles()->mesioDistal, 23, 1e-3) << turn;
        EXPECT_THAT(implant->GetAbutment().GetTip(),
                    IsNear(implant->GetP1() - 5.0f * *implant->GetAxisDirection()));
    }
}

TEST(Implant, AngledAbutmentLeansToTheSideOfItsTurnAngle)
{
    const auto implant = MakeImplant({10, 20, 30}, {10, 20, 0}, 30);
    EXPECT_THAT(implant->GetAbutment().GetTip(), IsAt(10, 20, 35)) << "straight without a cross-section";
    implant->SetTurnAngle(0);
    // The abutment is 5 long and leans by 30 degrees: 5 * sin 30 = 2.5 sideways and 5 * cos 30 =
    // 4.3301 up.
    EXPECT_THAT(implant->GetAbutment().GetTip(), IsAt(10, 17.5, 34.3301));
    implant->GetAbutment().SetTurnAngle(90);
    // The abutment's turn was changed behind the implant's back, so the attachments are placed
    // anew before their tips are read.
    implant->UpdateAttachments();
    EXPECT_THAT(implant->GetAbutment().GetTip(), IsAt(7.5, 20, 34.3301));
    // The space continues the abutment's lean for 20 more: x = 7.5 - 10 and z = 34.3301 + 17.3205.
    EXPECT_THAT(implant->GetRestorativeSpace().GetTip(), IsAt(-2.5, 20, 51.6506));
}

TEST(Implant, MirrorImagesIncludeTheLeanOfTheAbutment)
{
    const auto implant = MakeAwkwardImplant();
    implant->SetToothPosition(46);
    const Vec3f tip = implant->GetRestorativeSpace().GetTip();
    IVCylImplant image;
    // The mirror plane is x = 25, so x becomes 50 - x and the turn angle changes sign. The tooth
    // position is not carried over, since the image lies at another tooth.
    image.MirrorFrom(*implant, 25);
    EXPECT_THAT(image.GetP1(), IsAt(20, 12, 7));
    EXPECT_EQ(image.GetTurnAngle(), -25);
    EXPECT_EQ(image.GetToothPosition(), 0);
    EXPECT_THAT(image.GetRestorativeSpace().GetTip(), IsAt(50 - tip.x, tip.y, tip.z));

    MTransform turnOver;
    turnOver.SetScaleAbout({1, -1, 1}, {0, 50, 0});
    implant->ApplyTransform(turnOver);
    // Flipping y reverses the direction of the cross-section along y, which turns an angle of 25
    // into 180 - 25.
    EXPECT_NEAR(*implant->GetTurnAngle(), 155, 1e-3);
    EXPECT_THAT(implant->GetRestorativeSpace().GetTip(), IsAt(tip.x, 100 - tip.y, tip.z));
}

TEST(Implant, SortsAlongTheArchByToothPosition)
{
    IVCylImplant implant;
    // Quadrants 1 and 4 count down to the midline (17 gives 8 - 7 = 1), 2 and 3 count up from it
    // (37 gives 7 + 7 = 14). Numbers outside teeth 1 to 7 of these quadrants give 0.
    const std::pair<int, float> kCases[] = {{17, 1}, {47, 1}, {41, 7}, {21, 8}, {37, 14},
                                            {18, 0}, {20, 0}, {51, 0}, {-11, 0}};
    for (const auto& [tooth, position] : kCases) {
        implant.SetToothPosition(tooth);
        EXPECT_EQ(implant.GetSortKey(IVCylImplant::SortKey::ArchPosition), position) << tooth;
    }
}

TEST(ImplantRecord, EndsWithItsFieldsUnlessTheProsthesisDiffersFromTheDefault)
{
    const auto implant = MakeImplant({1, 2, 3}, {4, 5, 6});
    implant->SetName("7");
    implant->SetToothPosition(36);
    const std::string acme = TextBytes("Acme");
    EXPECT_THAT(WriteRecord(*implant),
                EndsWith(ChunkBytes(
                    "DATA", 1, 6,
                    FloatBytes({1, 2, 3, 4, 5, 6, 200}) + '\0' + LittleEndian(36) + TextBytes("7") + acme
                        + TextBytes("Taper") + FloatBytes({4.2f, 3, 13}) + acme + TextBytes("Post")
                        + FloatBytes({4, 5, 0}) + acme + TextBytes("Cap") + FloatBytes({3, 2}))));

    const auto awkward = MakeAwkwardImplant();
    awkward->SetActive(false);
    const std::string record = WriteRecord(*awkward);
    // The extra chunk holds the abutment's turn and the size of the space, and follows the main
    // data.
    EXPECT_THAT(record, EndsWith(ChunkBytes("PROSTH", 1, 0, FloatBytes({70, 5, 12}))));
    const auto read = ReadRecord<IVCylImplant>(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetRestorativeSpace().GetTip(), awkward->GetRestorativeSpace().GetTip());
    EXPECT_EQ(read->GetBox3D(), awkward->GetBox3D());
    EXPECT_EQ(read->GetName(), awkward->GetName());
    EXPECT_EQ(read->GetColour(), implant->GetColour()) << "it is active again";
}

TEST(ImplantRecord, ReadsTheOldLayouts)
{
    const std::string start = FloatBytes({1, 2, 3, 1, 2, 9, 2, 11, 200});
    const auto system = [](int code) { return LittleEndian(code) + LittleEndian(99); };
    const std::string named =
        start + system(3) + TextBytes("Old") + '\1' + FloatBytes({15}) + LittleEndian(24);
    // The subversion tells the reader how many fields to expect; each later layout extends the
    // earlier one.
    const auto read = [](int subversion, const std::string& body) {
        const std::string id = ChunkBytes("MUID", 2, 0, LittleEndian(uint64_t{5}));
        return ReadRecord<IVCylImplant>(
            ChunkBytes("IVCYL", 2, 1, id + ChunkBytes("DATA", 1, subversion, body)));
    };

    EXPECT_EQ(read(0, start)->GetFixture().GetText(), "Branemark, Mk II, 4.00, 4.00, 11.00");
    EXPECT_EQ(read(1, start + system(4))->GetFixture().GetText(), "ITI, , 4.00, 4.00, 11.00");
    EXPECT_EQ(read(1, start + system(-1))->GetFixture().GetBrand(), "");
    EXPECT_EQ(read(3, named)->GetToothPosition(), 24);

    // The added values are the diameter and length of the space, then the abutment's diameter,
    // length and angle. The axis points up, so the tip lies at 3 - 2 - 10 = -9.
    const auto full = read(5, named + FloatBytes({6, 10, 4, 2, 0}));
    EXPECT_EQ(full->GetName(), "Old");
    EXPECT_EQ(full->GetFixture().GetBrand(), "Fialit-2");
    EXPECT_EQ(full->GetTurnAngle(), 15);
    EXPECT_EQ(full->GetRestorativeSpace().GetDiameter(), 6);
    EXPECT_THAT(full->GetRestorativeSpace().GetTip(), IsAt(1, 2, -9));

    // A body that ends before the fields of its subversion is refused, as is a coordinate that is
    // not a number.
    EXPECT_FALSE(read(5, named));
    EXPECT_FALSE(read(0, FloatBytes({1, 2, NAN, 1, 2, 9, 2, 11, 200})));
}

TEST(ImplantDialogs, PlacementKeepsTheDirectionThatItFoundAndCancelRestoresExactly)
{
    ScriptedPlanningDialogs dialogs;
    EXPECT_FALSE(MakeImplant({}, {0, 0, 1})->EditPlacement(nullptr, nullptr));
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("It is not possible to change the placement")));

    const auto implant = MakeAwkwardImplant();
    const std::string before = WriteRecord(*implant);
    // This preview swings the apex above the top before the dialog is cancelled. Comparing whole
    // records leaves no tolerance for a restored value that is only close.
    dialogs.previews = {{25, {120, 0}, 10}};
    EXPECT_FALSE(implant->EditPlacement(nullptr, nullptr));
    EXPECT_EQ(WriteRecord(*implant), before);

    dialogs.placement = {25, {0, 0}, 45};
    EXPECT_TRUE(implant->EditPlacement(nullptr, nullptr));
    EXPECT_THAT(implant->GetP2(), IsAt(30, 12, -6));
    EXPECT_EQ(implant->GetAbutment().GetTurnAngle(), 45);
}

TEST(ImplantDialogs, NewSizesMoveTheAttachments)
{
    ScriptedPlanningDialogs dialogs;
    const auto implant = MakeImplant({1, 2, 3}, {1, 2, 0});
    EXPECT_FALSE(implant->EditProperties());
    EXPECT_FALSE(implant->EditRestorativeSpace());
    dialogs.specs.emplace();
    dialogs.space = {-1, 8};
    EXPECT_TRUE(implant->EditProperties());
    EXPECT_TRUE(implant->EditRestorativeSpace());
    // The default specs have a fixture of length 10 and an abutment of 5.5: the apex lies at 3 -
    // 10 = -7, and the tip at 3 + 5.5 + 8 = 16.5. The negative diameter empties the mesh but still
    // lets the length count.
    EXPECT_THAT(implant->GetEndPoint(), IsAt(1, 2, -7));
    EXPECT_THAT(implant->GetRestorativeSpace().GetTip(), IsAt(1, 2, 16.5));
    EXPECT_TRUE(implant->GetRestorativeSpace().GetMesh().IsEmpty());
}

TEST(ImplantList, GivesTheApexFirstAndThenTheTopAndItsRadius)
{
    MMemoryStream stream;
    ASSERT_TRUE(IVCylImplant::WriteFfpisaHeader(stream)
                && MakeImplant({10, 20, 30}, {10, 20, 40})->WriteFfpisaLine(stream));
    const std::string text(stream.GetBuffer().begin(), stream.GetBuffer().end());
    EXPECT_EQ(
        text,
        "FFPISA 1.1\nFFCYLINDER  0 10.000000 20.000000 43.000000 10.000000 20.000000 30.000000 2.100000 0\n");

    // The line holds one radius and no brand, so both diameters come back as 4.2 and the texts are
    // the defaults.
    const auto implant = CreateImplant(ParseImplantList(text).records.at(0), IVAxis());
    EXPECT_EQ(implant->GetFixture().GetText(), "Branemark, Mk II, 4.20, 4.20, 13.00");
    EXPECT_THAT(implant->GetEndPoint(), IsAt(10, 20, 43));
    EXPECT_THAT(implant->GetRestorativeSpace().GetBase(), IsAt(10, 20, 27));
}

TEST(ImplantList, ReadsEachFormatUpToItsFirstBadLine)
{
    const std::string good = "FFCYLINDER 0 1 2 14 1 2 3 2 0\r\n";
    // The first number after the keyword counts the characters of a name: 4 takes "4 6a", 0 takes
    // nothing, and 999 runs past the line. Where the points give only a direction, as in the
    // second and third cases, the length of 11 is stated separately. A bad line ends the reading,
    // so the good line after it adds no record.
    const struct {
        std::string text;
        bool complete;
    } kCases[] = {
        {"ffpisa 1.1 from elsewhere\r\n\r\nFFCYLINDER 4 4 6a 1 2 14 1 2 3 2 0 more", true},
        {"FFPISA 1.0\nFFCYLINDER 0 1 2 5 1 2 3 2 0 len=11\n", true},
        {"# Cylinder : x\nCylinder 4.000000,11.000000, 1.0 2.0 3.0, 1.0 2.0 4.0, 0-0,0.000000\n", true},
        {"FFPISA 1.1\n" + good + "FFCYLINDER 0 1 2 14 1 2\n" + good, false},
        {"FFPISA 1.1\n" + good + "FFCYLINDER 0 1 2 nan 1 2 3 2 0\n", false},
        {"FFPISA 1.1\n" + good + "FFCYLINDER 0 1 2 3 1 2 3 2 0\n", false},
        {"FFPISA 1.1\n" + good + "FFCYLINDER 0 1 2 14 1 2 3 -2 0\n", false},
        {"FFPISA 1.1\n" + good + "FFCYLINDER 999 x 1 2 14 1 2 3 2 0\n", false},
    };
    for (const auto& [text, complete] : kCases) {
        SCOPED_TRACE(text);
        const MImplantList list = ParseImplantList(text);
        EXPECT_EQ(list.isComplete, complete);
        ASSERT_EQ(list.records.size(), 1u);
        EXPECT_THAT(list.records[0].p1, IsAt(1, 2, 3));
        EXPECT_EQ(list.records[0].diameter, 4);
        EXPECT_EQ(list.records[0].length, 11);
    }
    EXPECT_EQ(ParseImplantList("FFPISA 2.0\n" + good).format, ImplantListFormat::Unknown);
}

} // namespace
