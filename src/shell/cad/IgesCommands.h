#pragma once

#include "core/object/MRefObject.h"

#include <span>

class CPeloryNTDoc;
class IVDependency;
class IVSTLBased;

// Each of these asks for the file, and tells the user of a failure.

void OnExportIges(const CPeloryNTDoc& document);
void ExportObjectsAsIges(std::span<const MRefHandle<IVDependency>> objects);
/// Loads the mesh for the purpose when it has been left in its file.
void ExportModelAsIges(CPeloryNTDoc& document, IVSTLBased& model);
/// Also asks how many points to keep.
void ExportPolylinesAsIges(const CPeloryNTDoc& document, std::span<const int> sets);
