#pragma once

#include "contours/model/MSliceLayer.h"
#include "core/io/MPathName.h"

#include <memory>

class MFileStream;

/// Labels are placed in 120ths of a voxel.
inline constexpr int kLabelUnitsPerVoxel = 120;

struct MLabelFont {
    /// In millimetres.
    float height = 10;
    /// The gap between characters, as a fraction of the height.
    float spacing = 0.2F;
    /// The glyph archive: the plain name of a file beside the program.
    std::string archiveName = "fnt_stl.lbx";
};

/// What a label says and where it lies.
struct MLabelRecord {
    /// Empty in a free slot.
    std::string text;
    MLabelFont font;
    /// The base line, in label units.
    Vec2i start;
    Vec2i end;
    /// The slice positions between which the label is present, in millimetres, both included.
    float lowestZ = 0;
    float highestZ = 0;
    /// The direction of the text in degrees, counter-clockwise from +x: 0, 90, 180 or 270.
    int32_t angle = 0;
    /// Counted from 1.
    int32_t maskNumber = 0;
    /// The slicer mirrors the letters about their centre.
    bool mirrored = false;
    /// Only carried along.
    float voxelTerm = 0;

    /// The contours of the letters.
    MSliceLayer textLayer;
    /// One rectangle around the letters; empty when there are none.
    MSliceLayer outlineLayer;
};

/// A text that is built into a model as raised or cut lettering.
class MLabelEntry : public MLabelRecord {
public:
    /// Also deletes the text mesh file.
    void Clear() { *this = {}; }

    /// One slot of a label block. A failed read leaves the entry cleared.
    [[nodiscard]] bool Read(MFileStream& stream);
    [[nodiscard]] bool Write(MFileStream& stream) const;

    /// The footprint in voxels. It may reach beyond the image, also below 0.
    [[nodiscard]] MExtents GetVoxelBox(float voxelSize) const;

    /// Sets the characters along +x in the font, standing on z = 0, and writes them to a binary STL file
    /// that lives as long as the entry. Characters without a glyph count as blanks.
    [[nodiscard]] bool BuildTextMesh(std::string_view characters);
    /// Empty until BuildTextMesh() has succeeded.
    [[nodiscard]] MPathName GetTextMeshPath() const;
    /// Fills both layers from the text mesh, in its units of 0.0001 mm; builds the mesh when there is none.
    bool BuildTextLayers(std::string_view characters);
    /// Builds the layers of the entry's own text and lays them along the base line, in label units.
    void BuildPlacedLayers();
    /// Makes the outline the box of the letters, counted in steps of that many units, with a margin in steps.
    void SetOutline(int unitsPerStep, double margin);

private:
    std::unique_ptr<MScratchFile> m_textMeshFile;
};
