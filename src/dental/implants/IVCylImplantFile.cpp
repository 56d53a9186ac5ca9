/*
 * Stores implants as a versioned record with an optional extra chunk, and writes them as text
 * lines for the exported list. ReadData first sets the values of the extra chunk to their
 * defaults, because the chunk is left out when they equal those; ReadExtraChunks replaces them
 * when it finds one. Records below subversion 6 take the path through ReadOldData, where each
 * group of fields is read only from the subversion that introduced it. Read ends by applying the
 * active state and rebuilding the mesh and attachments, so the steps before it need only fill in
 * values.
 */
#include "core/io/MChunkIndex.h"
#include "core/io/MFileStream.h"
#include "dental/implants/IVCylImplant.h"

// The layouts are in docs/formats/planning-objects.md and docs/formats/implant-lists.md.

namespace {

/// The subversion with which each group of fields came.
enum Subversion : uint8_t {
    kWithSystem = 1,
    kWithName = 2,
    kWithTooth = 3,
    kWithAttachments = 4,
    // Subversion 5 adds no field here, so 4 and 5 are read alike. From 6 on the record has a
    // different layout after the two points.
    kWithLibraryEntries = 6
};

/// By the system code of the old records.
constexpr const char* kOldBrands[] = {"Branemark", "IMZ", "3i", "Fialit-2", "ITI", "Screw-Vent", "Steri-Oss"};

/// The values of the attachments for which the record has no field.
struct Prosthesis {
    float abutmentTurnAngle = 0;
    float spaceDiameter = MRestorativeSpace::kDefaultDiameter;
    float spaceLength = MRestorativeSpace::kDefaultLength;

    bool operator==(const Prosthesis&) const = default;
};

MChunkHeader MakeProsthesisHeader()
{
    return {"PROSTH", {1, 0}};
}

// Infinity and NaN count as a failed read, which keeps them out of the geometry. The variables
// have been overwritten by then.
template <class... Floats>
bool ReadFinite(MFileStream& stream, Floats&... values)
{
    return stream.ReadValues(values...) && (std::isfinite(values) && ...);
}

bool ReadOldFixture(MFileStream& stream, uint8_t subversion, CFixtureSpec& fixture, float& storedValue)
{
    float radius = 0;
    float length = 0;
    if (!ReadFinite(stream, radius, length) || !stream.ReadValues(storedValue))
        return false;
    // Old fixtures are straight cylinders given by a radius: 2 becomes a top and a bottom diameter
    // of 4. Brand and type stay as they were, for records too old to have a system code.
    fixture = {fixture.GetBrand(), fixture.GetType(), 2 * radius, 2 * radius, length};
    if (subversion < kWithSystem)
        return true;

    uint32_t system = 0;
    // Read only to get past it to the next field.
    int32_t unused = 0;
    if (!stream.ReadValues(system, unused))
        return false;
    // Codes 0 to 6 are indices into the table; the test keeps any larger one from reading beyond
    // its end.
    fixture.SetBrand(system < std::size(kOldBrands) ? kOldBrands[system] : "");
    fixture.SetType("");
    return true;
}

bool ReadOldAttachments(MFileStream& stream, MAbutment& abutment, MRestorativeSpace& space)
{
    float spaceDiameter = 0;
    float spaceLength = 0;
    float diameter = 0;
    float length = 0;
    float angulation = 0;
    if (!ReadFinite(stream, spaceDiameter, spaceLength, diameter, length, angulation))
        return false;
    // The record has the size of the space before that of the abutment. It has no brand or type
    // for the abutment, which therefore keeps its own.
    space.SetSize(spaceDiameter, spaceLength);
    abutment.SetSpec(
        {abutment.GetSpec().GetBrand(), abutment.GetSpec().GetType(), diameter, length, angulation});
    return true;
}

} // namespace

bool IVCylImplant::WriteData(MFileStream& stream) const
{
    // ReadData depends on this order. The flag takes one byte, and the angle follows only when the
    // flag is set, so an implant without a cross-section has a shorter record.
    return stream.WriteValues(m_p1, m_p2, m_storedValue, uint8_t{IsMadeInCrossSection()})
           && (!m_turnAngle || stream.WriteValues(*m_turnAngle))
           && stream.WriteValues(m_toothPosition, GetName(), m_fixture, m_abutment.GetSpec(),
                                 m_restorativeSpace.GetSpec());
}

