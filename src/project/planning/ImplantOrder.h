#pragma once

#include "dental/implants/IVCylImplant.h"

// Operations on a list that holds nothing but implants. They send no notices.

/// Ascending; implants with the same key keep their order.
void SortImplants(MDynHandleArray& implants, IVCylImplant::SortKey key, bool renumber = false);
/// Names them "1", "2" and so on.
void RenumberImplants(const MDynHandleArray& implants);
/// The mean of their unit directions, which is shorter the more they differ. Nothing for an empty list.
[[nodiscard]] std::optional<Vec3f> MeanImplantDirection(const MDynHandleArray& implants);
