// The STL readers and writers of MTriangleMesh.

#include "core/feedback/MProgressMonitor.h"
#include "core/io/MFileStream.h"
#include "core/system/MemoryOnAllCores.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/files/StlFormat.h"

#include <strings.h>

namespace {

// ReadNamedPart reads exactly this many bytes as the name that opens each part of an archive, so
// it fixes where the length behind the name begins.
constexpr int64_t kPartNameSize = 15;

/// The header of a binary file may say anything, "solid" too, but its count or its first facets hold a byte
/// that no text has.
bool IsText(MFileStream& stream)
{
    // The sample reaches past the 84 header bytes into the first facets, since the header alone
    // may be plain text. A count of 12, for example, is stored as the bytes 12, 0, 0, 0, and the
    // zeros fail the test below. Bytes from 128 up pass, so accented names do not turn a text file
    // into a binary one.
    constexpr int64_t kSampleSize = 512;
    std::string sample;
    return stream.Seek(0) && stream.ReadString(sample, std::min(stream.GetLength(), kSampleSize))
           && std::all_of(sample.begin(), sample.end(),
                          [](unsigned char byte) { return byte >= ' ' || (byte >= '\t' && byte <= '\r'); });
}

// The comparison ignores case but needs all five letters: a file of only "sol" gives a shorter
// string and does not match.
bool StartsAsText(MFileStream& stream)
{
    constexpr std::string_view kTextStart = "solid";
    std::string start;
    return stream.Seek(0)
           && stream.ReadString(start, std::min<int64_t>(stream.GetLength(), kTextStart.size()))
           && strcasecmp(start.c_str(), kTextStart.data()) == 0;
}

/// Many programs store a wrong count, so it matters only when the length does not give one, or when it
/// counts more facets than the file holds.
MStlReading CountFacets(int64_t length, uint32_t storedCount)
{
    // A length of 284 leaves a body of 200 bytes, which is 4 facets exactly: 4 are read even if
    // the count says 3, and a count of 10 makes the result Cut. A length of 294 has 10 bytes left
    // over, so the count decides: 3 reads 3 facets, while 9 reads the 4 complete ones and is Cut.
    const int64_t body = std::max<int64_t>(length - kStlHeaderSize, 0);
    const int64_t complete = body / kStlFacetSize;
    const int64_t toRead = body % kStlFacetSize == 0 ? complete : std::min<int64_t>(storedCount, complete);
    const bool isCut = storedCount > complete;
    return {isCut ? MStlReading::Outcome::Cut : MStlReading::Outcome::Read, toRead, storedCount};
}

// Reads from the stream's current position. The vector is sized from count before the first read,
// so callers must first check count against the bytes that are there. After false its contents are
// incomplete and must not be used.
bool ReadStlFacets(MFileStream& stream, int64_t count, std::vector<MStlFacet>& facets)
{
    // Many facets at a time: a read for each one costs more than the copying.
    constexpr size_t kBlockFacets = size_t{1} << 14;
    const auto total = static_cast<size_t>(count);
    facets.clear();
    ReserveOnAllCores(facets, total);
    facets.resize(total);
    std::vector<char> block(std::min(total, kBlockFacets) * kStlFacetSize);
    for (size_t done = 0; done < total;) {
        // The last block may be smaller: 20000 facets are read as 16384 and then 3616. The inner
        // loop advances done, which is both the index of the next facet and the outer loop's
        // progress.
        const size_t blockFacets = std::min(total - done, kBlockFacets);
        const size_t bytes = blockFacets * kStlFacetSize;
        if (stream.Read(block.data(), bytes) != bytes)
            return false;
        for (size_t facet = 0; facet < blockFacets; ++facet)
            UnpackStlFacet(std::span(block).subspan(facet * kStlFacetSize, kStlFacetSize), facets[done++]);
    }
    return true;
}

// The division is done in double because a float cannot hold every 32-bit integer; rounding to
// float happens once, at the end.
Vec3f ToMillimetres(Vec3i units)
{
    return (units.As<double>() / kUnitsPerMillimetre).As<float>();
}

// Returns the number of facets written, or nothing when a write fails. Zero is a success, so
// callers must test the optional and not the number in it.
std::optional<uint32_t> WriteFacets(const MTriangleMesh& mesh, MFileStream& stream, bool withHeader,
                                    const MProgressPass* pass)
{
    const auto isWritten = [&](const MMeshTriangle& triangle) {
        return !triangle.IsRemoved() && !mesh.IsDegenerate(triangle);
    };
    // The count stands before the facets in the file, so a first pass over the triangles finds it.
    // Both passes use isWritten, which keeps the count equal to the facets that follow.
    const std::span<const MMeshTriangle> triangles = mesh.GetTriangles();
    const auto count = static_cast<uint32_t>(std::count_if(triangles.begin(), triangles.end(), isWritten));
    if (withHeader && !WriteStlHeader(stream, count))
        return {};
    for (const MMeshTriangle& triangle : triangles) {
        const auto [a, b, c] = mesh.GetPositions(triangle);
        const MStlFacet facet{triangle.GetNormal(), {ToMillimetres(a), ToMillimetres(b), ToMillimetres(c)}};
        if (isWritten(triangle) && !WriteStlFacet(stream, facet))
            return {};
        // Skipped triangles step too, because the caller sizes the pass by all triangles.
        if (pass)
            pass->Step();
    }
    return stream.Flush() ? std::optional(count) : std::nullopt;
}

} // namespace

