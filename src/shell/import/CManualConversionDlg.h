#pragma once

#include "controls/MCtrlListBoxEx.h"
#include "controls/MCtrlNumEdit.h"
#include "controls/dialogs/MDialog.h"
#include "shell/import/CTemplatesPage.h"
#include "shell/import/MCompressionChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>

/// Lets the user describe files that no reader recognises.
class CManualConversionDlg : public MDialog {
public:
    /// The layout of the first file; nothing when the user cancels. Puts the files in the order chosen.
    [[nodiscard]] static std::optional<MRawReader> RunForFiles(std::vector<MPathName>& files);

private:
    explicit CManualConversionDlg(std::vector<MPathName>& files);

    [[nodiscard]] QLayout* MakeSingleFilePage();
    [[nodiscard]] QLayout* MakeMultipleFilesPage();
    [[nodiscard]] QLayout* MakeImageFields();
    [[nodiscard]] QCheckBox* MakePreviewSwitch();
    void ShowFiles(int currentRow);
    void MoveFile(int step);
    [[nodiscard]] PixelType GetPixelType() const;
    void ProposeRange();
    void EnableFields();

    void SetFromReader(const MRawReader& reader);
    /// These tell the user what is wrong when they give nothing. FillReader() orders the ends of the value
    /// range, Validate() refuses them in the wrong order, and ReadLayout() takes them as they are.
    [[nodiscard]] std::optional<MRawReader> FillReader();
    [[nodiscard]] std::optional<MRawReader> ReadLayout() const;
    [[nodiscard]] std::optional<MRawReader> Validate();
    bool OnOK() override;
    bool OnCancel() override;

    std::vector<MPathName>& m_files;
    const bool m_isSingleFile;

    QTabWidget* m_pages = new QTabWidget;
    CTemplatesPage* m_templates = nullptr;
    MCtrlNumEdit* m_headerSize = new MCtrlNumEdit;
    /// These two exist only for a single file, and the list only for several.
    MCtrlNumEdit* m_interHeaderSize = nullptr;
    QSpinBox* m_imageCount = nullptr;
    MCtrlListBoxEx* m_fileNames = nullptr;

    QLineEdit* m_patient = new QLineEdit;
    QLineEdit* m_institute = new QLineEdit;
    QLineEdit* m_orientation = new QLineEdit;
    MCtrlNumEdit* m_width = new MCtrlNumEdit;
    MCtrlNumEdit* m_height = new MCtrlNumEdit;
    MCtrlNumEdit* m_position = new MCtrlNumEdit;
    MCtrlNumEdit* m_sliceDistance = new MCtrlNumEdit;
    MCtrlNumEdit* m_pixelSize = new MCtrlNumEdit;
    MCtrlNumEdit* m_tilt = new MCtrlNumEdit;
    QComboBox* m_type = new QComboBox;
    QComboBox* m_byteOrder = new QComboBox;
    MCtrlNumEdit* m_minimum = new MCtrlNumEdit;
    MCtrlNumEdit* m_maximum = new MCtrlNumEdit;
    QCheckBox* m_invert = new QCheckBox("Invert Gray Values");
    MCompressionChoice* m_compression = new MCompressionChoice;
};
