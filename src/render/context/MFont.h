#pragma once

#include "core/IVColor.h"

#include <string>

class MDeviceContext;

inline constexpr int kNormalFontWeight = 400;
inline constexpr int kBoldFontWeight = 700;

/// The description of a font. The initial values are those of the program's default font.
struct MLogFont {
    /// Negative: the size of the characters. Positive: the height of a whole line.
    int height = -12;
    /// The mean width of a character; 0 keeps the face's own proportions.
    int width = 0;
    /// The direction of the text, in tenths of a degree, counter-clockwise as it is seen.
    int escapement = 0;
    /// Anything below the normal weight is drawn as normal.
    int weight = kNormalFontWeight;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string faceName = "Arial";

    bool operator==(const MLogFont&) const = default;
};

inline void InitDefaultLogFont(MLogFont& record)
{
    record = {};
}

/// A font whose sizes are in logical units, and the colour in which its users write with it.
class MFont {
public:
    static constexpr int kKeep = -1;

    MFont() = default;
    explicit MFont(const MLogFont& record, const MDeviceContext* context = nullptr)
    {
        CreateForDC(record, context);
    }

    /// For an MDCExtension the record's sizes are in points.
    void CreateForDC(const MLogFont& record, const MDeviceContext* context);
    /// Multiplies the sizes, and replaces each of the other properties that is not negative.
    void Rescale(float factor, int weight = kKeep, int italic = kKeep, int underline = kKeep);

    [[nodiscard]] const MLogFont& GetLogFont() const { return m_record; }
    [[nodiscard]] IVColor GetColour() const { return m_colour; }
    void SetColour(IVColor colour) { m_colour = colour; }

private:
    MLogFont m_record;
    IVColor m_colour;
};
