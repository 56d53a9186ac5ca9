/*
 * Checks the panoramic curve and what is derived from it: cross-sections, panoramic images,
 * records and implants placed along it. Most tests use a bent curve of 50 mm, so that an arc
 * length, a segment and a section's name can be worked out by hand. Reformat and BuildPanoramas
 * create sets that depend on the curve, and edits go to the curve first and then to the set. The
 * reformat settings are shared, so a test changes them before it builds the sections that need
 * them.
 */
#include "dental/support/Records.h"
#include "dental/support/TestPlan.h"
#include "scene/support/SceneMatchers.h"
#include "support/Sandbox.h"

using testing::ElementsAre;
using testing::EndsWith;

namespace {

/// 30 mm along x, and then 20 mm along y.
const std::vector<Vec3f> kCorner{{10, 5, 2}, {40, 5, 2}, {40, 25, 2}};

std::vector<std::string> NamesIn(const IVResliceSet& set)
{
    std::vector<std::string> names;
    for (const IVReslice* reslice : set.GetReslices())
        names.push_back(reslice->GetName());
    return names;
}

/// The ends of all strips of all images.
std::vector<Vec3f> EndsIn(const IVResliceSetMultiPanoramic& set)
{
    // Gathers the strips in a fixed order, so two sets can be compared as plain lists, down to the
    // last bit of each float.
    std::vector<Vec3f> ends;
    for (int i = 0; i < set.GetMemberCount(); ++i) {
        for (const IVReslice* strip : set.GetPanoramic(i)->GetReslices())
            ends.insert(ends.end(), {strip->GetP1(), strip->GetP2()});
    }
    return ends;
}

MRefHandle<IVCylImplant> ImplantAt(float x, float y)
{
    // The implant stands upright at the given place, between heights 9 and 0.
    return MakeImplant({x, y, 9}, {x, y, 0});
}

TEST(PanoramicCurve, AutomaticArchesStartTheirCrossSectionsOnTheOutside)
{
    TestCurve curve(128);
    EXPECT_NEAR(curve->GetTotalLength(), 111.21, 0.005);
    const IVResliceSet& narrow = curve.Reformat();
    // Sections lie 2 mm apart from 0 on: 111.21 mm hold 55 whole steps, which makes 56 sections.
    ASSERT_EQ(narrow.GetMemberCount(), 56);
    for (const IVReslice* section : narrow.GetReslices()) {
        // A point within the arch tells outside from inside: the first end of a section must be
        // the one farther from it.
        const Vec3f inside{64, 90, 0};
        EXPECT_NEAR(Length(section->GetP2() - section->GetP1()), 35, 1e-3);
        EXPECT_GT(Length(section->GetP1() - inside), Length(section->GetP2() - inside));
    }

    MTransform turnOver;
    turnOver.SetScaleAbout({1, -1, 1});
    const Vec3f outer = narrow.GetReslice(20)->GetP1();
    // Mirroring reverses which side of the curve is left and right. The sections must still start
    // on the outside, so the first end is the mirror image of the old one.
    curve->ApplyTransform(turnOver);
    EXPECT_THAT(curve.Reformat().GetReslice(20)->GetP1(), IsAt(outer.x, -outer.y, 0));

    curve->SetWideParabola(128, 128, IVAxis());
    EXPECT_EQ(curve.Reformat().GetMemberCount(), 81);
    curve->SetWideParabola(160, 120, IVAxis());
    // For an image of 160 by 120 the arch starts at a sixth of both sizes, and its middle point
    // lies at half the width and two thirds of the height.
    EXPECT_THAT(curve->GetPoint(0), IsAt(26.6667, 20, 0));
    EXPECT_THAT(curve->GetPoint(4), IsAt(80, 80, 0));
}

TEST(PanoramicCurve, MeasuresInTheAxialPlaneAndNamesCrossSectionsByTheirSteps)
{
    // The last point lies straight above the one before, so it adds nothing to the length of 5.
    // Arc 5 is therefore the end of segment 1 and not a place in segment 2, and an arc just
    // outside 0 to 5 has no position.
    const TestCurve upright({{0, 0, 0}, {3, 4, 0}, {3, 4, 7}});
    EXPECT_EQ(upright->GetTotalLength(), 5);
    EXPECT_EQ(upright->ArcToSegment(5), (MCurvePosition{1, 1}));
    EXPECT_FALSE(upright->ArcToSegment(5.01f));
    EXPECT_FALSE(upright->ArcToSegment(-0.01f));
    // The search reaches about 632 mm.
    EXPECT_TRUE(upright->FindNearestSegment({600, 4}));
    // This point is 697 mm from the end of the curve at (3, 4), while the one before is 597 mm
    // away and within reach.
    EXPECT_FALSE(upright->FindNearestSegment({700, 4}));

    upright->SetNarrowParabola(160, 120, IVAxis());
    EXPECT_THAT(upright->GetPoints(), testing::SizeIs(9));
    EXPECT_THAT(upright->GetPoint(0), IsAt(40, 80, 0));
    // The points lie on a parabola with its top at (80, 40): halfway out in x it has dropped by a
    // quarter of 40, which gives 50.
    EXPECT_THAT(upright->GetPoint(2), IsAt(60, 50, 0));
    EXPECT_THAT(upright->GetPoint(4), IsAt(80, 40, 0));
    EXPECT_THAT(upright->GetPoint(8), IsAt(120, 80, 0));

    const TestCurve straight({{0, 0, 0}, {100, 0, 0}});
    ReformatSettings::Current().resliceDistance = 2;
    // The name is the arc length divided by the 2 mm step, rounded to one decimal: 24.96 gives
    // 12.48 and so "12.5". 25.92 gives 12.96 and so "13", without a ".0".
    const std::pair<float, const char*> kNames[] = {
        {0, "0"}, {24, "12"}, {25, "12.5"}, {24.96f, "12.5"}, {25.92f, "13"}};
    for (const auto& [arc, name] : kNames) {
        IVReslice reslice;
        straight->SetResliceGeometry(reslice, {arc, 0, 0}, straight->ArcToSegment(arc).value(),
                                     ResliceKind::InPoint);
        EXPECT_EQ(reslice.GetName(), name) << arc;
    }
}

TEST(PanoramicCurve, OneThatIsDerivedFromAnotherIgnoresTransforms)
{
    const TestCurve source(kCorner);
    const TestCurve derived(kCorner);
    // The supplier is what marks the curve as derived. The source has none and moves.
    derived->AddSupplier(source->MakeHandle());
    derived->ApplyTransform(MTransform::Translation({5, 0, 0}));
    EXPECT_EQ(derived->GetPoints(), kCorner);
    source->ApplyTransform(MTransform::Translation({5, 0, 0}));
    EXPECT_THAT(source->GetPoint(0), IsAt(15, 5, 2));
    derived->RemoveFromSuppliers();
}

TEST(PanoramicCurve, NormalTurnsEvenlyRoundACornerThatMayHoldAPointTwice)
{
    const float half = std::sqrt(0.5f);
    for (const int repeats : {0, 1}) {
        std::vector<Vec3f> points = kCorner;
        // The repeated point makes a segment without length, which has no heading of its own and
        // must not disturb the normal.
        points.insert(points.begin() + 1, repeats, kCorner[1]);
        const TestCurve curve(points);
        // The normal is fixed at the middle of a segment and turns evenly from there to the
        // corner. It has turned by 0 degrees at 15 mm and by 45 at the corner at 30 mm, so by 22.5
        // degrees at 22.5 mm.
        const std::pair<float, Vec2f> kNormals[] = {{0, {0, -1}},
                                                    {15, {0, -1}},
                                                    {22.5f, {0.38268f, -0.92388f}},
                                                    {30, {half, -half}},
                                                    {30.0001f, {half, -half}},
                                                    {50, {1, 0}}};
        for (const auto& [arc, normal] : kNormals)
            EXPECT_LT(Length(curve->NormalAt(curve->ArcToSegment(arc).value()) - normal), 1e-4) << arc;
        // The corner moves to where the two shifted lines meet: 2 mm out in x and in y, which is
        // more than 2 mm along the diagonal.
        EXPECT_THAT(curve->OffsetPoints(2)[1], IsAt(42, 3, 2));
    }
    // Here the headings of the two normals lie on either side of 180 degrees.
    const TestCurve backwards({{20, 1, 0}, {10, 0, 0}, {0, 1, 0}});
    // The segments head at -174.3 and 174.3 degrees. The plain mean of those, 0, would turn the
    // normal to (0, -1), the wrong side.
    EXPECT_LT(Length(backwards->NormalAt({1, 1}) - Vec2f{0, 1}), 1e-4);
}

TEST(PanoramicCurve, ParallelCurveKeepsItsDistanceWhereTheArchTurnsBack)
{
    // The corner moves by 4 divided by the cosine of half the turn, 4.005, so that the lines on
    // both sides keep their distance of 4.
    EXPECT_THAT(TestCurve({{21, 80, 0}, {20, 60, 0}, {21, 40, 0}})->OffsetPoints(4)[1], IsAt(15.995, 60, 0));
    // The curve nearly doubles back on itself here. The same division would throw the corner far
    // away, so the shift has to be limited.
    EXPECT_LT(Length(TestCurve({{0, 0, 0}, {9, 0, 0}, {0, 0.001f, 0}})->OffsetPoints(4)[1]), 50);
}

TEST(PanoramicCurve, ReformatReachesTheEndAndReplacesEveryReformatSet)
{
    TestCurve curve(kCorner);
    curve->SetName("PC");
    curve.BuildPanoramas();
    ReformatSettings::Current().resliceDistance = 12.5f;
    const auto atImplant = MakeRef<IVResliceSetReformat>();
    ASSERT_TRUE(atImplant->CreateAtImplant(*curve, *ImplantAt(15, 0)));
    // The implant's nearest point on the curve is at 5 mm, and 5 divided by the step of 12.5 is
    // 0.4.
    EXPECT_EQ(atImplant->GetName(), "Reformat in 0.4 on PC");
    EXPECT_THAT(atImplant->GetReslice(0)->GetCentre(), IsAt(15, 5, 0));

    const IVResliceSet& set = curve.Reformat();
    EXPECT_EQ(set.GetName(), "Reformat on PC");
    EXPECT_THAT(NamesIn(set), ElementsAre("0", "1", "2", "3", "4"));
    // The fifth section lies exactly on the end of the curve at 50 mm. It reaches 17.5 mm to
    // either side, half of its 35 mm.
    EXPECT_THAT(set.GetReslice(4)->GetP1(), IsAt(57.5, 25, 2));
    // The dependants left are the panoramic set and the new reformat set. The set at the implant
    // was replaced, and only the test's own handle keeps it alive.
    EXPECT_EQ(curve->GetDependants().GetCount(), 2);
    EXPECT_EQ(atImplant->GetRefCount(), 1);
}

TEST(PanoramicCurve, CrossSectionInAPointHasNeighboursAsFarAsTheCurveGoes)
{
    TestCurve curve(kCorner);
    const auto namesAt = [&](Vec3f point, int segment) {
        const auto set = MakeRef<IVResliceSetReformat>();
        set->CreateAtPoint(*curve, point, segment);
        EXPECT_TRUE(set->AddChildren());
        // A second call adds nothing, so neighbours cannot appear twice.
        EXPECT_FALSE(set->AddChildren());
        return NamesIn(*set);
    };
    // The point lies at 3 mm and so at step 1.5. A neighbour at -0.5 would lie before the start
    // and is left out, as is one at 26 in the next case, where the curve ends at step 25.
    EXPECT_THAT(namesAt({13, 6, 8}, 1), ElementsAre("0.5", "1.5", "2.5", "3.5"));
    EXPECT_THAT(namesAt({40, 23, 8}, 2), ElementsAre("22", "23", "24", "25"));
    // Three neighbours are spread as one before the section and two behind it.
    ReformatSettings::Current().resliceNumChildren = 3;
    EXPECT_THAT(namesAt({30, 5, 8}, 1), ElementsAre("9", "10", "11", "12"));
}

TEST(PanoramicSet, FollowsEditsOfTheCurveLikeAFreshBuild)
{
    TestCurve curve(kCorner);
    ReformatSettings::Current().panoramicNumChildren = 4;
    IVResliceSetMultiPanoramic& set = curve.BuildPanoramas();
    ASSERT_EQ(set.GetMemberCount(), 4);
    EXPECT_EQ(set.GetReslice(1)->GetP1(), kCorner[1]);
    // This image runs 4 mm inside the curve, so its corner has moved by 4 both in x and in y.
    EXPECT_THAT(set.GetPanoramic(0)->GetReslice(1)->GetP1(), IsAt(36, 9, 2));
    EXPECT_EQ(set.GetPanoramic(3)->GetCurve(), &*curve);

    std::vector<Vec3f> points = kCorner;
    points[0].y = 15;
    curve->SetPoints(points);
    // The update must come after SetPoints, as the set takes the new place from its curve. The
    // result has to equal a set built from scratch on the same points.
    set.UpdatePoint(0);
    EXPECT_EQ(EndsIn(set), EndsIn(TestCurve(points).BuildPanoramas()));

    points.insert(points.begin() + 1, {25, 4, 2});
    curve->SetPoints(points);
    set.InsertPoint(1);
    EXPECT_EQ(EndsIn(set), EndsIn(TestCurve(points).BuildPanoramas()));

    // Holding the old set keeps its memory in use, so the new one cannot get the same address. The
    // count of 1 shows that the curve has let go of it.
    const MRefHandle<IVResliceSet> old = &set;
    EXPECT_NE(&curve.BuildPanoramas(), old.Get());
    EXPECT_EQ(old->GetRefCount(), 1);
}

TEST(ResliceSet, HandsOutARunAroundTheCurrentMemberOrCentresAllOfThem)
{
    TestCurve curve({{0, 0, 0}, {38, 0, 0}});
    IVResliceSet& set = curve.Reformat();
    const auto shown = [](IVResliceSet& from, int slots) {
        std::string names;
        for (int slot = 0; slot < slots; ++slot)
            names += from.GetResliceForSlot(slot, slots)->GetName() + " ";
        return names;
    };
    // The curve has sections 0 to 19. The run puts the current one in the middle but shifts at the
    // ends to stay full: index 50 is held at 19, and the run becomes 17 to 19.
    const std::pair<int, const char*> kCases[] = {{1, "0 1 2 "}, {10, "9 10 11 "}, {50, "17 18 19 "}};
    for (const auto& [current, names] : kCases) {
        set.SetCurrentIndex(current);
        EXPECT_EQ(shown(set, 3), names);
    }

    curve->SetPoints({{0, 0, 0}, {5, 0, 0}});
    IVResliceSet& few = curve.Reformat();
    IVReslice& first = *few.GetReslice(0);
    // Three sections are centred in seven slots, and the two empty slots on either side repeat the
    // first or the last. The first one fills three slots but counts as viewed once.
    EXPECT_EQ(shown(few, 7), "0 0 0 1 2 2 2 ");
    EXPECT_EQ(first.GetViewCount(), 1);
    EXPECT_EQ(first.GetPrintMark(), PrintMark::None);
    // With a print mark set, showing a section turns its mark to OnPage and leaves the view count
    // alone. Sections that were not shown stay InPrintout.
    few.SetPrintMarks(PrintMark::InPrintout);
    shown(few, 1);
    EXPECT_EQ(first.GetViewCount(), 1);
    EXPECT_EQ(first.GetPrintMark(), PrintMark::OnPage);
    EXPECT_EQ(few.GetReslice(1)->GetPrintMark(), PrintMark::InPrintout);
}

TEST(PlanningRecords, CurveAndSetsComeBackLinkedInAnyOrder)
{
    TestCurve curve(kCorner);
    curve->SetName("Jaw");
    const IVResliceSetMultiPanoramic& panoramas = curve.BuildPanoramas();
    IVResliceSet& sections = curve.Reformat();
    // The index is set away from the start so that its return from the record can be told from a
    // default.
    sections.SetCurrentIndex(7);
    const std::string ofCurve = WriteRecord(*curve);
    const std::string ofSets = WriteRecord(panoramas) + WriteRecord(sections);
    // The data holds the number of points, their coordinates and then the name.
    EXPECT_THAT(ofCurve, EndsWith(ChunkBytes("DATA", 1, 2,
                                             LittleEndian(3) + FloatBytes({10, 5, 2, 40, 5, 2, 40, 25, 2})
                                                 + TextBytes("Jaw"))));
    EXPECT_THAT(WriteRecord(*sections.GetReslice(0)),
                EndsWith(TextBytes("0") + LittleEndian(1) + FloatBytes({10, 5, 2, 0}) + LittleEndian(1)));

    // The sets refer to their curve, which may come before or behind them, so the links can only
    // be made complete once the curve has been read too.
    for (const bool curveFirst : {true, false}) {
        const MDynHandleArray objects = ReadRecords(curveFirst ? ofCurve + ofSets : ofSets + ofCurve);
        TestCurve read;
        // The records come back in the order written: the curve is at 0 or 2, and the reformat set
        // behind the panoramic one at 2 or 1.
        read.curve = objects.at(curveFirst ? 0 : 2).As<IVDentalPolyline>();
        const auto* const readSections = objects.at(curveFirst ? 2 : 1).As<IVResliceSetReformat>();
        ASSERT_TRUE(read.curve && readSections && read->GetMultiPanoramicSet());
        EXPECT_EQ(read->GetTotalLength(), 50);
        EXPECT_EQ(EndsIn(*read->GetMultiPanoramicSet()), EndsIn(panoramas));
        EXPECT_EQ(NamesIn(*readSections), NamesIn(sections));
        EXPECT_EQ(readSections->GetCurrentIndex(), 7);
        EXPECT_EQ(readSections->GetSupplier<IVDentalPolyline>(0), &*read);
        // Section 20 lies at 40 mm, which is 10 mm into the second segment of 20 mm, so the
        // fraction is 0.5.
        EXPECT_EQ(readSections->GetReslice(20)->GetPosition(), (MCurvePosition{2, 0.5f}));
    }
}

TEST(PlanningRecords, OldCurvesAndReslicesReadWithoutTheFieldsThatCameLater)
{
    const std::string id = ChunkBytes("MUID", 2, 0, LittleEndian(uint64_t{7}));
    const std::string points = LittleEndian(2) + FloatBytes({1, 2, 3, 4, 5, 6});
    // Wraps a body in the chunks of a curve, so that the cases differ only in subversion and data.
    const auto curveOf = [&](int subversion, const std::string& body) {
        return ReadRecord<IVDentalPolyline>(
            ChunkBytes("IVDPOL", 2, 0, id + ChunkBytes("DATA", 1, subversion, body)));
    };
    const auto current = curveOf(2, points + TextBytes("Jaw"));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetPointCount(), 2);
    EXPECT_EQ(current->GetName(), "Jaw");
    const auto old = curveOf(1, points);
    ASSERT_TRUE(old);
    // Subversion 1 gives a curve without points, whose name starts with "PC" as no name was
    // stored.
    EXPECT_EQ(old->GetPointCount(), 0);
    EXPECT_EQ(old->GetName().substr(0, 2), "PC");
    // Three points are announced but there is data for only two, so the record must be refused.
    EXPECT_FALSE(curveOf(2, LittleEndian(3) + FloatBytes({1, 2, 3, 4, 5, 6})));

