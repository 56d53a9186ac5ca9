#pragma once

#include "core/text/MText.h"
#include "dental/library/MSpecList.h"

#include <QGroupBox>

class MCtrlList;

/// The library's entries of one class and one brand, with buttons that add and remove entries. It edits the
/// library itself.
template <class Spec>
class MSpecPanel : public QGroupBox {
public:
    MSpecPanel(MSpecList<Spec>& library, Spec current);

    /// Shows the entries of that brand.
    void SetBrand(const MText& brand);
    [[nodiscard]] const Spec& GetCurrent() const { return m_current; }

    // These two tell the user what is wrong.
    [[nodiscard]] bool CheckHasEntries() const;
    [[nodiscard]] bool CheckOneIsSelected() const;
    /// Makes the selected entry the current one.
    void TakeSelection();

private:
    void FillList();
    void OnNew();
    void OnRemove();
    [[nodiscard]] std::vector<Spec> GetSelected() const;

    MSpecList<Spec>& m_library;
    Spec m_current;
    MCtrlList* m_list;
};
