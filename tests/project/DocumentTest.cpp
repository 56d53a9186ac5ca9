/*
 * Takes a whole project document through opening, changing, saving and closing, and checks what
 * shows outside it: the notices sent, the messages, the title and the files on disk. Two tests
 * build the document by hand, because a notice log has to be attached between OnOpenDocument and
 * FinishOpening; the others start with the fixture's Open. Changes are made through notices,
 * commands or fixture helpers, and questions take their answers from the sandbox's list. What a
 * save really kept is then checked by opening the project again.
 */
#include "core/system/Directories.h"
#include "project/DocumentFixture.h"
#include "scene/image/IVParImageSeg3D.h"

#include <filesystem>

using namespace testing;

namespace {

using Document = DocumentFixture;

TEST_F(Document, OpensWithAFirstMaskAndThreeSlicesAndTellsTheViews)
{
    m_document = std::make_unique<CPeloryNTDoc>();
    ASSERT_TRUE(m_document->OnOpenDocument(WriteTestProject(BallScan())));
    m_log.SetDocument(m_document.get());
    m_document->FinishOpening();

    // ElementsAre compares the order too, so a notice that is added, dropped or moved during
    // opening fails here.
    EXPECT_THAT(m_log.notices,
                ElementsAre(Pair(31, 0), Pair(29, 0), Pair(33, 0), Pair(3, 0), Pair(7, 4), Pair(21, 3)));
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_GT(Masks().CountVoxels(1), 0);
    const auto& slices = m_document->GetImageParameters();
    ASSERT_THAT(slices, SizeIs(3));
    EXPECT_EQ(slices[1]->kind, SliceKind::Coronal);

    EXPECT_FALSE(OpenTestProject(m_document->GetPathName()));
    EXPECT_THAT(TakeMessages(), ElementsAre("Sorry, All documents have to be closed first !"));
    EXPECT_EQ(GetWorkingDirectory(), m_document->GetPathName().GetFolder());
}

TEST_F(Document, ADarkScanIsThresholdedFromHalfItsRange)
{
    TestScan scan;
    // The brightest grey is 1000, so the threshold becomes 1000 / 2 = 500. Only the part with x
    // below 2 reaches it, four columns wide: 4 * 32 * 20 = 2560 voxels.
    scan.grey = [](Vec3d point) { return point.x < 2 ? 1000 : 100; };
    Open(scan);
    EXPECT_EQ(Masks().GetMask(0).thresholds[0].low, 500);
    EXPECT_EQ(Masks().CountVoxels(1), 4 * 32 * 20);
}

TEST_F(Document, AsksAboutATiltUntilItIsSaved)
{
    BallScan scan;
    scan.gantryTilt = 12;
    m_path = WriteTestProject(scan);
    // The project is written once, before the loop, so the second pass opens what the first one
    // saved and must no longer ask.
    for (const int expectedQuestions : {1, 0}) {
        // Without this, make_unique would build the new document while the old one still lives.
        m_document.reset();
        m_document = std::make_unique<CPeloryNTDoc>();
        ASSERT_TRUE(m_document->OnOpenDocument(m_path));
        NoticeLog log;
        log.SetDocument(m_document.get());
        m_document->FinishOpening();
        EXPECT_THAT(log.notices, Contains(Pair(22, 0)).Times(expectedQuestions));
        EXPECT_EQ(Masks().GetTiltState(), expectedQuestions == 1 ? TiltState::Positive : TiltState::Negative);

        Notice(NoticeCode::GantryTilt).SetSubCode(GantryTiltStep::Accept).SetParamFloat(0, -12).Send();
        EXPECT_EQ(m_document->GetProject().GetImageVolume()->GetTiltState(), TiltState::Negative);
        EXPECT_TRUE(m_document->IsModified() && m_document->DoFileSave());
    }
}

TEST_F(Document, KeepsTheViewSettingsAndItsTitleFollowsTheChanges)
{
    Open(BallScan());
    std::vector<std::string> titles;
    m_document->SetTitleObserver([&] { titles.push_back(m_document->GetTitle()); });
    // With 0 as its first parameter the notice must leave the document unmodified; the next one
    // passes 1 and counts as a change.
    Notice(NoticeCode::GreyWindowChanged).SetParamInt(0, 0).SetParamInt(1, 5).SetParamInt(2, 6).Send();
    EXPECT_THAT(titles, IsEmpty());

    Notice(NoticeCode::GreyWindowChanged).SetParamInt(0, 1).SetParamInt(1, 900).SetParamInt(2, 2000).Send();
    m_document->ReloadWithContrast();
    m_document->HandleCommand(Command::MirrorAxialView);
    m_document->HandleCommand(Command::SaveProject);
    // Several changes come before the save, yet the title is reported once for them and once for
    // the save.
    EXPECT_THAT(titles, ElementsAre("Modified", ""));

    // The observer holds a reference to the local vector, while the document belongs to the
    // fixture and outlives this function.
    m_document->SetTitleObserver({});
    Reopen();
    EXPECT_EQ(m_document->GetProject().GetLoadWindow(), (MGreyRange{900, 2000}));
    EXPECT_TRUE(m_document->QueryCommand(Command::MirrorAxialView)->checked);
}

TEST_F(Document, ASaveThatLosesTheMasksFailsAndRefusesTheClose)
{
    Open(BallScan());
    const int64_t voxels = Masks().CountVoxels(1);
    const Bytes projectFile = ReadBytes(m_path);
    Threshold(100);
    m_document->HandleCommand(Command::MirrorAxialView);
    {
        // Room for the project file, but not for the masks.
        const FileSizeLimit fullDisk(projectFile.size());
        EXPECT_FALSE(m_document->SaveModified());
    }
    EXPECT_THAT(TakeMessages(), ElementsAre("Save changes to Patient.vpj ?",
                                            "Error saving the project file !\nFile too large: "
                                                + m_path.WithFileName("Segment1.sgd").GetFullPath()));
    EXPECT_THAT(m_log.notices, Contains(Pair(8, 0)));
    // Sending these notices again must not clear the modified flag that the failed save left set.
    m_document->SendOpenedNotices();
    EXPECT_TRUE(m_document->IsModified());
    // There was room for the project file itself, but it must stay as it was when its masks cannot
    // be written with it.
    EXPECT_EQ(ReadBytes(m_path), projectFile);

    // No gives up the changes and lets the close go on, so the reopened project has its first
    // voxel count.
    Sandbox::Current().answers = {Answer::No};
    EXPECT_TRUE(m_document->SaveModified());
    Reopen();
    EXPECT_EQ(Masks().CountVoxels(1), voxels);
}

TEST_F(Document, ReadOnlyFilesAreWrittenOnlyWithConsent)
{
    Open(BallScan());
    // Permission bits do not stop the superuser, so the read-only files need an ordinary user to
    // have an effect.
    const OrdinaryUser user;
    const auto protect = [&](const char* name) {
        std::filesystem::permissions(m_path.WithFileName(name).GetFullPath(),
                                     std::filesystem::perms::owner_read);
    };
    protect("Image003.img");
    EXPECT_FALSE(m_document->GetProject().CheckReadOnly());

    protect("Segment1.sgd");
    // The reopening and the two saves use up these answers in order; Yes comes last, so only the
    // second save writes.
    Sandbox::Current().answers = {Answer::No, Answer::No, Answer::Yes};
    Reopen();
    EXPECT_FALSE(m_document->DoFileSave());
    EXPECT_TRUE(m_document->DoFileSave());
    EXPECT_THAT(TakeMessages(), AllOf(SizeIs(3), Each(HasSubstr("marked as read-only"))));

    std::filesystem::permissions(m_path.GetDirectory(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(m_document->CheckMaskForSurface(0));
    EXPECT_THAT(TakeMessages(),
                ElementsAre(AllOf(StartsWith("Cannot write into the project directory"),
                                  HasSubstr("?\nPermission denied: " + m_path.GetDirectory()))));
    // Files can only be deleted from a folder that may be written, so the right is given back for
    // the cleanup.
    std::filesystem::permissions(m_path.GetDirectory(), std::filesystem::perms::owner_all);
}

} // namespace
