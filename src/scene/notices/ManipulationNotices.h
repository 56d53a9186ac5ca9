#pragma once

#include "core/notices/MUpdateBase.h"
#include "scene/base/IVBasePoint.h"
#include "scene/base/IVObjectTrans.h"
#include "scene/parameters/IVParBasePoint.h"

// Moving or turning objects with the mouse: one Init, any number of previews and applications, one End.
// Each view answers them on its scene. They all share the transform of the Init notice, so the first view
// that applies it and resets it leaves nothing for the others to apply.
//
// The document hears a notice before the views, and marks itself modified when ChangesObjects() says so.

enum class ManipulationKind { None = 0, Rotate = 1, Move = 2 };

class MUpdateObjectManipulateInit : public MUpdateBase {
    M_DECLARE_CLASS(MUpdateObjectManipulateInit)

    explicit MUpdateObjectManipulateInit(NoticeSender sender = nullptr, MNoticeTarget* target = nullptr);

    /// Puts the base point at the mean of the centres of the objects' boxes.
    void CenterBasePoint();

    ManipulationKind kind = ManipulationKind::None;
    MDynHandleArray objects;
    MTransformRef transform;
    MRefHandle<IVBasePoint> basePoint;
    MRefHandle<IVParBasePoint> basePointPar;
};

class MUpdateObjectManipulate : public MUpdateBase {
    M_DECLARE_CLASS(MUpdateObjectManipulate)

    explicit MUpdateObjectManipulate(NoticeSender sender = nullptr, MNoticeTarget* target = nullptr)
        : MUpdateBase(sender, target)
    {
    }

    [[nodiscard]] bool ChangesObjects() const;

    /// False for a preview.
    bool apply = false;
    MTransformRef transform;
};

class MUpdateObjectManipulateEnd : public MUpdateBase {
    M_DECLARE_CLASS(MUpdateObjectManipulateEnd)

    explicit MUpdateObjectManipulateEnd(NoticeSender sender = nullptr, MNoticeTarget* target = nullptr)
        : MUpdateBase(sender, target)
    {
    }

    /// A transform that is still pending is applied.
    [[nodiscard]] bool ChangesObjects() const;

    MTransformRef transform;
    MRefHandle<IVBasePoint> basePoint;
};