MStlReading MTriangleMesh::ReadBinarySTL(const MPathName& path, bool keepComputedNormals)
{
    MFileStream stream;
    if (!stream.OpenRead(path))
        return {MStlReading::Outcome::Unopened};
    const MStlReading reading = ReadBinarySTLStream(stream, keepComputedNormals);
    // A cut file has still added its facets to the mesh, so it needs this step as much as a whole
    // one.
    if (reading || reading.IsCut())
        UpdateCorners();
    return reading;
}

MStlReading MTriangleMesh::ReadBinarySTLStream(MFileStream& stream, bool keepComputedNormals)
{
    if (stream.GetLength() == 0)
        return {MStlReading::Outcome::Empty};
    // A binary file that is cut inside its header may be blanks alone.
    const bool isShort = stream.GetLength() < kStlHeaderSize;
    // A short file is text only if it also begins with "solid": 40 blanks give NoHeader, while a
    // tiny "solid" file gives Text.
    if (IsText(stream) && (!isShort || StartsAsText(stream)))
        return {MStlReading::Outcome::Text};
    if (isShort)
        return {MStlReading::Outcome::NoHeader};
    // The count is unsigned: one of 2^31 or more is no reason to read nothing.
    uint32_t storedCount = 0;
    // The text checks have moved the stream, so it is set back to the count. Reading those 4 bytes
    // leaves it at offset 84, where ReadStlFacets must start.
    if (!stream.Seek(kStlCountOffset) || !stream.ReadValues(storedCount))
        return {MStlReading::Outcome::Unopened};
    MStlReading reading = CountFacets(stream.GetLength(), storedCount);
    const MProgressPass pass(0, 2);
    std::vector<MStlFacet> facets;
    if (!ReadStlFacets(stream, reading.facets, facets)) {
        // Unopened also stands for a file that opens but fails while it is read.
        reading.outcome = MStlReading::Outcome::Unopened;
        return reading;
    }
    pass.Step();
    // Only a corner beyond the range of the mesh's units makes the facets unusable.
    if (!AddFacets(facets, keepComputedNormals))
        return {MStlReading::Outcome::OutOfRange, reading.facets, storedCount};
    // The outcome is still Read or Cut here, as CountFacets chose it. A file with no facets comes
    // back as Read with zero facets.
    return reading;
}

// Walks the parts from the start, each a name, a 32-bit length and that many bytes, and takes the
// first whose name matches in any case. A missing part and a failed read both give false.
bool MTriangleMesh::ReadNamedPart(MFileStream& archive, std::string_view name)
{
    const std::string wanted(name);
    std::string partName;
    int32_t length = 0;
    if (!archive.Seek(0))
        return false;
    while (archive.ReadString(partName, kPartNameSize) && archive.ReadValues(length)
           && archive.HasRoomFor(length, 1)) {
        if (strcasecmp(partName.c_str(), wanted.c_str()) != 0) {
            if (!archive.Seek(length, SeekOrigin::Current))
                return false;
            continue;
        }
        uint32_t count = 0;
        // The count is checked against the room left before ReadFacets sizes its memory by it.
        if (!archive.ReadValues(count) || !archive.HasRoomFor(count, kStlFacetSize)
            || !ReadFacets(archive, count, false))
            return false;
        return true;
    }
    return false;
}

// Takes bare facets with no header, and trusts count. A count of zero succeeds without touching
// the mesh.
bool MTriangleMesh::ReadFacets(MFileStream& stream, int64_t count, bool keepComputedNormals)
{
    if (count == 0)
        return true;
    const MProgressPass pass(0, 2);
    std::vector<MStlFacet> facets;
    if (!ReadStlFacets(stream, count, facets))
        return false;
    pass.Step();
    return AddFacets(facets, keepComputedNormals);
}

std::optional<uint32_t> MTriangleMesh::WriteBinarySTL(MFileStream& stream, bool withHeader) const
{
    return WriteFacets(*this, stream, withHeader, nullptr);
}

std::optional<uint32_t> MTriangleMesh::WriteBinarySTLProgress(MFileStream& stream, bool withHeader) const
{
    // An empty mesh would give a pass of zero steps, so it is written without one.
    if (IsEmpty())
        return WriteBinarySTL(stream, withHeader);
    const MProgressPass pass(0, static_cast<double>(GetTriangleCount()));
    return WriteFacets(*this, stream, withHeader, &pass);
}

// An empty mesh saves successfully as a bare header, since the count of 0 comes back in a filled
// optional. Close is part of the result, so its failure also fails the save.
bool MTriangleMesh::SaveBinarySTL(const MPathName& path) const
{
    MFileStream stream;
    return stream.OpenWrite(path) && WriteBinarySTLProgress(stream) && stream.Close();
}
