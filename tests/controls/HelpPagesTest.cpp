/*
 * Checks the help pages against the program and against each other. The page names come from
 * quoted strings in the sources and from the table of commands; the links are searched for in the
 * raw text of each page with a regular expression, so nothing is rendered.
 */
#include "controls/frame/CommandInfo.h"
#include "platform/FileSystem.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string kHelpFolder = SourcePath("data/help/");

/// The page names that stand in quotes in the program's sources, such as "dlg_backup.htm".
std::set<std::string> PagesNamedInTheSources()
{
    // A name with a folder before it is not matched, since the slash is outside the set.
    const std::regex quotedPage(R"re("([A-Za-z0-9_]+\.htm)")re");
    std::set<std::string> pages;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SourcePath("src"))) {
        const std::string text = entry.is_regular_file() ? ReadText(entry.path().string()) : std::string();
        for (std::sregex_iterator match(text.begin(), text.end(), quotedPage), end; match != end; ++match)
            pages.insert((*match)[1]);
    }
    return pages;
}

} // namespace

TEST(HelpPages, EveryPageThatTheProgramCanAskForIsThere)
{
    std::set<std::string> pages = PagesNamedInTheSources();
    for (const CommandInfo& info : GetAllCommandInfo())
        pages.insert(info.helpPage);
    // Guards against an empty or misread source folder, which would leave nothing to look for.
    EXPECT_GT(pages.size(), 50U);
    for (const std::string& page : pages)
        EXPECT_TRUE(IsFile(kHelpFolder + page)) << page;
}

TEST(HelpPages, EveryLinkLeadsToAPageAndEveryPageLeadsBackToTheContents)
{
    // The first group is the page and the second the anchor with its #: second.htm#end gives
    // "second.htm" and "#end". An empty first group means the page itself, so its own text is
    // searched for the anchor.
    const std::regex link(R"re(href="([^"#]*)(#[^"]*)?")re");
    for (const fs::directory_entry& entry : fs::directory_iterator(kHelpFolder)) {
        if (entry.path().extension() != ".htm")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = ReadText(entry.path().string());
        EXPECT_NE(text.find("<h1>"), std::string::npos);
        EXPECT_NE(text.find(R"(href="general.htm")"), std::string::npos);
        for (std::sregex_iterator match(text.begin(), text.end(), link), end; match != end; ++match) {
            const std::string target = (*match)[1];
            const std::string anchor = (*match)[2].matched ? (*match)[2].str().substr(1) : std::string();
            const std::string targetText = target.empty() ? text : ReadText(kHelpFolder + target);
            EXPECT_FALSE(targetText.empty()) << target;
            if (!anchor.empty()) {
                EXPECT_NE(targetText.find("id=\"" + anchor + "\""), std::string::npos)
                    << target << '#' << anchor;
            }
        }
    }
}

TEST(HelpPages, ACommandWithDotsThatEndsASentenceTakesNoFullStopAfterThem)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(kHelpFolder)) {
        if (entry.path().extension() == ".htm") {
            // Three dots belong to a command such as Open...; a full stop after them would make
            // four.
            EXPECT_EQ(ReadText(entry.path().string()).find("...."), std::string::npos)
                << entry.path().filename().string();
        }
    }
}
