#include "layers/labels/MLabelEntry.h"

#include "contours/model/PointMaps.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/io/MFileStream.h"
#include "layers/labels/GlyphNames.h"
#include "layers/labels/MeshSlicer.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/files/StlFormat.h"
#include "platform/FileFailures.h"
#include "platform/Folders.h"

namespace {

constexpr size_t kLongestText = 255;
constexpr size_t kArchiveNameSize = 128;
/// Just above the plane that the glyphs stand on, in mesh units.
constexpr int32_t kCutHeight = 1;
constexpr int32_t kOutlineMargin = 20000;
/// Keeps a line of text within the range of mesh coordinates.
constexpr int64_t kFarthestGlyph = 1'000'000'000;

std::string StoredText(std::string_view text, size_t maximumSize)
{
    std::string stored = EncodeStoredText(text);
    for (size_t count = maximumSize; stored.size() > maximumSize; --count)
        stored = EncodeStoredText(FirstCharacters(text, count));
    return stored;
}

/// Fails when the field holds no terminator.
bool ReadTerminatedText(MFileStream& stream, size_t size, std::string& text)
{
    std::string stored;
    if (!stream.ReadString(stored, static_cast<int64_t>(size)) || stored.find('\0') == std::string::npos)
        return false;
    text = DecodeStoredText(stored.c_str());
    return true;
}

bool ReadRecord(MFileStream& stream, MLabelRecord& label)
{
    uint32_t length = 0;
    if (!stream.ReadValues(length) || length > kLongestText)
        return false;
    if (length == 0)
        return true;
    uint8_t mirrored = 0;
    int32_t spare = 0;
    const bool complete =
        ReadTerminatedText(stream, length + 1, label.text)
        && stream.ReadValues(label.lowestZ, label.highestZ, label.start, label.end, label.angle,
                             label.maskNumber, mirrored, label.font.height, label.font.spacing)
        && ReadTerminatedText(stream, kArchiveNameSize, label.font.archiveName)
        && stream.ReadValues(label.voxelTerm, spare);
    label.mirrored = mirrored != 0;
    return complete && LastPathComponent(label.font.archiveName) == label.font.archiveName;
}

/// Appends the facets of the glyphs and returns their number.
std::optional<uint32_t> WriteGlyphs(MFileStream& stream, MFileStream& archive, const MLabelFont& font,
                                    std::string_view characters)
{
    const double gap = kUnitsPerMillimetre * font.spacing * font.height;
    uint32_t facetCount = 0;
    int64_t offset = 0;
    // A blank is as wide as the glyph before it.
    double width = 0;
    while (!characters.empty() && std::abs(offset) < kFarthestGlyph) {
        const std::string part = GlyphPartName(characters.front());
        MTriangleMesh glyph;
        if (!part.empty() && glyph.ReadNamedPart(archive, part)) {
            glyph.ComputeBounds();
            width = static_cast<double>(glyph.GetBounds().max.x) - glyph.GetBounds().min.x;
            glyph.Translate({static_cast<int32_t>(offset), 0, 0});
            const std::optional<uint32_t> written = glyph.WriteBinarySTL(stream, false);
            if (!written)
                return std::nullopt;
            facetCount += *written;
        }
        offset += TruncateTo(gap + width);
        characters.remove_prefix(FirstCharacters(characters, 1).size());
    }
    return facetCount;
}

bool WriteTextMesh(const MPathName& path, MFileStream& archive, const MLabelFont& font,
                   std::string_view characters)
{
    MFileStream stream;
    if (!stream.Open(path, FileMode::Scratch) || !WriteStlHeader(stream, 0))
        return false;
    const std::optional<uint32_t> facetCount = WriteGlyphs(stream, archive, font, characters);
    return facetCount && stream.Seek(kStlCountOffset) && stream.WriteValues(*facetCount) && stream.Close();
}

} // namespace

bool MLabelEntry::Read(MFileStream& stream)
{
    Clear();
    const bool read = ReadRecord(stream, *this);
    if (!read)
        Clear();
    return read;
}

