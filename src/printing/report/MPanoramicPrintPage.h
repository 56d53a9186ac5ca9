#pragma once

#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "printing/report/MReslicePrintPage.h"

/// One sheet with the parallel panoramic images of the scene's last curve, one below the other.
class MPanoramicPrintPage : public MReslicePrintPage {
public:
    void SetScene(const IVScene& scene) override;
    [[nodiscard]] bool HasPanoramicSet() const { return static_cast<bool>(m_set); }

    bool PrintPage(int page) override;

private:
    MRefHandle<IVResliceSetMultiPanoramic> m_set;
};
