#pragma once

class MFileStream;
class MTriangleMesh;

/// Writes VRML 2.0 text that keeps the integer coordinates and scales them to millimetres. False when the
/// stream is not open or a write fails.
[[nodiscard]] bool WriteMeshVRML(const MTriangleMesh& mesh, MFileStream& stream);
