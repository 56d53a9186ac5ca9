#include "fuzz/FuzzTarget.h"
#include "import/media/MMediumVolume.h"
#include "import/media/MScsiAdapterEntry.h"
#include "import/support/EmulatedScsiBus.h"
#include "support/Sandbox.h"

namespace {

constexpr uint32_t kBlockSizes[] = {256, 512, 1024, 2048};
constexpr size_t kMostRecords = 4096;

/// Records of a tape: a 16-bit little-endian length before each, where 0 is a filemark.
void LayOutTape(MEmulatedTape& tape, ByteSpan input)
{
    for (size_t at = 0, records = 0; at + 2 <= input.size() && records < kMostRecords; ++records) {
        const size_t length = input[at] | size_t{input[at + 1]} << 8;
        at += 2;
        if (length == 0) {
            tape.AddFilemark();
            continue;
        }
        const size_t end = std::min(input.size(), at + length);
        tape.AddRecord(Bytes(input.begin() + static_cast<std::ptrdiff_t>(at),
                             input.begin() + static_cast<std::ptrdiff_t>(end)));
        at = end;
    }
}

/// The first byte chooses the medium: bit 0 a tape, else a disc of the block size in bits 1..2, optical
/// or write-once by bit 3. The rest is the medium's content. Every family probes it, groups what it finds
/// and converts it.
void ProbeMedium(ByteSpan input)
{
    if (input.empty())
        return;
    const uint8_t choice = input[0];
    const ByteSpan content = input.subspan(1);
    MEmulatedScsiBus bus;
    if ((choice & 1) != 0)
        LayOutTape(bus.AddTape({}), content);
    else
        bus.AddDisc({}, (choice & 8) != 0 ? ScsiUnitKind::WriteOnce : ScsiUnitKind::Optical,
                    Bytes(content.begin(), content.end()), kBlockSizes[(choice >> 1) & 3]);

    MScsiAdapterEntry adapters;
    adapters.Expand();
    const MPathName target = MPathName::Directory(TempPath("converted"));
    for (const auto& child : adapters.GetChildren()) {
        auto& volume = static_cast<MMediumVolume&>(*child);
        if (!volume.CreateImageSets())
            continue;
        volume.SetSelected(true);
        volume.Convert(target, ConversionMode::Minimal, nullptr);
    }
}

std::vector<Bytes> MakeMediumSeeds()
{
    Bytes tape{1, 4, 0, 'H', 'E', 'A', 'D', 0, 0, 3, 0, 1, 2, 3, 0, 0};
    Bytes disc(1 + 4 * 512, 0);
    disc[0] = 2;
    return {tape, disc};
}

const FuzzTarget g_medium("medium-probe", ProbeMedium, MakeMediumSeeds);

} // namespace
