/*
 * Builds the question asked when a setup program is left half-way. The shared constructor lays out
 * a warning icon, the paragraphs and two buttons, while the two derived classes only supply the
 * title, the exit button's text and the wording.
 */
#include "setup/wizard/ExitDialogs.h"

#include "controls/Icons.h"
#include "setup/wizard/CSetupPage.h"

CExitSetupDlg::CExitSetupDlg(const QString& title, const QString& exitText,
                             std::initializer_list<const char*> paragraphs, QWidget* frame)
    : MDialog(title, {}, QDialogButtonBox::NoButton, frame)
{
    constexpr int kIconSize = 32;
    constexpr int kTextWidth = 380;
    auto* icon = new QLabel;
    icon->setPixmap(LoadIcon("setup/warning").pixmap(kIconSize));
    QVBoxLayout* texts = Column({});
    // In a vertical box a strut sets a least width. Without these 380 pixels the wrapping
    // paragraphs could shrink to a narrow, tall column.
    texts->addStrut(kTextWidth);
    for (const char* paragraph : paragraphs)
        texts->addWidget(Paragraph(paragraph));

    // The dialog is made without standard buttons, so each one gets its meaning from its role
    // here: Resume rejects, the exit button accepts.
    QPushButton* resume = GetButtons().addButton("&Resume", QDialogButtonBox::RejectRole);
    GetButtons().addButton(exitText, QDialogButtonBox::AcceptRole);
    SetContent(Row({Column({icon, kStretch}), texts}));
    // Enter presses the default button and the space bar the focused one. Both are Resume, so
    // leaving takes a deliberate choice.
    resume->setDefault(true);
    resume->setFocus();
}

CExitInstallDlg::CExitInstallDlg(QWidget* frame)
    : CExitSetupDlg("Exit Install", "E&xit Install",
                    {"The installation process is not finished yet !",
                     "You may run the Install program at a later time to complete the installation.",
                     "To continue installing the program, click Resume.\n"
                     "To quit the Install program, click Exit Install."},
                    frame)
{
}

CExitUninstallDlg::CExitUninstallDlg(QWidget* frame)
    : CExitSetupDlg("Exit UnInstall", "E&xit UnInstall",
                    {"The uninstallation process is not complete. If you quit the UnInstall program now, the "
                     "program will  be in an un-defined state.",
                     "You may run the UnInstall program at a later time to complete the process. But the "
                     "program you are removing may not work any longer.",
                     "To continue removing the program, click Resume.\n"
                     " To quit the UnInstall program, click Exit UnInstall."},
                    frame)
{
}
