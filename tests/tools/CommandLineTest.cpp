#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

/// The names in the work folder, where the tools run.
std::vector<std::string> WorkFolder()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TempPath()))
        names.push_back(entry.path().filename().string());
    return names;
}

// Each tool explains itself on --help and refuses an option that it does not know, without touching a file:
// an option is never taken for the name of a folder or a number.
TEST(Tools, AnswerHelpAndRefuseUnknownOptions)
{
    const std::string kPrograms[] = {
        BinPath("velonmark-sample"),
        BinPath("velonmark-phantom"),
        BinPath("../tools/label-font/label-font"),
        SourcePath("tools/fuzz"),
        SourcePath("tools/format"),
        SourcePath("tools/install-packages"),
        SourcePath("tools/check-includes"),
        SourcePath("tools/bench-table"),
    };
    for (const std::string& program : kPrograms) {
        SCOPED_TRACE(program);
        for (const char* help : {"--help", "-h"}) {
            const ToolResult result = RunTool(program, {help});
            EXPECT_EQ(result.status, 0);
            EXPECT_THAT(result.output, StartsWith("usage: "));
        }
        const ToolResult refused = RunTool(program, {"--frobnicate"});
        EXPECT_EQ(refused.status, 2);
        EXPECT_THAT(refused.output, HasSubstr("usage: "));
        EXPECT_TRUE(WorkFolder().empty());
    }
}

TEST(Tools, RefuseArgumentsThatAreNoneOfTheirs)
{
    const std::pair<std::string, std::vector<std::string>> kCalls[] = {
        {BinPath("velonmark-sample"), {}},
        {BinPath("velonmark-sample"), {"one", "two"}},
        {BinPath("velonmark-phantom"), {"scan", "--columns"}},
        {BinPath("velonmark-phantom"), {"scan", "--columns", "0"}},
        {BinPath("velonmark-phantom"), {"scan", "--colour", "2"}},
        {SourcePath("tools/fuzz"), {"five"}},
        {SourcePath("tools/format"), {"--check", "--check"}},
        {SourcePath("tools/install-packages"), {"no-such-group"}},
    };
    for (const auto& [program, arguments] : kCalls) {
        SCOPED_TRACE(program + " " + (arguments.empty() ? "" : arguments.front()));
        EXPECT_EQ(RunTool(program, arguments).status, 2);
    }
    EXPECT_TRUE(WorkFolder().empty());
}

} // namespace
