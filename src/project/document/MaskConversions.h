#pragma once

class CPeloryNTDoc;
struct MLyfConversion;

/// Does the project's share of a conversion whose entries are all masks. For a layer format their
/// placeholders become whole 3DD files. Surfaces are written at once, so none of their entries is left for a
/// job; nor is that of a mask that fails.
void ConvertMasks(CPeloryNTDoc& document, MLyfConversion& conversion);
