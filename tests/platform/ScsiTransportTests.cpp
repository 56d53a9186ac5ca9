/*
 * Checks that the SCSI transport opens and lists nothing but generic nodes, and that a substitute
 * can be installed in its place and taken out again.
 */
#include "platform/ScsiTransport.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

TEST(ScsiTransport, OpensOnlyGenericScsiNodes)
{
    MScsiTransport& system = GetScsiTransport();
    // Names come from settings files too: none of these may lead anywhere but to a generic SCSI node.
    for (const char* name : {"sda", "../sg0", "sg0/../../null", "sg", "sg-1", "sg1x", "", "null"})
        EXPECT_EQ(system.Open(name), nullptr) << name;
    for (const std::string& name : system.ListDeviceNames())
        EXPECT_THAT(name, MatchesRegex("sg[0-9]+"));
}

TEST(ScsiTransport, AnInstalledTransportStandsInUntilItIsRemoved)
{
    struct MNoUnits final : MScsiTransport {
        std::vector<std::string> ListDeviceNames() override { return {"sg7"}; }
        std::unique_ptr<MScsiNode> Open(const std::string&) override { return nullptr; }
    } none;
    MScsiTransport& system = GetScsiTransport();
    // The setter returns what was installed before: null at first, then the substitute. The
    // substitute is a local object, so it must be removed before the test ends.
    EXPECT_EQ(SetScsiTransport(&none), nullptr);
    EXPECT_THAT(GetScsiTransport().ListDeviceNames(), ElementsAre("sg7"));
    EXPECT_EQ(SetScsiTransport(nullptr), &none);
    EXPECT_EQ(&GetScsiTransport(), &system);
}

} // namespace
