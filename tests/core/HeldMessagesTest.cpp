/*
 * Checks that messages raised while a holding scope is alive are kept back and later shown in
 * their order, boxes and told callbacks alike. Scopes nest, and only the end of the outermost one,
 * or its ShowHeld, lets the messages out. A question cannot wait, so it first brings out what is
 * held and is then asked. TakeMessages empties the sandbox's list, so each check sees only what
 * was shown since the last one.
 */
#include "core/feedback/MHeldMessages.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;
using testing::Eq;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

TEST(HeldMessages, AreShownInOrderOnlyWhenTheOutermostScopeGoesOrIsLetGo)
{
    std::vector<std::string> told;
    const auto tell = [&told](const char* what) {
        MHeldMessages::Tell([&told, what] { told.push_back(what); });
    };
    {
        MHeldMessages outer;
        Errorf("first %d", 1);
        {
            // The end of this inner scope must show nothing, as the outer one still holds.
            const MHeldMessages inner;
            tell("dialog");
            EXPECT_EQ(Informf("second"), Answer::Ok);
        }
        Warnf("third");
        EXPECT_THAT(TakeMessages(), IsEmpty());
        EXPECT_THAT(told, IsEmpty());
        EXPECT_TRUE(MHeldMessages::IsHolding());

        // Holding ends here although the object lives on; its destructor later has nothing left to
        // show.
        outer.ShowHeld();
        EXPECT_FALSE(MHeldMessages::IsHolding());
        EXPECT_THAT(TakeMessages(), ElementsAre("first 1", "second", "third"));
        EXPECT_THAT(told, ElementsAre("dialog"));
        Errorf("shown at once");
        EXPECT_THAT(TakeMessages(), ElementsAre("shown at once"));
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // The order of the boxes and of the dialogs is kept across both kinds, and a box keeps its caption.
    {
        const MHeldMessages scope;
        std::string caption = "Backup";
        MessageBoxf({.icon = MessageIcon::Information, .caption = caption.c_str()}, "box");
        // The box is still held at this point, so the old caption can appear only if its text was
        // copied.
        caption = "another";
        tell("after the box");
    }
    EXPECT_THAT(Sandbox::Current().captions, ElementsAre("Backup"));
    EXPECT_THAT(TakeMessages(), ElementsAre("box"));
    EXPECT_THAT(told, ElementsAre("dialog", "after the box"));
}

TEST(HeldMessages, AQuestionWhileMessagesAreHeldIsReportedAndAskedAfterThem)
{
    Sandbox& sandbox = Sandbox::Current();
    sandbox.mayAskWhileHeld = true;
    for (const MMessageStyle style :
         {kAskYesNo, kAskYesNoCancel, MMessageStyle{.buttons = MessageButtons::OkCancel}}) {
        sandbox.answers = {Answer::Cancel};
        {
            const MHeldMessages scope;
            MessageBoxf({MessageIcon::Error}, "held before");
            EXPECT_EQ(MessageBoxf(style, "Replace %s ?", "Patient.vpj"), Answer::Cancel);
            MessageBoxf({MessageIcon::Error}, "held after");
            // Asking has already brought out the earlier box, while the later one waits for the
            // end of the scope.
            EXPECT_THAT(TakeMessages(), ElementsAre("held before", "Replace Patient.vpj ?"));
        }
        EXPECT_THAT(TakeMessages(), ElementsAre("held after"));
    }
    EXPECT_THAT(sandbox.questionsWhileHeld, Each(Eq("Replace Patient.vpj ?")));
    EXPECT_THAT(sandbox.questionsWhileHeld, SizeIs(3));
    // A box with only an OK button is no question, so it is answered at once while held.
    const MHeldMessages scope;
    EXPECT_EQ(MessageBoxf({MessageIcon::Error}, "only an OK"), Answer::Ok);
}

} // namespace
