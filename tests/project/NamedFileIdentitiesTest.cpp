#include "project/files/MNamedFileIdentities.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace testing;

namespace {

TEST(NamedFileIdentities, ProveEachFileTheVeryOneNotedAndOnlyThat)
{
    const MPathName folder = MPathName::Directory(TempPath("folder"));
    ASSERT_TRUE(std::filesystem::create_directories(folder.GetDirectory(false)));
    const MPathName writtenInPlace = folder.WithFileName("Segment1.sgd");
    const MPathName replaced = folder.WithFileName("ISRFST4.srs");
    const MPathName removed = folder.WithFileName("POINT5.miv");
    const MPathName linked = folder.WithFileName("Polyline1.mcp");
    const MPathName neverNoted = folder.WithFileName("Image000.img");
    const MPathName neverThere = folder.WithFileName("Image001.img");
    const MPathName knownMissing = folder.WithFileName("Image002.img");
    for (const MPathName& path : {writtenInPlace, replaced, removed, linked, neverNoted})
        WriteBytes(path, Bytes{1, 2, 3});

    MNamedFileIdentities identities;
    for (const MPathName& path : {writtenInPlace, replaced, removed, linked})
        identities.Note(path);
    identities.ExpectMissing(knownMissing);

    // A write into the file keeps it the same file; another file under its name, or a link, is not it.
    WriteBytes(folder.WithFileName("other"), Bytes{1, 2, 3});
    std::filesystem::rename(folder.WithFileName("other").GetFullPath(), replaced.GetFullPath());
    {
        std::FILE* file = std::fopen(writtenInPlace.GetFullPath().c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fputc(4, file);
        std::fclose(file);
    }
    std::filesystem::remove(removed.GetFullPath());
    const std::string kept = folder.WithFileName("kept").GetFullPath();
    std::filesystem::rename(linked.GetFullPath(), kept);
    std::filesystem::create_symlink(kept, linked.GetFullPath());

    EXPECT_THAT(identities.FindUnproven(
                    {writtenInPlace, replaced, removed, linked, neverNoted, neverThere, knownMissing}),
                ElementsAre(replaced, removed, linked, neverThere));

    // Noting a file again takes it as it is now; one that has gone is forgotten, and must be there again.
    identities.Note(replaced);
    identities.Note(removed);
    EXPECT_THAT(identities.FindUnproven({replaced, removed}), ElementsAre(removed));
}

} // namespace
