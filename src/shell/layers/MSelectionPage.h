#pragma once

#include "layers/jobs/MLyfConversion.h"
#include "shell/layers/MOutputDirectory.h"
#include "shell/layers/MWizard.h"

class MCtrlList;
class MCtrlListRow;
class QComboBox;

/// What the two first pages of the conversion wizard share: the output folder and format, and the list of
/// what is to be converted, with the name of each output.
class MSelectionPage : public MWizardPage {
public:
    bool Commit() override;

protected:
    struct Texts {
        const char* caption;
        const char* helpPage;
        const char* listLabel;
        const char* sourceColumn;
        const char* nothingToRemove;
        const char* nothingToConvert;
    };

    MSelectionPage(const Texts& texts, MLyfConversion& conversion, JobType format);

    /// Puts the page together below the controls that offer the sources.
    void SetSources(QLayout* sources);
    /// The output gets the input's name.
    MCtrlListRow& AddEntry(const QString& source, const MLyfSelection::Entry& entry);
    [[nodiscard]] bool HasEntry(const QString& source) const;
    /// Deletes the placeholders of masks too.
    void RemoveAllEntries();

    [[nodiscard]] const MPathName& GetOutputDirectory() const { return m_directory.Get(); }
    /// Does nothing once the user has chosen one.
    void ProposeOutputDirectory(const MPathName& directory) { m_directory.Propose(directory); }

private:
    void OnRemove();
    void RemoveRow(int row);
    [[nodiscard]] const MLyfSelection::Entry& GetEntry(int row) const;

    Texts m_texts;
    MLyfConversion& m_conversion;
    MOutputDirectory m_directory;
    /// All that were ever added; a row of the list holds the index of its own.
    std::vector<MLyfSelection::Entry> m_entries;
    QComboBox* m_format;
    MCtrlList* m_list;
};
