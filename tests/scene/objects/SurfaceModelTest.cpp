/*
 * Checks how a surface model reads its older and current file forms and what it keeps of them. The
 * old flat forms hold the mesh itself and load it at once, while the current one restores the
 * fields and leaves the mesh unloaded. The inputs are built byte by byte, wrapped in a chunk with
 * a version and passed through one memory stream helper.
 */
#include "core/io/MMemoryStream.h"
#include "core/support/ChunkBytes.h"
#include "scene/objects/meshes/IVSrf.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

/// The mesh block of old projects: one triangle in the plane z = 0, with coordinates and indices of a byte.
std::string OneTriangleBlock()
{
    std::string block;
    // The lower and upper corner of the bounds, then the vertex count. Three bytes for each vertex
    // follow, then the triangle count and its three indices. The s suffix keeps the zero bytes, at
    // which a plain literal would end.
    for (const int32_t bound : {0, 0, 0, 10, 10, 0, 3})
        block += LittleEndian(bound);
    block += "\0\0\0\x0a\0\0\0\x0a\0"s;
    return block + LittleEndian(int32_t{1}) + "\0\1\2"s;
}

bool ReadInto(IVSrf& surface, const std::string& bytes)
{
    MMemoryStream stream;
    stream.OpenReadBuffer(Bytes(bytes.begin(), bytes.end()));
    return surface.Read(stream);
}

} // namespace

TEST(SurfaceModel, AnOldFlatSurfaceTakesTheNameAndColourOfItsMaskAndLoadsAtOnce)
{
    const IVColor ownColour{1, 2, 3, 16};
    // Mask 5 brings a name and colour of its own; for 20 and -1 the values set before reading must
    // survive.
    const std::tuple<int32_t, std::string, IVColor> masks[] = {
        {5, "Red", {255, 64, 64, 16}},
        {20, "Jaw", ownColour},
        {-1, "Jaw", ownColour},
    };
    for (const auto& [mask, name, colour] : masks) {
        IVSrf surface;
        surface.SetName("Jaw");
        surface.SetColour(ownColour);
        ASSERT_TRUE(ReadInto(surface, ChunkBytes("ISRFST", 1, 0, LittleEndian(mask) + OneTriangleBlock())));
        EXPECT_EQ(surface.GetMaskIndex(), mask);
        EXPECT_EQ(surface.GetName(), name);
        EXPECT_EQ(surface.GetColour(), colour);
        EXPECT_TRUE(surface.IsMeshLoaded());
        EXPECT_EQ(surface.GetMesh().GetTriangleCount(), 1u);
        // Ten mesh units of 0.0001 mm.
        EXPECT_NEAR(surface.GetBox3D().max.y, 0.001, 1e-9);
    }

    // The later flat form stores name and colours itself.
    IVSrf named;
    // The name is preceded by its length in two bytes, and the front and back colours take four
    // bytes each.
    const std::string fields = LittleEndian(int32_t{5}) + LittleEndian(uint16_t{4}) + "Chin"
                               + "\x0a\x0b\x0c\x08" + "\x0d\x0e\x0f\x10" + OneTriangleBlock();
    ASSERT_TRUE(ReadInto(named, ChunkBytes("ISRFST", 1, 1, fields)));
    EXPECT_EQ(named.GetName(), "Chin");
    EXPECT_EQ(named.GetColour(), (IVColor{10, 11, 12, 8}));
    EXPECT_EQ(named.GetBackColour(), (IVColor{13, 14, 15, 16}));

    IVSrf damaged;
    EXPECT_FALSE(ReadInto(damaged, ChunkBytes("ISRFST", 1, 0, LittleEndian(int32_t{5}) + "\0\0")));
    // The content is complete here, so it is the chunk's version that is refused.
    EXPECT_FALSE(
        ReadInto(damaged, ChunkBytes("ISRFST", 0, 0, LittleEndian(int32_t{5}) + OneTriangleBlock())));
    EXPECT_FALSE(damaged.IsMeshLoaded());
}

TEST(SurfaceModel, KeepsItsQualityAndMaskAndLeavesTheMeshInTheFile)
{
    IVSrf surface;
    EXPECT_EQ(surface.GetQualityName(), "Unknown");
    surface.SetQuality(2);
    surface.SetQuality(3);
    EXPECT_EQ(surface.GetQualityName(), "High");
    surface.SetMaskIndex(7);
    MMemoryStream written;
    ASSERT_TRUE(surface.Write(written));
    const std::string bytes(written.GetBuffer().begin(), written.GetBuffer().end());

    const MIdScope apartFromTheWrittenOne;
    IVSrf read;
    ASSERT_TRUE(ReadInto(read, bytes));
    EXPECT_EQ(read.GetQualityName(), "High");
    EXPECT_EQ(read.GetMaskIndex(), 7);
    // After reading, neither mesh nor box can be relied on until the mesh is loaded.
    EXPECT_FALSE(read.IsMeshLoaded());
    EXPECT_TRUE(read.GetBox3D().IsEmpty());

    // Fields of format 2.0 have no quality; a DATA chunk of another version is passed over.
    IVSrf older;
    ASSERT_TRUE(
        ReadInto(older, ChunkBytes("ISRFST", 2, 1, ChunkBytes("DATA", 2, 0, LittleEndian(int32_t{9})))));
    EXPECT_EQ(older.GetMaskIndex(), 9);
    EXPECT_EQ(older.GetQualityName(), "Unknown");
    // Reading succeeds although the chunk is skipped, and the 9 from the previous read stays.
    ASSERT_TRUE(
        ReadInto(older, ChunkBytes("ISRFST", 2, 1, ChunkBytes("DATA", 3, 0, LittleEndian(int32_t{4})))));
    EXPECT_EQ(older.GetMaskIndex(), 9);

    MMemoryStream parameter;
    // Succeeds without writing a byte, so empty output is no sign of failure here.
    ASSERT_TRUE(IVParSrf().Write(parameter));
    EXPECT_TRUE(parameter.GetBuffer().empty());
}
