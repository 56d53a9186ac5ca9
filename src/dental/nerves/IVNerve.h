#pragma once

#include "dental/nerves/IVTube.h"

class IVParNerve : public IVParTube {
    M_DECLARE_CLASS(IVParNerve)
};

/// The course of a nerve canal, which an implant must keep clear of.
class IVNerve : public IVTube {
    M_DECLARE_PERSISTENT(IVNerve)

    IVNerve();

    [[nodiscard]] bool Read(MFileStream& stream) override { return ReadOrSkipFlatChunk(stream); }

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;
    bool OnUpdateCommandUI(MPopupItem& item, IVPar* par, IVEngine& engine) override;
};
