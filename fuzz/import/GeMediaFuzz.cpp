/*
 * Plays arbitrary bytes as a tape or a disc on an emulated SCSI bus and takes the medium through a
 * whole import, from recognition to conversion. The bus is filled first; an ordinary adapter scan
 * then finds its devices, and each is opened as the one volume type that the target names. The
 * tape seed is packed in the same form that ProbeTape unpacks.
 */
#include "fuzz/FuzzTarget.h"
#include "import/media/ge/MAdvantageVolume.h"
#include "import/media/ge/MGeTapeVolume.h"
#include "import/scsi/MScsiAdapterSet.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/GeMediaBytes.h"
#include "support/Sandbox.h"

namespace {

constexpr MScsiUnitAddress kUnit{.host = 0, .target = 1};

/// Browses, groups and converts everything that the volume offers.
void Work(MMediumVolume& volume)
{
    // Expand is tried only on a volume that was recognised, and nothing more is asked of one that
    // fails either step.
    if (!volume.Recognise() || !volume.Expand())
        return;
    volume.SetSelected(true);
    volume.CreateImageSets();
    // Selected again, so that the selection also covers whatever the grouping has changed before
    // Convert runs.
    volume.SetSelected(true);
    volume.Convert(MPathName::Directory(TempPath("target")), ConversionMode::Plain, nullptr);
}

// The bus is not used inside. Asking for it reminds the caller that one must exist during the
// scan, as ScanAll is not told where to look.
template <class Volume>
void Probe(MEmulatedScsiBus& /*bus*/)
{
    MScsiAdapterSet adapters;
    adapters.ScanAll();
    for (int adapter = 0; adapter < adapters.GetAdapterCount(); ++adapter) {
        for (int device = 0; device < adapters.GetList(adapter).GetDeviceCount(); ++device) {
            Volume volume(&adapters.GetList(adapter).GetDevice(device));
            Work(volume);
        }
    }
}

/// The input is a tape: records, each behind its 16-bit big-endian length, where a length of 0 is a
/// filemark.
void ProbeTape(ByteSpan input)
{
    MEmulatedScsiBus bus;
    MEmulatedTape& tape = bus.AddTape(kUnit);
    // Each round needs both length bytes, so a single byte left at the end is ignored. At least
    // two bytes are consumed each time, which ends the loop.
    for (size_t at = 0; at + 2 <= input.size();) {
        // The bytes 2 and 0 give 2 * 256 + 0 = 512.
        const size_t length = size_t{input[at]} << 8 | input[at + 1];
        at += 2;
        if (length == 0) {
            tape.AddFilemark();
            continue;
        }
        // A length that runs past the input gives a shorter record with what is left, or an empty
        // one if nothing is.
        const size_t end = std::min(input.size(), at + length);
        tape.AddRecord(Bytes(input.begin() + static_cast<std::ptrdiff_t>(at),
                             input.begin() + static_cast<std::ptrdiff_t>(end)));
        at = end;
    }
    Probe<MGeTapeVolume>(bus);
}

/// The input is the disc's bytes.
void ProbeDisc(ByteSpan input)
{
    MEmulatedScsiBus bus;
    bus.AddDisc(kUnit, ScsiUnitKind::Optical, Bytes(input.begin(), input.end()), 512);
    Probe<MAdvantageVolume>(bus);
}

// The reverse of ProbeTape, with a filemark after every file. Records must hold 1 to 65535 bytes:
// an empty one would read back as a filemark, and a longer one would lose the upper bits of its
// length.
Bytes TapeOf(const std::vector<std::vector<Bytes>>& files)
{
    Bytes tape;
    const auto add = [&](const Bytes& record) {
        tape.push_back(static_cast<uint8_t>(record.size() >> 8));
        tape.push_back(static_cast<uint8_t>(record.size()));
        tape.insert(tape.end(), record.begin(), record.end());
    };
    for (const std::vector<Bytes>& file : files) {
        for (const Bytes& record : file)
            add(record);
        tape.insert(tape.end(), {0, 0});
    }
    return tape;
}

/// A small copy tape with one series of two images.
std::vector<Bytes> MakeTapeSeeds()
{
    Bytes mark(512);
    PutText(mark, 0, "MTAPEC");
    Bytes label(512);
    PutText(label, 0, "GENESIS");
    Bytes images = MakeImageRecord(1, 1);
    const Bytes second = MakeImageRecord(0, -1);
    // Both image records travel in one tape record, not in two.
    images.insert(images.end(), second.begin(), second.end());
    return {TapeOf({{mark},
                    {label},
                    {Bytes(4, 0)},
                    {MakeExamRecord("Doe", "CT", -1, 0)},
                    {MakeSeriesRecord(3, -1, 0)},
                    {images},
                    {Bytes(4, 0)},
                    AsRecords(MakeHiLightImageFile({.width = 3, .height = 2})),
                    AsRecords(MakeHiLightImageFile({.width = 3, .height = 2, .seed = 1}))})};
}

/// A directory-layout disc with one image.
std::vector<Bytes> MakeDiscSeeds()
{
    constexpr size_t kBlock = 512;
    Bytes disc(40 * kBlock);
    PutText(disc, 10 * kBlock, "DDIC");
    // The number of field lines in the text that follows.
    PutLong(disc, 10 * kBlock + 8, 7);
    // The first number of each line is the field's offset in the record filled below, so the two
    // must change together. DSSize at 8 receives the image's size, and both pixel sizes share the
    // 0.5 at 16.
    PutText(disc, 10 * kBlock + 12,
            "\nex_typ\t2\t0\tx\t\nDSFileName\t4\t0\tx\t\nDSSize\t8\t0\tx\t\nimatrix_X\t12\t0\tx\t\n"
            "imatrix_Y\t14\t0\tx\t\npixsize_X\t16\t0\tx\t\npixsize_Y\t16\t0\tx\t\n");
    PutText(disc, 22 * kBlock, "CLFR");
    const size_t record = 22 * kBlock + 16;
    PutShort(disc, record, 7);
    PutText(disc, record + 2, "CT");
    const Bytes image = MakeAdvantageImageFile({.width = 3, .height = 2});
    PutLong(disc, record + 4, 30 * kBlock);
    PutLong(disc, record + 8, static_cast<int64_t>(image.size()));
    PutShort(disc, record + 12, 2);
    PutShort(disc, record + 14, 3);
    PutFloat(disc, record + 16, 0.5F);
    PutText(disc, 24 * kBlock, "CEOD");
    // The target is the position stored at record + 4, 30 * 512 = 15360. The image must fit in the
    // ten blocks after it, because the copy does not check.
    std::copy(image.begin(), image.end(), disc.begin() + 30 * kBlock);
    return {disc};
}

const FuzzTarget g_geTape("ge-tape", ProbeTape, MakeTapeSeeds);
const FuzzTarget g_geAdvantageDisc("ge-advantage-disc", ProbeDisc, MakeDiscSeeds);

} // namespace
