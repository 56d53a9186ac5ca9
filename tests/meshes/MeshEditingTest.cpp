/*
 * Checks the smoother, the triangle reduction and the triangulation of loops. For smoothing and
 * triangulation the file holds a plain, slow form of the rule, and the library must match it
 * exactly, down to the last unit or the order of the triangles. The test meshes are jittered
 * copies of simple shapes, and guards make sure that they really contain folds and enough vertices
 * to split the work. Smoothing is also repeated with several thread counts and stopped through a
 * mock progress window. The reduction is judged by what must survive it: corners, closed surfaces
 * and volume.
 */
#include "core/feedback/MProgressMonitor.h"
#include "core/system/ParallelParts.h"
#include "meshes/editing/MMeshSmoother.h"
#include "meshes/editing/MTriangleReduction.h"
#include "meshes/kernel/MVertexOrder.h"
#include "meshes/solids/MeshSolids.h"
#include "meshes/support/MeshShapes.h"
#include "meshes/topology/MVertexFan.h"
#include "meshes/traversal/PlanarLoops.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

/// Triangles from the tip, which is vertex 0, to a ring.
MTriangleMesh MakeTent(Vec3i tip, const std::vector<Vec3i>& ring)
{
    // The tip is added first with the first triangle, which is what gives it the id 0. The ring
    // closes from its last point back to its first.
    MTriangleMesh mesh;
    for (size_t i = 0; i < ring.size(); ++i)
        mesh.AddTriangleAt(tip, ring[i], ring[(i + 1) % ring.size()]);
    return mesh;
}

// Four points at equal distance from the z axis, so a tip above the centre is pulled straight
// down.
const std::vector<Vec3i> kSquare{
    {10000, 0, 50000}, {0, 10000, 50000}, {-10000, 0, 50000}, {0, -10000, 50000}};

/// Copies the triangles of the source, each vertex moved by up to `jitter` units along each axis.
void AddJittered(MTriangleMesh& mesh, const MTriangleMesh& source, Vec3i offset, int jitter, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> shift(-jitter, jitter);
    // One position for each source vertex, so triangles that shared a vertex still share it after
    // the jitter. A jitter of 0 gives a copy that is only shifted.
    std::vector<Vec3i> moved;
    for (const CMeshVertex& vertex : source.GetVertices())
        moved.push_back(vertex.GetPosition() + offset + Vec3i{shift(random), shift(random), shift(random)});
    for (const MMeshTriangle& triangle : source.GetTriangles())
        mesh.AddTriangleAt(moved[triangle[0]], moved[triangle[1]], moved[triangle[2]]);
}

/// The smoothing rule, plainly: one vertex after the other in the mesh's vertex order, each seeing the
/// moves before it. Counts the vertices that a fold kept in place.
std::vector<Vec3i> SmoothOneByOne(const MTriangleMesh& mesh, int passCount, double factor, int& foldCount)
{
    std::vector<Vec3i> positions;
    for (const CMeshVertex& vertex : mesh.GetVertices())
        positions.push_back(vertex.GetPosition());
    // The arguments are normals that are not scaled to unit length. Two neighbours fold if they
    // point against each other, or if both are so small that their direction means little. Large
    // triangles at a right angle, with a product of 0, do not count as a fold.
    const auto folds = [](Vec3d first, Vec3d second) {
        const double agreement = Dot(first, second);
        return agreement < 2220.446 && (agreement < 0 || Length(first) * Length(second) < 2220.446);
    };
    MVertexFan fan;
    // The mesh itself is never changed, only `positions`, so the vertex order of each pass is the
    // one from before the smoothing.
    for (int pass = 0; pass < passCount; ++pass) {
        for (const VertexId vertex : MVertexOrder(mesh).GetAll()) {
            // The count is tested first, which also keeps front() away from an empty list. A
            // vertex stays where it is if it has at most two triangles, if its fan cannot be
            // walked, or if its ring has more than 100 vertices.
            const auto triangles = mesh.GetTrianglesAt(vertex);
            if (triangles.size() <= 2 || !WalkVertexFan(mesh, vertex, triangles.front(), fan)
                || fan.ring.size() > 100)
                continue;
            const Vec3d centre = positions[vertex].As<double>();
            Vec3d pull;
            double weight = 0;
            for (const VertexId neighbour : fan.ring) {
                const Vec3d offset = positions[neighbour].As<double>() - centre;
                // A neighbour at the same place has no direction and would lead to a division by
                // zero.
                if (Dot(offset, offset) > 0) {
                    // Weighting by the inverse distance turns each offset into a unit vector, so
                    // near and far neighbours pull equally hard.
                    pull += offset * (1 / Length(offset));
                    weight += 1 / Length(offset);
                }
            }
            // Guards the division below. The weight is 0 when all neighbours lie on the vertex
            // itself.
            if (weight <= 1.1920929e-5)
                continue;
            // Here pull / weight leads to the weighted mean of the neighbours, and factor /
            // (factor + 1) is the part of the way that is taken: a third for 0.5.
            const Vec3i candidate = TruncatePoint(centre + pull * (factor / ((factor + 1) * weight)));
            const size_t size = fan.ring.size();
            // The normal of the fan triangle between ring vertices k - 1 and k, as seen from the
            // new place. Adding `size` before the subtraction keeps the unsigned index from
            // wrapping at k = 0.
            const auto normal = [&](size_t k) {
                const Vec3d from = candidate.As<double>();
                return Cross(positions[fan.ring[(k + size - 1) % size]].As<double>() - from,
                             positions[fan.ring[k]].As<double>() - from);
            };
            bool folded = false;
            for (size_t k = 0; k < size; ++k)
                folded = folded || folds(normal((k + size - 1) % size), normal(k));
            foldCount += folded;
            // Stored at once, so later vertices of the same pass already see the move. The result
            // therefore depends on the order.
            if (!folded)
                positions[vertex] = candidate;
        }
    }
    return positions;
}

} // namespace

