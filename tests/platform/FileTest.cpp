#include "platform/FileSystem.h"
#include "platform/MFile.h"
#include "support/Sandbox.h"

#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

TEST(File, BehavesLikeAPlainByteArray)
{
    MFile file;
    ASSERT_TRUE(file.Open(TempPath("file"), FileMode::Write));
    std::string model;
    std::mt19937 random;
    for (int step = 0; step < 600; ++step) {
        const size_t position = step % 3 == 0 ? random() % (model.size() + 9) : file.Tell();
        std::string block(1 + random() % (step % 10 == 0 ? 150000 : 50), static_cast<char>(step));
        ASSERT_TRUE(file.Seek(position));
        if (random() % 2) {
            ASSERT_EQ(file.Write(block.data(), block.size()), block.size());
            model.resize(std::max(model.size(), position + block.size()));
            model.replace(position, block.size(), block);
        } else {
            block.resize(file.Read(block.data(), block.size()));
            ASSERT_TRUE(model.substr(std::min(position, model.size())).starts_with(block)) << step;
            ASSERT_EQ(block.empty(), position >= model.size());
        }
        ASSERT_EQ(file.GetLength(), std::ssize(model));
    }
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(ReadText(TempPath("file")) == model);
}

TEST(File, FullDiskFailsTheSaveAndKeepsTheOldFile)
{
    WriteText(TempPath("plan"), "old");
    const FileSizeLimit fullDisk(10);
    MFile file;
    ASSERT_TRUE(file.Open(TempPath("plan"), FileMode::Write));
    file.Write("more than ten bytes", 19);
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadText(TempPath("plan")), "old");
    EXPECT_THAT(ListFolder(TempPath()), ElementsAre("plan"));
}

TEST(File, SavingKeepsLinksAndPermissions)
{
    WriteText(TempPath("real"), "old");
    fs::permissions(TempPath("real"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real", TempPath("link"));
    ASSERT_TRUE(WriteWholeFile(TempPath("link"), "new"));
    EXPECT_TRUE(fs::is_symlink(TempPath("link")));
    EXPECT_EQ(ReadText(TempPath("real")), "new");
    EXPECT_EQ(fs::status(TempPath("real")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(File, RefusesFoldersAndPipes)
{
    ASSERT_EQ(mkfifo(TempPath("pipe").c_str(), S_IRWXU), 0);
    for (const std::string& path : {TempPath(), TempPath("pipe")})
        EXPECT_FALSE(ReadWholeFile(path) || WriteWholeFile(path, "x")) << path;
}

TEST(FileSystem, MeasuresFreeSpaceOnTheNearestAncestor)
{
    const auto expected = static_cast<double>(fs::space(TempPath()).available);
    EXPECT_NEAR(static_cast<double>(FreeDiskBytes(TempPath("not/yet/made"))), expected, expected / 10);
}

} // namespace
