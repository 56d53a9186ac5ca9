/*
 * Presents the input as a whole optical disc and walks the volumes that the probe finds, expanding
 * entries, grouping images and reading pixels. The four seeds are tiny discs laid out by hand in
 * different formats. Positions stored in them point at other blocks, so a block can only be moved
 * together with the numbers that lead to it.
 */
#include "fuzz/FuzzTarget.h"
#include "import/support/HandLaidDisc.h"
#include "phantom/PhantomScan.h"
#include "support/Sandbox.h"

namespace {

/// Entries that one input may make the probe walk; a disc that claims more is cut short here, not in
/// the readers, which must stay bounded by themselves.
constexpr int kMostEntries = 4000;
// Volumes start at depth 1, so six levels are expanded and an entry on the seventh is left alone.
constexpr int kDeepest = 6;

void Walk(MMediumEntry& entry, int depth, int& visited)
{
    // The counter is shared by all volumes of one input, so the limit holds for the disc as a
    // whole. An entry that is too deep is not counted, as the first test already ends the
    // condition.
    if (depth > kDeepest || ++visited > kMostEntries)
        return;
    std::ignore = entry.Expand();
    // Images are grouped once for each volume, at the top, and before the loop, which therefore
    // sees the children as the grouping leaves them.
    if (auto* item = dynamic_cast<MMediumItem*>(&entry); item && depth == 1)
        std::ignore = item->CreateImageSets();
    for (const auto& child : entry.GetChildren()) {
        if (auto* file = dynamic_cast<MMediumFile*>(child.get()))
            std::ignore = ReadDiscPixels(*file);
        else
            Walk(*child, depth + 1, visited);
    }
}

/// The input is the whole disc in an optical drive of 512-byte blocks.
void ProbeDisc(ByteSpan input)
{
    const MProbedDisc disc(Bytes(input.begin(), input.end()));
    int visited = 0;
    for (const auto& volume : disc.adapter->GetChildren())
        Walk(*volume, 1, visited);
}

Bytes DicomSeed()
{
    using namespace HandDicom;
    MHandFat fat(8);
    std::ignore = WriteDicomSeries(PhantomScan({.columns = 4, .rows = 4, .slices = 1}), TempPath("seed"));
    const Bytes image = ReadBytes(TempPath("seed/IM0001.dcm"));
    // Names fill the eleven characters of a FAT directory entry; 0x20 marks a file and 0x10 a
    // directory. IMG is placed in 3, the number given to DIR, which makes the path DIR\\IMG. Both
    // image records name that one file.
    fat.AddEntry(0, 0, "DICOMDIR   ", 0x20, {2},
                 File(Sequence(0x0004, 0x1220,
                               {Record("PATIENT", {}, "Seed"), Record("STUDY"), Record("SERIES"),
                                Record("IMAGE", "DIR\\IMG"), Record("IMAGE", "DIR\\IMG")})));
    fat.AddEntry(0, 1, "DIR        ", 0x10, {3});
    fat.AddEntry(3, 0, "IMG        ", 0x20, {4}, image);
    return fat.layout.bytes;
}

Bytes SiemensSeed()
{
    MByteLayout disc(20 * 1024);
    // The layout is written in steps of 1024 bytes, but the stored positions count 512-byte
    // blocks: the 8 in PKEY leads to DOBJ at 4 * 1024, and the 10 in DOBJ to the image at 5 *
    // 1024.
    disc.PutText(0, "VOL1").PutText(1024, "VOL2").PutLittle16(1024 + 8, 4).PutLittle16(1024 + 14, 4);
    disc.PutText(3 * 1024, "PKEY").PutLittle32(3 * 1024 + 4, 1).PutLittle16(3 * 1024 + 12, 1);
    disc.PutText(3 * 1024 + 14, "Key ").PutLittle32(3 * 1024 + 18, 8).PutLittle32(3 * 1024 + 22, 1);
    disc.PutText(4 * 1024, "DOBJ").PutLittle32(4 * 1024 + 4, 1).PutLittle16(4 * 1024 + 12, 1);
    disc.PutLittle32(4 * 1024 + 14, 10).PutLittle32(4 * 1024 + 18, 1);
    disc.Put(5 * 1024, HandAcrNema::Image({1, 2, 3, 4}, 2, 2, "Seed", "1", false));
    disc.PutLittle32(19 * 1024 + 24, 6);
    return disc.bytes;
}

Bytes ToshibaSeed()
{
    MByteLayout disc(6 * 1024);
    disc.PutText(0, "IS&C").PutBig32(146, 2).PutBig16(150, 1);
    // Here positions count 1024-byte blocks: the 3 at 2048 + 58 leads to the file at 3 * 1024.
    disc.PutBig32(2048, 1).PutText(2048 + 4, "IMAGE").PutBig32(2048 + 58, 3).PutBig16(2048 + 62, 1);
    disc.PutBig32(2048 + 128, static_cast<uint32_t>(-1))
        .PutBig32(2048 + 256, 2)
        .PutBig16(2048 + 256 + 44, 0x10);
    disc.Put(3 * 1024, Joined({Bytes(50), HandAcrNema::Image({1, 2, 3, 4}, 2, 2, "Seed", "1", true)}));
    return disc.bytes;
}

/// Header 0, root 1, directory "WR" 2, study record 6, image header 8, directory "IMAGEDIR" 12, pixels 16.
Bytes YmsSeed()
{
    constexpr size_t kBlock = 256;
    MByteLayout disc(20 * kBlock);
    disc.PutText(0, "ODMP").PutBig32(12, 1).PutBig32(kBlock + 26, 2).PutBig32(kBlock + 42, 12);
    disc.PutText(2 * kBlock + 6, "WR").PutText(2 * kBlock + 16, "STUDY").PutText(2 * kBlock + 24, "VR");
    disc.PutBig32(2 * kBlock + 28, 6);
    disc.PutText(12 * kBlock + 6, "IMAGEDIR")
        .PutText(12 * kBlock + 16, "SERIES")
        .PutText(12 * kBlock + 24, "IH");
    disc.PutBig32(12 * kBlock + 28, 8).PutText(12 * kBlock + 66, "PIX").PutText(12 * kBlock + 74, "PX");
    disc.PutBig32(12 * kBlock + 78, 16);
    disc.PutText(6 * kBlock, "!STD").PutText(6 * kBlock + 54, "Seed").PutBig16(6 * kBlock + 218, 1);
    disc.PutText(6 * kBlock + 226, "IMAGEDIRSERIESIH");
    disc.PutText(8 * kBlock, "!IMG").PutBig16(8 * kBlock + 416, 2).PutBig16(8 * kBlock + 418, 2);
    disc.PutBigFloat(8 * kBlock + 420, 1).PutBig32(8 * kBlock + 538, 8);
    // Eight characters of directory, eight of name padded with spaces, and two of type; they must
    // match the PIX entry in block 12.
    disc.PutText(8 * kBlock + 554, "IMAGEDIRPIX     PX");
    // Four big-endian 16-bit samples, 1 to 4, for the 2 by 2 image.
    disc.Put(16 * kBlock, Bytes{0, 1, 0, 2, 0, 3, 0, 4});
    return disc.bytes;
}

std::vector<Bytes> MakeDiscSeeds()
{
    return {DicomSeed(), SiemensSeed(), ToshibaSeed(), YmsSeed()};
}

const FuzzTarget g_discs("disc-media", ProbeDisc, MakeDiscSeeds);

} // namespace
