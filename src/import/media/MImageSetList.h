#pragma once

#include "imaging/files/MImageInfo.h"

#include <string>
#include <vector>

/// The image sets met while grouping images, in the order in which they began, and the names that the
/// sets and their files get on disk. Images belong in one set when they can be stacked: their records
/// agree in all but the slice position, and they come from one scan.
class MImageSetList {
public:
    struct Place {
        int set = 0;
        /// Counts from 0 within each set.
        int image = 0;
    };

    /// `scan` tells scans apart whose records look alike (see MImageReader::GetScanIdentity()); `series`
    /// names the first image's series for the user (MImageReader::GetSeriesName()).
    Place FindOrAdd(const MImageInfo& info, const std::string& scan = {}, const std::string& series = {});

    [[nodiscard]] int GetCount() const { return static_cast<int>(m_sets.size()); }
    /// "Doe John.pat" for set 0, "Doe John 01.pat" for set 1 ... Empty beyond the list.
    [[nodiscard]] std::string MakeSetFolderName(int set) const;
    /// "Doe John.000" ... Empty beyond the list.
    [[nodiscard]] std::string MakeImageFileName(int set, int image) const;
    /// The set's patient name, trimmed; "Patient" when that is empty. Empty beyond the list.
    [[nodiscard]] std::string GetPatientName(int set) const;
    /// What the user sees of a set: its patient name, followed by its series in brackets when a set of
    /// another series has that patient name too. Empty beyond the list.
    [[nodiscard]] std::string GetLabel(int set) const;

    /// One harmless path component of the name: letters, digits and the signs that folder names keep
    /// ("&$%'-_@~!()"), every other character a blank, trimmed; "Patient" when nothing is left.
    [[nodiscard]] static std::string CleanFolderName(const std::string& name);
    /// As CleanFolderName(), without "&".
    [[nodiscard]] static std::string CleanFileName(const std::string& name);

private:
    struct Set {
        MImageInfo key;
        std::string scan;
        std::string series;
        int counter = 0;
    };

    std::vector<Set> m_sets;
};
