#pragma once

#include "dental/library/MImplantSpecs.h"
#include "shell/planning/dialogs/Fields.h"

/// Asks for a new entry of the implant library: its brand, its type and its sizes.
class MNewSpecDlg : public MDialog {
protected:
    struct Size {
        const char* label;
        float value;
        /// For a value that is not above 0; null for an angle, which may be anything.
        const char* complaint;
    };

    MNewSpecDlg(const QString& title, const CImplantSpec& start, const std::vector<Size>& sizes);

    [[nodiscard]] MText GetBrand() const { return m_brand->text().trimmed().toStdString(); }
    [[nodiscard]] MText GetType() const { return m_type->text().trimmed().toStdString(); }
    [[nodiscard]] float GetSize(size_t index) const { return m_sizes.at(index).first->GetFloat(); }

private:
    bool OnOK() override;

    QLineEdit* m_brand;
    QLineEdit* m_type;
    std::vector<std::pair<MCtrlNumEdit*, const char*>> m_sizes;
};

class CNewFixtureDlg : public MNewSpecDlg {
public:
    explicit CNewFixtureDlg(const CFixtureSpec& start);
    [[nodiscard]] CFixtureSpec GetValues() const
    {
        return {GetBrand(), GetType(), GetSize(0), GetSize(1), GetSize(2)};
    }
};

class CNewAbutmentDlg : public MNewSpecDlg {
public:
    explicit CNewAbutmentDlg(const CAbutmentSpec& start);
    [[nodiscard]] CAbutmentSpec GetValues() const
    {
        return {GetBrand(), GetType(), GetSize(0), GetSize(1), GetSize(2)};
    }
};

class CNewGoldCylinderDlg : public MNewSpecDlg {
public:
    explicit CNewGoldCylinderDlg(const CGoldCylinderSpec& start);
    [[nodiscard]] CGoldCylinderSpec GetValues() const
    {
        return {GetBrand(), GetType(), GetSize(0), m_secondSize};
    }

private:
    float m_secondSize;
};
