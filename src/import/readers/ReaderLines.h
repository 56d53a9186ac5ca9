#pragma once

#include "core/text/Format.h"

#include <string>
#include <utility>
#include <vector>

/// A status line of a reader, such as the compression of the image that it reads. It goes to the status
/// window at once, unless an MHeldReaderLines of this thread holds it back.
void ReaderStatusPrintf(const char* format, ...) M_PRINTF(1);

/// Keeps the readers' status lines of this thread while it lives, so that an image converted ahead of its
/// turn on another thread can give its lines when its turn comes, in the order of the files. Holders
/// nest: the innermost keeps the lines.
class MHeldReaderLines {
public:
    MHeldReaderLines();
    MHeldReaderLines(const MHeldReaderLines&) = delete;
    MHeldReaderLines& operator=(const MHeldReaderLines&) = delete;
    ~MHeldReaderLines();

    /// The lines kept so far, in the order in which they were written.
    [[nodiscard]] std::vector<std::string> Take() { return std::exchange(m_lines, {}); }

private:
    friend void ReaderStatusPrintf(const char* format, ...);

    std::vector<std::string> m_lines;
    MHeldReaderLines* m_outer;
};
