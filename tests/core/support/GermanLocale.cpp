#include "core/support/GermanLocale.h"

#include "support/Sandbox.h"

#include <clocale>

GermanLocale::GermanLocale()
{
    // Compiled into the sandbox, so that the machine need not have it.
    const std::string folder = Sandbox::Current().GetRoot();
    RunTool("localedef", {"-i", "de_DE", "-f", "ISO-8859-1", folder + "/de_DE"});
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_NUMERIC, "de_DE") || *std::localeconv()->decimal_point != ',')
        FatalErrorf("Cannot make a German locale");
}

GermanLocale::~GermanLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}
