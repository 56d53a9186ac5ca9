/*
 * Feeds arbitrary bytes to the chunk container and typed header readers of the core library. Each
 * target pairs a reader with a function that builds small well-formed inputs. Whether a call
 * accepts the input is ignored, because a refusal is an ordinary outcome here.
 */
#include "core/io/MChunkFile.h"
#include "core/io/MTypedHeaderFile.h"
#include "core/notices/MUpdateInfo.h"
#include "fuzz/FuzzTarget.h"
#include "support/Sandbox.h"

namespace {

void ReadContainer(ByteSpan input)
{
    MMemoryStream stream(input);
    MChunkIndex().ScanTree(stream, 0);

    // The calls below take a path, so the bytes go to a file first. Loading comes after
    // UpgradeFile and therefore meets the file as the upgrade leaves it.
    const MPathName path = TempPath("container.vpj");
    WriteBytes(path, input);
    MDynHandle object;
    MChunkFile rewrite;
    static_cast<void>(MChunkIndex::UpgradeFile(path));
    static_cast<void>(LoadPersistentObject(object, path));
    static_cast<void>(rewrite.OpenWrite(path) && rewrite.Close());
}

std::vector<Bytes> MakeContainers()
{
    std::vector<Bytes> seeds;
    // One seed for each version that can be written; the zero tails then double them, so two
    // versions give four seeds.
    for (const MChunkVersion version : {MChunkVersion{1, 0}, MChunkVersion{2, 1}}) {
        MMemoryStream stream;
        if (MChunkHeader(kContainerTag, version).Write(stream) && MUpdateInfo().Write(stream))
            seeds.push_back(stream.CopyBytes());
    }
    return WithZeroTails(std::move(seeds));
}

void ReadTypedHeader(ByteSpan input)
{
    constexpr const char* kFields[] = {"string : NAME", "float : SIZE", "short : ROWS", "undef : BITS",
                                       "strl 2 LOW HIGH : LEVEL"};
    const MPathName path = TempPath("header.img");
    WriteBytes(path, input);
    MTypedHeaderFile file(1.0f, "SAMPLE", "HEADER_END", kFields);
    // Every status but Invalid goes on to the formatting of the fields.
    if (file.OpenRead(path) && file.ReadHeader() != HeaderStatus::Invalid)
        static_cast<void>(file.GetFields().GetTextLength());

    // The same fields without names, one word each, as old project files hold them.
    MTypedFieldList words(kFields);
    if (MFileStream stream; stream.OpenRead(path) && words.ReadValues(stream))
        static_cast<void>(words.GetTextLength());
}

std::vector<Bytes> MakeTypedHeaders()
{
    const std::string_view text =
        "FILE_TYPE\tSAMPLE\r\nVERSION\t   1.000\r\nHEADER_SIZE\t  256\r\nNAME\tJ\xF6rg\r\n"
        "SIZE\t   0.488\r\nROWS\t  512\r\nBITS\tFF\r\nLEVEL\tHIGH\r\nHEADER_END\r\n";
    // The values stand in the order of kFields, since no names are there to match them.
    const std::string_view words = "J\xF6rg 0.488\r\n512 FF HIGH\r\n2 masks follow";
    return {{text.begin(), text.end()}, {words.begin(), words.end()}};
}

const FuzzTarget g_container("chunk-container", ReadContainer, MakeContainers);
const FuzzTarget g_typedHeader("typed-header", ReadTypedHeader, MakeTypedHeaders);

} // namespace
