#pragma once

#include "core/notices/MUpdateInfo.h"
#include "segmentation/masks/MMaskVolume.h"

/// See NoticeCode::MaskTableChanged for the parameter, which is mostly the index of the mask.
inline void SendMaskChange(NoticeSender sender, MNoticeTarget* document, const MMaskVolumeRef& masks,
                           MaskChange change, int parameter)
{
    MUpdateInfo(sender, document, NoticeCode::MaskTableChanged)
        .SetSubCode(change)
        .SetParamObject(0, masks.GetBody())
        .SetParamInt(1, parameter)
        .Send();
}
