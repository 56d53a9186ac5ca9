#pragma once

#include <array>
#include <string>
#include <string_view>

class MTransform;
struct Mat3f;

/// How the patient lies: for the x, y and slice axis, the side from which the axis STARTS. The letters are
/// L(eft), R(ight), A(nterior), P(osterior), T(op), B(ottom), and X for unknown. An ordinary axial series is
/// "RAB": column 0 is on the patient's right, the file's row 0 in front, and slice 0 nearest to the feet.
class MOrientationCode {
public:
    static constexpr int kSize = 3;
    static constexpr char kUnknown = 'X';

    constexpr MOrientationCode() = default;
    /// Takes up to three letters; missing ones are unknown.
    constexpr MOrientationCode(std::string_view text)
    {
        for (size_t i = 0; i < kSize && i < text.size() && text[i] != '\0'; ++i)
            m_letters[i] = text[i];
    }
    constexpr MOrientationCode(const char* text)
        : MOrientationCode(std::string_view(text))
    {
    }

    constexpr char& operator[](int axis) { return m_letters[axis]; }
    constexpr char operator[](int axis) const { return m_letters[axis]; }
    [[nodiscard]] std::string GetText() const { return {m_letters.begin(), m_letters.end()}; }
    bool operator==(const MOrientationCode&) const = default;

    /// The three letters, without a terminator.
    bool WriteTo(auto& stream) const { return stream.WriteArray(m_letters); }
    bool ReadFrom(auto& stream) { return stream.ReadArray(m_letters); }

private:
    std::array<char, kSize> m_letters{kUnknown, kUnknown, kUnknown};
};

/// The right-handed frame that rotations are measured from.
inline constexpr MOrientationCode kReferenceOrientation = "RBP";

/// Takes either case and answers in upper case; X for anything that is no axis letter.
[[nodiscard]] char OppositeOrientationLetter(char letter);
/// 0 for L and R, 1 for T and B, 2 for A and P. Any other character comes back unchanged.
[[nodiscard]] int AxisOfOrientationLetter(char letter);

/// Keeps letter `index` if it is an axis letter, and makes every other letter on the same axis unknown.
void RepairOrientationLetter(MOrientationCode& code, int index);
/// True when there are only axis letters and X, and no axis letter occurs twice.
[[nodiscard]] bool CheckOrientationLetters(MOrientationCode code);
/// Makes letters unknown that clash with an earlier one. True when all three are known afterwards.
bool ValidateOrientation(MOrientationCode& code);
/// Fills in the unknown letters so that the code is right-handed.
void CompleteOrientation(MOrientationCode& code);
/// The code in capitals and completed. Whatever decides from a stored code which way the patient lies in a
/// volume, a model or an export starts from this, so that they all agree.
[[nodiscard]] MOrientationCode CompletedOrientation(MOrientationCode code);

/// For upper-case letters on three different axes.
[[nodiscard]] bool IsRightHandedOrientation(MOrientationCode code);
/// `flip` reverses the y axis, as the step from file rows to volume rows does. True when the copy is
/// right-handed.
bool CopyOrientation(MOrientationCode& destination, MOrientationCode source, bool flip);
/// Reverses the y axis of a left-handed code. False when the code is not valid.
bool MakeOrientationRightHanded(MOrientationCode& code);

/// The signed permutation that takes coordinates in the code's frame to the reference's. Unknown letters
/// get the axes that are left over.
[[nodiscard]] Mat3f OrientationToMatrix(MOrientationCode code,
                                        MOrientationCode reference = kReferenceOrientation);
/// Makes that permutation the whole transform; its valid flag stays.
void SetTransformFromOrientation(MTransform& transform, MOrientationCode code,
                                 MOrientationCode reference = kReferenceOrientation);
