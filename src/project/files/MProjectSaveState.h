#pragma once

#include "project/files/MProjectFile.h"
#include "project/files/MProjectObjectEntry.h"
#include "project/files/MSaveLedger.h"
#include "scene/objects/meshes/IVSTLBased.h"

#include <type_traits>
#include <utility>
#include <vector>

/// What a save changes of a project in memory: the lists of side files, the object entries, where each
/// model that it writes finds its mesh in the new file, and the ledger's names. A save works on a copy of
/// its own (MSaveTransaction::BeginChanges), which the project takes only when the save takes effect; one
/// that does not take effect drops the copy, and the project stays as it was, also while the save runs.
struct MProjectSaveState {
    MFileList segmentationFiles;
    MFileList polylineFiles;
    MFileList externalFiles;
    MProjectObjectArray objects;
    /// For each model that the save has written: where the new file holds its mesh. The models are kept
    /// alive by the entries.
    std::vector<std::pair<IVSTLBased*, IVSTLBased::StoredMesh>> storedMeshes;
    MSaveLedger::Names ledger;
};

static_assert(std::is_nothrow_move_assignable_v<MProjectSaveState>);
static_assert(std::is_nothrow_move_assignable_v<MProjectObjectEntry>);
