#include "fuzz/FuzzTarget.h"
#include "support/Sandbox.h"

#include <cstdio>
#include <cstdlib>

// VELONMARK_FUZZ_TARGET names the target, and its seeds are written to the folder VELONMARK_FUZZ_CORPUS.
// Without a name, the program lists its targets.

namespace {

const FuzzTarget* g_target = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* name = std::getenv("VELONMARK_FUZZ_TARGET");
    for (const FuzzTarget* target : FuzzTarget::All()) {
        if (!name)
            std::puts(target->name.c_str());
        else if (target->name == name)
            g_target = target;
    }
    if (!g_target)
        std::exit(name ? EXIT_FAILURE : EXIT_SUCCESS);

    static const Sandbox sandbox;
    if (const char* corpus = std::getenv("VELONMARK_FUZZ_CORPUS")) {
        int number = 0;
        for (const Bytes& seed : g_target->makeSeeds())
            WriteBytes(Sprintf("%s/seed-%d", corpus, ++number), seed);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_target->run({data, size});
    TakeMessages();
    return 0;
}
