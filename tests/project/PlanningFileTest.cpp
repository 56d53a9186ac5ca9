#include "core/MServiceSlot.h"
#include "core/support/OlderHeaderText.h"
#include "core/text/Format.h"
#include "project/DocumentFixture.h"

using namespace testing;

namespace {

class PlanningFile : public DocumentFixture {};

uint32_t LittleEndianAt(const Bytes& bytes, size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16
           | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

struct MismatchRecorder : MPlanningMismatchDialog {
    bool ConfirmMismatch(std::span<const MPlanningDifference> differences) override
    {
        rows.insert(rows.end(), differences.begin(), differences.end());
        return false;
    }

    std::vector<MPlanningDifference> rows;
    MServiceSlot<MPlanningMismatchDialog> slot{this};
};

} // namespace

TEST_F(PlanningFile, APlanMadeOnImagesOfAnEarlierBuildFitsTheSameScanWrittenNow)
{
    // Earlier builds wrote this pixel size and these positions with three decimals: 0.488, 20.111. The slices
    // lie a whole number of thousandths apart, as scanners place them, so the distance stays the same.
    TestScan scan;
    scan.pixelSize = 0.48828125F;
    scan.positions = TestScan::EvenPositions(8, 0.5F, 20.1111F);
    Open(scan);
    const std::string folder = m_path.GetDirectory(false);
    for (int slice = 0; slice < scan.GetSliceCount(); ++slice)
        ASSERT_NO_FATAL_FAILURE(WriteWithThreeDecimals(m_path.WithFileName(Sprintf("Image%03d.img", slice))));
    Reopen();
    const MPathName plan = TempPath("earlier.dpl");
    ASSERT_TRUE(m_document->GetProject().ExportPlanning(plan));

    // The images are converted again, and the plan is taken in without a difference to confirm.
    (void)scan.WriteImageFiles(folder);
    Reopen();
    ASSERT_EQ(m_document->GetProject().GetScanGeometry()->pixelSize, scan.pixelSize);
    const MismatchRecorder mismatches;
    MDynHandleArray objects;
    EXPECT_TRUE(m_document->GetProject().ImportPlanning(plan, objects));
    EXPECT_THAT(mismatches.rows, IsEmpty());
}

TEST_F(PlanningFile, AProjectWithoutAPlanExportsItsDescriptionAlone)
{
    Open(BallScan());
    const MPathName plan = TempPath("empty.dpl");
    ASSERT_TRUE(m_document->GetProject().ExportPlanning(plan));

    // The marker, closed at once, then the description of the scan, which runs to the end.
    const Bytes bytes = ReadBytes(plan);
    ASSERT_GT(bytes.size(), 24U);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "KVTCOM");
    EXPECT_EQ(bytes[6], 2);
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(LittleEndianAt(bytes, 8), 0U);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 18), "PELINF");
    EXPECT_EQ(LittleEndianAt(bytes, 20), bytes.size() - 24);

    MDynHandleArray objects;
    EXPECT_TRUE(m_document->GetProject().ImportPlanning(plan, objects));
    EXPECT_THAT(objects, IsEmpty());
    EXPECT_THAT(TakeMessages(), IsEmpty());
}
