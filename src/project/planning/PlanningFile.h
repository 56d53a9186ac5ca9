#pragma once

#include "core/object/MDynBase.h"

class MFileStream;
struct MPeloryProjectInfo;

// The ".dpl" file, which carries a plan to another project: docs/formats/planning-file.md.

/// A panoramic curve, an implant or a reslice set.
[[nodiscard]] bool IsPlanningObject(const MDynBase& object);

/// False, with no objects, unless the whole file is sound. No live object is touched.
[[nodiscard]] bool ReadPlanning(MFileStream& stream, MPeloryProjectInfo& info, MDynHandleArray& objects);

/// True for a reslice set that was stored with a supplier which is not among the objects read.
[[nodiscard]] bool HasLostItsSupplier(const MDynBase& object, const MDynHandleArray& objectsRead);
