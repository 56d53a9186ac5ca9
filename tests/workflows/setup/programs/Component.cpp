// Plays both the web component's control and the browser library.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {

void MONITOR_ADD_TRACE(const char* format, ...);

int32_t DllRegisterServer()
{
    MONITOR_ADD_TRACE("Control %d registered", 7);
    return 0;
}

/// Tells the version that TEST_BROWSER_VERSION holds.
int32_t DllGetVersion(uint32_t* record)
{
    const char* version = std::getenv("TEST_BROWSER_VERSION");
    return record[0] == 20 && version && std::sscanf(version, "%u.%u", &record[1], &record[2]) == 2 ? 0 : -1;
}
}