bool MLabelEntry::Write(MFileStream& stream) const
{
    if (text.empty())
        return stream.WriteValues(int32_t{0});
    const std::string stored = StoredText(text, kLongestText);
    std::string archiveName = StoredText(font.archiveName, kArchiveNameSize - 1);
    archiveName.resize(kArchiveNameSize);
    return stream.WriteValues(static_cast<int32_t>(stored.size())) && stream.WriteString(stored + '\0')
           && stream.WriteValues(lowestZ, highestZ, start, end, angle, maskNumber, uint8_t{mirrored},
                                 font.height, font.spacing)
           && stream.WriteString(archiveName) && stream.WriteValues(voxelTerm, int32_t{0});
}

MExtents MLabelEntry::GetVoxelBox(float voxelSize) const
{
    MExtents box;
    box.AddPoints(std::array{start / kLabelUnitsPerVoxel, end / kLabelUnitsPerVoxel});
    const int32_t rise = TruncateTo<uint16_t>(font.height / voxelSize);
    const bool oblique = angle != 0 && angle != 90 && angle != 180 && angle != 270;
    const auto riseAt = [&](int direction) { return oblique || angle == direction ? rise : 0; };
    box.min -= {riseAt(90), riseAt(180)};
    box.max += {riseAt(270), riseAt(0)};
    return box;
}

MPathName MLabelEntry::GetTextMeshPath() const
{
    return m_textMeshFile ? m_textMeshFile->GetPath() : MPathName();
}

bool MLabelEntry::BuildTextMesh(std::string_view characters)
{
    const std::string archivePath = ProgramFilePath(LastPathComponent(font.archiveName), FileAccess::Read);
    MFileStream archive;
    if (!archive.OpenRead(archivePath)) {
        Informf("No font file found : %s, No labels available !", archivePath.c_str());
        return false;
    }
    if (characters.empty())
        return false;
    m_textMeshFile = std::make_unique<MScratchFile>();
    FileFailures::Forget();
    if (WriteTextMesh(GetTextMeshPath(), archive, font, characters))
        return true;
    Warnf("Cannot Create STL Text file : %s%s", GetTextMeshPath().GetFullPath().c_str(),
          SaveFailureNote(GetTextMeshPath()).c_str());
    m_textMeshFile.reset();
    return false;
}

bool MLabelEntry::BuildTextLayers(std::string_view characters)
{
    if (!m_textMeshFile && !BuildTextMesh(characters))
        return false;
    MTriangleMesh mesh;
    if (!mesh.ReadBinarySTL(GetTextMeshPath())) {
        Warnf("Cannot Open STL Text : %s%s", GetTextMeshPath().GetFullPath().c_str(),
              ReadFailureNote(GetTextMeshPath()).c_str());
        return false;
    }
    textLayer = {};
    for (MeshSlicer::Chain& chain : MeshSlicer(mesh, kCutHeight).Slice()) {
        if (chain.front() != chain.back())
            continue;
        chain.pop_back();
        textLayer.contours.Append({std::move(chain), Closure::Closed});
    }
    textLayer.UpdateExtents();
    SetOutline(1, kOutlineMargin);
    return true;
}

void MLabelEntry::BuildPlacedLayers()
{
    if (!BuildTextLayers(text) || textLayer.extents.max.x <= textLayer.extents.min.x) {
        textLayer = outlineLayer = {};
        return;
    }
    const double width = static_cast<double>(textLayer.extents.max.x) - textLayer.extents.min.x;
    const auto scale = static_cast<float>(std::trunc(Length(end.As<double>() - start.As<double>())) / width);
    textLayer.Translate(start);
    textLayer.Scale(start, scale, scale);
    textLayer.Transform(start, static_cast<float>(angle));
    SetOutline(1, 0);
}

void MLabelEntry::SetOutline(int unitsPerStep, double margin)
{
    outlineLayer = {};
    if (textLayer.contours.IsEmpty())
        return;
    const Vec2i min =
        TruncatedPoint(textLayer.extents.min.As<double>() / unitsPerStep - Vec2d{margin, margin});
    const Vec2i max =
        TruncatedPoint(textLayer.extents.max.As<double>() / unitsPerStep + Vec2d{margin, margin});
    outlineLayer.contours.Append({{min, {max.x, min.y}, max, {min.x, max.y}}, Closure::Closed});
    outlineLayer.UpdateExtents();
}
