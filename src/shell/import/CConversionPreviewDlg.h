#pragma once

#include "controls/MCtrlRange.h"
#include "controls/dialogs/MDialog.h"
#include "imaging/pixels/MImageBuffer.h"
#include "shell/import/CTemplatesPage.h"

#include <QSlider>

/// Shows a raw image as the conversion would leave it.
class CConversionPreviewDlg : public MDialog {
public:
    /// The files must outlive the dialog; their order may change.
    CConversionPreviewDlg(const std::vector<MPathName>& files, CTemplatesPage::GetLayout getValidLayout,
                          QWidget* parent);
    void UpdatePreview();

private:
    void ReadChosenImage();
    void ShowImage();

    const std::vector<MPathName>& m_files;
    CTemplatesPage::GetLayout m_getValidLayout;
    std::optional<MRawReader> m_layout;
    MImageBuffer16 m_image;
    QLabel* m_picture = new QLabel;
    QSlider* m_index = new QSlider(Qt::Horizontal);
    MCtrlContrast* m_contrast = new MCtrlContrast;
};
