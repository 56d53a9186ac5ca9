/*
 * Writes small chunk files, rewrites, cuts or damages them, and checks both what can still be read
 * and which bytes are left on disk. Most inputs are assembled byte by byte or listed by a separate
 * script, so the file classes are not merely checked against themselves. Limits on the file size
 * stand in for a full disk, and they hold until their object goes out of scope.
 */
#include "core/io/MChunkFile.h"
#include "core/support/ChunkBytes.h"
#include "platform/FileSystem.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

using Chunks = std::vector<std::pair<MChunkHeader, std::string>>;

bool Rewrite(const MPathName& path, Chunks chunks)
{
    MChunkFile file;
    bool written = file.OpenWrite(path);
    for (auto& [header, body] : chunks)
        written = written && file.BeginChunk(header) && file.WriteString(body) && file.EndChunk(header);
    return written && file.Close();
}

std::string ListChunks(const std::string& path)
{
    // An independent reader notices mistakes that the C++ code would make alike in writing and
    // reading.
    return RunPython("tests/core/read_chunks.py", {path}).output;
}

TEST(ChunkFile, RewriteCarriesOverWhatWasNotWrittenAndKeepsABackup)
{
    const std::string path = TempPath("plan.vpj");
    ASSERT_TRUE(
        Rewrite(path, {{{"A"}, "a1"}, {{"B", {3, 7}}, "unknown"}, {{"C"}, "c1"}, {{"C"}, "second c"}}));
    const std::string first = ReadText(path);

    ASSERT_TRUE(Rewrite(path, {{{"C"}, "c2"}, {{"A"}, "a2 longer"}, {{"B"}, "other version"}}));
    // Chunks are matched by tag and version, one for one. The new B 2.1 therefore does not replace
    // B 3.7, and the single new C replaces only the first of two. What was not replaced follows
    // the written chunks in its old order.
    EXPECT_EQ(ListChunks(path), "KVTCOM 2.1 []\nC 2.1 [c2]\nA 2.1 [a2 longer]\nB 2.1 [other version]\nB 3.7 "
                                "[unknown]\nC 2.1 [second c]\n");
    EXPECT_EQ(ReadText(TempPath("plan.bak")), first);
}

TEST(ChunkFile, FailedAndAbandonedRewritesChangeNothing)
{
    const std::string path = TempPath("plan.vpj");
    ASSERT_TRUE(Rewrite(path, {{{"A"}, "a1"}, {{"B"}, std::string(5000, 'b')}}));
    // This second rewrite creates the backup that the failures below must leave as it is.
    ASSERT_TRUE(Rewrite(path, {{{"A"}, "a2"}}));
    const std::string file = ReadText(path);
    const std::string backup = ReadText(TempPath("plan.bak"));
    {
        // Only the chunk that is carried over does not fit.
        const FileSizeLimit fullDisk(1000);
        // The new A fits easily, but the 5000 bytes of B exceed the limit of 1000. The second
        // attempt shows that a failed one leaves nothing behind that disturbs the next.
        EXPECT_FALSE(Rewrite(path, {{{"A"}, "a3"}}));
        EXPECT_FALSE(Rewrite(path, {{{"A"}, "a4"}}));
    }
    // The temporary is destroyed at the end of this statement without Close, which abandons the
    // rewrite.
    ASSERT_TRUE(MChunkFile().OpenWrite(path));

    EXPECT_EQ(ReadText(path), file);
    EXPECT_EQ(ReadText(TempPath("plan.bak")), backup);
    EXPECT_THAT(ListFolder(TempPath()), ElementsAre("plan.bak", "plan.vpj"));
}

TEST(ChunkFile, DirectoryEndsBeforeACutChunk)
{
    const std::string whole =
        ChunkBytes("KVTCOM", 2, 1) + ChunkBytes("A", 2, 1, "first") + ChunkBytes("B", 2, 1, "second");
    // Leaves the body of B one byte short of the length its header states.
    WriteText(TempPath("cut"), whole.substr(0, whole.size() - 1));
    MChunkFile file;
    ASSERT_TRUE(file.OpenRead(TempPath("cut")));
    EXPECT_TRUE(file.GetDirectory().IsDamaged());
    EXPECT_FALSE(file.FindChunk({"B"}));
    // Without a rule, version 1.0 does not find the stored 2.1; with AtMost, a limit of 3.0 does.
    EXPECT_FALSE(file.FindChunk({"A", {1, 0}}));
    EXPECT_TRUE(file.GetDirectory().Find({"A", {3, 0}}, VersionRule::AtMost));
    ASSERT_TRUE(file.FindChunk({"A"}));
    // The position is at the start of A's body, behind two headers of 12 bytes, as the first chunk
    // has no body.
    EXPECT_EQ(file.Tell(), 24);
}