TEST(MeshSmoother, MovesAnInnerVertexAThirdOfTheWayToItsWeightedNeighbours)
{
    MMeshSmoother smoother;
    MTriangleMesh mesh;
    EXPECT_FALSE(smoother.Run(nullptr));
    // This run fails because the mesh is empty, yet the smoother remembers the mesh. The later
    // calls with nullptr work on it, and the assignment in between refills the same object.
    EXPECT_FALSE(smoother.Run(&mesh));

    // The distances are 5000 and 13000, so the mean has x = (2 * 4000 / 5 - 12000 / 13) / (3 / 5 + 1 / 13).
    mesh = MakeTent({0, 0, 0}, {{4000, -3000, 0}, {4000, 3000, 0}, {0, 5000, 0}, {-12000, -5000, 0}});
    const auto before = OrientedTriangles(mesh);
    ASSERT_TRUE(smoother.Run(nullptr, 3, 0));
    // A factor of 0 takes no part of the way, whatever the number of passes.
    EXPECT_EQ(OrientedTriangles(mesh), before);
    ASSERT_TRUE(smoother.Run(nullptr, 1, 0.5f));
    // A third of the mean x of 1000 is 333.3. For y the mean is 1000 * (1 - 5 / 13) / (3 / 5 + 1 /
    // 13) = 909.1, a third of which is 303.03. Both are truncated.
    EXPECT_EQ(mesh.GetPosition(0), (Vec3i{333, 303, 0}));
    // A ring vertex has only two triangles and stays.
    EXPECT_EQ(mesh.GetPosition(1), (Vec3i{4000, -3000, 0}));
}

TEST(MeshSmoother, MovesEveryVertexAsIfOneAtATime)
{
    // Rings of every common size, odd and even; poles of 84 and of 128 triangles; borders, branches and
    // neighbours that follow one another in the vertex order; and enough noise for folds.
    MTriangleMesh mesh, part;
    MeshMakeSphere(part, 100000, 80);
    AddJittered(mesh, part, {20000, -30000, 10000}, 300, 1);
    MeshMakeSphere(part, 60000, 20);
    AddJittered(mesh, part, {300000, 0, 0}, 150, 2);
    // The assignment empties `part` and yields it again, so the new shape does not join the
    // previous one.
    AddTorus(part = MTriangleMesh(), 30, 11);
    AddJittered(mesh, part, {0, 300000, 0}, 2000, 3);
    AddRandomCells(part = MTriangleMesh(), 7, 4);
    AddJittered(mesh, part, {-100000, -100000, -100000}, 0, 5);
    AddSheet(part = MTriangleMesh(), {}, {4000, 0, 0}, {0, 4000, 0}, 12, 9);
    AddJittered(mesh, part, {0, 0, 200000}, 1500, 6);

    int foldCount = 0;
    const std::vector<Vec3i> expected = SmoothOneByOne(mesh, 4, 0.5, foldCount);
    // Without a fold the comparison would say nothing about the branch that keeps a vertex in
    // place.
    ASSERT_GT(foldCount, 0);
    std::set<std::array<int32_t, 3>> distinct;
    for (const Vec3i position : expected)
        distinct.insert({position.x, position.y, position.z});
    // The plain rule lets vertices meet, while the smoother moves them apart. The two can be
    // compared only if no positions coincide.
    ASSERT_EQ(distinct.size(), expected.size()) << "no vertex is moved aside";
    ASSERT_TRUE(MMeshSmoother().Run(&mesh, 4, 0.5f));
    for (VertexId vertex = 0; vertex < expected.size(); ++vertex)
        ASSERT_EQ(mesh.GetPosition(vertex), expected[vertex]) << vertex;
}

