#include "dental/reslices/IVResliceSetPanoramic.h"

#include "dental/curve/IVDentalPolyline.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"

M_REGISTER_PERSISTENT(IVResliceSetPanoramic, "RESSPA", 2, 0, IVResliceSet);

bool IVResliceSetPanoramic::Build(const IVDentalPolyline& curve, IVDependency& supplier)
{
    if (GetMemberCount() > 0)
        return true;
    if (curve.GetPointCount() < 2)
        return false;
    DependOn(supplier);
    for (const MRefHandle<IVReslice>& strip : curve.CreatePanoramicReslices())
        AddMember(strip);
    SetCurrentIndex(GetMemberCount() / 2);
    return true;
}

IVDentalPolyline* IVResliceSetPanoramic::GetCurve() const
{
    const auto* const superset = GetSupplier<IVResliceSetMultiPanoramic>(0);
    return superset ? superset->GetSupplier<IVDentalPolyline>(0) : nullptr;
}

bool IVResliceSetPanoramic::WriteData(MFileStream&) const
{
    return true;
}

bool IVResliceSetPanoramic::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}
