#pragma once

#include "controls/dialogs/MDialog.h"

class QStackedWidget;

/// One step of a wizard.
class MWizardPage : public QWidget {
public:
    enum class Buttons { Next, Finish, BackAndFinish };

    MWizardPage(QString caption, std::string helpPage, Buttons buttons)
        : m_caption(std::move(caption))
        , m_helpPage(std::move(helpPage))
        , m_buttons(buttons)
    {
    }

    [[nodiscard]] const QString& GetCaption() const { return m_caption; }
    [[nodiscard]] const std::string& GetHelpPage() const { return m_helpPage; }
    [[nodiscard]] Buttons GetButtons() const { return m_buttons; }

    void OnSetActive()
    {
        if (!std::exchange(m_wasShown, true))
            OnInitDialog();
    }
    /// Stores what the page shows, on Next and Finish. False keeps the wizard on the page.
    virtual bool Commit() = 0;

protected:
    /// Called once, before the page is first shown.
    virtual void OnInitDialog() {}

private:
    bool m_wasShown = false;
    QString m_caption;
    std::string m_helpPage;
    Buttons m_buttons;
};

/// The button that takes what is selected into a wizard's list.
[[nodiscard]] QPushButton* MakeAddButton(std::function<void()> onClick);

/// A dialog that leads through pages. DoModal() gives true after Finish.
class MWizard : public MDialog {
protected:
    explicit MWizard(const QString& title);

    /// The wizard takes the page over.
    void AddPage(MWizardPage* page);
    void ShowPage(MWizardPage& page);
    /// The page to go on to from one that has been committed; null stays.
    [[nodiscard]] virtual MWizardPage* GetNextPage(MWizardPage& page) = 0;

private:
    [[nodiscard]] MWizardPage& GetPage() const { return *m_trail.back(); }
    void OnNext();
    void OnBack();
    bool OnOK() override { return GetPage().Commit(); }
    void keyPressEvent(QKeyEvent* event) override;

    QLabel* m_caption = new QLabel;
    QStackedWidget* m_pages;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
    /// The pages that led here, and the current one.
    std::vector<MWizardPage*> m_trail;
};