TEST(MeshSmoother, MovesAlikeOnOneCoreAndOnSeveral)
{
    // Enough vertices for the passes to overlap on several cores: a noisy sphere whose poles are large fans,
    // noisy cells that fold, and a sheet whose heights differ by a few units, so that its neighbours lie
    // anywhere in the vertex order.
    MTriangleMesh mesh, part;
    MeshMakeSphere(part, 100000, 10);
    AddJittered(mesh, part, {5000, -3000, 120000}, 400, 7);
    AddRandomCells(part = MTriangleMesh(), 9, 8);
    AddJittered(mesh, part, {-40000, 20000, -60000}, 0, 9);
    AddSheet(part = MTriangleMesh(), {}, {1000, 0, 0}, {0, 1000, 0}, 150, 120);
    AddJittered(mesh, part, {-300000, -60000, 0}, 3, 10);
    ASSERT_GT(mesh.GetVertexCount(), 40000u);

    constexpr int kPasses = 3;
    int foldCount = 0;
    // Worked out once and without threads, so every thread count is measured against the same
    // answer.
    const std::vector<Vec3i> expected = SmoothOneByOne(mesh, kPasses, 0.5, foldCount);
    ASSERT_GT(foldCount, 0);
    for (const int threads : {1, 2, 5}) {
        // The thread count is a static setting that outlives this test, hence the call with 0
        // after the loop.
        ParallelParts::SetThreadCount(threads);
        // Each run starts from a copy, because smoothing changes its mesh.
        MTriangleMesh smoothed = mesh;
        ASSERT_TRUE(MMeshSmoother().Run(&smoothed, kPasses, 0.5f));
        for (VertexId vertex = 0; vertex < expected.size(); ++vertex)
            ASSERT_EQ(smoothed.GetPosition(vertex), expected[vertex]) << vertex << " on " << threads;
    }
    ParallelParts::SetThreadCount(0);
}

/// The window of a long operation on which the user presses Abort as soon as its gauge first moves.
class AbortAtFirstMove : public MProgressHost, public MProgressDialog {
public:
    // The monitor is given a pointer to this object. The destructor therefore withdraws it, and
    // copies are forbidden.
    AbortAtFirstMove() { theProgressMonitor.SetHost(this); }
    AbortAtFirstMove(const AbortAtFirstMove&) = delete;
    AbortAtFirstMove& operator=(const AbortAtFirstMove&) = delete;
    ~AbortAtFirstMove() override { theProgressMonitor.SetHost(nullptr); }

    void ShowProgressText(const std::string&) override {}
    void ShowProgressPercent(int) override {}
    std::unique_ptr<MProgressDialog> CreateProgressDialog(int) override
    {
        // The monitor receives a window of its own through a unique_ptr. The window only forwards
        // to the user object, so the record of the abort can still be read when the window is
        // gone.
        struct Window : MProgressDialog {
            explicit Window(AbortAtFirstMove& user)
                : user(user)
            {
            }
            void Show(const MProgressOptions&) override {}
            void SetTitle(const std::string&) override {}
            void SetProgress(int level, int percent, const std::string& text) override
            {
                user.SetProgress(level, percent, text);
            }
            void AddMessage(int, const std::string&) override {}
            void SetMessageLevels(int, int) override {}
            bool IsAborted() const override { return user.IsAborted(); }
            AbortAtFirstMove& user;
        };
        return std::make_unique<Window>(*this);
    }

