#pragma once

#include "scene/notices/ObjectNotices.h"
#include "scene/objects/meshes/IVSTLBased.h"

/// A model is shown exactly while its mesh is loaded. The document does the loading, which may fail.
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
