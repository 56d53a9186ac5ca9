/*
 * Drives the global progress monitor through tasks, passes and steps, and compares what it sends
 * to its host with exact lists. The fixture is that host: status texts, dialog updates and the
 * closing of the dialog go into one list in the order in which they come, and percentages of the
 * status bar into another. The aborted flag plays the user's Abort button.
 */
#include "core/feedback/MProgressMonitor.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class Progress : public testing::Test, public MProgressHost {
protected:
    struct Dialog : MProgressDialog {
        explicit Dialog(Progress& test)
            : owner(test)
        {
        }
        // Notes the moment at which the monitor lets go of the dialog, so that the test can see it
        // come before "Ready.".
        ~Dialog() override { owner.shown.push_back("closed"); }
        void Show(const MProgressOptions&) override {}
        void SetTitle(const std::string&) override {}
        void SetProgress(int level, int percent, const std::string& text) override
        {
            // An entry reads level, text and percent, so "1:inner:70" is the inner pass at 70
            // percent.
            owner.shown.push_back(Sprintf("%d:%s:%d", level, text.c_str(), percent));
        }
        void AddMessage(int, const std::string&) override {}
        void SetMessageLevels(int, int) override {}
        bool IsAborted() const override { return owner.aborted; }

        Progress& owner;
    };

    Progress() { theProgressMonitor.SetHost(this); }
    // The monitor outlives the test and would otherwise keep a pointer to a destroyed host.
    ~Progress() override { theProgressMonitor.SetHost(nullptr); }

    void ShowProgressText(const std::string& text) override { shown.push_back(text); }
    void ShowProgressPercent(int percent) override { percents.push_back(percent); }
    std::unique_ptr<MProgressDialog> CreateProgressDialog(int) override
    {
        return std::make_unique<Dialog>(*this);
    }

    std::vector<std::string> shown;
    std::vector<int> percents;
    bool aborted = false;
};

TEST_F(Progress, StatusBarShowsOnlyTheOutermostTaskAndPass)
{
    {
        const MProgressTask task("Reading %d", 7);
        // The first pass has no text and repeats "Reading 7"; the second is counted as "Pass 2".
        // The deeper pass and the nested task must leave no entry.
        for (int round = 0; round < 2; ++round) {
            const MProgressPass pass(0, 4);
            const MProgressPass deeper(0, 1, "hidden");
            const MProgressTask nested("hidden");
        }
        const MProgressPass pass(0, 1000, "100%%");
        percents.clear();
        // Steps 1 and 2 of 1000 are still 0 percent and report nothing new, 500 gives 50, and the
        // overshoot is held at 100.
        for (const double delta : {1, 1, 498, 9999})
            pass.Step(delta);
        EXPECT_THAT(percents, ElementsAre(50, 100));
    }
    EXPECT_THAT(shown,
                ElementsAre("Reading 7", "Reading 7", "Reading 7 : Pass 2", "Reading 7 (100%)", "Ready."));
}

TEST_F(Progress, DialogHasTwoLevelsAndReportsAbort)
{
    // A command makes it before its first task.
    const MAbortWatch watch;
    theProgressMonitor.Begin("Slicing");
    theProgressMonitor.ShowDialog({.reverseAtEnds = true});
    theProgressMonitor.BeginPass(0, 2, "outer");
    theProgressMonitor.BeginPass(0, 10, "inner");
    // With reverseAtEnds, the step of 11 stops at the end of the range, 10, and turns the
    // direction round. The step of 3 then goes back to 7, shown as 70. Step returns whether the
    // user has aborted.
    EXPECT_FALSE(theProgressMonitor.Step(11));
    EXPECT_FALSE(watch.IsAborted());
    aborted = true;
    EXPECT_TRUE(theProgressMonitor.Step(3));
    // A nested task of the same operation ends without closing the dialog or forgetting the Abort.
    theProgressMonitor.Begin("Nested");
    theProgressMonitor.End();
    EXPECT_TRUE(theProgressMonitor.IsAborted());
    theProgressMonitor.End();
    EXPECT_THAT(shown, ElementsAre("Slicing", "0:outer:0", "1:inner:0", "1:inner:100", "1:inner:70", "closed",
                                   "Ready."));
    // A command that runs several tasks learns it after the dialog has gone; a later command does not.
    aborted = false;
    // The monitor forgets the Abort once the outermost task has ended, but the watch made before
    // that task still knows of it.
    EXPECT_FALSE(theProgressMonitor.IsAborted());
    EXPECT_TRUE(watch.IsAborted());
    const MAbortWatch nextCommand;

    // The passes that the aborted task left open do not silence the next one.
    const MProgressTask next("Next");
    EXPECT_FALSE(nextCommand.IsAborted());
    const MProgressPass pass(0, 1, "pass");
    // Two passes begun above were never ended. If they still counted, this pass would be too deep
    // to be shown.
    EXPECT_EQ(shown.back(), "Next (pass)");
}

} // namespace
