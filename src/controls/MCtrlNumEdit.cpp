/*
 * Keeps a number as the text of a line edit and parses that text again at each reading. The
 * setters choose the kind and write the text; Read() turns it back into a value, or into nothing
 * when it does not fit the kind, and the getters and IsValid() rest on it. Typed characters are
 * filtered one by one in keyPressEvent(), but pasted text goes round that filter, so Read() has to
 * judge the text as a whole.
 */
#include "controls/MCtrlNumEdit.h"

#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"
#include "core/geometry/Vec.h"

#include <QKeyEvent>
#include <QLocale>

namespace {

QChar DecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? '.' : separator.front();
}

bool IsSeparator(QChar character)
{
    return character == '.' || character == ',' || character == DecimalSeparator();
}

/// Only copying and pasting get through among the Control keys that edit; cutting and undoing do not.
bool IsRefusedShortcut(const QKeyEvent& event)
{
    constexpr Qt::Key kRefused[] = {Qt::Key_X, Qt::Key_Z, Qt::Key_Y};
    // Shift is masked out, so Control+Shift+Z is refused like Control+Z.
    return (event.modifiers() & ~Qt::ShiftModifier) == Qt::ControlModifier
           && std::find(std::begin(kRefused), std::end(kRefused), event.key()) != std::end(kRefused);
}

} // namespace

MCtrlNumEdit::MCtrlNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Leaving the field with an invalid number is silent: no message, and no Committed().
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (IsValid())
            emit Committed();
    });
}

QSize MCtrlNumEdit::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_kind == Kind::Fraction ? "-0000.00000" : "-0000000"),
            QLineEdit::sizeHint().height()};
}

void MCtrlNumEdit::SetInt(int value)
{
    m_kind = Kind::Integer;
    setText(QString::number(value));
}

void MCtrlNumEdit::SetUInt(unsigned value)
{
    m_kind = Kind::Unsigned;
    setText(QString::number(value));
}

void MCtrlNumEdit::SetDouble(double value, int decimals)
{
    // sizeHint() is wider for fractions, so the layout must ask again when the kind changes to
    // Fraction.
    if (std::exchange(m_kind, Kind::Fraction) != Kind::Fraction)
        updateGeometry();
    setText(ToQString(Sprintf("%.*f", decimals, value)).replace('.', DecimalSeparator()));
}

int MCtrlNumEdit::GetInt() const
{
    return TruncateTo(GetDouble());
}

unsigned MCtrlNumEdit::GetUInt() const
{
    return TruncateTo<unsigned>(GetDouble());
}

std::optional<double> MCtrlNumEdit::Read() const
{
    // A comma is a decimal separator here and not a thousands separator: "1,234" becomes "1.234".
    const std::string number = text().replace(DecimalSeparator(), '.').replace(',', '.').toStdString();
    std::string_view rest = number;
    const std::optional<double> value = TakeDouble(rest);
    if (!value) {
        // What can be typed on the way to a number counts as 0; "nan" and "1e999" do not.
        const bool unfinished = number.find_first_not_of("+-. \t0123456789") == std::string::npos;
        return unfinished ? std::optional(0.0) : std::nullopt;
    }

    // The limits apply before the fraction is cut off, so -0.5 is refused as Unsigned although it
    // would truncate to 0. NaN fails each of these comparisons and so does not fit.
    const bool fits = m_kind == Kind::Fraction   ? std::abs(*value) <= kLargestFloat
                      : m_kind == Kind::Unsigned ? *value >= 0 && *value <= UINT32_MAX
                                                 : *value >= INT32_MIN && *value <= INT32_MAX;
    if (!fits)
        return std::nullopt;
    return m_kind == Kind::Fraction ? *value : std::trunc(*value);
}

bool MCtrlNumEdit::Check()
{
    // Indexed by Kind, so the order must stay Integer, Unsigned, Fraction.
    constexpr const char* kRequests[] = {"Please enter a number.", "Please enter an unsigned number.",
                                         "Please enter a fractional number."};
    if (IsValid())
        return true;
    Warnf("%s", kRequests[static_cast<int>(m_kind)]);
    return RefuseField(this);
}

bool MCtrlNumEdit::Accepts(QChar typed) const
{
    // The typed character replaces the selection, so the rules look at what remains: with all of
    // "-5" selected, a new '-' is accepted.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString kept = text().remove(start, selectionLength());
    if (typed == '+' || typed == '-')
        return start == 0 && !kept.contains('+') && !kept.contains('-');
    if (IsSeparator(typed))
        return m_kind == Kind::Fraction && !kept.contains(DecimalSeparator());
    return typed >= '0' && typed <= '9';
}

void MCtrlNumEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QChar typed = event->text().isEmpty() ? QChar() : event->text().front();
    // Returning here keeps Enter from QLineEdit, so editingFinished is not sent for an invalid
    // number.
    if (enter && !Check())
        return;
    // Keys without a printable character, such as arrows and Backspace, and the remaining Control
    // shortcuts keep their usual effect.
    if (IsRefusedShortcut(*event))
        Beep();
    else if (!typed.isPrint() || isReadOnly() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        QLineEdit::keyPressEvent(event);
    else if (Accepts(typed))
        insert(IsSeparator(typed) ? DecimalSeparator() : typed);
    else
        Beep();
}

bool CheckNumericFields(const QWidget& parent)
{
    // The search includes nested widgets. Disabled fields are passed over, since they cannot take
    // the focus for a correction.
    const QList<MCtrlNumEdit*> fields = parent.findChildren<MCtrlNumEdit*>();
    return std::all_of(fields.begin(), fields.end(),
                       [](MCtrlNumEdit* field) { return !field->isEnabled() || field->Check(); });
}
