#pragma once

#include <QLineEdit>

#include <optional>

/// A field for one number. It lets only number characters be typed, shows fractions with the user's decimal
/// separator and reads them with either. The last setter decides which kind of number it holds.
class MCtrlNumEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit MCtrlNumEdit(QWidget* parent = nullptr);

    void SetInt(int value);
    void SetUInt(unsigned value);
    void SetFloat(float value, int decimals) { SetDouble(value, decimals); }
    void SetDouble(double value, int decimals);

    // An empty field reads as 0, and so does one that is not valid.
    [[nodiscard]] int GetInt() const;
    [[nodiscard]] unsigned GetUInt() const;
    [[nodiscard]] float GetFloat() const { return static_cast<float>(GetDouble()); }
    [[nodiscard]] double GetDouble() const { return Read().value_or(0); }

    /// False for a number that is not finite or does not fit its kind.
    [[nodiscard]] bool IsValid() const { return Read().has_value(); }
    /// When the field is not valid: says so, takes the focus and gives false.
    bool Check();

    [[nodiscard]] QSize sizeHint() const override;

signals:
    /// Enter was pressed, or the focus has left after a change, and the field is valid.
    void Committed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Kind { Integer, Unsigned, Fraction };

    [[nodiscard]] std::optional<double> Read() const;
    [[nodiscard]] bool Accepts(QChar typed) const;

    Kind m_kind = Kind::Integer;
};

/// Checks every enabled numeric field below the widget, up to the first that is not valid.
[[nodiscard]] bool CheckNumericFields(const QWidget& parent);
