#pragma once

#include "scene/base/IVViewPoint.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/MSliceSource.h"

class IVEngineLinkedArray;

/// An engine of a grid. It shares its scene with the others, so it has a view point of its own.
class IVEngineLinked : public IVEngine {
    M_DECLARE_CLASS(IVEngineLinked)

    IVEngineLinked() { AttachScene(nullptr, &m_ownViewPoint); }

    void SetScene(IVScene* scene) override { AttachScene(scene, &m_ownViewPoint); }
    /// Ignores an index outside the scene. Fits the buffer to a slice; a plain slice also takes the entries
    /// of all reslices out of the scene.
    void SetActiveIndex(int index) override;

    void SetGridPlace(IVEngineLinkedArray* owner, int column, int row);
    [[nodiscard]] IVEngineLinkedArray* GetOwner() const { return m_owner; }
    [[nodiscard]] int GetColumn() const { return m_column; }
    [[nodiscard]] int GetRow() const { return m_row; }
    [[nodiscard]] IVViewPoint& GetOwnViewPoint() { return m_ownViewPoint; }

    /// The active entry, when it is a slice.
    struct Slice {
        MSliceSource& source;
        IVParImageSeg3D& parameter;

        [[nodiscard]] MSliceExtent GetExtent() const { return {source, parameter}; }
    };
    [[nodiscard]] std::optional<Slice> GetActiveSlice() const;

private:
    /// Returns where the entry at `index` is afterwards.
    int RemoveResliceEntries(int index);

    int m_column = 0;
    int m_row = 0;
    IVViewPoint m_ownViewPoint;
    IVEngineLinkedArray* m_owner = nullptr;
};
