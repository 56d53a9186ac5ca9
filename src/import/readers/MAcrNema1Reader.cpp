#include "import/readers/MAcrNema1Reader.h"

namespace {

/// What comes before the first element.
constexpr int64_t kPrefixSize = 24;

} // namespace

bool MAcrNema1Reader::Identify()
{
    m_position = kPrefixSize;
    return MAcrNemaReader::Identify();
}