    // Data of subversion 1 holds just the two ends, so the kind falls back to Free.
    const auto reslice = ReadRecord<IVReslice>(
        ChunkBytes("IVRESL", 2, 0, id + ChunkBytes("DATA", 1, 1, FloatBytes({1, 2, 3, 4, 5, 6}))));
    ASSERT_TRUE(reslice);
    EXPECT_EQ(reslice->GetKind(), ResliceKind::Free);
    EXPECT_THAT(reslice->GetP2(), IsAt(4, 5, 6));
}

TEST(ImplantsOnCurve, AreMeasuredAtCornersAndBeyondTheEnds)
{
    EXPECT_NEAR(TestCurve(128)->MeasureImplants(*ImplantAt(64, 39), *ImplantAt(72, 45.3333f)).value(), 8.43,
                0.005);
    const TestCurve curve(kCorner);
    // The first implant lies beyond the end and counts as 50 mm, the second is nearest to the
    // corner at 30 mm, which leaves 20.
    EXPECT_EQ(curve->MeasureImplants(*ImplantAt(40, 60), *ImplantAt(45, 0)), 20);

    // At 860 mm from the curve the implant is out of reach. Either call must fail with one message
    // and leave no dependant and no mark on the implant behind.
    const auto lost = ImplantAt(900, 0);
    const auto set = MakeRef<IVResliceSetReformat>();
    EXPECT_FALSE(curve->MeasureImplants(*ImplantAt(45, 0), *lost));
    EXPECT_FALSE(set->CreateAtImplant(*curve, *lost));
    EXPECT_EQ(TakeMessages().size(), 2u);
    EXPECT_TRUE(curve->GetDependants().empty());
    EXPECT_FALSE(lost->IsMadeInCrossSection());
}

