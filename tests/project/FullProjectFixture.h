#pragma once

#include "dental/support/TestPlan.h"
#include "platform/MFileFaults.h"
#include "project/DocumentFixture.h"
#include "project/files/MProjectRecord.h"
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/meshes/IVSrf.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

/// The bytes of each file of a folder, by name. The hidden files of a save that was killed are not among
/// them, nor the mark of the window that holds the project.
using FolderBytes = std::map<std::string, Bytes>;

[[nodiscard]] inline bool IsLeftOverTemporary(const std::string& name)
{
    return name.starts_with(".saving-");
}

[[nodiscard]] inline bool IsWindowMark(const std::string& name)
{
    return MProjectRecord::IsRecordName(name);
}

/// While it lives, every advisory lock fails as in a folder of a network share without a lock service.
class FolderWithoutLocks {
public:
    FolderWithoutLocks() { FileFaults::FailLocks(true); }
    ~FolderWithoutLocks() { FileFaults::FailLocks(false); }
    FolderWithoutLocks(const FolderWithoutLocks&) = delete;
    FolderWithoutLocks& operator=(const FolderWithoutLocks&) = delete;
};

/// A saved project with a file of each kind: images, masks, polylines, a 3D model, two points and an implant.
class FullProjectFixture : public DocumentFixture {
protected:
    void SetUp() override
    {
        Open(BallScan());
        ASSERT_TRUE(m_document->MaskToSurface(0, QualityPreset::High));
        for (const Vec3f position : {Vec3f{3, 4, 5}, Vec3f{6, 4, 5}}) {
            const auto point = MakeRef<IVPoint>();
            point->SetPosition(position);
            m_document->AddNewObject(*point);
        }
        m_document->AddNewObject(*MakeImplant({10, 10, 2}, {10, 10, 12}));
        Sandbox::Current().answers = {Answer::Yes};
        m_document->EnsurePolylines(0, 8);
        SaveAndReopen();
        TakeMessages();
    }

    [[nodiscard]] std::string Folder() const { return m_path.GetDirectory(false); }

    /// Renames the model, moves a point, deletes the last point and adds one, in a file of that name where
    /// one is given.
    void ChangeObjects(const std::string& addedFile = {})
    {
        Find<IVSrf>()->SetName("Jaw");
        Find<IVPoint>()->SetPosition({7, 8, 9});
        Notice(NoticeCode::ObjectDeleted).SetParamObject(0, FindLast<IVPoint>()).Send();
        const auto added = MakeRef<IVPoint>();
        added->SetPosition({1, 2, 3});
        added->SetAxis(m_document->GetImageAxis());
        MUpdateInfo notice = Notice(NoticeCode::ObjectAdded);
        notice.SetParamObject(0, added.Get());
        if (!addedFile.empty())
            notice.SetParamData(2, addedFile);
        notice.Send();
    }

    /// Runs `save` in a child process that is killed at that step of the file layer, as a power cut would end
    /// the program there.
    static void KilledAtStep(int step, const std::function<bool()>& save)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A save that hangs must not hang the test.
            alarm(60);
            FileFaults::Arm(step, FileFaults::Action::Kill);
            _exit(save() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A save may take a step or two fewer than the one that was counted, as the names that it finds
        // taken differ; one that ends before the step has saved.
        ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                    || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << status;
    }

    /// Saves the project in a child process that is killed at that step of the save.
    void SaveKilledAtStep(int step)
    {
        KilledAtStep(step, [this] { return m_document->DoFileSave(); });
    }

    [[nodiscard]] FolderBytes Snapshot() const
    {
        FolderBytes files;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && !IsLeftOverTemporary(name) && !IsWindowMark(name))
                files[name] = ReadBytes(entry.path().string());
        }
        return files;
    }

    /// Makes the folder hold these files and no others.
    void Restore(const FolderBytes& files) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : files)
            WriteBytes(m_path.WithFileName(name), bytes);
    }

    void Close()
    {
        if (m_document)
            m_document->OnCloseDocument();
        m_document.reset();
    }

    /// Reads what an open project reads only when it is needed: all images and the model's triangles.
    void ReadEverything() const
    {
        static_cast<void>(m_document->GetProject().EnsureImagesLoaded());
        if (auto* model = Find<IVSrf>()) {
            MUpdateSTLBased notice(this, m_document.get(), MUpdateSTLBased::Kind::LoadOrUnload,
                                   model->MakeHandle());
            notice.Send();
        }
    }

    template <class T>
    [[nodiscard]] T* FindLast() const
    {
        T* found = nullptr;
        for (const MDocumentObject& entry : m_document->GetObjects())
            found = entry.object.As<T>() ? entry.object.As<T>() : found;
        return found;
    }
};
