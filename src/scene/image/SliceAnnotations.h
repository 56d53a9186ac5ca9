#pragma once

class IVEngine;
class IVParImageSeg3D;
class MDeviceContext;
class MImageVolume;

// What is written on a slice. The context is in pixel mapping.

/// The position and the sides of the patient, or the name and the sides of a cross-section, as far as the
/// parameter's display flags ask for them.
void DrawAnnotations(const IVEngine& engine, IVParImageSeg3D& parameter, const MImageVolume& images,
                     MDeviceContext& dc);

/// Names the parameter's hot spots, and puts them at the edges of the engine's output. Panes and pages share
/// a parameter, so its spots are where they were last placed.
void PlaceHotSpots(const IVEngine& engine, IVParImageSeg3D& parameter, const MImageVolume& images,
                   MDeviceContext& dc);
