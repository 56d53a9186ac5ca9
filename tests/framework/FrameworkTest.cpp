/*
 * Checks two ways of passing messages: notices, which reach the document, its views and the frame,
 * and commands, which go to the first target in a list that knows them. Receivers write to a
 * shared log, and the tests compare its order.
 */
#include "core/notices/MUpdateInfo.h"
#include "framework/MMainFrame.h"
#include "framework/MView.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

std::vector<std::string> g_received;

int Record(const std::string& receiver, MUpdateBase& notice)
{
    const int value = notice.DynCast<MUpdateInfo>()->GetParam(0);
    g_received.push_back(receiver + std::to_string(value));
    return value;
}

struct Document : MDocument {
    void OnUpdateNotice(MUpdateBase& notice) override { Record("document", notice); }
};

/// Answers notice 1 with notice 2.
struct View : MView {
    void OnUpdate(MUpdateBase& notice) override
    {
        if (!notice.IsFrom(this) && Record("view", notice) == 1) {
            EXPECT_EQ(MUpdateInfo(this, GetDocument(), NoticeCode::DataModified).SetParamInt(0, 2).Send(), 1);
        }
    }
};

struct Frame : MMainFrame {
    MView* GetActiveChildView() const override { return active; }
    void OnUpdateNotice(MUpdateBase& notice) override { Record("frame", notice); }

    MView* active = nullptr;
};

TEST(Notices, ReachDocumentViewsAndFrameDepthFirst)
{
    Frame frame;
    View view;
    frame.active = &view;
    {
        Document document;
        view.SetDocument(&document);
        EXPECT_EQ(MUpdateInfo(NoticeCode::DataModified).SetParamInt(0, 1).Send(), 0);
    }
    MUpdateInfo(NoticeCode::DataModified).SetParamInt(0, 3).Send();
    // The view answers notice 1 before the frame has seen it, so notice 2 runs its full course
    // first and skips the view that sent it. Notice 3 comes after the document is gone and reaches
    // the frame alone.
    EXPECT_THAT(std::exchange(g_received, {}),
                ElementsAre("document1", "view1", "document2", "frame2", "frame1", "frame3"));
}

TEST(Commands, GoToTheFirstTargetThatKnowsThem)
{
    std::string log;
    bool enabled = false;
    auto bar = std::make_unique<MCommandTarget>();
    MCommandTarget view;
    bar->AddCommand(
        Command::Zoom,
        [&] {
            // The handler destroys the target that holds it and then carries on, so routing must
            // keep the handler alive until it returns.
            bar.reset();
            log += "bar";
        },
        [&] {
            return MCommandState{enabled, true};
        });
    view.AddCommand(Command::Zoom, [&] { log += "view"; });

    EXPECT_FALSE(QueryCommandState({&view}, Command::Print).enabled);
    EXPECT_TRUE(QueryCommandState({bar.get(), &view}, Command::Zoom).checked);
    // A disabled target that knows the command still ends the search; the view is not asked.
    EXPECT_FALSE(RouteCommand({bar.get(), &view}, Command::Zoom));
    enabled = true;
    EXPECT_TRUE(RouteCommand({bar.get(), &view}, Command::Zoom));
    // bar is null by now and is passed over.
    EXPECT_TRUE(RouteCommand({bar.get(), &view}, Command::Zoom));
    EXPECT_EQ(log, "barview");
}

} // namespace
