/*
 * Checks that an array has closed the gap before a removed element is destroyed, by letting each
 * element's destructor walk the array it was in.
 */
#include "core/containers/MArray.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Notes what the list held when the last reference to it went.
struct Probe {
    Probe(const MArray<std::shared_ptr<Probe>>& list, std::vector<std::string>& seen)
        : m_list(list)
        , m_seen(seen)
    {
    }
    ~Probe()
    {
        std::string names;
        // A slot left empty during the removal would be dereferenced here.
        for (const auto& element : m_list)
            names += element->name;
        m_seen.push_back(names);
    }

    std::string name;

private:
    const MArray<std::shared_ptr<Probe>>& m_list;
    std::vector<std::string>& m_seen;
};

TEST(Array, ARemovedElementDiesOnlyWhenTheArrayIsWholeAgain)
{
    MArray<std::shared_ptr<Probe>> list;
    std::vector<std::string> seen;
    for (const char* name : {"a", "b", "c"}) {
        list.Add(std::make_shared<Probe>(list, seen));
        list.back()->name = name;
    }
    // Three elements have the indices 0 to 2, so 3 is just past the end.
    EXPECT_FALSE(list.RemoveAt(3));
    EXPECT_FALSE(list.RemoveAt(-1));
    EXPECT_THAT(seen, IsEmpty());

    ASSERT_TRUE(list.RemoveAt(1));
    EXPECT_THAT(seen, ElementsAre("ac"));
    // The list is declared before the vector and would outlive it; the remaining probes must die
    // while they can still write to it.
    list.RemoveAll();
}

} // namespace
