/*
 * Checks, repairs and completes three-letter orientation codes and turns them into matrices. A
 * letter's axis and direction come from comparing it with the reference code and with the code of
 * the opposite ends. Completion first makes clashing letters unknown, then fills in unknown ones,
 * and judges handedness last, because that has a meaning only for letters on three different axes.
 */
#include "imaging/Orientation.h"

#include "core/geometry/MTransform.h"

namespace {

constexpr int kAxes = MOrientationCode::kSize;
constexpr char kUnknown = MOrientationCode::kUnknown;
/// The other ends of the reference frame's axes.
constexpr MOrientationCode kFarEnds = "LTA";

char ToUpper(char letter)
{
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

bool IsAxisLetter(char letter)
{
    return OppositeOrientationLetter(letter) != kUnknown;
}

// Compares the letter as it stands: a lower-case one lies on no axis here, so a code needs
// capitals before its axes or handedness are judged.
bool IsOnAxis(char letter, int axis)
{
    return letter == kReferenceOrientation[axis] || letter == kFarEnds[axis];
}

bool HasAxis(MOrientationCode code, int axis)
{
    return IsOnAxis(code[0], axis) || IsOnAxis(code[1], axis) || IsOnAxis(code[2], axis);
}

} // namespace

char OppositeOrientationLetter(char letter)
{
    const char upper = ToUpper(letter);
    for (int axis = 0; axis < kAxes; ++axis) {
        if (IsOnAxis(upper, axis))
            return upper == kFarEnds[axis] ? kReferenceOrientation[axis] : kFarEnds[axis];
    }
    return kUnknown;
}

int AxisOfOrientationLetter(char letter)
{
    for (int axis = 0; axis < kAxes; ++axis) {
        if (IsOnAxis(letter, axis))
            return axis;
    }
    return letter;
}

void RepairOrientationLetter(MOrientationCode& code, int index)
{
    if (!IsAxisLetter(code[index]))
        code[index] = kUnknown;
    const char opposite = OppositeOrientationLetter(code[index]);
    // With index 0, "RLB" becomes "RXB". An unknown letter clears nothing, since its opposite is
    // unknown too.
    for (int other = 0; other < kAxes; ++other) {
        if (other != index && (code[other] == code[index] || code[other] == opposite))
            code[other] = kUnknown;
    }
}

bool CheckOrientationLetters(MOrientationCode code)
{
    for (int index = 0; index < kAxes; ++index) {
        const char letter = code[index];
        // Comparing each letter with the next one round covers all three pairs. Opposites such as
        // R and L pass here; only a repair clears them.
        if (letter != kUnknown && (!IsAxisLetter(letter) || letter == code[(index + 1) % kAxes]))
            return false;
    }
    return true;
}

bool ValidateOrientation(MOrientationCode& code)
{
    // Two repairs reach every pair: letter 0 is compared with both others, then letter 1 with
    // letter 2.
    RepairOrientationLetter(code, 0);
    RepairOrientationLetter(code, 1);
    return IsAxisLetter(code[0]) && IsAxisLetter(code[1]) && IsAxisLetter(code[2]);
}

void CompleteOrientation(MOrientationCode& code)
{
    // A code with three valid letters stays as it is, even when it is left-handed.
    if (ValidateOrientation(code))
        return;

    int lastFilled = -1;
    for (int index = 0; index < kAxes; ++index) {
        if (code[index] != kUnknown)
            continue;
        const bool hasLeftRight = HasAxis(code, AxisOfOrientationLetter('R'));
        const bool hasFrontBack = HasAxis(code, AxisOfOrientationLetter('P'));
        code[index] = !hasLeftRight ? 'R' : !hasFrontBack ? 'P' : 'B';
        lastFilled = index;
    }
    // Only a filled-in letter is turned, so the given ones stay: "XXB" is filled to "RPB", which
    // is left-handed, and becomes "RAB".
    if (lastFilled >= 0 && !IsRightHandedOrientation(code))
        code[lastFilled] = OppositeOrientationLetter(code[lastFilled]);
}

MOrientationCode CompletedOrientation(MOrientationCode code)
{
    for (int index = 0; index < kAxes; ++index)
        code[index] = ToUpper(code[index]);
    CompleteOrientation(code);
    return code;
}

bool IsRightHandedOrientation(MOrientationCode code)
{
    int displaced = 0;
    int reversed = 0;
    for (int index = 0; index < kAxes; ++index) {
        const char letter = code[index];
        displaced += IsOnAxis(letter, index) ? 0 : 1;
        reversed += letter == kFarEnds[0] || letter == kFarEnds[1] || letter == kFarEnds[2] ? 1 : 0;
    }
    // Swapping two axes mirrors, like reversing one; moving all three round does not.
    const int mirrorings = reversed + (displaced == 2 ? 1 : 0);
    // "RAB" has A and B out of place, which is one swap, and A reversed: two mirrorings, so it is
    // right-handed.
    return mirrorings % 2 == 0;
}

bool CopyOrientation(MOrientationCode& destination, MOrientationCode source, bool flip)
{
    // The source is a copy, so both arguments may name the same code.
    destination = source;
    if (flip)
        destination[1] = OppositeOrientationLetter(source[1]);
    return IsRightHandedOrientation(destination);
}

bool MakeOrientationRightHanded(MOrientationCode& code)
{
    // Even when this fails, clashing letters have already been made unknown in the caller's code.
    if (!ValidateOrientation(code))
        return false;
    CopyOrientation(code, code, !IsRightHandedOrientation(code));
    return true;
}

Mat3f OrientationToMatrix(MOrientationCode code, MOrientationCode reference)
{
    Mat3f matrix;
    // Zero marks a row or column as not yet taken; both tests below depend on it.
    matrix.rows = {};
    const auto isFree = [&](int row) { return matrix[row] == Vec3f{}; };
    const auto isPlaced = [&](int column) { return matrix.GetColumn(column) != Vec3f{}; };

    // "RAB" against "RBP" puts +1 in row 0 of column 0, -1 in row 2 of column 1 and +1 in row 1 of
    // column 2.
    for (int column = 0; column < kAxes; ++column) {
        const char letter = ToUpper(code[column]);
        for (int row = 0; row < kAxes && IsAxisLetter(letter) && !isPlaced(column); ++row) {
            if (reference[row] == letter)
                matrix[row][column] = 1;
            else if (reference[row] == OppositeOrientationLetter(letter))
                matrix[row][column] = -1;
        }
    }
    // Runs after the known letters have claimed their rows; otherwise the X of "XRB" would take
    // row 0, which R needs.
    for (int column = 0; column < kAxes; ++column) {
        for (int row = 0; row < kAxes && !isPlaced(column); ++row) {
            if (isFree(row))
                matrix[row][column] = 1;
        }
    }
    return matrix;
}

void SetTransformFromOrientation(MTransform& transform, MOrientationCode code, MOrientationCode reference)
{
    // Read first, because the assignment below replaces the whole transform.
    const bool valid = transform.IsValid();
    const Mat3f matrix = OrientationToMatrix(code, reference);
    // The transpose of a signed permutation is also its inverse.
    transform = MTransform(matrix, matrix.Transposed(), {});
    transform.SetValid(valid);
}