bool IVCylImplant::WriteExtraChunks(MFileStream& stream) const
{
    const Prosthesis values{m_abutment.GetTurnAngle(), m_restorativeSpace.GetDiameter(),
                            m_restorativeSpace.GetLength()};
    // Default values count as success without writing a chunk.
    return values == Prosthesis{} || WriteChunk(stream, MakeProsthesisHeader(), [&] {
               return stream.WriteValues(values.abutmentTurnAngle, values.spaceDiameter, values.spaceLength);
           });
}

bool IVCylImplant::Read(MFileStream& stream)
{
    if (!IVSTLBased::Read(stream))
        return false;
    // The record holds the colour of the state in which it was written, but not that state.
    ApplyActive(m_active);
    Rebuild(kDisplayAccuracy);
    return true;
}

bool IVCylImplant::ReadData(MFileStream& stream, MChunkVersion stored)
{
    // Without this an implant that is read for a second time would keep its former values when the
    // file has no chunk for them.
    const Prosthesis defaults;
    m_abutment.SetTurnAngle(defaults.abutmentTurnAngle);
    m_restorativeSpace.SetSize(defaults.spaceDiameter, defaults.spaceLength);
    if (!stream.ReadValues(m_p1, m_p2) || !IsFinite(m_p1) || !IsFinite(m_p2))
        return false;
    if (stored.subversion < kWithLibraryEntries)
        return ReadOldData(stream, stored.subversion);

    // Name and specification are read into locals first, so a record that breaks off leaves both
    // as they were.
    MText name;
    MImplantSpecs specs;
    if (!stream.ReadValues(m_storedValue) || !ReadCrossSection(stream)
        || !stream.ReadValues(m_toothPosition, name, specs.fixture, specs.abutment, specs.goldCylinder))
        return false;
    SetName(name);
    SetSpecs(specs);
    return true;
}

bool IVCylImplant::ReadCrossSection(MFileStream& stream)
{
    bool hasCrossSection = false;
    // Cleared first, so a flag of 0 leaves no angle from before. With the flag set, emplace()
    // makes the value that the read then fills.
    m_turnAngle.reset();
    return stream.ReadFlag(hasCrossSection)
           && (!hasCrossSection || ReadFinite(stream, m_turnAngle.emplace()));
}

bool IVCylImplant::ReadOldData(MFileStream& stream, uint8_t subversion)
{
    if (!ReadOldFixture(stream, subversion, m_fixture, m_storedValue))
        return false;
    if (subversion >= kWithName) {
        MText name;
        if (!stream.ReadValues(name) || !ReadCrossSection(stream))
            return false;
        SetName(name);
    }
    // Each group is skipped when the record is too old for it: subversion 3 has a tooth position
    // but no attachments.
    return (subversion < kWithTooth || stream.ReadValues(m_toothPosition))
           && (subversion < kWithAttachments || ReadOldAttachments(stream, m_abutment, m_restorativeSpace));
}

bool IVCylImplant::ReadExtraChunks(MFileStream& stream, const MChunkIndex& subChunks)
{
    const MChunkHeader* const chunk = subChunks.FindNext(stream, MakeProsthesisHeader());
    if (!chunk)
        return true;
    Prosthesis values;
    // Ending beyond the chunk means that it was too short and that the values came partly from
    // what follows it. They are stored only after this test.
    if (!ReadFinite(stream, values.abutmentTurnAngle, values.spaceDiameter, values.spaceLength)
        || stream.Tell() > chunk->GetEnd())
        return false;
    m_abutment.SetTurnAngle(values.abutmentTurnAngle);
    m_restorativeSpace.SetSize(values.spaceDiameter, values.spaceLength);
    return true;
}

bool IVCylImplant::WriteFfpisaHeader(MFileStream& stream)
{
    return stream.WriteString("FFPISA 1.1\n");
}

bool IVCylImplant::WriteFfpisaLine(MFileStream& stream) const
{
    // The line runs from the apex to the top and has a single radius, that of the top: a top
    // diameter of 4 is written as 2. A taper is not recorded.
    const Vec3f apex = GetEndPoint();
    return stream.Printf("FFCYLINDER  0 %f %f %f %f %f %f %f 0\n", apex.x, apex.y, apex.z, m_p1.x, m_p1.y,
                         m_p1.z, m_fixture.GetTopDiameter() / 2);
}
