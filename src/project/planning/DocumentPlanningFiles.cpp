// The commands of CPeloryNTDoc that export and import the plan, or its implants alone.

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "dental/implants/ImplantLists.h"
#include "framework/MFileChooser.h"
#include "platform/FileFailures.h"
#include "project/CPeloryNTDoc.h"
#include "project/planning/PlanningFile.h"
#include "render/MWaitCursor.h"
#include "scene/notices/ObjectNotices.h"

namespace {

// Export suggests a file beside the project that differs from it only in the extension, so a
// project stored as case1.abc would offer case1.dpl.
constexpr char kPlanningExtension[] = ".dpl";
constexpr char kPlanningFilter[] = "Dental Planning Files (*.dpl)|*.dpl|All Files (*.*)|*.*||";
constexpr char kListExtension[] = ".txt";

// An empty list counts as success and writes nothing, not even the header. Otherwise the header
// goes first, and all_of stops at the first line that cannot be written.
bool WriteImplants(MFileStream& file, const MDynHandleArray& implants)
{
    return implants.empty()
           || (IVCylImplant::WriteFfpisaHeader(file)
               && std::ranges::all_of(implants, [&](const MDynHandle& implant) {
                      return implant.As<IVCylImplant>()->WriteFfpisaLine(file);
                  }));
}

} // namespace

// The result matters to OnImportPlanning, which runs this as its backup step. A cancelled file
// dialog and a failed export both give false, so neither passes for a finished backup.
bool CPeloryNTDoc::OnExportPlanning()
{
    const auto chosen = ChooseFileToSave({.title = "Export Planning",
                                          .filter = kPlanningFilter,
                                          .defaultExtension = kPlanningExtension,
                                          .start = m_project.GetPath().WithExtension(kPlanningExtension)});
    if (!chosen)
        return false;
    // Created after the dialog has closed, so the user still chooses the file with the normal
    // pointer.
    const MWaitCursor waiting;
    if (m_project.ExportPlanning(chosen->path))
        return true;
    // MProject::ExportPlanning has already shown the specific cause, so this message comes on top
    // of that one.
    Errorf("Export of current planning failed !");
    return false;
}

void CPeloryNTDoc::OnImportPlanning()
{
    const Answer backUp = MessageBoxf(
        kAskYesNoCancel,
        "This will delete all the current planning objects (Panoramic Curves, Implants and Cross-Sections) "
        "and "
        "use the imported objects instead.\nDo you first want to make a backup of the current planning ?");
    // A backup that was asked for but not made stops the import, because the deletion below would
    // otherwise remove a plan that the user wanted to keep. Answering No skips the export and goes
    // on.
    if (backUp == Answer::Cancel || (backUp == Answer::Yes && !OnExportPlanning()))
        return;
    const auto path = ChooseFileToOpen({.title = "Import Planning",
                                        .filter = kPlanningFilter,
                                        .defaultExtension = kPlanningExtension,
                                        .start = m_project.GetPath().GetFolder()});
    MDynHandleArray imported;
    if (!path || !m_project.ImportPlanning(*path, imported))
        return;

    // The old plan goes only now that the new one has been read and accepted.
    const MWaitCursor waiting;
    // The loop walks a copy of the list, so that entries removed from m_objects while the notices
    // are handled cannot upset the iteration. IsPlanningObject is also what the export selects by,
    // so what is deleted here is what a backup would have held.
    for (const MDocumentObject& entry : std::vector(m_objects)) {
        if (IsPlanningObject(*entry.object))
            MUpdateDeleteTreeItem(this, this, entry.object->MakeHandle()).Send();
    }
    for (const MDynHandle& object : imported) {
        if (auto* sceneObject = object.As<IVObject>())
            AddNewObject(*sceneObject);
    }
}

void CPeloryNTDoc::OnExportImplants()
{
    const auto chosen = ChooseFileToSave({.title = "Export Implants",
                                          .filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                                          .defaultExtension = kListExtension,
                                          .start = m_project.GetPath().WithExtension(kListExtension)});
    if (!chosen)
        return;
    FileFailures::Forget();
    MFileStream file;
    // Close() is part of the test because buffered output may reach the disk only then, and a full
    // disk would show up that late. A successful export gives no message.
    if (!file.OpenWrite(chosen->path))
        Warnf("Opening Export file %s failed !%s", chosen->path.GetFullPath().c_str(),
              SaveFailureNote(chosen->path).c_str());
    else if (!WriteImplants(file, m_cadDocument->GetImplants()) || !file.Close())
        Warnf("Export to %s failed !%s", chosen->path.GetFullPath().c_str(),
              SaveFailureNote(chosen->path).c_str());
}

void CPeloryNTDoc::OnImportImplants()
{
    const auto path = ChooseFileToOpen({.title = "Import Implants",
                                        .filter = "Implant Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                                        .defaultExtension = kListExtension,
                                        .start = m_project.GetPath().GetFolder()});
    if (!path)
        return;
    MFileStream file;
    std::string text;
    if (!file.OpenRead(*path) || !file.ReadString(text, file.GetLength())) {
        Warnf("Opening Import file %s failed !%s", path->GetFullPath().c_str(),
              ReadFailureNote(*path).c_str());
        return;
    }

    // The records that could be read are added before the outcome is judged. A list that breaks
    // off after three good records therefore still yields three implants, along with the failure
    // message.
    const MImplantList list = ParseImplantList(text);
    for (const MImplantRecord& record : list.records)
        AddNewObject(*CreateImplant(record, m_axes.object));
    // The order of the tests decides the message: an unknown format first, then an empty or
    // incomplete list. A complete list in a known format other than Cylinder ends without a
    // message.
    if (list.format == ImplantListFormat::Unknown)
        Warnf("Import imlants failed !");
    else if (list.records.empty() || !list.isComplete)
        Informf("Import implants failed!");
    else if (list.format == ImplantListFormat::Cylinder)
        Informf("Implants successfully imported.");
}
