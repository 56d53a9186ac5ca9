/*
 * Follows images on a medium from probing the bus, through grouping them into sets, to converting
 * them into files and projects. The fixture lays a few tiny images on an emulated optical disc,
 * and its tests give their places to a directory, group them, select some and convert or read
 * those. Grouping comes first because it builds the set and image entries that are then selected.
 * The other tests need no medium for their images: they use disk files or the set list directly to
 * settle how sets are told apart and how labels, folders, projects and images are named.
 */
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/media/MDiskDirectory.h"
#include "import/media/MDiskFile.h"
#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"
#include "import/media/MScsiAdapterEntry.h"
#include "import/scsi/MScsiOptical.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/TinyMedium.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace testing;

namespace {

class MediumFamily : public Test {
protected:
    MediumFamily()
    {
        SetStatusWindow([this](const std::string& line) { lines.push_back(line); });
        // The first two images differ only in position and pixel values and so form one set. The
        // tilt of the third, the patient of the fourth and the width of the fifth each part them
        // from the rest, which makes four sets in this order.
        const TinyImage images[] = {
            {.position = 1},
            {.position = 2, .firstValue = 200},
            {.tilt = 5, .position = 3},
            {.position = 4, .patient = "Roe^Jane"},
            {.width = 4},
        };
        for (size_t index = 0; index < std::size(images); ++index) {
            const Bytes bytes = EncodeTiny(images[index]);
            // Two tiny blocks are set aside for each image, so the one at index 3 starts at block
            // 6. A file is listed by its start block and its length in bytes.
            disc.WriteAt(index * 2 * kTinyBlock, bytes);
            files.emplace_back(static_cast<uint32_t>(index * 2), std::ssize(bytes));
        }
        // Not an image at all.
        disc.WriteAt(20 * kTinyBlock, Bytes(64, 'x'));
        files.emplace_back(20, 64);
        // Makes the disc exactly 32 tiny blocks long, whatever length the writes left it with.
        disc.GetImage().resize(32 * kTinyBlock);
        entry.Expand();
        // Stays null unless the probe gave exactly one volume.
        device =
            entry.GetChildCount() == 1 ? dynamic_cast<MMediumItem&>(entry.GetChild(0)).GetDevice() : nullptr;
    }
    // The status callback captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    ~MediumFamily() override { SetStatusWindow({}); }

    MEmulatedScsiBus bus;
    // Initialised from bus, so it must be declared after it. The same order destroys entry, with
    // the volumes it found, before the bus they came from.
    MEmulatedDisc& disc = bus.AddDisc({}, ScsiUnitKind::Optical, {}, 512, {.vendor = "OPTIC"});
    std::vector<std::pair<uint32_t, int64_t>> files;
    std::vector<std::string> lines;
    MScsiAdapterEntry entry;
    MScsiDevice* device = nullptr;
};

std::vector<std::string> TargetNames(const MMediumEntry& entry)
{
    std::vector<std::string> names;
    // The cast to a reference throws if a child is not an item, which fails the test instead of
    // leaving a name out.
    for (const auto& child : entry.GetChildren())
        names.push_back(dynamic_cast<const MMediumItem&>(*child).GetTargetName());
    return names;
}

TEST_F(MediumFamily, GroupsADirectoryIntoSetsNamedAfterItButApartByPatient)
{
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->TestUnitReady());
    MTinyDirectory directory("STUDY 7", files);
    directory.SetDevice(device);
    ASSERT_TRUE(directory.CreateImageSets());

