/*
 * Gathers the entries of three lists from library files, and writes them back to one file. Both
 * LoadAll functions only collect candidate paths; LoadFiles picks the ".dim" files, reads the
 * entries of each and sets the defaults last. Nothing here empties the lists, so loading again
 * adds to what is there.
 */
#include "dental/library/CImplantLibrary.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MProfileFile.h"

namespace {

// Calls `visit` on each list in the order of the tuple. The lists differ in type, so `visit` must
// be generic.
void ForEachList(auto& lists, auto visit)
{
    std::apply([&](auto&... list) { (visit(list), ...); }, lists);
}

} // namespace

CImplantLibrary& CImplantLibrary::Current()
{
    // Built on the first call and shared by all callers afterwards.
    static CImplantLibrary library;
    return library;
}

bool CImplantLibrary::LoadAll()
{
    MPathArray files;
    for (const std::string& name : ListProgramFiles())
        files.Add(ProgramFilePath(name, FileAccess::Read));
    return LoadFiles(files);
}

bool CImplantLibrary::LoadAll(const MPathName& folder)
{
    MPathArray files;
    for (const std::string& name : ListFolder(folder.GetDirectory()))
        files.Add(folder.WithFileName(name));
    return LoadFiles(files);
}

bool CImplantLibrary::LoadFiles(const MPathArray& candidates)
{
    bool found = false;
    // Stays empty when no candidate bears the name kFileName; ReadDefault then gets a file without
    // content.
    MProfileFile defaults;
    for (const MPathName& path : candidates) {
        if (!path.HasExtension(".dim"))
            continue;
        // Tells that a library file was there, not that it held any entries.
        found = true;
        LoadFile(path);
        // Lower case sorts last, so the file that is saved to wins over one that differs in case alone.
        if (EqualsIgnoringCase(path.GetFileName(), kFileName))
            defaults = MProfileFile(path.GetFullPath());
    }
    // Defaults wait until the entries of all files are in the lists, whichever file came first.
    ForEachList(m_lists, [&](auto& list) { list.ReadDefault(defaults); });
    return found;
}

void CImplantLibrary::LoadFile(const MPathName& path)
{
    const MProfileFile file(path.GetFullPath());
    ForEachList(m_lists, [&](auto& list) { list.ReadEntries(file); });
}

bool CImplantLibrary::Save(const MPathName& path) const
{
    // Starts from the file at this path, so that sections not set below are kept.
    MProfileFile file(path.GetFullPath());
    file.Set("General", "Version", "V01.00");
    ForEachList(m_lists, [&](const auto& list) { list.Write(file); });
    return file.Save();
}

bool CImplantLibrary::SaveDefault() const
{
    return Save(ProgramFilePath(kFileName, FileAccess::Write));
}

MImplantSpecs CImplantLibrary::GetDefaults() const
{
    // Each list falls back on its own, so a missing default abutment does not affect the fixture.
    return {GetList<CFixtureSpec>().GetDefault().value_or(CFixtureSpec()),
            GetList<CAbutmentSpec>().GetDefault().value_or(CAbutmentSpec()),
            GetList<CGoldCylinderSpec>().GetDefault().value_or(CGoldCylinderSpec())};
}

void CImplantLibrary::SetDefaults(const MImplantSpecs& specs)
{
    GetList<CFixtureSpec>().SetDefault(specs.fixture);
    GetList<CAbutmentSpec>().SetDefault(specs.abutment);
    GetList<CGoldCylinderSpec>().SetDefault(specs.goldCylinder);
}
