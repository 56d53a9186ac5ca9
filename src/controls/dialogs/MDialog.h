#pragma once

#include "controls/Layouts.h"
#include "controls/QtValues.h"

#include <QDialog>
#include <QDialogButtonBox>

/// The base of every dialog: a content area above a row of buttons. OK closes it only when all numeric
/// fields can be read and OnOK() agrees; Help and F1 open its page.
class MDialog : public QDialog {
public:
    using Buttons = QDialogButtonBox::StandardButtons;
    static constexpr Buttons kOkCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;

    /// With a help page there is a Help button too. Without a parent, the dialog belongs to the window in
    /// front.
    explicit MDialog(const QString& title, std::string helpPage = {}, Buttons buttons = kOkCancel,
                     QWidget* parent = nullptr);

    /// True after OK.
    bool DoModal();

    void accept() override;
    void reject() override;

protected:
    /// Call once; it also sets the tab order, which follows the layout.
    void SetContent(QLayout* content);
    [[nodiscard]] QDialogButtonBox& GetButtons() const { return *m_buttons; }
    /// A further button in the row, which does not close the dialog.
    QPushButton* AddButton(const QString& text, std::function<void()> onClick);

    /// False keeps the dialog open.
    virtual bool OnOK() { return true; }
    /// Also for Escape and the window's close button.
    virtual bool OnCancel() { return true; }

    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string m_helpPage;
    QDialogButtonBox* m_buttons;
};

/// A modeless dialog whose buttons follow a state that changes elsewhere.
class MIdleDialog : public MDialog {
public:
    MIdleDialog(const QString& title, std::string helpPage, Buttons buttons, QWidget* parent);

protected:
    /// Called whenever the program runs out of events while the dialog is shown.
    virtual void OnKickIdle() = 0;
};

/// Puts the focus back into a field whose value was refused, showing its tab. Always false:
/// `return RefuseField(m_size);`
bool RefuseField(QWidget* field);
/// The window that a new dialog or message box belongs to; null when there is none.
[[nodiscard]] QWidget* GetFrontWindow();
/// Makes Tab walk the widgets in the order of their layout.
void SetTabOrderFromLayout(QWidget& window);
/// Calls the function, for as long as `owner` lives, whenever the program runs out of events.
void CallWhenIdle(QObject* owner, std::function<void()> function);
