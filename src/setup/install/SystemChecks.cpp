/*
 * Answers what the installer asks about the system: whether a list of platform tokens holds, which
 * browser generation there is, whether the machine's hive can be written, and what an error code
 * means. For the browser, GetBrowserVersion() sorts into generations what
 * ReadBrowserLibraryVersion() finds, which in turn asks MDllVersion first and the desktop second.
 * Most steps leave a line in the monitor's trace.
 */
#include "setup/install/SystemChecks.h"

#include "core/feedback/Messages.h"
#include "platform/FileSystem.h"
#include "platform/MProcess.h"
#include "setup/install/Monitor.h"
#include "setup/system/MSharedLibrary.h"
#include "setup/system/RegistryValues.h"

#include <cstring>

namespace {

// An entry of the table fills either `kinds` or `architecture`. The one left empty matches no
// system.
struct PlatformToken {
    std::string_view text;
    std::vector<SystemKind> kinds;
    std::optional<Architecture> architecture;
};

/// A token stands before those that are a prefix of it.
const PlatformToken kPlatformTokens[] = {
    {"Win95a", {SystemKind::Windows95}},
    {"Win95b", {SystemKind::Windows95Osr2}},
    {"Win95", {SystemKind::Windows95, SystemKind::Windows95Osr2}},
    {"Win98", {SystemKind::Windows98}},
    {"WinNT4", {SystemKind::WindowsNt40}},
    {"WinNT5", {SystemKind::WindowsNt50}},
    {"WinNT", {SystemKind::WindowsNt40, SystemKind::WindowsNt50}},
    {"Intel", {}, Architecture::Intel},
    {"Alpha", {}, Architecture::Alpha},
};

// The first match wins: if "Win95" stood before "Win95b", the text "Win95b" would count for both
// kinds and leave a stray "b".
const PlatformToken* FindTokenAtStart(std::string_view text)
{
    for (const PlatformToken& token : kPlatformTokens) {
        if (EqualsIgnoringCase(text.substr(0, token.text.size()), token.text))
            return &token;
    }
    return nullptr;
}

// An exit code of 0 is not enough, since xdg-mime may succeed and print nothing when no handler is
// set. A handler is named by its desktop entry, hence the search for ".desktop".
bool DesktopOpensWebPages()
{
    const MScratchFile answer;
    const std::string answerPath = answer.GetPath().GetFullPath();
    return RunProcess({"xdg-mime", {"query", "default", "text/html"}, {}, answerPath}) == 0
           && ReadWholeFile(answerPath).value_or("").find(".desktop") != std::string::npos;
}

} // namespace

bool MSystemDescription::Satisfies(std::string_view conditions) const
{
    bool hasConditions = false;
    while (!conditions.empty()) {
        const PlatformToken* token = FindTokenAtStart(conditions);
        // Text that starts no token is passed over one character at a time, which also deals with
        // blanks and commas.
        conditions.remove_prefix(token ? token->text.size() : 1);
        if (!token)
            continue;
        // One match is enough, whatever its sort: "Win98 Intel" holds on Windows NT 4 with an
        // Intel processor, because "Intel" does.
        if (token->architecture == architecture || std::count(token->kinds.begin(), token->kinds.end(), kind))
            return true;
        hasConditions = true;
    }
    // Text without a single known token counts as no condition and gives true.
    return !hasConditions;
}

bool MDllVersion::Load(const MPathName& library)
{
    // The layout is shared with the library: a size of 4 bytes and four numbers of 4 bytes, 20 in
    // all. The size has to be filled in before the call, as it tells the library which form of the
    // record it gets.
    struct Record {
        uint32_t size = sizeof(Record);
        std::array<uint32_t, 4> parts{};
    };

    const MSharedLibrary loaded(library);
    if (!loaded.IsLoaded()) {
        MONITOR_ADD_TRACE("Error loading '%s' into memory.", library.GetFileName().c_str());
        return false;
    }
    auto* getVersion = loaded.Find<int32_t(Record*)>("DllGetVersion");
    if (!getVersion) {
        MONITOR_ADD_TRACE("Could not retrieve 'DllGetVersion' function address.");
        return false;
    }
    Record record;
    if (getVersion(&record) < 0) {
        MONITOR_ADD_TRACE("Could execute the 'DllGetVersion' function.");
        return false;
    }
    // Set only on success; a failed Load() leaves the parts as they were.
    m_parts = record.parts;
    return true;
}

