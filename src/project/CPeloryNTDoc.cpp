// Opening, saving and closing. The notices and the operations on masks are in the files under document/.

#include "project/CPeloryNTDoc.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/io/FileFailureNote.h"
#include "core/notices/MUpdateInfo.h"
#include "core/system/Directories.h"
#include "core/system/MemoryOnAllCores.h"
#include "core/text/Format.h"
#include "framework/MFileChooser.h"
#include "project/ChangedProjectFile.h"
#include "project/ProjectMessages.h"
#include "project/files/JournalSettlement.h"
#include "project/files/MProjectSave.h"
#include "project/files/MSaveTransaction.h"
#include "project/files/OldProject.h"
#include "render/MWaitCursor.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/IVCoordSystem.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

namespace {

int g_documentCount = 0;

MPathName MakeAbsolute(const MPathName& path)
{
    MPathName absolute;
    absolute.SetToCurrentDirectory();
    absolute.Combine(path);
    return absolute;
}

/// True when all files can be written afterwards. `advice` follows the message about a failure.
bool OfferToMakeWritable(const MProject& project, const char* advice)
{
    if (!project.CheckReadOnly())
        return true;
    if (MessageBoxf(
            {MessageIcon::Question, MessageButtons::YesNo, 1},
            "One of the project files is marked as read-only.\nDo you want to change the read-only flag "
            "so you can save the project file ?")
        != Answer::Yes)
        return false;
    if (project.ResetReadOnly())
        return true;
    Errorf("Could not reset the read-only flag of one of the project files.\n%s", advice);
    return false;
}

/// The start of a message about a save that found files of its project gone, or others in their place.
std::string UnprovenFilesNote(const MProject& project)
{
    std::string names;
    for (const MPathName& path : project.GetLedger().GetUnprovenFiles())
        names += (names.empty() ? "" : ", ") + path.GetFileName();
    if (names.empty())
        return {};
    return Sprintf("\nThese files that the project names are no longer on the disk as this window read or "
                   "saved them, perhaps since another window deleted them: %s.\nThe project is not saved.",
                   names.c_str());
}

/// True when no other running window holds the project open, or the user will open it all the same.
bool ConfirmOpeningHeldProject(const MPathName& path)
{
    const std::optional<MProjectRecord::Holder> holder = MProjectRecord::FindOtherHolder(path);
    if (!holder)
        return true;
    // A window whose record was being written just then has not said who it is yet.
    const std::string who =
        holder->process != 0 ? Sprintf(" (process %d on %s)", holder->process, holder->host.c_str()) : "";
    return MessageBoxf({MessageIcon::Warning, MessageButtons::YesNo, 1},
                       "The project %s is open in another window%s.\nWhat one window saves may replace what "
                       "the other saves.\nDo you want to open it here as well ?",
                       path.GetFullPath().c_str(), who.c_str())
           == Answer::Yes;
}

} // namespace

CPeloryNTDoc::CPeloryNTDoc()
    : m_cadDocument(MakeRef<CCadDocument>())
{
    m_coordSystem.object = MakeRef<IVCoordSystem>();
    m_coordSystem.par = m_coordSystem.object->CreateDefaultPar();
    ++g_documentCount;

    AddCommand(Command::SaveProject, [this] { DoFileSave(); });
    AddCommand(Command::LoadStlFile, [this] { OnLoadStl(); });
    AddCommand(
        Command::MirrorAxialView, [this] { OnMirrorAxialView(); },
        [this] { return MCommandState{.checked = m_project.IsAxialMirrored()}; });
    AddPlanningCommands();
    m_previousRecovery = SetCommandRecovery(this);
}

CPeloryNTDoc::~CPeloryNTDoc()
{
    --g_documentCount;
    if (MCommandRecovery* current = SetCommandRecovery(m_previousRecovery); current != this)
        SetCommandRecovery(current);
    // A document that was refused must leave the working directory to the one that is open.
    if (!m_imageObject)
        return;

    const MProgressTask task("Cleaning up memory...");
    m_project.UnloadImages();
    SetWorkingDirectory();
}