    // Tilt and patient part the images; all sets take the directory's name.
    EXPECT_THAT(TargetNames(directory),
                ElementsAre("STUDY 7.pat", "STUDY 7 01.pat", "STUDY 7 02.pat", "STUDY 7 03.pat"));
    ASSERT_EQ(directory.GetChildCount(), 4);
    for (const auto& set : directory.GetChildren()) {
        EXPECT_EQ(set->GetLabel(), "STUDY 7");
        EXPECT_TRUE(set->Is(MediumFlag::kImageSet));
    }
    // Image numbers start again at 000 in each set, while the folder names carry the index of the
    // set, left out for set 0. The file that is no image appears in none of them.
    EXPECT_THAT(TargetNames(directory.GetChild(0)), ElementsAre("STUDY 7.000", "STUDY 7.001"));
    EXPECT_THAT(TargetNames(directory.GetChild(1)), ElementsAre("STUDY 7.000"));
    EXPECT_EQ(directory.GetChild(0).GetChild(1).GetLabel(), "CT (+2.00)");
    // The disc was added with 512-byte blocks; once its files are grouped, the device works with
    // 256.
    EXPECT_EQ(device->GetLogicalBlockSize(), 256U);

    // Once grouped, it stays as it is.
    EXPECT_TRUE(directory.CreateImageSets());
    EXPECT_EQ(directory.GetChildCount(), 4);
    EXPECT_TRUE(lines.empty());

    // A directory without files has nothing to group and reports failure.
    MTinyDirectory empty("EMPTY");
    EXPECT_FALSE(empty.CreateImageSets());
}

TEST_F(MediumFamily, ConvertsSelectedFilesAndSaysWhenAReadFails)
{
    MTinyDirectory directory("STUDY", files);
    directory.SetDevice(device);
    ASSERT_TRUE(directory.CreateImageSets());
    auto& file = dynamic_cast<MMediumItem&>(directory.GetChild(0).GetChild(1));
    const std::string target = TempPath("out/");
    ASSERT_TRUE(MPathName::Directory(target).CreateDirectories());

    // A file that is not selected is passed over: the call returns false, writes no status line
    // and creates nothing.
    EXPECT_FALSE(file.Convert(MPathName::Directory(target), ConversionMode::Plain, nullptr));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(MPathName(target + "STUDY.001").Exists());

    file.SetSelected(true);
    ASSERT_TRUE(file.Convert(MPathName::Directory(target), ConversionMode::Plain, nullptr));
    EXPECT_THAT(lines, ElementsAre("Success : Conversion of tiny image to \"" + target + "STUDY.001\""));
    MImageFile written;
    MImageBuffer16 pixels;
    ASSERT_TRUE(written.Load(target + "STUDY.001", pixels));
    // This is the second image, whose first value was set to 200; its six pixels rise by 10.
    EXPECT_THAT(pixels.GetData(), ElementsAre(200, 210, 220, 230, 240, 250));
    EXPECT_EQ(written.Field(ImageField::OriginalIndex).GetUShort(), 65535);
    EXPECT_EQ(written.Field(ImageField::ImageName).GetString(), "CT (+2.00)");

    // The medium has gone: the read fails, and the line says so.
    lines.clear();
    // The file starts at tiny block 2, just where the shortened disc now ends, while the disc goes
    // on reporting four blocks. The failure therefore shows in the read.
    disc.GetImage().resize(2 * kTinyBlock);
    disc.SetReportedBlocks(4);
    EXPECT_FALSE(file.Convert(MPathName::Directory(target), ConversionMode::Plain, nullptr));
    // That there is a line at all shows the file is still selected after its first conversion, as
    // an unselected one stays silent.
    EXPECT_THAT(lines, ElementsAre(StartsWith("Failed : Conversion of tiny image to")));
}

TEST_F(MediumFamily, ReadsPixelsOnlyIntoABufferThatHoldsThem)
{
    MTinyDirectory directory("STUDY", files);
    directory.SetDevice(device);
    ASSERT_TRUE(directory.CreateImageSets());
    auto& file = dynamic_cast<MMediumFile&>(directory.GetChild(0).GetChild(0));
    file.SetSelected(true);

    // Six pixels are needed. The sevens make it visible that a buffer said to hold only five is
    // left untouched, not partly filled.
    std::vector<uint16_t> buffer(6, 7);
    EXPECT_FALSE(file.ReadPixels(buffer.data(), 5));
    EXPECT_THAT(buffer, Each(7));
    ASSERT_TRUE(file.ReadPixels(buffer.data(), 6));
    EXPECT_THAT(buffer, ElementsAre(100, 110, 120, 130, 140, 150));
    EXPECT_THAT(lines, ElementsAre("Failed : Conversion of tiny", "Success : Conversion of tiny"));
}

