#pragma once

#include "scene/engine/IVEngineLinked.h"
#include "scene/engine/MResliceSeries.h"

/// Whoever keeps a list of a grid's engines: the mouse controller of its view.
class MEngineController {
public:
    virtual ~MEngineController() = default;
    virtual void ClearEngines() = 0;
    virtual void AddEngine(IVEngine& engine) = 0;
};

/// The engines of one pane, row by row. They share a scene. The centre engine is the one that survives a
/// change of shape, and the one whose slice the view's slider moves.
class IVEngineLinkedArray {
public:
    /// Fills the target outside the engines.
    static constexpr uint32_t kFillBackground = 1;
    /// Draws raised bars between the panels of a reformat row.
    static constexpr uint32_t kSeparators = 2;
    static constexpr int kMostEngines = 1 << 16;

    enum class Removal {
        NoSuchEntry = 0,
        Removed = 1,
        /// It was active, and its set of reslices is shown again.
        SetShownAgain = 2,
        /// It was active; the caller must choose what to show.
        NothingShown = 3
    };

    IVEngineLinkedArray() = default;
    IVEngineLinkedArray(const IVEngineLinkedArray&) = delete;
    IVEngineLinkedArray& operator=(const IVEngineLinkedArray&) = delete;

    // The engines. Each change of them reaches the controller. A count that cannot be had gives false and
    // leaves the grid empty.

    /// All engines are new.
    bool SetGrid(int columns, int rows);
    /// Keeps the centre engine, and sets up the others like it.
    bool Regrid(int columns, int rows);
    void ClearGrid();
    /// All engines are new, unless the count is the present one.
    bool SetSize(int count);
    /// Keeps the first engines.
    bool Resize(int count);
    void FreeEngines() { Resize(0); }

    [[nodiscard]] int GetCount() const { return static_cast<int>(m_engines.size()); }
    [[nodiscard]] int GetColumns() const { return m_columns; }
    [[nodiscard]] int GetRows() const { return m_rows; }
    [[nodiscard]] IVEngineLinked& GetEngine(int index) const { return *m_engines[index]; }
    [[nodiscard]] IVEngineLinked& GetEngineAt(int column, int row) const
    {
        return GetEngine(row * m_columns + column);
    }
    [[nodiscard]] std::span<const MRefHandle<IVEngineLinked>> GetEngines() const { return m_engines; }
    /// Null in an empty grid.
    [[nodiscard]] IVEngineLinked* GetCentreEngine() const;

    /// Not owned; may be null.
    void SetController(MEngineController* controller);
    [[nodiscard]] GridKind GetKind() const { return m_kind; }
    void SetKind(GridKind kind) { m_kind = kind; }
    [[nodiscard]] uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

    // For every engine.

    void AttachAll(NoticeSender view, MNoticeTarget* document);
    void SetSceneAll(IVScene* scene);
    void SetDC(MDeviceContext* target);
    void Invalidate(DrawPass passes = kAllPasses);
    /// Shows the whole slice, or all objects.
    void UpdateViewPoints();
    /// A factor above 1 zooms out.
    void ZoomAll(float factor);
    /// Fits the buffers to their slices again, and repeats the layout.
    void Refresh();

    // Layout and drawing.

    void Layout(const MViewRect& area);
    void LayoutClient(int width, int height) { Layout(MViewRect::OfSize(width, height)); }
    /// What Layout() was last given.
    [[nodiscard]] const MViewRect& GetLayoutRect() const { return m_area; }
    /// The part of that which the engines cover.
    [[nodiscard]] const MViewRect& GetUsedRect() const { return m_used; }
    void Draw();

    // What is shown.

    /// Fills the engines with the members around the index. Returns their count, or 0 when the scene has no
    /// image to cut them from.
    int ShowReslice(MResliceSeries& series, int index);
    void ShowResliceAndUpdate(MResliceSeries& series, int index);
    void ShowResliceSet(MResliceSeries& series) { ShowResliceAndUpdate(series, series.GetCurrentIndex()); }
    void ShowImageParameter(const IVParImageSeg3D& parameter);
    /// Takes an entry from the shared scene, and keeps every engine on the entry that it shows.
    Removal RemoveEntry(int index);
    /// Tells the cross-sections of a reformat set that they are no longer shown.
    void ReleaseReformatReslices();

    // The centre engine. For anything but a slice or a member of a set, ranges and positions are 0.

    [[nodiscard]] IVObject* GetCentreActiveObject() const;
    [[nodiscard]] IVPar* GetCentreActiveParameter() const;
    [[nodiscard]] MDynHandle GetCentreActiveParameterHandle() const;
    [[nodiscard]] bool IsCentreActiveParameter(const MDynHandle& parameter) const;

    [[nodiscard]] MSliceRange GetCentreEngineSlice() const;
    [[nodiscard]] int GetCentreSlicePos() const;
    [[nodiscard]] int GetCentreSliceNumber() const;
    void SetCentreSliceIndex(int index);
    void SetCentreSliceNumber(int number);

private:
    void OnEnginesChanged();
    void LayoutCells();
    void LayoutRow();
    void DrawSeparators() const;
    void ShowSlot(IVEngineLinked& engine, IVObject& image, const MRefHandle<IVParImageSeg3D>& parameter);
    /// The slice of the centre engine, unless it is a reslice.
    [[nodiscard]] std::optional<IVEngineLinked::Slice> GetCentrePlainSlice() const;
    /// The set through which the slider moves.
    [[nodiscard]] MResliceSeries* GetCentreSeries() const;

    std::vector<MRefHandle<IVEngineLinked>> m_engines;
    int m_columns = 0;
    int m_rows = 0;
    MViewRect m_area;
    MViewRect m_used;
    MEngineController* m_controller = nullptr;
    GridKind m_kind = GridKind::Plain;
    uint32_t m_flags = kFillBackground | kSeparators;
};
