/*
 * Checks a finished file against the record before it takes its name, and lets the placement go on
 * or stops it.
 */
#include "project/files/MRecordedWrite.h"

#include "core/io/MPathName.h"
#include "project/files/MProjectRecord.h"

#include <algorithm>
#include <cerrno>
#include <utility>

MRecordedWrite::MRecordedWrite(MProjectRecord& record, std::string name)
    : m_record(record)
    , m_name(std::move(name))
{
}

bool MRecordedWrite::WillPlace(const Placement& placement, std::string& aside)
{
    // The old version is replaced as without a journal.
    aside.clear();
    const std::string name = m_name.empty() ? MPathName(placement.target).GetFileName() : m_name;
    const bool isNoted = std::ranges::find(m_record.GetFiles(), name, &MProjectRecord::File::name)
                         != m_record.GetFiles().end();
    // An earlier version that the record does not list skips NoteAs: the placement goes on and the
    // record gains no entry.
    if ((placement.previous && !isNoted) || m_record.NoteAs(name, placement.written))
        return true;
    // A false result promises a set errno, so EIO stands in for zero.
    errno = errno != 0 ? errno : EIO;
    return false;
}
