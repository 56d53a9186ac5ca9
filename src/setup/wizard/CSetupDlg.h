#pragma once

#include "controls/MCtrlBitmapButton.h"
#include "core/io/MPathName.h"

#include <QDialog>
#include <QStackedWidget>

/// The frame of either setup program: a picture on the left, one page at a time, and a row of buttons.
/// Escape and the window's close button mean OnCancel(), and Enter means OnOK().
class CSetupDlg : public QDialog {
public:
    void reject() override { OnCancel(); }

protected:
    /// Call once. A picture that cannot be read leaves its area empty.
    void SetContent(const MPathName& picture, QLayout* buttons);
    void SetCaption(const std::string& program, const std::string& productName, bool debugMode);
    /// Offers the entry in the frame's context menu.
    void AddAboutEntry(const QString& text, std::function<void()> showAbout);
    [[nodiscard]] static MCtrlBitmapButton* MakeFrameButton(const char* icon, const QString& text,
                                                            Qt::LayoutDirection imageFirst,
                                                            std::function<void()> onClick);

    void AddPage(QWidget* page) { m_pageArea->addWidget(page); }
    /// Paints it at once.
    void ShowPage(QWidget* page);
    void End() { QDialog::reject(); }

    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;

private:
    void keyPressEvent(QKeyEvent* event) override;

    QStackedWidget* m_pageArea = new QStackedWidget(this);
};
