/*
 * Reads each input from memory into a fresh MDib, so that no bitmap carries over to the next
 * input; three small files are the seeds.
 */
#include "fuzz/FuzzTarget.h"
#include "render/bitmap/MDib.h"
#include "render/support/BmpFiles.h"

namespace {

void ReadBitmap(ByteSpan input)
{
    MMemoryStream stream(input);
    MDib().ReadBmpFile(stream);
}

std::vector<Bytes> MakeSeeds()
{
    return {MakeBmpFile(2, 2, 8, 0, Bytes(8, 1)), MakeBmpFile(1, -2, 24, 0, Bytes(8, 2)),
            MakeBmpFile(6, 3, 8, 1, {2, 9, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 1, 5, 0, 1})};
}

const FuzzTarget g_target("bmp", ReadBitmap, MakeSeeds);

} // namespace