TEST_F(MediumFamily, ConvertingAVolumeWritesOneProjectPerSet)
{
    auto directory = std::make_unique<MTinyDirectory>("STUDY", files);
    // Must be set before the directory is moved into the volume, since the pointer is null
    // afterwards. From then on the volume owns it and study refers to it.
    directory->SetDevice(device);
    MMediumVolume volume(device);
    MMediumEntry& study = volume.AddChild(std::move(directory));
    ASSERT_TRUE(volume.CreateImageSets());
    study.GetChild(0).SetSelected(true);
    // Set 3 keeps its number in the folder name although sets 1 and 2 are not converted and get no
    // folder.
    study.GetChild(3).SetSelected(true);

    const MPathName target = MPathName::Directory(TempPath("projects"));
    ASSERT_TRUE(volume.Convert(target, ConversionMode::Ct, nullptr));
    EXPECT_TRUE(MPathName(TempPath("projects/STUDY.pat/STUDY.vpj")).Exists());
    EXPECT_TRUE(MPathName(TempPath("projects/STUDY.pat/STUDY.001")).Exists());
    EXPECT_TRUE(MPathName(TempPath("projects/STUDY 03.pat/STUDY.vpj")).Exists());
    EXPECT_FALSE(MPathName(TempPath("projects/STUDY 01.pat")).Exists());
    // Converting the volume clears the selection.
    EXPECT_FALSE(volume.IsAnySelected());
}

TEST(MediumProbe, GivesGenericVolumesForTapesAndDiscsOnce)
{
    MEmulatedScsiBus bus;
    MEmulatedTape& tape = bus.AddTape({.target = 1}, {.vendor = "TAPEX"});
    bus.AddDisc({.target = 2}, ScsiUnitKind::Optical, Bytes(4096), 512, {.vendor = "OPTIC"})
        .SetMediumPresent(false);
    bus.AddDisc({.target = 3}, ScsiUnitKind::WriteOnce, Bytes(4096), 512, {.vendor = "WORMY"});
    bus.AddDisc({.target = 4}, ScsiUnitKind::CdRom, Bytes(4096), 2048, {.vendor = "ROMMY"});
    bus.AddDisc({.target = 5}, ScsiUnitKind::FixedDisk, Bytes(4096), 512, {.vendor = "FIXED"});

    MScsiAdapterEntry adapters;
    EXPECT_EQ(adapters.GetLabel(), "SCSI Adapter");
    ASSERT_TRUE(adapters.Expand());
    std::vector<std::string> labels;
    for (const auto& volume : adapters.GetChildren())
        labels.push_back(volume->GetLabel());
    // Only the tape, the optical disc and the write-once disc give volumes; the CD-ROM and the
    // fixed disk are left out. A drive without a medium is still listed and says so in its label.
    EXPECT_THAT(labels,
                ElementsAre("TAPEX : Unknown medium", "OPTIC : No medium present", "WORMY : Unknown medium"));
    EXPECT_TRUE(adapters.GetChild(0).Is(MediumFlag::kVolume));

    // Expanding a second time must keep the three volumes and send the tape no further command, so
    // the log may not grow.
    const size_t commands = tape.GetCommandLog().size();
    ASSERT_TRUE(adapters.Expand());
    EXPECT_EQ(adapters.GetChildCount(), 3);
    EXPECT_EQ(tape.GetCommandLog().size(), commands);
}

TEST(MediumProbe, WithoutUnitsTheAdapterIsEmpty)
{
    const MEmulatedScsiBus bus;
    MScsiAdapterEntry adapters;
    EXPECT_TRUE(adapters.Expand());
    EXPECT_EQ(adapters.GetChildCount(), 0);
}

