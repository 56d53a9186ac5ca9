/*
 * Builds the frame of a wizard: a picture beside an area of pages, with the buttons below the
 * pages. SetContent() puts these together, ShowPage() switches between the pages, and
 * MakeFrameButton() makes buttons that paint themselves as push buttons.
 */
#include "setup/wizard/CSetupDlg.h"

#include "controls/Layouts.h"
#include "controls/dialogs/MDialog.h"
#include "core/io/MFileStream.h"
#include "render/bitmap/MDib.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kEmptyPictureWidth = 190;
constexpr QSize kPageAreaSize(470, 430);
constexpr int kButtonWidth = 96;

/// Drawn as a push button, since a wide tool button presses its text against the edge.
class CentredButton : public MCtrlBitmapButton {
public:
    using MCtrlBitmapButton::MCtrlBitmapButton;

private:
    void paintEvent(QPaintEvent*) override
    {
        QStyleOptionButton option;
        // Takes over the enabled state, focus and layout direction, but not whether the button is
        // pressed, nor its text and icon, which are therefore set by hand.
        option.initFrom(this);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        option.text = text();
        option.icon = icon();
        option.iconSize = iconSize();
        QStylePainter(this).drawControl(QStyle::CE_PushButton, option);
    }
};

QLabel* SidePicture(const MPathName& path)
{
    auto* area = new QLabel;
    area->setObjectName("picture");
    area->setFrameStyle(QFrame::Panel | int{QFrame::Sunken});
    MFileStream file;
    // A picture that can't be opened or read is no error: the panel stays empty at a fixed width.
    if (MDib picture; file.OpenRead(path) && picture.ReadBmpFile(file) == BmpResult::Ok) {
        area->setPixmap(QPixmap::fromImage(picture.ToImage()));
        // Only now does the hint include both pixmap and frame.
        area->setFixedSize(area->sizeHint());
    } else {
        area->setFixedWidth(kEmptyPictureWidth);
    }
    return area;
}

} // namespace

void CSetupDlg::SetContent(const MPathName& picture, QLayout* buttons)
{
    m_pageArea->setMinimumSize(kPageAreaSize);
    // Call this once, since Qt refuses a second layout. The tab order and the minimum size below
    // are derived from this layout, so it has to be set first.
    setLayout(Row({SidePicture(picture), Column({m_pageArea, buttons})}));
    SetTabOrderFromLayout(*this);
    resize(minimumSizeHint());
}

void CSetupDlg::SetCaption(const std::string& program, const std::string& productName, bool debugMode)
{
    setWindowTitle(ToQString(program + " - " + productName + (debugMode ? " - DEBUG MODE" : "")));
}

void CSetupDlg::AddAboutEntry(const QString& text, std::function<void()> showAbout)
{
    connect(addAction(text), &QAction::triggered, this, std::move(showAbout));
    // Makes a right click on the dialog list its actions, the new one among them.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

MCtrlBitmapButton* CSetupDlg::MakeFrameButton(const char* icon, const QString& text,
                                              Qt::LayoutDirection imageFirst, std::function<void()> onClick)
{
    auto* button = new CentredButton(icon, text, std::move(onClick), Qt::ToolButtonTextBesideIcon);
    // The direction decides the side of the icon: before the text with left to right, after it
    // with right to left.
    button->setLayoutDirection(imageFirst);
    button->setMinimumWidth(kButtonWidth);
    // The others stay under the pointer when one is hidden.
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

void CSetupDlg::ShowPage(QWidget* page)
{
    m_pageArea->setCurrentWidget(page);
    // Shows the page even when the caller starts long work before returning to the event loop.
    page->repaint();
}

void CSetupDlg::keyPressEvent(QKeyEvent* event)
{
    // Both Enter keys go straight to OnOK() instead of QDialog's default button; other keys, such
    // as Escape, keep their usual effect.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnOK();
    else
        QDialog::keyPressEvent(event);
}
