#pragma once

#include "core/io/MMemoryStream.h"

#include <string>
#include <utility>
#include <vector>

/// A reader of outside bytes under test. Define one at namespace scope:
///
///     const FuzzTarget g_target("stl", ReadStl, MakeSeeds);
///
/// It runs in a Sandbox, so it may write its input to TempPath() and show messages.
struct FuzzTarget {
    using Run = void (*)(ByteSpan input);
    /// Small valid inputs to start from.
    using MakeSeeds = std::vector<Bytes> (*)();

    FuzzTarget(std::string targetName, Run runInput, MakeSeeds makeTargetSeeds)
        : name(std::move(targetName))
        , run(runInput)
        , makeSeeds(makeTargetSeeds)
    {
        All().push_back(this);
    }

    [[nodiscard]] static std::vector<const FuzzTarget*>& All()
    {
        static std::vector<const FuzzTarget*> targets;
        return targets;
    }

    std::string name;
    Run run;
    MakeSeeds makeSeeds;
};

/// The seeds, and each again with the zeros that a crash can leave at the end of a file: a hundred stretches
/// of twelve bytes that look like the headers of empty chunks.
[[nodiscard]] inline std::vector<Bytes> WithZeroTails(std::vector<Bytes> seeds)
{
    constexpr size_t kTailSize = 12 * 100;
    const size_t count = seeds.size();
    for (size_t i = 0; i < count; ++i) {
        Bytes tailed = seeds[i];
        tailed.resize(tailed.size() + kTailSize, 0);
        seeds.push_back(std::move(tailed));
    }
    return seeds;
}
