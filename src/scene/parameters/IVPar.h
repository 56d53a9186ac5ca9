#pragma once

#include "core/object/MUID.h"

/// The root of the display parameters, which say how one scene entry is drawn. An object can so look
/// different in each view, and views can share a look.
///
/// Parameters are copied by construction and assignment; CopyFrom() does nothing.
class IVPar : public virtual MUID {
    M_DECLARE_PERSISTENT(IVPar)

    IVPar(const IVPar&) = default;
    IVPar& operator=(const IVPar&) = default;

    /// A plain IVPar with the same forced flag, whatever the class.
    [[nodiscard]] virtual MRefHandle<IVPar> Clone() const { return MakeRef<IVPar>(*this); }

    /// An engine gives up a forced parameter only for another forced one.
    bool forced = false;

protected:
    IVPar() = default;
};
