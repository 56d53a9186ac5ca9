#pragma once

#include "render/context/MFont.h"

// The fonts that panes and dialogs draw with.
inline const MLogFont g_DefaultFontSmall{.height = -8};
inline const MLogFont g_DefaultFontNormal{.height = -10};
inline const MLogFont g_DefaultFontBold{.height = -10, .weight = kBoldFontWeight};
inline const MLogFont g_DefaultFontLarge{.height = -12};