CPeloryNTDoc* CPeloryNTDoc::GetActive()
{
    const MNoticeFrame* frame = GetNoticeFrame();
    return frame ? dynamic_cast<CPeloryNTDoc*>(frame->GetActiveDoc()) : nullptr;
}

bool CPeloryNTDoc::HasPanoramicCurve() const
{
    return !m_cadDocument->GetPanoramicCurves().empty();
}

void CPeloryNTDoc::SetModifiedFlag(bool modified)
{
    if (modified == IsModified())
        return;
    MDocument::SetModifiedFlag(modified);
    if (m_titleObserver)
        m_titleObserver();
}

std::string CPeloryNTDoc::GetTitle() const
{
    return IsModified() ? "Modified" : "";
}

bool CPeloryNTDoc::OnNewDocument()
{
    Informf("Sorry, this function has not yet been implemented.");
    return false;
}

bool CPeloryNTDoc::OnOpenDocument(const MPathName& path)
{
    return OnOpenDocument(path, path.HasExtension(kOldProjectExtension) ? ProjectFormat::Old
                                                                        : ProjectFormat::Current);
}

bool CPeloryNTDoc::OnOpenDocument(const MPathName& path, ProjectFormat format)
{
    if (g_documentCount != 1) {
        Informf("Sorry, All documents have to be closed first !");
        return false;
    }
    if (!path.Exists() && !JournalSettlement::HasJournals(MakeAbsolute(path).GetDirectory()))
        return ReportUnreadableFile(path);
    if (!ConfirmOpeningHeldProject(MakeAbsolute(path)))
        return false;
    {
        const MProgressTask task("Opening Pelory project.");
        // The memory that earlier work freed, an import on all cores above all, would otherwise add to the
        // peak of reading the images, and what the reading frees to that of the next command.
        GiveBackFreedMemory();
        const MPathName absolute = MakeAbsolute(path);
        const bool isRead =
            format == ProjectFormat::Old ? ConvertOldProject(absolute) : ReadProjectFiles(absolute);
        GiveBackFreedMemory();
        if (!isRead)
            return false;
    }
    m_curveQuery.emplace(this);
    SetPathName(m_project.GetPath());
    SetWorkingDirectory(GetPathName().GetDirectory());
    TakeRecord();
    MProjectSave::RemoveLeftovers(m_project);

    m_imageObject = MakeRef<IVImageSeg3D>();
    m_imageObject->SetImageVolume(m_project.GetImageVolume());
    m_imageObject->SetMaskVolume(m_project.GetMaskVolume());
    m_imageObject->SetGreyTable(m_project.GetGreyTable());

    if (const float tilt = m_project.GetScanGeometry()->gantryTilt; tilt != 0) {
        // A tilt that the image planes give is right as it is, so nobody is asked to confirm it.
        m_tiltUnconfirmed = !m_project.IsTiltSetUp() && !m_project.GetScanGeometry()->tiltFromGeometry;
        SetupTilt(tilt);
    }
    SetupAxes();
    BuildImageParameters();
    BuildObjectScenes();
    ThresholdUnsetMasks();
    SetModifiedFlag(m_project.IsModified());
    return true;
}

bool CPeloryNTDoc::ReadProjectFiles(const MPathName& path)
{
    // The project file and the side files that it names are read under one lock, as one save left them.
    // Masks that cannot be used are asked about once the lock has gone, and the polylines, which come after
    // them, are read when the lock has been taken again and nothing has changed; else all is read again.
    for (;;) {
        std::optional<MProject::UnusableMasks> unusable;
        const auto readSideFiles = [&] {
            if (!m_project.ReadImages() || !m_project.ReadSegmentationAhead(MProject::kActiveFile, unusable))
                return false;
            if (!unusable)
                m_project.LoadPolylines();
            return true;
        };
        if (!m_project.Read(path, readSideFiles))
            return false;
        if (!unusable)
            return true;
        if (!m_project.ChooseMasks(*unusable))
            return false;
        MProjectReadLock lock(path);
        if (!lock.MayRead())
            return false;
        if (!m_project.GetLedger().HasChangedOnDisk(m_project.GetPath()) && unusable->IsAsRead()) {
            m_project.LoadPolylines();
            return true;
        }
    }
}

