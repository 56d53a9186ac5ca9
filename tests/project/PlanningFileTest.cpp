#include "project/DocumentFixture.h"

using namespace testing;

namespace {

class PlanningFile : public DocumentFixture {};

uint32_t LittleEndianAt(const Bytes& bytes, size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16
           | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

} // namespace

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