    void Show(const MProgressOptions&) override {}
    void SetTitle(const std::string&) override {}
    // The counter is updated before the flag, so the move that triggers the abort is not counted
    // itself. With 0, 5, 10 and 100 per cent the abort comes at 5, and only the 10 counts as a
    // move after it.
    void SetProgress(int, int percent, const std::string&) override
    {
        // The gauge fills when its pass ends, however far the work went.
        movesAfterAbort += aborted && percent < 100 ? 1 : 0;
        // Once set the flag stays set, and a report of 0 per cent is not yet a move.
        aborted = aborted || percent > 0;
    }
    void AddMessage(int, const std::string&) override {}
    void SetMessageLevels(int, int) override {}
    [[nodiscard]] bool IsAborted() const override { return aborted; }

    int movesAfterAbort = 0;
    bool aborted = false;
};

TEST(MeshSmoother, AbortStopsThePassesAndLeavesTheMeshAsItWas)
{
    MTriangleMesh mesh;
    MeshMakeSphere(mesh, 100000, 10);
    ASSERT_GT(mesh.GetVertexCount(), 10000u);
    // Copied in full, since the mesh is changed by the last run of this test.
    const std::vector<CMeshVertex> before(mesh.GetVertices().begin(), mesh.GetVertices().end());
    constexpr int kManyPasses = 80;

    // The same mesh serves both rounds. This works only because an aborted run leaves it
    // untouched, which the loop at the end of each round checks.
    for (const int threads : {1, 4}) {
        ParallelParts::SetThreadCount(threads);
        const AbortAtFirstMove user;
        {
            // The task has to be open before the dialog is shown, and both before the smoothing
            // starts. The block closes the task before the results are read.
            const MProgressTask task("Smoothing");
            theProgressMonitor.ShowDialog();
            EXPECT_FALSE(MMeshSmoother().Run(&mesh, kManyPasses, 0.5f));
        }
        // The gauge moves by a piece of a few passes at a time; the passes end at its first move.
        EXPECT_TRUE(user.aborted) << threads;
        // No further step of the gauge may follow the abort, with one thread or with four.
        EXPECT_EQ(user.movesAfterAbort, 0) << threads;
        for (VertexId vertex = 0; vertex < before.size(); ++vertex)
            ASSERT_EQ(mesh.GetPosition(vertex), before[vertex].GetPosition()) << vertex << " on " << threads;
    }
    ParallelParts::SetThreadCount(0);

    // Without Abort the same passes do move it.
    EXPECT_TRUE(MMeshSmoother().Run(&mesh, 1, 0.5f));
    EXPECT_TRUE(std::ranges::any_of(mesh.GetVertices(), [&](const CMeshVertex& vertex) {
        // The address of the vertex within the array gives its index in the earlier copy.
        return vertex.GetPosition() != before[&vertex - mesh.GetVertices().data()].GetPosition();
    }));
}

TEST(MeshSmoother, LeavesAVertexWhoseFanWouldFold)
{
    // A needle 90000 high on a ring about 1000 wide. Its sides are almost upright and face some
    // 120 degrees apart, so the normals of neighbours point against each other. That still holds a
    // third of the way down, and the move is refused.
    MTriangleMesh mesh = MakeTent({0, 0, 90000}, {{1000, 0, 0}, {-500, 900, 0}, {-500, -900, 0}});
    MMeshSmoother().Run(&mesh);
    EXPECT_EQ(mesh.GetPosition(0), (Vec3i{0, 0, 90000}));
}

TEST(MeshSmoother, AVertexThatLandsOnAnotherStaysAVertexOfItsOwn)
{
    // The tip stands 3001 above the ring. A third of the way down leads to 52000.67, truncated to
    // 52000, which is just where the occupant is put.
    MTriangleMesh mesh = MakeTent({0, 0, 53001}, kSquare);
    const VertexId occupant = mesh.FindOrAddVertex(0, 0, 52000);
    MMeshSmoother().Run(&mesh);
    EXPECT_EQ(Length((mesh.GetPosition(0) - mesh.GetPosition(occupant)).As<double>()), 2);
    // The tip can be found at the place it was moved aside to, and still under its own id.
    EXPECT_EQ(mesh.FindOrAddVertexAt(mesh.GetPosition(0)), 0u);
}