bool CPeloryNTDoc::ConvertOldProject(const MPathName& path)
{
    if (MessageBoxf(kAskYesNo,
                    "This file is from a previous version of Pelory. The file needs to be converted to "
                    "the new file format.\nAre you sure you want to convert the file ? ")
        != Answer::Yes)
        return false;
    const auto patientName = ReadOldPatientName(path);
    if (!patientName)
        return ReportUnreadableFile(GetOldInformationPath(path), MessageIcon::Information);

    if (!m_project.ConvertOldProject(GetOldProjectPath(path, *patientName)) || !m_project.Write()
        || !m_project.ReadSegmentation())
        return false;
    m_project.SetValueRange(kFullGreyRange);
    m_project.LoadPolylines();
    return true;
}

void CPeloryNTDoc::FinishOpening()
{
    SendOpenedNotices();
    if (std::exchange(m_tiltUnconfirmed, false)) {
        Beep();
        MUpdateInfo(this, this, NoticeCode::GantryTilt)
            .SetSubCode(GantryTiltStep::ShowDialog)
            .SetParamFloat(0, m_project.GetScanGeometry()->gantryTilt)
            .Send();
    }
    OfferToMakeWritable(
        m_project,
        "If you are working on a CD-ROM, copy the project to a writable disk in order to make changes.");
}

void CPeloryNTDoc::SendOpenedNotices()
{
    // The document hears these too, and would take some of them for edits.
    const bool wasModified = IsModified();
    MUpdateInfo(this, this, NoticeCode::ProjectOpened).SetParamObject(0, m_cadDocument.Get()).Send();
    SendGreyRange(NoticeCode::ProjectDataRange, m_project.GetValueRange());
    SendGreyRange(NoticeCode::GreyRangeChanged, m_project.GetLoadWindow());
    SendGreyWindow(m_project.GetContrastWindow());
    SendMaskChange(MaskChange::DisplayChanged, 0);
    MUpdateInfo(this, this, NoticeCode::DisplayModes2D)
        .SetSubCode(DisplayModeChange::Both)
        .SetParamInt(0, static_cast<int>(GetMaskDisplay().shades))
        .SetParamInt(1, static_cast<int>(GetMaskDisplay().masks))
        .Send();
    SetModifiedFlag(wasModified);
}

void CPeloryNTDoc::SendGreyRange(NoticeCode code, MGreyRange range)
{
    MUpdateInfo(this, this, code).SetParamInt(0, range.low).SetParamInt(1, range.high).Send();
}

void CPeloryNTDoc::SendGreyWindow(MGreyRange window)
{
    MUpdateInfo(this, this, NoticeCode::GreyWindowChanged)
        .SetParamInt(0, 1)
        .SetParamInt(1, window.low)
        .SetParamInt(2, window.high)
        .Send();
}

bool CPeloryNTDoc::OnSaveDocument(const MPathName& path)
{
    if (!OfferToMakeWritable(m_project,
                             "Is it possible that you are working on a CD-ROM drive ?\nSorry, unable to "
                             "save the project."))
        return false;

    // The project's own file is replaced only once the user knows that it has changed on the disk; no save of
    // another window comes between that look and this save's commit.
    const MPathName ownPath = m_project.GetPath();
    m_project.SetPath(path);
    bool isWriteTried = false;
    bool isFolderGone = false;
    bool hasTakenEffect = false;
    int discError = 0;
    // Why the save failed, as its transaction kept it.
    MFileFailure failure;
    bool isSaved = false;
    try {
        isSaved = SaveOverChangedFile(m_project, [&](MSaveTransaction& transaction) {
            const MWaitCursor waiting;
            isWriteTried = true;
            const bool isWritten = m_project.Write(transaction);
            hasTakenEffect = transaction.HasTakenEffect();
            discError = transaction.GetDiscError();
            isFolderGone = !isWritten && transaction.GetFolderError() != 0;
            if (!hasTakenEffect) {
                failure = transaction.GetFailure();
                SetPathName(m_project.GetPath());
                return false;
            }
            // Still under the folder's lock, so that no other save comes between. The save has taken effect,
            // and what follows only tidies up: none of it may make the save look failed.
            AfterSave([&] { SetPathName(m_project.GetPath()); });
            if (isWritten) {
                AfterSave([&] { SetModifiedFlag(false); });
                AfterSave([&] { TakeRecord(); });
                AfterSave([&] { MProjectSave::RemoveLeftovers(m_project); });
            }
            return isWritten;
        });
    } catch (const std::exception& failure) {
        // What the save began has been undone; one that took effect is told below as it went.
        if (!hasTakenEffect)
            return ReportSaveException(failure, isWriteTried ? m_project.GetPath() : ownPath);
        isSaved = discError == 0;
    }
    if (!isWriteTried) {
        // Nothing was written, not even under the new name.
        m_project.SetPath(ownPath);
        return false;
    }
    if (isSaved)
        return true;
    if (hasTakenEffect)
        return ReportUnconfirmedSave(m_project.GetPath(), discError);
    Warnf("Error saving the project file !%s%s", UnprovenFilesNote(m_project).c_str(),
          SaveFailureNoteNaming(failure, m_project.GetPath()).c_str());
    return isFolderGone && SaveElsewhere();
}

