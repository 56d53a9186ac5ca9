#pragma once

#include "core/MServiceSlot.h"
#include "core/feedback/Messages.h"
#include "framework/MFileChooser.h"

#include <QColor>

/// While it lives, messages appear as message boxes and files are chosen in the system's dialogs.
class MDesktopServices : private MMessageHost, private MFileChooser {
public:
    MDesktopServices();
    ~MDesktopServices() override;

private:
    Answer ShowMessage(const std::string& text, MMessageStyle style) override;
    void PumpMessages() override;
    void Beep() override;
    MPathArray ChooseToOpen(const MFileRequest& request, bool several) override;
    std::optional<MChosenFile> ChooseToSave(const MFileRequest& request) override;

    MMessageHost* m_previousHost;
    MServiceSlot<MFileChooser> m_chooser{this};
};

/// The system's colour dialog, titled "Color"; nothing when the user cancels.
[[nodiscard]] std::optional<QColor> ChooseColor(const QColor& initial);

/// The file in which the toolkit keeps what its dialogs remember, such as the file dialog's history.
[[nodiscard]] std::string ToolkitSettingsFile();
/// What every program does right after it has made its QApplication: the C locale, its name and its icon.
void PrepareApplication(const QString& title);
