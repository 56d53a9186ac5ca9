/*
 * Gives the pages of the project browser their common parts: a list with the browser's pictures, a
 * layout with buttons below the content, a way to send commands through the main frame, and a
 * colour dialog with custom colours of its own for each page.
 */
#include "shell/browser/CProjectTab.h"

#include "controls/Icons.h"
#include "controls/dialogs/MDesktopServices.h"
#include "controls/frame/ContextHelp.h"
#include "core/feedback/Messages.h"
#include "framework/MMainFrame.h"

#include <QColorDialog>

namespace {

constexpr int kButtonsPerRow = 3;
constexpr int kLeastListRows = 4;
constexpr int kSpacing = 2;

/// By BrowserImage.
constexpr const char* kImageNames[] = {
    "active-off",   "active-on",      "visible-off", "visible-on", "mask", "", "",     "opacity-full",
    "opacity-high", "opacity-medium", "opacity-low", "polylines",  "stl",  "", "model"};

/// Its natural minimum would leave room for a single open panel.
class BrowserList : public MCtrlList {
public:
    using MCtrlList::MCtrlList;

    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // The width stays natural, and the height is enough for four lines of text: with a font 16
        // pixels high, (16 + 2) * 4 = 72.
        return {MCtrlList::minimumSizeHint().width(), (fontMetrics().height() + kSpacing) * kLeastListRows};
    }
};

} // namespace

CProjectTab::CProjectTab(const QString& title, const char* helpPage)
    : MResizableDialog(title)
{
    SetHelpPage(*this, helpPage);
}

MCtrlList* CProjectTab::MakeList()
{
    std::vector<QIcon> images;
    // The order must be kept, because a cell names its picture by position: kImageStl is 12, and
    // "stl" stands at index 12.
    for (const char* name : kImageNames)
        images.push_back(LoadIcon(name));
    return new BrowserList(std::move(images));
}

void CProjectTab::SetContent(const std::vector<MLayoutItem>& content, const std::vector<Button>& buttons)
{
    auto* grid = new QGridLayout;
    for (const Button& button : buttons) {
        // Taken before the button is added, so it counts from 0 and is also the number for
        // GetButton(). The fifth button has index 4 and lands in row 1, column 1.
        const auto index = static_cast<int>(m_buttons.size());
        m_buttons.push_back(MakeButton(button.text, button.onClick));
        grid->addWidget(m_buttons.back(), index / kButtonsPerRow, index % kButtonsPerRow);
    }
    for (int column = 0; column < kButtonsPerRow; ++column)
        grid->setColumnStretch(column, 1);

    QVBoxLayout* page = Column(content);
    page->addLayout(grid);
    page->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    page->setSpacing(kSpacing);
    setLayout(page);
}

std::function<void()> CProjectTab::CommandSender(Command command)
{
    // The main frame is looked up at the click, not when the button is made.
    return [command] { MMainFrame::Get()->SendCommand(command); };
}

std::optional<QColor> CProjectTab::ChooseColor(const QColor& initial, CustomColours& custom)
{
    // The dialog has one table for the whole program: lend it the page's for the while.
    CustomColours others;
    // Saves the program's colours while putting in the page's. An entry that was never set is
    // invalid and is shown as black.
    for (int index = 0; index < std::ssize(custom); ++index) {
        others[index] = QColorDialog::customColor(index);
        QColorDialog::setCustomColor(index, custom[index].isValid() ? custom[index] : QColor(Qt::black));
    }
    const std::optional<QColor> chosen = ::ChooseColor(initial);
    // Runs after a cancel too: custom colours defined in the dialog stay with the page, and the
    // program's table is restored either way.
    for (int index = 0; index < std::ssize(custom); ++index) {
        custom[index] = QColorDialog::customColor(index);
        QColorDialog::setCustomColor(index, others[index]);
    }
    return chosen;
}

bool ConfirmDeletion(const std::string& question)
{
    return MessageBoxf({MessageIcon::Question, MessageButtons::YesNo, 1}, "%s", question.c_str())
           == Answer::Yes;
}
