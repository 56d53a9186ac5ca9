#include "layers/formats/MLayerFile.h"

#include "core/feedback/MProgressMonitor.h"
#include "layers/formats/MCliLayerFile.h"
#include "layers/formats/MFsLayerFile.h"
#include "layers/formats/MGlLayerFile.h"
#include "layers/formats/MSlcLayerFile.h"
#include "layers/formats/MSliLayerFile.h"
#include "layers/formats/MSslLayerFile.h"

void MBuildSummary::Add(const MSliceLayer& layer)
{
    if (layer.contours.IsEmpty() && layer.hatches.IsEmpty())
        return;
    ++layerCount;
    extents.Add(layer.contours.GetExtents());
    extents.Add(layer.hatches.GetExtents());
    lowestZ = std::min(lowestZ, layer.z);
    highestZ = std::max(highestZ, layer.z);
}

bool MLayerFile::OpenWrite(const MPathName& path)
{
    m_path = path;
    m_layerOffsets.clear();
    m_summary = {};
    m_reversed = false;
    return m_stream.Open(m_scratch.emplace().GetPath(), FileMode::Scratch) && m_output.OpenWrite(path);
}

bool MLayerFile::WriteLayer(const MSliceLayer& layer, MLayerWriteOptions options)
{
    // What continues a layer must stay behind it when the order is reversed.
    if (options.layerRecord || m_layerOffsets.empty())
        MarkLayer();
    m_summary.Add(layer);
    if (!m_output.IsOpen() || !WriteRecords(layer, options))
        m_output.Abandon();
    return m_output.IsOpen();
}

bool MLayerFile::Finish()
{
    m_reversed = true;
    return m_output.IsOpen() && m_stream.Flush();
}

bool MLayerFile::CopyLayersReversed(MFileStream& target)
{
    int64_t end = m_stream.GetLength();
    for (auto start = m_layerOffsets.rbegin(); start != m_layerOffsets.rend(); end = *start++) {
        if (!m_stream.Seek(*start) || target.CopyBytesFrom(m_stream, end - *start) != end - *start)
            return false;
    }
    return true;
}

bool MLayerFile::Close()
{
    const bool complete =
        !m_scratch
        || (m_output.IsOpen() && m_stream.Flush() && WriteHeader(m_output)
            && (m_reversed ? CopyLayersReversed(m_output) : m_stream.Seek(0) && m_output.CopyFrom(m_stream))
            && WriteTrailer(m_output) && m_output.Close());
    m_output.Abandon();
    m_stream.Abandon();
    m_scratch.reset();
    return complete;
}

bool MLayerFile::OpenRead(const MPathName& path)
{
    m_path = path;
    return m_stream.OpenRead(path);
}

bool MLayerFile::Scan(MExtents& extents, MTarnLayerList& layers, int slot)
{
    const MProgressPass pass(0, static_cast<double>(m_stream.GetLength()), "Scanning file %s",
                             m_path.GetFullPath().c_str());
    extents = {};
    Index index(extents, layers, slot);
    return ScanRecords(index);
}

std::optional<std::string> MLayerFile::ReadThrough(std::string_view marker, bool caseSensitive)
{
    if (!m_stream.Seek(0) || !m_stream.FindText(marker, -1, caseSensitive))
        return std::nullopt;
    const int64_t size = m_stream.Tell();
    std::string text;
    if (!m_stream.Seek(0) || !m_stream.ReadString(text, size))
        return std::nullopt;
    return text;
}

void MLayerFile::Index::BeginLayer(int32_t height, int64_t position)
{
    m_current = &m_layers.FindOrInsert({.height = height})->parts[m_slot];
    *m_current = {.position = position};
    theProgressMonitor.SetPosition(static_cast<double>(position));
}

void MLayerFile::Index::AddPoints(std::span<const Vec2i> points)
{
    m_extents.AddPoints(points);
    if (m_current)
        m_current->extents.AddPoints(points);
}

std::unique_ptr<MLayerFile> CreateLayerFile(LayerFormat format)
{
    switch (format) {
    case LayerFormat::Cli:
        return std::make_unique<MCliLayerFile>();
    case LayerFormat::Sli:
        return std::make_unique<MSliLayerFile>();
    case LayerFormat::Slc:
        return std::make_unique<MSlcLayerFile>();
    case LayerFormat::Ssl:
        return std::make_unique<MSslLayerFile>();
    case LayerFormat::Fs:
        return std::make_unique<MFsLayerFile>();
    case LayerFormat::BinaryRecord:
        return std::make_unique<MGlLayerFile>();
    }
    return nullptr;
}
