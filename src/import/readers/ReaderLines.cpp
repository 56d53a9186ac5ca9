/*
 * Sends each status line of a reader to the innermost holder of its thread, or else to the status
 * window.
 */
#include "import/readers/ReaderLines.h"

#include "core/feedback/Messages.h"

namespace {

thread_local MHeldReaderLines* t_holder = nullptr;

} // namespace

void ReaderStatusPrintf(const char* format, ...)
{
    M_FORMAT_ARGUMENTS(line, format);
    if (t_holder)
        t_holder->m_lines.push_back(line);
    else
        StatusPrintf("%s", line.c_str());
}

MHeldReaderLines::MHeldReaderLines()
    : m_outer(std::exchange(t_holder, this))
{
}

MHeldReaderLines::~MHeldReaderLines()
{
    // Holders must end in reverse order; lines not taken are dropped.
    t_holder = m_outer;
}
