#pragma once

#include "controls/Layouts.h"
#include "import/readers/RawLayout.h"

#include <QListWidget>

/// Keeps descriptions of raw files under names.
class CTemplatesPage : public QWidget {
public:
    /// Nothing when a field of the dialog cannot be read.
    using GetLayout = std::function<std::optional<MRawReader>()>;
    using SetLayout = std::function<void(const MRawReader&)>;

    CTemplatesPage(GetLayout getLayout, SetLayout setLayout);

    void ApplyCurrentTemplate();
    /// Remembers which template is current, and saves the layout in it when there is one.
    void StoreCurrentTemplate(const std::optional<MRawReader>& layout) const;

private:
    void Refresh();
    void Use();
    /// A double click on a name: that template, confirmed with the dialog's OK.
    void UseAndAccept();
    void New();
    void Delete();
    void SaveAs();
    void Save(const MRawReader& layout) const;

    GetLayout m_getLayout;
    SetLayout m_setLayout;
    std::string m_current = GetCurrentRawTemplate();
    QLabel* m_currentText = ValueLabel();
    QListWidget* m_names = new QListWidget;
};
