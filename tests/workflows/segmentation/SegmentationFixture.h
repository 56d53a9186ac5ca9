#pragma once

#include "controls/MCtrlList.h"
#include "controls/QtValues.h"
#include "shell/support/Workstation.h"

#include <QListWidget>

/// Two blocks of bone with sharp edges, in voxels of half a millimetre. In the default orientation the small
/// one lies on the patient's left, in front of the large one.
struct TwoBlockScan : TestScan {
    static constexpr int kLargeVoxels = 12 * 10 * 8;
    static constexpr int kSmallVoxels = 6 * 6 * 8;
    static constexpr Vec3d kInLarge{5, 10, 5};
    static constexpr Vec3d kInSmall{17, 3, 5};
    static constexpr int kSmallGrey = 2000;

    TwoBlockScan()
    {
        grey = [](Vec3d p) {
            if (p.z < 2.9 || p.z > 6.9)
                return kAirGrey;
            if (p.x > 1.9 && p.x < 7.9 && p.y > 7.9 && p.y < 12.9)
                return kBoneGrey;
            return p.x > 15.9 && p.x < 18.9 && p.y > 1.9 && p.y < 4.9 ? kSmallGrey : kAirGrey;
        };
    }
};

class SegmentationFixture : public Workstation {
protected:
    [[nodiscard]] MCtrlList& List(BrowserPage page) { return Find<MCtrlList>(Page(page)); }
    [[nodiscard]] QPoint AxialPixel(Vec3d point)
    {
        return PixelAt(ViewKind::Axial, TwoBlockScan().ToVoxel(point).As<float>());
    }

    /// Answers a dialog that lists masks.
    void ExpectMaskChoice(const char* title, int row, std::vector<const char*> buttons)
    {
        dialogs.Expect(title, [row, buttons](QDialog& dialog) {
            Find<QListWidget>(dialog).item(row)->setCheckState(Qt::Checked);
            for (const char* button : buttons)
                Click(dialog, button);
        });
    }
};
