#pragma once

#include "core/object/MRefObject.h"
#include "scene/image/MSliceSource.h"

#include <optional>
#include <string>

class IVObject;

/// What the engines of a grid show, which decides how they are laid out.
enum class GridKind { Plain = 0, Reformat = 1, Panoramic = 2 };

/// An ordered set of reslices, as the grid that shows it sees it. The sets of dental planning implement it.
class MResliceSeries {
public:
    virtual ~MResliceSeries() = default;

    [[nodiscard]] virtual GridKind GetGridKind() const = 0;
    [[nodiscard]] virtual int GetMemberCount() const = 0;
    [[nodiscard]] virtual MSliceRange GetIndexRange() const = 0;
    [[nodiscard]] virtual int GetCurrentIndex() const = 0;
    virtual void SetCurrentIndex(int index) = 0;

    /// For a set of sets the current member, which is shown in its place; otherwise null.
    [[nodiscard]] virtual MResliceSeries* GetCurrentSubset() = 0;
    /// For a member of a set of sets that set, through which the slice slider moves; otherwise null.
    [[nodiscard]] virtual MResliceSeries* GetSuperset() = 0;

    /// Gives each member that has none a parameter for this image object, modelled on the view's own.
    virtual void AttachParameters(IVObject& image, IVParImageSeg3D& model) = 0;
    /// The parameter of the member for one of the grid's engines, which then counts as shown; empty when
    /// there is none.
    [[nodiscard]] virtual MRefHandle<IVParImageSeg3D> TakeParameterForSlot(int slot, int slotCount) = 0;
};

/// What is written on the picture of a cross-section.
struct MResliceLabels {
    std::string name;
    /// Whether it runs from the cheek to the tongue, as all but the free cross-sections do.
    bool buccalToLingual = false;
};

/// The other base of an image parameter that shows a reslice.
class MResliceParameter {
public:
    virtual ~MResliceParameter() = default;

    /// Null when the reslice belongs to no set.
    [[nodiscard]] virtual MResliceSeries* GetResliceSeries() = 0;
    /// Nothing while no reslice is attached.
    [[nodiscard]] virtual std::optional<MResliceLabels> GetResliceLabels() const = 0;
    /// An engine stops showing the reslice.
    virtual void ReleaseSlot() = 0;
    /// Takes the reslice from the objects that it depends on, because its entry has left the scene.
    virtual void DetachReslice() = 0;
};
