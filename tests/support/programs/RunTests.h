#pragma once

#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <optional>

/// Runs the tests that the command line chose, each in a sandbox of its own.
inline int RunTestsInSandboxes()
{
    class Listener : public testing::EmptyTestEventListener {
        void OnTestStart(const testing::TestInfo&) override { m_sandbox.emplace(); }
        void OnTestEnd(const testing::TestInfo&) override { m_sandbox.reset(); }

        std::optional<Sandbox> m_sandbox;
    };

    testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    return RUN_ALL_TESTS();
}