TEST(ImplantsOnCurve, NewOneLeansInItsCrossSectionAsItsModelDoes)
{
    const TestCurve curve(kCorner);
    // The model stands at 10 mm along the curve and leans at 45 degrees towards the inside of the
    // bend.
    const auto model = MakeImplant({20, 4, 9}, {20, 5, 8});
    IVReslice modelSection;
    ASSERT_TRUE(curve->PlaceResliceAtImplant(modelSection, *model));

    const MPlannedImplant copy = curve->CreateImplantAtDistance(*model, 35, CurveSide::Left, {}).value();
    // 35 mm further along is 45 mm, or (40, 20), at step 22.5. The inside lies towards -x there,
    // so the lean turns with the curve instead of being copied as a direction in space.
    EXPECT_THAT(copy.implant->GetP1(), IsAt(40, 20, 9));
    EXPECT_THAT(copy.implant->GetEndPoint(), IsAt(40 - 13 / std::sqrt(2), 20, 9 - 13 / std::sqrt(2)));
    EXPECT_EQ(copy.crossSection->GetName(), "22.5");

    // To the right, 10 - 35 lies before the start, so the implant is held at (10, 5). With both
    // flags set it stands upright and does not take on the model's lean.
    const MPlannedImplant plain =
        curve->CreateImplantAtDistance(*model, 35, CurveSide::Right, {true, true}).value();
    EXPECT_THAT(plain.implant->GetEndPoint(), IsAt(10, 5, -1));
}

