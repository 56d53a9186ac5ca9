/*
 * Gives each test a project on disk and the document opened from it. Open writes the project from
 * a scan and leaves the rest to Reopen, which closes the old document, opens the same path again
 * and attaches the notice log to the new document. Pointers taken from a document therefore end
 * with the next Reopen. Notice and Threshold act on whichever document is current.
 */
#pragma once

#include "core/notices/MUpdateInfo.h"
#include "framework/MView.h"
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <unistd.h>

/// A view that notes the code and sub-code of each general notice.
struct NoticeLog : MView {
    void OnUpdate(MUpdateBase& notice) override
    {
        if (const auto* info = notice.DynCast<MUpdateInfo>())
            notices.emplace_back(static_cast<int>(info->code), info->subCode);
    }

    std::vector<std::pair<int, int>> notices;
};

/// The superuser may write anything, so it hands the sandbox to somebody else while this lives.
class OrdinaryUser {
public:
    OrdinaryUser()
    {
        constexpr uid_t kNobody = 65534;
        if (m_isSuperuser) {
            // The chown comes first, because after setresuid the process may no longer give files
            // away. The saved user id stays 0, which lets the destructor return to the superuser.
            RunTool("chown", {"-R", std::to_string(kNobody), Sandbox::Current().GetRoot()});
            EXPECT_EQ(setresuid(kNobody, kNobody, 0), 0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;
    ~OrdinaryUser() { EXPECT_TRUE(!m_isSuperuser || setresuid(0, 0, 0) == 0); }

private:
    bool m_isSuperuser = getuid() == 0;
};

class DocumentFixture : public testing::Test {
protected:
    void Open(const TestScan& scan)
    {
        // The old document goes without OnCloseDocument, so Reopen finds none to close.
        m_document.reset();
        m_path = WriteSavedTestProject(scan);
        Reopen();
    }

    /// Without saving.
    void Reopen()
    {
        if (m_document)
            m_document->OnCloseDocument();
        m_document.reset();
        m_document = OpenTestProject(m_path);
        ASSERT_TRUE(m_document);
        m_log.SetDocument(m_document.get());
    }

    void SaveAndReopen()
    {
        ASSERT_TRUE(m_document->DoFileSave());
        Reopen();
    }

    [[nodiscard]] MUpdateInfo Notice(NoticeCode code) const { return {this, m_document.get(), code}; }
    [[nodiscard]] MMaskVolume& Masks() const { return m_document->GetMasks(); }

    void Threshold(int low, int high = kMaxGreyValue) const
    {
        Notice(NoticeCode::MaskThresholds)
            .SetSubCode(ThresholdStep::Apply)
            .SetParamInt(0, low)
            .SetParamInt(1, high)
            .Send();
    }

    /// The first of the document's objects that is a T.
    template <class T>
    [[nodiscard]] T* Find() const
    {
        for (const MDocumentObject& entry : m_document->GetObjects()) {
            if (T* object = entry.object.As<T>())
                return object;
        }
        return nullptr;
    }

    // Members die in reverse order: the log goes before the document it listens to, and the dialog
    // recorder last.
    ProjectDialogRecorder m_dialogs;
    MPathName m_path;
    std::unique_ptr<CPeloryNTDoc> m_document;
    NoticeLog m_log;
};
