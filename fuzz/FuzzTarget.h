#pragma once

#include "core/io/MMemoryStream.h"

#include <string>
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