TEST(ImplantsOnCurve, RowIsSpreadEvenlyOrRefusedInWords)
{
    const TestCurve curve(kCorner);
    // The two lie at 40.1 and 20.1 mm, 20 mm apart, and are given in reverse order along the
    // curve, which the result reports as swapped.
    const auto far = ImplantAt(40, 15.1f);
    const auto near = ImplantAt(30.1f, 5);
    const std::string notMet = "The specifications could not be met";
    const std::string noRoom = "Distance between two given implants is smaller than specified distance.";
    // With a count of 0 as many are made as fit: 7 mm fits twice into 20, which leaves room for
    // one implant at 10 mm. A count of 3 needs four gaps of 5 mm, so a wish for 6 mm is met only
    // in number and brings a warning. A negative count or a tiny distance, which would call for
    // billions of implants, creates nothing.
    const struct {
        float distance;
        int count;
        size_t created;
        const char* spacing;
        std::vector<std::string> warnings;
    } kCases[] = {{7, 0, 1, "10.00", {}},
                  {10, 0, 1, "10.00", {}},
                  {11, 0, 0, "", {notMet, noRoom}},
                  {5, 3, 3, "5.00", {}},
                  {6, 3, 3, "5.00", {notMet}},
                  {1, -1, 0, "", {notMet, noRoom}},
                  {1e-9f, 0, 0, "", {notMet, noRoom}}};
    for (const auto& [distance, count, created, spacing, warnings] : kCases) {
        SCOPED_TRACE(distance);
        const auto row = curve->PlaceImplantsBetween(*far, *near, distance, count, {});
        std::vector<std::string> messages = TakeMessages();
        EXPECT_EQ(row ? row->implants.size() : 0, created);
        if (row) {
            EXPECT_TRUE(row->swapped);
            // In a row of one or of three, the middle implant lies at 30.1 mm, just past the
            // corner.
            EXPECT_THAT(row->implants[created / 2].implant->GetP1(), IsAt(40, 5.1, 9));
            // The spacing is shown as lengths are in the dialogs, without the float's last digits.
            EXPECT_EQ(messages.back(),
                      Sprintf("OK to create %zu implants at a distance of %s mm ?", created, spacing));
            // The question comes last, and without it the list holds only the warnings.
            messages.pop_back();
        }
        EXPECT_EQ(messages, warnings);
    }
    // The user's No to the question must leave no row, although the same request succeeded above.
    Sandbox::Current().answers = {Answer::No};
    EXPECT_FALSE(curve->PlaceImplantsBetween(*far, *near, 7, 0, {}));
}

} // namespace
