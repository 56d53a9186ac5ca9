/*
 * Checks the linked ring of points and the sorted list through edits in the middle, removal and
 * reuse. The list takes its order from the comparison function it is given, so two such functions
 * show both ways of treating equal keys.
 */
#include "contours/rings/MPointRing.h"
#include "contours/rings/MSortedList.h"

#include <gmock/gmock.h>

namespace {

using Points = std::vector<Vec2i>;
using Entry = std::pair<int, char>;

int CompareKeys(const Entry& key, const Entry& element)
{
    return key.first - element.first;
}

// Without a result of 0 nothing is ever found, so each entry is inserted, and -1 for equal keys
// puts it before the older ones.
int NeverEqual(const Entry& key, const Entry& element)
{
    return key.first > element.first ? 1 : -1;
}

TEST(PointRing, StaysLinkedThroughEditsAndReversal)
{
    MPointRing ring(Points{{9, 9}, {0, 0}, {0, 30}, {40, 0}});
    EXPECT_EQ(ring.PopFront()->point, (Vec2i{9, 9}));
    ring.InsertAfter(ring.GetHead()->next, {40, 30});
    EXPECT_EQ(ring.SignedArea(), 1200);
    ring.Reverse();
    // Reversal keeps the head at (0, 0), so the node before it is now (0, 30). The triangle left
    // over has half the area, negative because it runs counter-clockwise.
    ring.Remove(ring.GetHead()->previous);
    EXPECT_EQ(ring.GetPoints(), (Points{{0, 0}, {40, 0}, {40, 30}}));
    EXPECT_EQ(ring.SignedArea(), -600);

    while (ring.PopFront()) {}
    EXPECT_EQ(ring.GetCount(), 0U);
    EXPECT_EQ(ring.SignedArea(), 0);
    const MPointNode* only = ring.Append({1, 2});
    EXPECT_EQ(only->next, only);
}

TEST(SortedList, FindsWhatItHoldsAndInsertsTheRestInOrder)
{
    MSortedList<Entry, CompareKeys> list;
    for (const Entry& entry : {Entry{5, 'a'}, {1, 'b'}, {9, 'c'}, {5, 'd'}, {3, 'e'}, {9, 'f'}})
        list.FindOrInsert(entry);
    // The key 3 is present, so this returns the existing entry and adds none.
    list.Remove(list.FindOrInsert({3, '?'}));
    list.FindOrInsert({3, 'g'});
    EXPECT_EQ(std::vector(list.begin(), list.end()),
              (std::vector<Entry>{{1, 'b'}, {3, 'g'}, {5, 'a'}, {9, 'c'}}));
}

TEST(SortedList, PutsTheNewestOfEqualKeysFirst)
{
    MSortedList<Entry, NeverEqual> list;
    list.FindOrInsert({2, 'a'});
    const auto second = list.FindOrInsert({2, 'b'});
    list.FindOrInsert({1, 'c'});
    list.FindOrInsert({2, 'd'});
    // The position was taken two insertions ago and still has to point at 'b'.
    list.Remove(second);
    list.FindOrInsert({2, 'e'});
    EXPECT_EQ(std::vector(list.begin(), list.end()),
              (std::vector<Entry>{{1, 'c'}, {2, 'e'}, {2, 'd'}, {2, 'a'}}));
}

} // namespace
