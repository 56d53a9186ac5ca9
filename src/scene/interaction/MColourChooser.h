#pragma once

#include "core/IVColor.h"

#include <optional>

/// The modal colour dialog. The shell offers it in an MServiceSlot.
class MColourChooser {
public:
    virtual ~MColourChooser() = default;

    /// Nothing after Cancel. Only red, green and blue change: the transparency is that of `current`.
    virtual std::optional<IVColor> ChooseColour(IVColor current) = 0;
};
