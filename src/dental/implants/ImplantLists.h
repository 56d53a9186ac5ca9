#pragma once

#include "dental/implants/IVCylImplant.h"

// Reads the text files in which other programs hand over implants: docs/formats/implant-lists.md.

enum class ImplantListFormat { Unknown, Ffpisa10, Ffpisa11, Cylinder };

/// All numbers are finite, and both sizes are larger than 0.
struct MImplantRecord {
    Vec3f p1;
    Vec3f p2;
    float diameter = 0;
    float length = 0;
};

struct MImplantList {
    ImplantListFormat format = ImplantListFormat::Unknown;
    /// Those in front of the first line that is no sound record.
    std::vector<MImplantRecord> records;
    /// There was no such line.
    bool isComplete = false;
};

[[nodiscard]] MImplantList ParseImplantList(std::string_view text);

/// A cylindrical fixture with the default attachments.
[[nodiscard]] MRefHandle<IVCylImplant> CreateImplant(const MImplantRecord& record, const IVAxis& axis);
