#include "fuzz/FuzzTarget.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kVariantsPerSeed = 40;

/// Passes when no reader crashes or hangs on its seeds, whole, cut short or with a few bytes changed.
TEST(FuzzTargets, SurviveTheirSeedsAndDamagedCopies)
{
    ASSERT_FALSE(FuzzTarget::All().empty());
    for (const FuzzTarget* target : FuzzTarget::All()) {
        std::fprintf(stderr, "%s\n", target->name.c_str());
        std::mt19937 random;
        for (const Bytes& seed : target->makeSeeds()) {
            ASSERT_FALSE(seed.empty()) << target->name;
            target->run(seed);
            for (int variant = 0; variant < kVariantsPerSeed; ++variant) {
                target->run(ByteSpan(seed).first(random() % seed.size()));
                Bytes damaged = seed;
                for (int change = 0; change <= variant % 3; ++change)
                    damaged[random() % damaged.size()] = static_cast<uint8_t>(variant % 2 ? random() : 0xFF);
                target->run(damaged);
            }
        }
    }
}

} // namespace