void CPeloryNTDoc::AfterSave(MCommandBody step)
{
    try {
        step();
    } catch (...) {
        // Tidying up what a save that took effect leaves: the next save or open does it.
    }
}

bool CPeloryNTDoc::ReportSaveException(const std::exception& failure, const MPathName& path)
{
    // The path name is the project's own, whichever name the save was to take.
    m_project.SetPath(path);
    SetPathName(m_project.GetPath());
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        Warnf("Out of memory - the project was not saved.");
    else
        Warnf("Error saving the project file !\n%s", failure.what());
    return false;
}

bool CPeloryNTDoc::SaveElsewhere()
{
    // The folder may have been moved, with its files: the user may know where to.
    const std::optional<MChosenFile> chosen =
        ChooseFileToSave({.title = "Save Project As",
                          .filter = "Velonmark Project Files (*.vpj)|*.vpj|All Files (*.*)|*.*||",
                          .defaultExtension = kProjectExtension,
                          .start = m_project.GetPath()});
    return chosen && OnSaveDocument(chosen->path);
}

void CPeloryNTDoc::TakeRecord()
{
    if (MProjectSave::TakeRecord(m_project)) {
        TellOfNoLocks();
        return;
    }
    if (std::exchange(m_isToldOfNoRecord, true))
        return;
    const int error = errno;
    Warnf("No record of this window can be kept beside the project %s (%s), so other windows will not know "
          "that this project is open.",
          m_project.GetPath().GetFullPath().c_str(), std::strerror(error));
}

void CPeloryNTDoc::TellOfNoLocks()
{
    // The record is locked wherever the folder keeps locks.
    const std::string folder = m_project.GetPath().GetDirectory(false);
    if (m_project.GetLedger().GetRecord().IsLocked() || !m_foldersToldOfNoLocks.insert(folder).second)
        return;
    Warnf("The folder %s keeps no locks (as a network folder without a lock service), so this window cannot "
          "keep "
          "the windows of other programs or computers from saving there while it saves or opens a "
          "project.\nSave "
          "a project of that folder in one window at a time.",
          folder.c_str());
}

bool CPeloryNTDoc::SaveModified()
{
    MUpdateInfo(this, this, NoticeCode::ProjectClosing).Send();
    return !IsModified()
           || MessageBoxf(kAskYesNo, "Save changes to %s ?", GetPathName().GetFileName().c_str())
                  != Answer::Yes
           || DoFileSave();
}

void CPeloryNTDoc::OnCloseDocument()
{
    // The user has saved or declined to: either way no project will name them.
    m_project.GetLedger().DiscardUnsavedFiles();
    // The notices come back to the document, which takes their objects out of these lists.
    for (const MPickList* list : {&m_cadDocument->GetPanoramicCurves(), &m_cadDocument->GetResliceSets()}) {
        while (!list->empty())
            MUpdateDeleteTreeItem(this, this, list->front()).Send();
    }
}