TEST(MediumTree, SelectionFollowsTheFiles)
{
    MDiskDirectory folder("/scans");
    MMediumEntry& first = folder.AddChild(std::make_unique<MDiskFile>("/scans/a"));
    MMediumEntry& second = folder.AddChild(std::make_unique<MDiskFile>("/scans/b"));
    first.SetSelected(true);
    EXPECT_TRUE(folder.IsAnySelected());
    EXPECT_FALSE(second.IsAnySelected());
    EXPECT_FALSE(first.IsExpandable());

    // Deselecting the folder reaches down to its files.
    folder.SetSelected(false);
    EXPECT_FALSE(first.IsAnySelected());
    second.SetSelected(true);
    second.SetSelected(false);
    // The parent's flag is asked anew.
    EXPECT_FALSE(folder.IsAnySelected());
}

TEST(MediumTree, FilesAreLabelledWithModalityAndTablePosition)
{
    // The position is written with its sign, plus for zero too, and with two decimals. The
    // settings are filled in by hand, so no image has to be read.
    const struct {
        Modality modality;
        float position;
        const char* label;
    } cases[] = {{Modality::Ct, 12.5F, "CT (+12.50)"},
                 {Modality::Unknown, -3, "Unknown (-3.00)"},
                 {Modality::Mr, 0, "MR (+0.00)"}};
    for (const auto& c : cases) {
        auto reader = std::make_unique<MTinyReader>();
        reader->GetSettings().modality = c.modality;
        reader->GetSettings().image.slicePosition = c.position;
        MDiskFile file("/scans/a", std::move(reader));
        file.UpdateLabel();
        EXPECT_EQ(file.GetLabel(), c.label);
    }
    // Without a reader there is no modality or position to show, and the label falls back to a
    // plain word.
    MDiskFile unread("/scans/a");
    unread.UpdateLabel();
    EXPECT_EQ(unread.GetLabel(), "File");
}

TEST(ImageSetList, NamesSetsAndImagesAfterThePatient)
{
    MImageSetList sets;
    MImageInfo info{.width = 4, .height = 4, .pixelSize = 1, .orientation = "RAB", .patientName = "Doe,John"};
    EXPECT_EQ(sets.FindOrAdd(info).set, 0);
    // The slice position does not part images: the second one joins set 0 as image 1.
    info.slicePosition = 5;
    const MImageSetList::Place second = sets.FindOrAdd(info);
    EXPECT_EQ(second.set, 0);
    EXPECT_EQ(second.image, 1);
    // Sizes and tilts that images of earlier builds could not tell apart.
    info.pixelSize = 1.0004F;
    info.gantryTilt = -0.0004F;
    EXPECT_EQ(sets.FindOrAdd(info).set, 0);
    info.pixelSize = 1;
    info.gantryTilt = 0;
    // The other separator makes this another patient and so a new set, though both names clean up
    // to "Doe John". Only the set number keeps their folders apart.
    info.patientName = "Doe;John";
    EXPECT_EQ(sets.FindOrAdd(info).set, 1);
    info.patientName = "  ";
    EXPECT_EQ(sets.FindOrAdd(info).set, 2);
    // The second argument parts sets whose image data are all alike.
    EXPECT_EQ(sets.FindOrAdd(info, "another scan").set, 3);

    EXPECT_EQ(sets.MakeSetFolderName(0), "Doe John.pat");
    EXPECT_EQ(sets.MakeSetFolderName(1), "Doe John 01.pat");
    EXPECT_EQ(sets.MakeImageFileName(1, 7), "Doe John.007");
    EXPECT_EQ(sets.GetPatientName(2), "Patient");
    EXPECT_EQ(sets.MakeSetFolderName(2), "Patient 02.pat");
    // Only sets 0 to 3 exist, and an index beyond them gives an empty name.
    EXPECT_EQ(sets.MakeSetFolderName(4), "");
    EXPECT_EQ(MImageSetList::CleanFolderName("../&x"), "&x");
    // A folder name may keep the ampersand, whereas a file name turns it into a space, here
    // trimmed away at the start.
    EXPECT_EQ(MImageSetList::CleanFileName("../&x"), "x");
}

