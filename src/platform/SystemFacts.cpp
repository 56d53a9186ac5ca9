#include "platform/SystemFacts.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <vector>

SystemFacts QuerySystemFacts()
{
    SystemFacts facts;
    if (utsname names{}; uname(&names) == 0) {
        facts.systemName = names.sysname;
        facts.release = names.release;
        facts.machine = names.machine;
    }
    if (struct sysinfo memory = {}; sysinfo(&memory) == 0) {
        facts.totalMemory = uint64_t{memory.totalram} * memory.mem_unit;
        facts.freeMemory = (uint64_t{memory.freeram} + memory.bufferram) * memory.mem_unit;
        facts.freeSwap = uint64_t{memory.freeswap} * memory.mem_unit;
    }
    return facts;
}

std::string ModulePathOf(const void* address)
{
    Dl_info module{};
    return dladdr(address, &module) != 0 && module.dli_fname ? module.dli_fname : "";
}

std::string UserNameOf(uid_t user)
{
    constexpr size_t kBufferSize = 16384;
    std::vector<char> buffer(kBufferSize);
    passwd account{};
    passwd* found = nullptr;
    if (getpwuid_r(user, &account, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return found->pw_name;
}
