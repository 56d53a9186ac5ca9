#pragma once

#include "contours/model/MSliceLayer.h"
#include "core/io/MFileStream.h"
#include "layers/formats/MLayerFileParams.h"
#include "layers/formats/MTarnLayerList.h"

#include <memory>

/// The codes of the formats that have a layer file class. Support jobs store them.
enum class LayerFormat : uint8_t { Cli = 0, Sli = 3, Slc = 4, Ssl = 5, Fs = 6, BinaryRecord = 13 };

struct MLayerWriteOptions {
    /// Only SLI can put the hatches first.
    bool contoursFirst = true;
    /// Without a record of its own the geometry continues the layer before. Only for CLI, SLI and SSL.
    bool layerRecord = true;
};

/// The layers of a build, as far as a header tells of them.
struct MBuildSummary {
    int layerCount = 0;
    MExtents extents;
    int32_t lowestZ = INT32_MAX;
    int32_t highestZ = INT32_MIN;

    /// Counts a layer unless it is empty.
    void Add(const MSliceLayer& layer);
};

/// Every length of a job stays within this many units of 0.0001 mm of the origin (FindSupportFault).
inline constexpr int32_t kFarthestInBuild = 1000 * 10000;

/// Where a build may plausibly lie, in units of 0.0001 mm, ends included.
struct MBuildBox {
    Vec2i min{-kFarthestInBuild, -kFarthestInBuild};
    Vec2i max{kFarthestInBuild, kFarthestInBuild};
    int32_t lowestZ = -kFarthestInBuild;
    int32_t highestZ = kFarthestInBuild;
};

/// A file of layers in one of several formats (docs/formats/layers.md).
///
/// To write: SetParams(), OpenWrite(), WriteLayer() for each layer, Finish() when they came top first, and
/// Close(). The layers collect in a scratch file; Close() puts them between header and trailer. The file
/// appears only when every step has succeeded.
/// To read: OpenRead(), Scan(), and then SeekLayer() and ReadLayer() in any order.
class MLayerFile {
public:
    virtual ~MLayerFile() = default;

    void SetParams(const MLayerFileParams& params) { m_params = params; }
    /// After reading a header they hold what it said.
    [[nodiscard]] const MLayerFileParams& GetParams() const { return m_params; }

    [[nodiscard]] bool OpenWrite(const MPathName& path);
    /// False too when a value does not fit the format.
    [[nodiscard]] bool WriteLayer(const MSliceLayer& layer, MLayerWriteOptions options = {});
    /// Makes the file hold the layers in the opposite order.
    [[nodiscard]] virtual bool Finish();
    bool Close();

    [[nodiscard]] virtual bool OpenRead(const MPathName& path);
    [[nodiscard]] virtual bool ReadHeader() = 0;
    /// Enters every layer of the file into the list, under the part's slot. A height or point beyond the
    /// build's plausible extent is damage: the scan fails with a warning that names the file.
    [[nodiscard]] bool Scan(MExtents& extents, MTarnLayerList& layers, int slot);
    [[nodiscard]] bool SeekLayer(int64_t position) { return m_stream.Seek(position); }
    /// Adds to the layer, and stops at the start of the next one.
    [[nodiscard]] virtual bool ReadLayer(MSliceLayer& layer, bool withHatches) = 0;

protected:
    /// Takes what a scan finds, and notes the first value that cannot belong to a sound build. Without a
    /// box that the file declares, a build lies within 1000 mm of the origin, as every length of a job does.
    class Index {
    public:
        Index(MExtents& extents, MTarnLayerList& layers, int slot)
            : m_extents(extents)
            , m_layers(layers)
            , m_slot(slot)
        {
        }

        /// The extent that the file declares, which the layers that hold anything keep to.
        void Declare(const MBuildBox& box);
        void BeginLayer(int32_t height, int64_t position);
        void AddPoints(std::span<const Vec2i> points);
        /// Rounds the points first; one that is no number is damage, which no integer would show.
        void AddPoints(std::span<const Vec2d> points);
        /// For values that are no number, which no integer shows.
        void NoteDamage(std::string fault);
        /// Empty while everything was plausible.
        [[nodiscard]] const std::string& GetDamage() const { return m_damage; }

    private:
        void NoteImplausible(std::span<const Vec2i> points);

        MExtents& m_extents;
        MTarnLayerList& m_layers;
        int m_slot;
        MPartLayer* m_current = nullptr;
        int32_t m_height = 0;
        MBuildBox m_plausible;
        std::string m_damage;
    };

    [[nodiscard]] virtual bool WriteHeader(MFileStream& /*file*/) { return true; }
    [[nodiscard]] virtual bool WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options) = 0;
    [[nodiscard]] virtual bool WriteTrailer(MFileStream& /*file*/) { return true; }
    /// Starts with the header.
    [[nodiscard]] virtual bool ScanRecords(Index& index) = 0;

    /// The file that is read, or the scratch file of the layers that are written.
    [[nodiscard]] MFileStream& GetStream() { return m_stream; }
    [[nodiscard]] const MPathName& GetPath() const { return m_path; }
    [[nodiscard]] const MBuildSummary& GetSummary() const { return m_summary; }
    [[nodiscard]] bool IsReversed() const { return m_reversed; }
    /// The file from its start to the end of the first `marker`, behind which the stream then stands.
    [[nodiscard]] std::optional<std::string> ReadThrough(std::string_view marker, bool caseSensitive = true);

private:
    void MarkLayer() { m_layerOffsets.push_back(m_stream.Tell()); }
    [[nodiscard]] bool CopyLayersReversed(MFileStream& target);

    MLayerFileParams m_params;
    MPathName m_path;
    std::optional<MScratchFile> m_scratch;
    MFileStream m_stream;
    MFileStream m_output;
    std::vector<int64_t> m_layerOffsets;
    MBuildSummary m_summary;
    bool m_reversed = false;
};

/// Null for a code that names no format.
[[nodiscard]] std::unique_ptr<MLayerFile> CreateLayerFile(LayerFormat format);
