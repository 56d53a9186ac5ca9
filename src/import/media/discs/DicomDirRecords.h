#pragma once

#include "import/media/discs/DiscBytes.h"

/// One directory record of a DICOMDIR, with the few values that the medium tree needs.
struct MDicomDirRecord {
    /// Directory Record Type as it stands, e.g. "SERIES".
    std::string type;
    /// Referenced File ID without its padding: components separated by backslashes.
    std::string fileId;
    /// Only PATIENT records normally carry one. Decoded by the Specific Character Set of the record, or else
    /// of the file.
    std::optional<std::string> patientName;
};

struct MDicomDirContent {
    /// In file order. The offsets between records are not used.
    std::vector<MDicomDirRecord> records;
    /// False when the bytes are no DICOMDIR, or when it breaks off part way; the records read up to there
    /// are kept.
    bool complete = false;
};

/// Reads the directory records of a DICOMDIR file in explicit little-endian encoding, with its preamble.
/// Only the items of the Directory Record Sequence are records, whether the sequence has a defined length
/// or not; what sequences inside a record hold is passed over. `onElement` is told of every element read.
[[nodiscard]] MDicomDirContent ReadDicomDirRecords(DiscBytes::Span bytes,
                                                   const std::function<void()>& onElement = {});