TEST(ImageSetList, NamesKeepTheLettersOfEveryScript)
{
    MImageSetList sets;
    const std::string name = "J\u00fcrgen^\u0141ukasz^\u6771\u4eac";
    sets.FindOrAdd({.width = 4, .height = 4, .pixelSize = 1, .orientation = "RAB", .patientName = name});
    EXPECT_EQ(sets.MakeSetFolderName(0), "J\u00fcrgen \u0141ukasz \u6771\u4eac.pat");
    EXPECT_EQ(sets.MakeImageFileName(0, 2), "J\u00fcrgen \u0141ukasz \u6771\u4eac.002");
    // The patient's name itself keeps its carets; only the names made from it have spaces instead.
    EXPECT_EQ(sets.GetPatientName(0), name);
    // The record keeps 80 characters of a name, not 80 bytes, and never half of one.
    EXPECT_EQ(MImageSetList::CleanFolderName(std::string(100, 'a') + "\u00e9"), std::string(80, 'a'));
    // Forty lead bytes without the byte that should follow are dropped, and the complete letter
    // after them survives.
    EXPECT_EQ(MImageSetList::CleanFolderName(std::string(40, '\xc3') + "\u00e9"), "\u00e9");
    // Nor more bytes than leave room in a file name for the number and extension that follow.
    std::string teeth;
    for (int i = 0; i < 80; ++i)
        teeth += "\U0001f9b7";
    // Each tooth takes 4 bytes, so 80 of them are within the limit of characters but need 320
    // bytes. The cut at 240 bytes leaves 60 whole ones.
    EXPECT_EQ(MImageSetList::CleanFolderName(teeth), teeth.substr(0, 240));
}

TEST(ImageSetList, SetsOfOnePatientAreToldApartByTheirSeries)
{
    MImageSetList sets;
    const MImageInfo info{
        .width = 4, .height = 4, .pixelSize = 1, .orientation = "RAB", .patientName = "Doe"};
    sets.FindOrAdd(info, "bone", "series 3 Bone");
    sets.FindOrAdd(info, "soft", "series 4 Soft");
    // Same series as set 1 but another image size, so it becomes set 2 with the same label. A
    // series is added to the label only where a patient has more than one set.
    sets.FindOrAdd({.width = 8, .height = 8, .pixelSize = 1, .patientName = "Doe"}, "soft", "series 4 Soft");
    sets.FindOrAdd({.width = 4, .height = 4, .pixelSize = 1, .patientName = "Roe"}, "other", "series 3 Bone");
    EXPECT_EQ(sets.GetLabel(0), "Doe (series 3 Bone)");
    EXPECT_EQ(sets.GetLabel(1), "Doe (series 4 Soft)");
    EXPECT_EQ(sets.GetLabel(2), "Doe (series 4 Soft)");
    EXPECT_EQ(sets.GetLabel(3), "Roe") << "alone under its name";
    EXPECT_EQ(sets.MakeSetFolderName(1), "Doe 01.pat");

    // The label says more than the names of the folder and images, which still follow a new label.
    MDiskDirectory set;
    set.AddFlags(MediumFlag::kImageSet);
    set.SetLabel("Doe");
    set.SetTargetName("Doe 01.pat");
    auto& image = dynamic_cast<MMediumItem&>(set.AddChild(std::make_unique<MDiskFile>("/scans/a")));
    image.SetTargetName("Doe.003");
    // An entry's index is the number of its set, and a null entry is skipped. The folder at index
    // 1 thus takes the label of set 1.
    std::vector<MMediumEntry*> entries(2, nullptr);
    entries[1] = &set;
    LabelImageSets(entries, sets);
    EXPECT_EQ(set.GetLabel(), "Doe (series 4 Soft)");
    set.Rename("Smith");
    EXPECT_EQ(set.GetTargetName(), "Smith 01.pat");
    EXPECT_EQ(image.GetTargetName(), "Smith.003");
}