TEST(ChunkIndex, ScanEndsAsDamageWhereBytesCannotStartAChunk)
{
    // What a crash leaves behind: zeros where chunks were to come, or bytes that are no tag.
    const std::string zeros(12 * 1000 + 5, '\0');
    const std::string sound = ChunkBytes("A", 2, 1, "first") + ChunkBytes("B", 2, 1, "second");
    // The tag's length is given explicitly, so both control bytes are taken as they are.
    const std::string controlTag = ChunkBytes(std::string("\x01\x02", 2), 2, 1);
    const struct {
        const char* what;
        std::string bytes;
        bool tree;
    } cases[] = {
        {"zero-filled tail", ChunkBytes("KVTCOM", 2, 1) + sound + zeros, false},
        {"tag of control bytes", ChunkBytes("KVTCOM", 2, 1) + sound + controlTag + ChunkBytes("C", 2, 1),
         false},
        {"zeros inside a body", ChunkBytes("A", 2, 1, ChunkBytes("B", 2, 1, "second") + zeros), true},
    };
    const std::string path = TempPath("damaged");
    for (const auto& [what, bytes, tree] : cases) {
        SCOPED_TRACE(what);
        WriteText(path, bytes);
        MFileStream stream;
        ASSERT_TRUE(stream.OpenRead(path));
        MChunkIndex index;
        if (tree)
            index.ScanTree(stream, 0);
        else
            index.ScanLevel(stream);
        EXPECT_TRUE(index.IsDamaged());
        std::vector<std::string> tags;
        for (const MChunkHeader& entry : index.GetEntries())
            tags.emplace_back(entry.GetTag().GetText());
        // Entries found before the damage are kept, and scanning does not resume after it: the
        // intact C behind the control tag is not listed.
        EXPECT_THAT(tags, ElementsAre("A", "B"));
    }

    // The sound part of such a file is found as ever.
    WriteText(path, ChunkBytes("KVTCOM", 2, 1) + sound + zeros);
    MChunkFile file;
    ASSERT_TRUE(file.OpenRead(path));
    ASSERT_TRUE(file.FindChunk({"B"}));
    std::string body;
    ASSERT_TRUE(file.ReadString(body, 6));
    EXPECT_EQ(body, "second");
}

TEST(ChunkIndex, UpgradeWrapsFlatBodiesOrLeavesTheFileAlone)
{
    const std::string old = ChunkBytes("KVTCOM", 1, 0) + ChunkBytes("HEAD", 1, 3, "fields");
    const std::string current =
        ChunkBytes("KVTCOM", 2, 1) + ChunkBytes("HEAD", 2, 1, ChunkBytes("DATA", 1, 3, "fields"));
    // An old file gets its HEAD body wrapped in a DATA chunk that keeps version 1.3, and upgrading
    // a current file succeeds without changing it. A newer version, a foreign tag or a cut file is
    // refused and stays byte for byte the same.
    const struct {
        std::string before;
        bool result;
        std::string after;
    } cases[] = {
        {old, true, current},
        {current, true, current},
        {ChunkBytes("KVTCOM", 3, 0), false},
        {ChunkBytes("OTHER", 1, 0), false},
        {old.substr(0, old.size() - 2), false},
    };
    const std::string path = TempPath("old.ppj");
    for (const auto& [before, result, after] : cases) {
        WriteText(path, before);
        EXPECT_EQ(MChunkIndex::UpgradeFile(path), result);
        EXPECT_EQ(ReadText(path), result ? after : before);
    }

    WriteText(path, old);
    // The upgraded file is one chunk header longer than the old one, so it cannot fit within this
    // limit.
    const FileSizeLimit fullDisk(old.size());
    EXPECT_FALSE(MChunkIndex::UpgradeFile(path));
    EXPECT_EQ(ReadText(path), old);
}

} // namespace
