/*
 * Runs a folder import again and again, each time letting a different sync to disc fail, and
 * checks that the outcome is one of two: a complete project with a warning, or a failure that
 * leaves nothing behind. A first run without a fault counts the syncs, and that count sets the
 * range of the loop. Each run starts from an empty target and hands back its status lines and
 * closing report, which are checked against what lies on the disc.
 */
#include "import/ImportFolder.h"
#include "import/media/MMediumItem.h"
#include "import/support/ImportedPhantom.h"
#include "platform/FileSystem.h"
#include "platform/MFileFaults.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectFile.h"
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace testing;

namespace {

/// A set of four images, converted into "out", with the lines and the closing report of each run.
class ImportSyncFaults : public Test {
protected:
    // Status lines are collected through a callback that holds this fixture, which is why the
    // destructor clears it. Of the coarse phantom series only the first four files stay, which
    // keeps the many conversions short.
    ImportSyncFaults()
    {
        SetStatusWindow([this](const std::string& line) { m_lines.push_back(line); });
        EXPECT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), m_series));
        const std::vector<std::string> sources = ListFolder(m_series);
        for (size_t index = 4; index < sources.size(); ++index)
            EXPECT_TRUE(std::filesystem::remove(m_series + "/" + sources[index]));
    }
    ~ImportSyncFaults() override { SetStatusWindow({}); }

    struct Run {
        std::vector<std::string> lines;
        /// What the user is told as the run ends.
        std::string report;
    };

    /// Into a target folder that holds nothing yet.
    Run Convert()
    {
        std::filesystem::remove_all(TempPath("out"));
        m_lines.clear();
        // The report object has to exist before the import starts, since it describes what happens
        // during its lifetime. The import's own result is dropped, because many of the runs are
        // meant to fail.
        const MConversionReport report;
        static_cast<void>(ImportFolder(m_series, TempPath("out")));
        return {m_lines, report.Describe()};
    }

    const std::string m_series = TempPath("series");
    const std::string m_folder = TempPath("out/Phantom Jaw.pat");
    // Built from m_folder, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    const MPathName m_project{m_folder + "/Phantom Jaw.vpj"};

private:
    std::vector<std::string> m_lines;
};

TEST_F(ImportSyncFaults, ASyncThatTheDiscRefusesFailsTheSetUntilItsProjectFileHasItsNameAndIsToldAfterwards)
{
    // Here no sync fails and the syncs are only counted. The count is read before Disarm.
    FileFaults::ArmSync(0, 0);
    ASSERT_THAT(Convert().lines, Contains(StartsWith("Project file written to")));
    const int syncs = FileFaults::CountedSyncs();
    FileFaults::Disarm();
    ASSERT_GT(syncs, 5);

    int kept = 0;
    int refused = 0;
    for (const int error : {EIO, ENOSPC, EROFS}) {
        // Copied into a string, because a later strerror call may overwrite the buffer it returns.
        const std::string reason = std::strerror(error);
        // Syncs are numbered from 1. With 6 syncs, the three error codes would give 18
        // conversions.
        for (int sync = 1; sync <= syncs; ++sync) {
            SCOPED_TRACE(Sprintf("%s at sync %d of %d", reason.c_str(), sync, syncs));
            FileFaults::ArmSync(sync, error);
            const Run run = Convert();
            // Disarmed before the checks, so that reading and opening the project below do not run
            // into the fault.
            FileFaults::Disarm();
            EXPECT_THAT(TakeMessages(), Each(Not(StartsWith("Could not open the pelory project file"))));
            // The test does not fix which sync belongs to which outcome. Whether the project file
            // stands under its final name decides what must hold.
            if (IsFile(m_project.GetFullPath())) {
                ++kept;
                // There, though the disc may not keep it: it names its four images, and they are there.
                const auto listed = ReadListedFiles(m_project);
                ASSERT_TRUE(listed);
                EXPECT_THAT(*listed, SizeIs(4));
                for (const std::string& name : *listed)
                    EXPECT_TRUE(IsFile(m_folder + "/" + name)) << name;
                EXPECT_THAT(run.lines, Contains(DescribeUnconfirmedSave("The project", m_project, error)));
                EXPECT_THAT(run.lines, Each(Not(StartsWith("Failed"))));
                EXPECT_THAT(run.report, HasSubstr("may not be kept"));
                EXPECT_THAT(run.report, AllOf(Not(HasSubstr("removed")), Not(HasSubstr("No project"))));
                // A window of its own opens it whole, and says nothing.
                const std::unique_ptr<CPeloryNTDoc> document = OpenTestProject(m_project);
                ASSERT_TRUE(document);
                EXPECT_EQ(document->GetProject().GetImageFiles().GetCount(), 4);
                document->OnCloseDocument();
                EXPECT_THAT(TakeMessages(), IsEmpty());
            } else {
                ++refused;
                // Failed as a whole, and undone: nothing of the set is left.
                EXPECT_THAT(run.lines, Contains("Failed : No project was written to \""
                                                + m_project.GetFullPath() + "\": " + reason));
                EXPECT_THAT(run.lines, Each(AllOf(Not(StartsWith("Project file written")),
                                                  Not(HasSubstr("information file")))));
                EXPECT_THAT(run.report, HasSubstr("could not be written (" + reason
                                                  + "), and its images were "
                                                    "removed"));
                EXPECT_FALSE(std::filesystem::exists(m_folder));
            }
        }
    }
    // Both outcomes must have occurred, or the checks of one branch would have passed without ever
    // running.
    EXPECT_GT(kept, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
