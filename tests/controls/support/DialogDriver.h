#pragma once

#include "controls/support/Widgets.h"
#include "core/MServiceSlot.h"
#include "framework/MFileChooser.h"

#include <QDialog>
#include <QPointer>

#include <deque>
#include <functional>

/// Answers the modal dialogs that open while it lives. Say what is coming, then cause it:
///
///     dialogs.Expect("Preferences", [](QDialog& dialog) { Click(dialog, "OK"); });
///     Menu("Options > Preferences...");
///
/// A dialog that nobody expects, one that its handler leaves open, and one that never comes all fail the
/// test. Progress dialogs are left alone, and message boxes go to the Sandbox. Each dialog that is shown
/// leaves its picture in build/PRESET/artifacts/dialogs.
class DialogDriver : public QObject, private MFileChooser {
public:
    using Handler = std::function<void(QDialog&)>;

    DialogDriver();
    ~DialogDriver() override;

    void Expect(const QString& title, Handler handler);
    /// Only presses that button.
    void Expect(const QString& title, const char* button);

    /// Picks from the next popup menu; a sub-menu is written "Modes > Measure". An empty text closes it.
    void ExpectPopup(const QString& item) { m_popupChoices.push_back(item); }
    /// The texts of the last one.
    QStringList popupItems;

    /// What the coming file dialogs give; with none left, the user cancels.
    std::deque<MChosenFile> files;
    void ChooseFile(const MPathName& path, int filterIndex = 0) { files.push_back({path, filterIndex}); }
    /// What they were asked.
    std::vector<MFileRequest> fileRequests;

    /// When set, it gets the dialogs that nobody expects.
    Handler onUnexpected;
    /// Off for a test that counts the program's allocations while dialogs are shown, which the pictures
    /// would add to.
    bool savesPictures = true;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Answer(const QPointer<QDialog>& dialog);
    void AnswerPopup(QMenu& menu);
    MPathArray ChooseToOpen(const MFileRequest& request, bool several) override;
    std::optional<MChosenFile> ChooseToSave(const MFileRequest& request) override;

    std::deque<std::pair<QString, Handler>> m_expected;
    std::deque<QString> m_popupChoices;
    MServiceSlot<MFileChooser> m_chooser{this};
};