TEST(ImageSetList, RenamingASetRenamesItsFolderProjectAndImages)
{
    MDiskDirectory set;
    set.AddFlags(MediumFlag::kImageSet);
    set.SetLabel("Patient");
    set.SetTargetName("Patient 01.pat");
    auto& image = dynamic_cast<MMediumItem&>(set.AddChild(std::make_unique<MDiskFile>("/scans/a")));
    image.SetTargetName("Patient.003");
    set.Rename("Smith & Co");
    EXPECT_EQ(set.GetLabel(), "Smith & Co");
    EXPECT_EQ(set.GetTargetName(), "Smith & Co 01.pat");
    // The image follows the stricter rule for file names: the ampersand becomes a space between
    // the two already there. The folder and the project keep it, and the numbers 01 and 003 stay.
    EXPECT_EQ(image.GetTargetName(), "Smith   Co.003");
    EXPECT_EQ(set.MakeProjectPath(MPathName::Directory("/out")).GetFullPath(),
              "/out/Smith & Co 01.pat/Smith & Co.vpj");
}

} // namespace

namespace {

/// A selected disk file whose reader has recognised a tiny image of the patient.
std::unique_ptr<MDiskFile> MakeDiskFile(const std::string& path, const std::string& patient)
{
    auto reader = std::make_unique<MTinyReader>();
    const Bytes bytes = EncodeTiny({.patient = patient});
    MMemoryStream stream(bytes);
    reader->AttachStream(&stream);
    EXPECT_TRUE(reader->Identify());
    // The stream and its bytes end with this function while the reader lives on in the file, so it
    // must let go of them. What it recognised stays in its settings.
    reader->AttachStream(nullptr);
    auto file = std::make_unique<MDiskFile>(path, std::move(reader));
    file->SetSelected(true);
    return file;
}

TEST(DiskDirectory, GroupingAgainGoesOnNumberingTheSameSets)
{
    MDiskDirectory root;
    root.AddChild(MakeDiskFile("/scans/a", "Doe"));
    ASSERT_TRUE(root.CreateImageSets());
    root.AddChild(MakeDiskFile("/scans/b", "Roe"));
    root.AddChild(MakeDiskFile("/scans/c", "Doe"));
    // Left out because it is not selected: after the second grouping it is in neither set nor
    // beside them, so this reference is not to be used any more.
    MMediumEntry& unselected = root.AddChild(MakeDiskFile("/scans/d", "Doe"));
    unselected.SetSelected(false);
    ASSERT_TRUE(root.CreateImageSets());

    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_THAT(TargetNames(root), ElementsAre("Doe.pat", "Roe 01.pat"));
    // The later file joins the set made by the first grouping and takes its next number, 001,
    // instead of opening a second set for the same patient.
    EXPECT_THAT(TargetNames(root.GetChild(0)), ElementsAre("Doe.000", "Doe.001"));
    EXPECT_THAT(TargetNames(root.GetChild(1)), ElementsAre("Roe.000"));
}

TEST(DiskDirectory, AFileThatHasGoneFailsWithALine)
{
    std::vector<std::string> lines;
    SetStatusWindow([&](const std::string& line) { lines.push_back(line); });
    // The reader has recognised its image from memory, so only opening the path, where nothing was
    // ever written, can fail.
    auto file = MakeDiskFile(TempPath("gone"), "Doe");
    file->SetTargetName("Doe.000");
    EXPECT_FALSE(file->Convert(MPathName::Directory(TempPath()), ConversionMode::Plain, nullptr));
    // The callback refers to the local lines and must not stay behind when they are gone.
    SetStatusWindow({});
    EXPECT_THAT(lines, ElementsAre("Failed : Conversion of image file to \"" + TempPath("Doe.000")
                                   + "\": No such file or directory."));
}

} // namespace
