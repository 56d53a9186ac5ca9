#pragma once

class MDynBase;

/// The polyline database has a list of its own in the project file.
[[nodiscard]] bool IsPolylineDatabase(const MDynBase& object);
/// A grey-value profile lives only while its window is open, and is no part of the saved project.
[[nodiscard]] bool IsProfile(const MDynBase& object);
/// A 3D model of a mask.
[[nodiscard]] bool IsMaskModel(const MDynBase& object);
/// A 3D model or an imported mesh: its triangles may stay in its file while it is hidden.
[[nodiscard]] bool IsModel(const MDynBase& object);
