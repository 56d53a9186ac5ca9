/*
 * Checks the three-letter codes that tell from which side of the patient each image axis starts:
 * how they are validated, completed, made right-handed and turned into matrices. One test uses a
 * table of codes, another goes through every combination of letters and compares the results with
 * plain vector arithmetic.
 */
#include "imaging/Orientation.h"

#include "core/geometry/MTransform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

TEST(Orientation, ValidationRepairsClashesAndCompletionIsRightHanded)
{
    // CheckOrientationLetters accepts RLP because its letters differ, although R and L share an
    // axis; validation then clears the second of the two. LBP is left-handed but complete, so
    // completion leaves it alone.
    const struct {
        const char* code;
        bool lettersOk;
        const char* repaired;
        const char* completed;
    } cases[] = {
        {"RAX", true, "RAX", "RAB"}, {"XXX", true, "XXX", "RPT"},  {"RXX", true, "RXX", "RPT"},
        {"XBX", true, "XBX", "RBP"}, {"XTX", true, "XTX", "RTA"},  {"RRP", false, "RXP", "RBP"},
        {"RLP", true, "RXP", "RBP"}, {"QAA", false, "XAX", "RAB"}, {"RAR", false, "RAX", "RAB"},
        {"rbp", true, "rbp", "rbp"}, {"LBP", true, "LBP", "LBP"},
    };
    for (const auto& [text, lettersOk, repaired, completed] : cases) {
        MOrientationCode code = text;
        EXPECT_EQ(CheckOrientationLetters(code), lettersOk) << text;
        // Validation succeeds when no X is left, so a repaired code and one with unknown letters
        // both return false.
        EXPECT_EQ(ValidateOrientation(code), !std::strchr(repaired, 'X')) << text;
        EXPECT_EQ(code.GetText(), repaired);
        // Validation may have changed the code, so completion starts from the text again.
        code = text;
        CompleteOrientation(code);
        EXPECT_EQ(code.GetText(), completed) << text;
    }
}

TEST(Orientation, HandednessAndRotationAgreeWithThePatientsAxes)
{
    // The way an axis runs when it starts from that side, in DICOM's right-handed patient frame.
    const std::map<char, Vec3f> runs{{'R', {1, 0, 0}},  {'L', {-1, 0, 0}}, {'A', {0, 1, 0}},
                                     {'P', {0, -1, 0}}, {'B', {0, 0, 1}},  {'T', {0, 0, -1}}};
    for (const auto& [a, x] : runs) {
        for (const auto& [b, y] : runs) {
            for (const auto& [c, z] : runs) {
                // The product is 1 for right-handed axes, -1 for left-handed ones and 0 when two
                // letters share an axis, which is no orientation.
                const float volume = Dot(Cross(x, y), z);
                if (volume == 0)
                    continue;
                MOrientationCode code(std::string{a, b, c});
                EXPECT_EQ(IsRightHandedOrientation(code), volume > 0) << code.GetText();

                MTransform toPatient;
                // R, A and B run along +x, +y and +z, so the transform to RAB gives patient
                // directions as they are.
                SetTransformFromOrientation(toPatient, code, "RAB");
                EXPECT_EQ(toPatient.Apply({1, 2, 3}), x + y * 2.0F + z * 3.0F) << code.GetText();
                EXPECT_EQ(toPatient.ApplyInverse(y), (Vec3f{0, 1, 0}));

                ASSERT_TRUE(MakeOrientationRightHanded(code));
                // A left-handed code is repaired by reversing its second axis: RPB becomes RAB.
                EXPECT_EQ(runs.at(code[1]), y * volume);
            }
        }
    }
}

TEST(Orientation, TheCodeThatVolumesAndModelsUseIsInCapitalsAndComplete)
{
    EXPECT_EQ(CompletedOrientation("rab").GetText(), "RAB");
    // L x A points down the z axis, which is T. Unlike CompleteOrientation, this function also
    // changes the letters to capitals.
    EXPECT_EQ(CompletedOrientation("lAx").GetText(), "LAT");
    EXPECT_EQ(CompletedOrientation("XXX").GetText(), "RPT");
}

TEST(Orientation, UnknownLettersTakeTheAxesLeftOver)
{
    EXPECT_EQ(OrientationToMatrix("XXX"), Mat3f{});
    // The second axis takes -x; the unknown first and third take y and z. So 1 goes to y, 2 to -x
    // and 3 to z.
    EXPECT_EQ(MatVecMul3(OrientationToMatrix("XlX"), {1, 2, 3}), (Vec3f{-2, 1, 3}));
}

TEST(Orientation, ReversingTheRowsOfAnAxialSeriesMakesItLeftHanded)
{
    MOrientationCode volume;
    EXPECT_FALSE(CopyOrientation(volume, "RAB", true));
    EXPECT_EQ(volume.GetText(), "RPB");
}
