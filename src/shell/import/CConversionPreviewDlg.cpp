/*
 * Previews raw files in three stages: UpdatePreview fetches the layout, ReadChosenImage decodes
 * one image into m_image, and ShowImage turns that into a grey picture. Each control restarts the
 * chain only where it must: the index slider reads again, while the contrast control just redraws
 * the image already held.
 */
#include "shell/import/CConversionPreviewDlg.h"

#include "core/io/MFileStream.h"
#include "imaging/pixels/MCompressedImage.h"
#include "render/MWaitCursor.h"
#include "shell/import/GreyPicture.h"

CConversionPreviewDlg::CConversionPreviewDlg(const std::vector<MPathName>& files,
                                             CTemplatesPage::GetLayout getValidLayout, QWidget* parent)
    : MDialog("Preview", {}, QDialogButtonBox::Close, parent)
    , m_files(files)
    , m_getValidLayout(std::move(getValidLayout))
{
    constexpr int kPictureSize = 360;
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    AddButton("Update !", [this] { UpdatePreview(); });
    SetContent(Column({m_picture, Group(files.size() > 1 ? "Files" : "Images", Row({m_index})),
                       Group("Contrast", Row({m_contrast}))}));
    connect(m_index, &QSlider::valueChanged, this, [this] { ReadChosenImage(); });
    connect(m_contrast, &MCtrlRange::Moved, this, [this] { ShowImage(); });
}

void CConversionPreviewDlg::UpdatePreview()
{
    // Freed first, so that without a valid layout a move of the contrast finds no image and the
    // text stays.
    m_image.Free();
    m_picture->setText("No Preview Data");
    m_layout = m_getValidLayout();
    m_index->setEnabled(m_layout.has_value());
    if (!m_layout)
        return;
    m_index->setMaximum(std::max(static_cast<int>(m_files.size()), m_layout->GetSettings().imageCount) - 1);
    // Called directly, because setMaximum leads to valueChanged only when it has to move the
    // value.
    ReadChosenImage();
}

void CConversionPreviewDlg::ReadChosenImage()
{
    const MWaitCursor cursor;
    const bool severalFiles = m_files.size() > 1;
    MFileStream file;
    if (!m_layout || !file.OpenRead(m_files[severalFiles ? m_index->value() : 0]))
        return;
    // With several files the slider picks the file, and image 0 is read from it; with one file it
    // picks the image.
    MRawReader reader = m_layout->ForImage(severalFiles ? 0 : m_index->value());
    reader.AttachStream(&file);
    if (MCompressedImage image; reader.ConvertImage(image) && image.Decompress())
        m_image = image.GetCache();
    ShowImage();
}

void CConversionPreviewDlg::ShowImage()
{
    if (m_image.IsEmpty())
        return;
    const QImage picture = MakeGreyPicture(m_image, m_contrast->GetLower(), m_contrast->GetUpper());
    // Keeps the proportions: a 512 by 256 image fills the width and half the height.
    m_picture->setPixmap(
        QPixmap::fromImage(picture.scaled(m_picture->contentsRect().size(), Qt::KeepAspectRatio)));
}
