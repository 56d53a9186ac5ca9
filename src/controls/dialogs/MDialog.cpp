/*
 * Carries a dialog from its button row to its result: the row's signals reach accept() and
 * reject(), which ask the derived class through OnOK() and OnCancel() before QDialog closes the
 * window. A derived class hands its layout to SetContent(), which puts it above the buttons and
 * sets the focus order. The free functions find the window in front, return the focus to a refused
 * field and run a function when the event loop is about to wait.
 */
#include "controls/dialogs/MDialog.h"

#include "controls/MCtrlNumEdit.h"
#include "core/feedback/CommandGuard.h"
#include "core/system/Help.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>

#include <new>
#include <string>

namespace {

// Goes depth first in item order. A spacer, or a widget without a layout, passes null down, at
// which the loop ends at once.
void CollectFocusable(QLayout* layout, std::vector<QWidget*>& widgets)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (widget && (widget->focusPolicy() & Qt::TabFocus))
            widgets.push_back(widget);
        CollectFocusable(widget ? widget->layout() : layout->itemAt(i)->layout(), widgets);
    }
}

} // namespace

MDialog::MDialog(const QString& title, std::string helpPage, Buttons buttons, QWidget* parent)
    : QDialog(parent ? parent : GetFrontWindow())
    , m_helpPage(std::move(helpPage))
    , m_buttons(new QDialogButtonBox(buttons, this))
{
    setWindowTitle(title);
    if (!m_helpPage.empty())
        m_buttons->addButton(QDialogButtonBox::Help);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &MDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &MDialog::reject);
    connect(m_buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelpPage(m_helpPage); });
}

void MDialog::SetContent(QLayout* content)
{
    QVBoxLayout* column = Column({content, m_buttons});
    column->setStretch(0, 1);
    setLayout(column);
    // Comes after setLayout(), because it reads the order from the window's layout.
    SetTabOrderFromLayout(*this);
}

QPushButton* MDialog::AddButton(const QString& text, std::function<void()> onClick)
{
    QPushButton* button = MakeButton(text, std::move(onClick));
    m_buttons->addButton(button, QDialogButtonBox::ActionRole);
    return button;
}

bool MDialog::DoModal()
{
    return exec() == Accepted;
}

void MDialog::accept()
{
    // A slot of the toolkit, through which no exception may pass: without memory for its name, the command
    // goes on without one, and its guard tells the user.
    std::string name;
    try {
        name = windowTitle().remove('&').toStdString();
    } catch (const std::bad_alloc&) {
        name.clear();
    }
    bool accepted = false;
    // `accepted` turns true only if the whole test runs to its end, so an OnOK() that throws
    // leaves the dialog open. OnOK() is not asked while a numeric field is refused.
    RunCommand(name, [&] { accepted = CheckNumericFields(*this) && OnOK(); });
    if (accepted)
        QDialog::accept();
}

void MDialog::reject()
{
    if (OnCancel())
        QDialog::reject();
}

void MDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && !m_helpPage.empty())
        ShowHelpPage(m_helpPage);
    else
        QDialog::keyPressEvent(event);
}

MIdleDialog::MIdleDialog(const QString& title, std::string helpPage, Buttons buttons, QWidget* parent)
    : MDialog(title, std::move(helpPage), buttons, parent)
{
    // The function runs later, from the event loop; during this constructor the pure virtual
    // OnKickIdle() could not be called yet. The connection also lasts while the dialog is hidden,
    // hence the test.
    CallWhenIdle(this, [this] {
        if (isVisible())
            OnKickIdle();
    });
}

bool RefuseField(QWidget* field)
{
    // A field on a tab that is not shown brings its tab forward, or it could not take the focus.
    for (QWidget* page = field; page; page = page->parentWidget()) {
        // QTabWidget keeps its pages in a QStackedWidget, so a page is the child of that stack and
        // the grandchild of the tabs. The walk goes on to the top, which brings nested tabs
        // forward too.
        auto* pages = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (auto* tabs = pages ? qobject_cast<QTabWidget*>(pages->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    return false;
}

QWidget* GetFrontWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window))
            return window;
    }
    return nullptr;
}

void SetTabOrderFromLayout(QWidget& window)
{
    std::vector<QWidget*> widgets;
    CollectFocusable(window.layout(), widgets);
    // Links neighbours: A, B, C gives (A, B) and (B, C). Fewer than two widgets need no link.
    for (size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
    // A part inside another window gets its order but leaves the focus where it is.
    if (window.isWindow() && !widgets.empty())
        widgets.front()->setFocus();
}

void CallWhenIdle(QObject* owner, std::function<void()> function)
{
    // The dispatcher is that of the calling thread and exists only once the application object
    // does. The function runs before each wait, so one that posts an event every time would keep
    // the loop from sleeping.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, owner,
                     std::move(function));
}
