#pragma once

#include "project/ObjectKinds.h"
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/meshes/IVSTLBased.h"

/// What the user chose. A mask model may be shown while its triangles wait in its file for a 3D view; an
/// imported mesh is shown exactly while it is loaded.
[[nodiscard]] inline bool IsModelShown(const IVSTLBased& model)
{
    return IsMaskModel(model) ? model.IsVisible() : model.IsMeshLoaded();
}

/// The document loads or frees the mesh, which may fail, and records the choice.
inline void RequestModelShown(NoticeSender sender, MNoticeTarget* document, IVSTLBased& model, bool shown)
{
    MUpdateSTLBased notice(sender, document, MUpdateSTLBased::Kind::LoadOrUnload, model.MakeHandle());
    notice.load = shown;
    notice.Send();
}

/// After a change of its name, colour or transparency.
inline void AnnounceModelChange(NoticeSender sender, MNoticeTarget* document, IVSTLBased& model)
{
    MUpdateSTLBased(sender, document, MUpdateSTLBased::Kind::DisplayChanged, model.MakeHandle()).Send();
}
