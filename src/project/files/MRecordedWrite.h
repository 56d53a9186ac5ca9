#pragma once

#include "platform/FilePlacer.h"

#include <string>

class MProjectRecord;

/// The placer of a file that a window writes into its project's folder outside a save (MFile::PlaceThrough):
/// the file takes its name only once the window's record names it, so that a file that no saved project comes
/// to name can be told from the user's files, however the program ends. A file that is there already is noted
/// only when the record notes it already: one that it does not may be named by a saved project, and is never
/// the record's.
class MRecordedWrite final : public MFilePlacer {
public:
    /// With a name, the file is noted under it; otherwise under the name of the file that it replaces.
    explicit MRecordedWrite(MProjectRecord& record, std::string name = {});

    /// False, with errno set, when the record is kept on the disk but cannot say so there: then the file must
    /// not get its name, as nothing could ever tell it apart.
    [[nodiscard]] bool WillPlace(const Placement& placement, std::string& aside) override;

private:
    MProjectRecord& m_record;
    std::string m_name;
};