TEST(TriangleReduction, FlatFacesAndStraightCreasesGoButCornersStay)
{
    MTriangleMesh mesh;
    const Vec3i low{10000, 20000, 30000}, high{20000, 30000, 40000};
    const Vec3i steps[] = {{2000, 0, 0}, {0, 2000, 0}, {0, 0, 2000}};
    // Two opposite sides of the cube for each axis, one from the low corner and one from the high
    // one. The two steps are exchanged between them, so that both sheets face outwards. Edges that
    // meet have equal vertices and are merged.
    for (int axis = 0; axis < 3; ++axis) {
        AddSheet(mesh, low, steps[NextCorner(axis)], steps[axis], 5, 5);
        AddSheet(mesh, high, -steps[axis], -steps[NextCorner(axis)], 5, 5);
    }
    // With 0 as the third argument nothing is removed, so the mesh is still whole for the next
    // run.
    EXPECT_EQ(MTriangleReduction::Run(mesh, 10, 0, 45), 0);
    // A grid of 6 * 6 * 6 points without its 4 * 4 * 4 inner ones has 152 vertices on the surface,
    // and only the eight corners stay.
    EXPECT_EQ(MTriangleReduction::Run(mesh, 10, 5, 100), 152 - 8);
    EXPECT_EQ(mesh.GetTriangles().size(), 12u);
    EXPECT_TRUE(IsClosedSurface(mesh));
    EXPECT_NEAR(EnclosedVolume(mesh), 1, 1e-9);
}

TEST(TriangleReduction, ABumpGoesOnlyWithinTheToleranceAndWhenItIsAPlainFan)
{
    // The fitted plane lies a fifth of the height above the ring.
    const auto removes = [](MTriangleMesh mesh, int32_t tolerance) {
        // The mesh is passed by value, so each call starts with the whole tent. Exactly one vertex
        // may go, which is the tip, as the others lie on the border.
        return MTriangleReduction::Run(mesh, tolerance, 2, 45) == 1;
    };
    MTriangleMesh tent = MakeTent({0, 0, 51000}, kSquare);
    // The tip is 1000 above the ring and the plane 200, which leaves a distance of 800, between
    // the two tolerances tried here.
    EXPECT_FALSE(removes(tent, 750));
    EXPECT_TRUE(removes(tent, 850));

    // This triangle touches the tent only at the tip. The triangles there no longer form a single
    // fan, so the tip has to stay even within the tolerance.
    tent.AddTriangleAt({0, 0, 51000}, {0, 500, 70000}, {500, 0, 70000});
    EXPECT_FALSE(removes(tent, 850));
}

TEST(TriangleReduction, ABallKeepsItsVolume)
{
    MTriangleMesh mesh;
    MeshMakeSphere(mesh, 100000, 20);
    // Away from the origin, so that a result depending on the place of the ball would show.
    mesh.Translate({300000, 400000, -200000});
    const size_t before = mesh.GetTriangleCount();
    MTriangleReduction::Run(mesh, 200, 7, 45);
    EXPECT_LT(mesh.GetTriangleCount(), before / 4);
    EXPECT_TRUE(IsClosedSurface(mesh));
    // A radius of ten units of 10000 gives 4 / 3 * pi * 1000 = 4189, and 42 is one per cent of it.
    EXPECT_NEAR(EnclosedVolume(mesh), 4189, 42);
}

namespace {

/// Ear clipping by the plain rule: each round of the loop without a cut drops one more demand, and a free
/// diagonal is one that no other edge of the loop crosses or touches, unless it has an end where the
/// diagonal's ends lie.
std::vector<VertexTriple> PlainEarClipping(std::vector<MLoopNode> loop)
{
    // Tells whether the corner after `head` may be cut off in this round. It reads `loop` by
    // reference and so follows the cuts.
    const auto isEar = [&](size_t head, size_t round) {
        const auto at = [&](size_t offset) { return loop[(head + offset) % loop.size()].point; };
        const Vec2d before = at(loop.size() - 1), p = at(0), tip = at(1), q = at(2), after = at(3);
        const double measure = LoopTurnMeasure(p, tip, q);
        // Round 0 makes all demands. Round 1 also accepts a measure of exactly 2, round 2 lets the
        // diagonal cross other edges, round 3 no longer compares the angles beside it, and round 4
        // takes any corner. A measure of 0 is cut in every round.
        if (measure == 0 || round >= 4)
            return true;
        if (measure > 2 || (round == 0 && measure == 2))
            return false;
        if (round > 2)
            return true;
        // The cut must make the measure at both ends of the diagonal smaller without bringing it
        // to 0.
        const auto sharper = [](double now, double was) { return now != 0 && now < was; };
        if (!sharper(LoopTurnMeasure(before, p, q), LoopTurnMeasure(before, p, tip))
            || !sharper(LoopTurnMeasure(p, q, after), LoopTurnMeasure(tip, q, after)))
            return false;
        if (round > 1)
            return true;
        // Starts behind q and ends before p, because the edges next to the diagonal share an end
        // with it and would always touch.
        for (size_t offset = 3; offset + 1 < loop.size(); ++offset) {
            const Vec2d e = at(offset), f = at(offset + 1);
            if (e != p && e != q && f != p && f != q && LoopSegmentsCross(p, q, e, f))
                return false;
        }
        return true;
    };
    std::vector<VertexTriple> triangles;
    size_t head = 0;
    while (loop.size() > 2) {
        const size_t count = loop.size();
        // The integer division gives the round. With 10 nodes, attempts 0 to 9 belong to round 0,
        // and attempt 40 begins round 4, which accepts anything, so the search ends. A loop of
        // three needs no search.
        for (size_t attempt = 0; count > 3 && !isEar(head, attempt / count); ++attempt)
            head = (head + 1) % count;
        const size_t tip = (head + 1) % count;
        triangles.push_back({loop[head].vertex, loop[tip].vertex, loop[(tip + 1) % count].vertex});
        loop.erase(loop.begin() + static_cast<ptrdiff_t>(tip));
        // If the tip wrapped round to index 0, its removal shifts all other nodes down by one, and
        // `head` follows: with ten nodes, head 9 becomes 8. The next search goes on from the same
        // node.
        head -= tip < head ? 1 : 0;
    }
    return triangles;
}

} // namespace

