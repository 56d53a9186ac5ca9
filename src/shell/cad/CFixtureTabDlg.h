#pragma once

#include "cad/fixture/MFixture.h"
#include "shell/browser/CProjectTab.h"

/// The browser page of one stereotactic fixture. The workstation's own browser does not include it.
class CFixtureTabDlg : public CProjectTab {
public:
    /// The number is 1, 2 or 3.
    explicit CFixtureTabDlg(int number);

    /// The fixture for which a point is being marked; 0 for none.
    [[nodiscard]] static int GetMarkingFixture() { return s_markingFixture; }

private:
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;
    void Mark(int kind);
    void ShowMarking(std::optional<int> kind);
    void FillList();
    void OnListItemChanged(const MCtrlListChange& change);
    void Clear(const std::vector<int>& rows);
    void Build(bool swapped);
    void OnExport();

    /// Shared by the tabs of all fixtures, since only one of them may mark at a time.
    static inline int s_markingFixture = 0;

    MFixture m_fixture;
    MNoticeTarget* m_document = nullptr;
    std::optional<int> m_marking;
    MCtrlList* m_list = MakeList();
    std::array<QPushButton*, kFixturePointCount> m_pointButtons{};
};
