#pragma once

#include <vector>

class MMaskVolume;
struct MLyfStlParams;
struct MPeloryProjectInfo;
struct MStlFacet;

/// Writes the closed surface of a mask, facing outward, to the first output of the settings as binary STL.
///
/// The grey values come from the image files, so the images may be unloaded, and the masks may be in any
/// tilt state. The surface lies in the millimetres of the tilt-corrected volume, with y reversed where the
/// volume's rows make a left-handed frame.
///
/// Stops at the next slab once the user has pressed Abort in the progress dialog, which is a failure.
/// After a failure the output path holds what it held before. The user has been told, unless the mask is
/// empty, the output could not be created or the user aborted.
[[nodiscard]] bool CalculateMaskSurface(const MMaskVolume& masks, int maskIndex,
                                        const MPeloryProjectInfo& project, const MLyfStlParams& settings);

/// The same surface, facet for facet, into memory, for a model that is made at once. The settings' outputs
/// and reduction are not used. After a failure the list is empty.
[[nodiscard]] bool CalculateMaskSurface(const MMaskVolume& masks, int maskIndex,
                                        const MPeloryProjectInfo& project, const MLyfStlParams& settings,
                                        std::vector<MStlFacet>& facets);