MLibraryVersion ReadBrowserLibraryVersion(const MPathName& systemDirectory, const char* fallbackTrace)
{
    if (MDllVersion version; version.Load(systemDirectory.FindStoredFile("shdocvw.dll")))
        return {version.GetPart(0), version.GetPart(1), version.GetPart(2), version.GetPart(3)};
    MONITOR_ADD_TRACE("%s", fallbackTrace);
    if (DesktopOpensWebPages())
        return {.major = 5};
    MONITOR_ADD_TRACE("Could not get version info using resources !");
    return {};
}

std::optional<MBrowserVersion> GetBrowserVersion(const MPathName& systemDirectory)
{
    const auto [major, minor, build, fourth] =
        ReadBrowserLibraryVersion(systemDirectory, "Could not get version info using GetDllVersion() !");
    if (major == 0) {
        MONITOR_ADD_TRACE("No IE version found.");
        return std::nullopt;
    }
    MONITOR_ADD_TRACE("IE V%lu.%lu.%lu.%lu found", major, minor, build, fourth);

    // Before version 5, the library's minor version told the generations apart.
    constexpr unsigned long kLastOfSecond = 40;
    constexpr unsigned long kFirstOfFourth = 71;
    // Later major versions count as generation 5 too. In the results `fourth` comes before
    // `build`, the other way round than in MLibraryVersion.
    if (major >= 5)
        return MBrowserVersion{5, minor, fourth, build};
    // Minor 72 gives sub-level 1 and minor 80 gives 2, the highest. The test above keeps the
    // unsigned subtraction from wrapping round.
    if (minor >= kFirstOfFourth)
        return MBrowserVersion{4, std::min(minor - kFirstOfFourth, 2UL), fourth, build};
    // Minor 40 is still generation 2, while 41 to 70 are generation 3.
    return MBrowserVersion{minor <= kLastOfSecond ? 2UL : 3UL, 0, fourth, build};
}

bool IsHtmlHelpInstalled()
{
    return ReadRegistry(RegistryHive::ClassesRoot, "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}")
        .has_value();
}

bool TestAdministratorRights(const std::string& productName)
{
    const std::string key = UninstallKeyOf(productName);
    MRegistry hive(RegistryHive::LocalMachine);
    // The earlier state has to be read before the test write, which makes the key and replaces the
    // name.
    const bool hadKey = hive.HasKey(key);
    const std::optional<std::string> earlierName = hive.GetValue(key, kDisplayNameValue);

    const bool written = WriteRegistry(RegistryHive::LocalMachine, key, kDisplayNameValue, productName);
    // A key that was not there goes again even after a failed write, which could have got as far
    // as making it. Otherwise the earlier name is put back, or the value removed if there was
    // none.
    if (!hadKey)
        hive.DeleteKey(key);
    else if (written && earlierName)
        hive.SetValue(key, kDisplayNameValue, *earlierName);
    else if (written)
        hive.DeleteValue(key, kDisplayNameValue);

    MONITOR_ADD_REPORT(written, "Testing administrator rights");
    if (!written)
        Errorf("You need to be administrator or have administrator rights to complete this installation !");
    return written;
}

std::string Setup::GetResultMessage(int code)
{
    // A component's result code carries a system error in its low half when its facility is 7.
    constexpr int kSystemFacility = 7;
    // 0x80070005 has facility 7 and becomes 5, while 0x80040005 has facility 4 and stays whole.
    if (((code >> 16) & 0x1FFF) == kSystemFacility)
        code &= 0xFFFF;
    // strerror() makes up a text for unknown numbers as well, so it cannot tell them apart;
    // strerrordesc_np() gives null for them.
    if (strerrordesc_np(code))
        return std::strerror(code);
    MONITOR_ADD_REPORT(false,
                       "Setup::GetResultMessage : No message was found for result code %i == 0x%8.8X\n", code,
                       static_cast<unsigned>(code));
    return "*** Unknown Error ***";
}
