/*
 * Runs the input as a setup script, and separately as the text of install commands. The script is
 * carried out against temporary folders, and its output is deleted afterwards.
 */
#include "fuzz/FuzzTarget.h"
#include "setup/install/MInstallContext.h"
#include "support/Sandbox.h"

#include <filesystem>

namespace {

std::vector<Bytes> Seed(std::string_view text)
{
    return {Bytes(text.begin(), text.end())};
}

void RunScript(ByteSpan input)
{
    // The seed script copies a.dll, so the medium must hold a file of that name.
    WriteText(TempPath("medium/a.dll"), "a");
    WriteBytes(TempPath("medium/fuzz.inf"), input);
    MInfScript script({MPathName::Directory(TempPath("out/win")), MPathName::Directory(TempPath("out/sys"))});
    // Files are queued before they are committed, and the first step that fails skips the rest.
    static_cast<void>(script.Open(TempPath("medium/fuzz.inf")) && script.QueueFiles()
                      && script.CommitFiles(InfCopyStyle::Always) && script.InstallProfileEntries()
                      && script.InstallRegistry());
    // This runs however far the script got, so the next input finds neither the copied files nor
    // the registry file of this one.
    std::error_code error;
    std::filesystem::remove_all(TempPath("out"), error);
    std::filesystem::remove(MRegistry(RegistryHive::LocalMachine).GetFilePath(), error);
}

/// Commands are only prepared: carrying them out would write wherever the input says.
void PrepareCommands(ByteSpan input)
{
    const std::string value(input.begin(), input.end());
    MInstallContext context(MPathName::Directory(TempPath()), {});
    context.SetMainDirectory(MPathName::Directory(TempPath("main")));
    context.SetVariables();
    MFileCommand file;
    MLinkCommand link;
    // Both kinds of command get the same text, and only one that parses is prepared.
    for (MInstallCommand* command : std::initializer_list<MInstallCommand*>{&file, &link})
        static_cast<void>(command->Parse(value) && command->PreProcess(context));
    static_cast<void>(context.system.Satisfies(value));
}

const FuzzTarget g_script("inf", RunScript, [] {
    // The sections depend on each other: DefaultInstall names F, R, U and I, and `%s%` takes its
    // value from Strings.
    return Seed("[DefaultInstall]\nCopyFiles=F,@a.dll\nAddReg=R\nDelReg=R\nUpdateInis=U\nIni2Reg=I\n"
                "[DestinationDirs]\nF=10,sub\n[F]\nb.dll,a.dll\n[R]\nHKLM,K,n,0x2,\"%s%\"\n"
                "[U]\n%11%\\a.ini,S,,k=v\n[I]\n%11%\\a.ini,S,,HKLM,K,1\n[Strings]\ns=\"x\"\"y\"\n");
});
const FuzzTarget g_commands("install-commands", PrepareCommands, [] {
    return Seed("%source%\\a, \"b, c\" ,,\"%main%\\x\" -y,,~\\t,WinNT Intel");
});

} // namespace