TEST(TriangulateRing, LargeLoopsGiveTheTrianglesOfThePlainRule)
{
    // A rounded circle, as a flat fan leaves it, and spiky, folded and straight loops; clockwise.
    std::mt19937 random(5);
    std::vector<std::vector<Vec2d>> shapes(4);
    for (int k = 0; k < 3000; ++k) {
        // The negative sign makes the circle run clockwise, the direction in which the loops are
        // given.
        const double angle = -2 * kPi * k / 3000;
        shapes[0].push_back({std::round(90000 * std::cos(angle)), std::round(90000 * std::sin(angle))});
        const double radius = 500 + static_cast<double>(random() % 400);
        if (k % 10 == 0)
            shapes[1].push_back({std::round(radius * std::cos(angle)), std::round(radius * std::sin(angle))});
    }
    for (int k = 0; k < 200; ++k)
        shapes[2].push_back({static_cast<double>(k % 2 == 0 ? k : 200 - k), static_cast<double>(k % 7) * 30});
    for (int k = 0; k < 100; ++k)
        shapes[3].push_back({static_cast<double>(k), k < 50 ? 0.0 : 10.0 * (k - 49)});
    for (const std::vector<Vec2d>& shape : shapes) {
        std::vector<MLoopNode> loop;
        for (size_t i = 0; i < shape.size(); ++i)
            loop.push_back({shape[i], VertexId(i)});
        std::vector<VertexTriple> triangles;
        // Has to come first, since it works on a copy while TriangulateRing() uses up the loop
        // itself.
        const std::vector<VertexTriple> expected = PlainEarClipping(loop);
        TriangulateRing(loop, triangles);
        // Also compares the order of the triangles and the corner with which each one begins.
        EXPECT_EQ(triangles, expected) << shape.size();
        EXPECT_EQ(loop.size(), 2u);
    }
}

TEST(TriangulateRing, CoversAConcaveLoopWithoutOverlapFromAnyStart)
{
    const std::vector<Vec2d> comb{{0, 0}, {0, 5}, {1, 5}, {1, 1}, {2, 1},
                                  {2, 5}, {3, 5}, {3, 2}, {3, 0}, {2, 0}};
    // Every point of the loop gets its turn as the start, as the cuts depend on where the search
    // begins.
    for (size_t start = 0; start < comb.size(); ++start) {
        std::vector<MLoopNode> loop;
        // The id is the index into `comb` and does not depend on the start, so corners can be
        // looked up there.
        for (size_t i = start; i < start + comb.size(); ++i)
            loop.push_back({comb[i % comb.size()], VertexId(i % comb.size())});
        std::vector<VertexTriple> triangles;
        TriangulateRing(loop, triangles);

        // A loop of ten points always gives 10 - 2 = 8 triangles.
        ASSERT_EQ(triangles.size(), 8u);
        // The comb runs clockwise. If every triangle does too, their signed areas cannot cancel
        // out, so none overlaps another or reaches outside the loop. The strict comparison also
        // rules out flat triangles, which the points in line at x = 3 and y = 0 invite.
        for (const auto& [a, b, c] : triangles)
            EXPECT_LT(Cross(comb[b] - comb[a], comb[c] - comb[a]), 0) << start;
    }
}
