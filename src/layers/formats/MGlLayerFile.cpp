/*
 * Writes one layer as a 1024-byte header and a run of records measured in units of 32 bytes, with
 * numbers in big-endian order. WriteRecords turns contours and polylines into elements, works out
 * the totals in m_contents and writes the records to the scratch stream. The base class calls
 * WriteHeader only on closing, so the header can state those totals although it stands first in
 * the file.
 */
#include "layers/formats/MGlLayerFile.h"

#include "layers/formats/LayerRecords.h"
#include "layers/formats/MCliLayerFile.h"

namespace {

using Element = std::vector<Vec2i>;

// Sizes in the records count these units, so whatever is written has to fill whole ones.
constexpr int32_t kUnitSize = 32;
constexpr int32_t kHeaderUnits = 32;
/// The file record, the fixed one, the layer's and the one at the end.
constexpr int32_t kFrameUnits = 4;
constexpr int32_t kNamedRecord = 10;
constexpr int32_t kPointSize = 12;
constexpr int64_t kTolerancesOffset = 256;

int32_t DataSize(const Element& element)
{
    return static_cast<int32_t>(element.size()) * kPointSize;
}

// Rounds up: 5 points take 60 bytes and so 2 units, the last 4 bytes being padding.
int32_t UnitsFor(int32_t size)
{
    return (size + kUnitSize - 1) / kUnitSize;
}

// Pads or cuts the name to exactly 12 bytes, which with five 32-bit numbers make up one unit.
bool WriteName(MFileStream& file, const std::string& name)
{
    return file.Printf("%-12.12s", name.c_str());
}

// Counts from the start of the file, so the header has to be written at position 0.
bool PadTo(MFileStream& file, int64_t position)
{
    return file.WriteZeros(position - file.Tell());
}

// Joins segments that meet end to start: A-B, B-C, D-E give the chains A-B-C and D-E. The first
// segment starts a new chain in any case, so nothing is added to a contour or to the chain of an
// earlier record.
void AppendChains(std::vector<Element>& elements, std::span<const Vec2i> segments)
{
    for (size_t start = 0; start + 1 < segments.size(); start += 2) {
        if (start == 0 || segments[start] != segments[start - 1])
            elements.push_back({segments[start]});
        elements.back().push_back(segments[start + 1]);
    }
}

bool WriteElement(MFileStream& file, const Element& element, size_t number, float z)
{
    const int32_t size = DataSize(element);
    return file.WriteValues(kNamedRecord, UnitsFor(size), size, 1, 2)
           && WriteName(file, Sprintf("gl%zu", number))
           && std::all_of(
               element.begin(), element.end(),
               [&](Vec2i point) {
                   return WriteFloatPoints(file, {&point, 1}, kUnitsPerMillimetre) && file.WriteValues(z);
               })
           && file.WriteZeros(UnitsFor(size) * kUnitSize - size);
}

} // namespace

bool MGlLayerFile::WriteHeader(MFileStream& file)
{
    const auto& [extents, z, thickness, contourCount, chainCount, dataUnits] = m_contents;
    const auto corner = [&box = extents](Vec2i point) {
        return box.IsEmpty() ? Vec2d{} : point.As<double>() / kUnitsPerMillimetre;
    };
    const Vec2d min = corner(extents.min);
    const Vec2d max = corner(extents.max);
    // Until a layer is written dataUnits is 0, and the height range is empty, with its minimum
    // above its maximum.
    const Vec2d range = dataUnits > 0 ? Vec2d{z, z} : Vec2d{kLargestFloat, -kLargestFloat};
    // The header goes to another stream than the records, so the byte order has to be set here as
    // well.
    file.SetFileByteOrder(MByteOrder::kBigEndian);
    // The lower and upper height are interleaved with min and max, so that each corner is written
    // as x, y, z.
    return file.WriteValues(2, 1) && PadTo(file, kUnitSize)
           && file.WriteValues(kHeaderUnits + dataUnits, kHeaderUnits, dataUnits, 1)
           && PadTo(file, 2 * kUnitSize)
           && file.WriteValues(min, range.x, max, range.y, (min + max) / 2, z, contourCount, chainCount)
           && PadTo(file, kTolerancesOffset)
           && file.WriteValues(0.01, 0.0001, 0.000001, 0.1, z, z, thickness, 0.0, 0, 0, 1, 0)
           && PadTo(file, kHeaderUnits * kUnitSize);
}

bool MGlLayerFile::WriteRecords(const MSliceLayer& layer, MLayerWriteOptions /*options*/)
{
    std::vector<Element> elements;
    for (const MContourLoop& loop : layer.contours.GetLoops()) {
        if (!loop.points.empty())
            elements.push_back(OrderedPoints(loop, false, true));
    }
    // Taken before the chains are added, since both kinds share one list and the header counts
    // them separately.
    const auto contourCount = static_cast<int32_t>(elements.size());
    for (const MHatchRecord& record : layer.hatches.GetRecords()) {
        if (record.type != MCliLayerFile::kHatchRecord)
            AppendChains(elements, record.points);
    }
    const auto elementCount = static_cast<int32_t>(elements.size());
    m_contents = {layer.extents, ToMillimetres(layer.z),      ToMillimetres(GetParams().layerThickness),
                  contourCount,  elementCount - contourCount, kFrameUnits};
    // An element takes one unit for its own header and then its data: 5 points add 1 + 2 = 3 units
    // to the 4 of the frame. The first record states this sum, so it has to be known before
    // anything is written.
    for (const Element& element : elements)
        m_contents.dataUnits += 1 + UnitsFor(DataSize(element));

    MFileStream& file = GetStream();
    file.SetFileByteOrder(MByteOrder::kBigEndian);
    const std::string& extension = GetPath().GetExtension();
    // The extension .12 gives layer number 12; without an extension the number is 0.
    const int32_t number = extension.empty() ? 0 : LeadingInt(extension.substr(1));
    const auto z = static_cast<float>(m_contents.z);
    bool written =
        file.WriteValues(kNamedRecord, m_contents.dataUnits, number, 0, 0)
        && WriteName(file, GetPath().GetFileName()) && file.WriteValues(11, 1, 28, 0, 0, 0, 0, 0)
        && file.WriteValues(number, elementCount, z, z, static_cast<float>(m_contents.thickness), 1, 2, 0);
    for (size_t i = 0; i < elements.size(); ++i)
        written &= WriteElement(file, elements[i], i + 1, z);
    return written && file.WriteValues(-1, -1, 0, 0, 0, 0, 0, 0);
}
