/*
 * Turns triples of corners into STL facets with unit normals and sends them to a file or a
 * caller's list. A file begins with a count of 0, and closing seeks back to store the real one.
 * Any failed write abandons the stream, after which further facets are ignored.
 */
#include "meshes/isosurface/MStlStreamWriter.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "meshes/files/StlFormat.h"
#include "platform/Folders.h"

MStlStreamWriter::MStlStreamWriter(const MPathName& path, bool flip)
{
    m_failed = !Open(path, flip);
}

MStlStreamWriter::MStlStreamWriter(std::vector<MStlFacet>& facets, bool flip)
    : m_facets(&facets)
    , m_flip(flip)
{
}

bool MStlStreamWriter::Open(const MPathName& path, bool flip)
{
    Reset();
    m_flip = flip;
    m_failed = !m_stream.OpenWrite(path);
    if (m_failed) {
        std::puts("Could not open output-file");
        return false;
    }
    // A working file need not outlast a power cut, and syncing it takes longer than making it.
    if (path.GetDirectory(false) == ScratchFolder())
        m_stream.DeferSync();
    if (!WriteStlHeader(m_stream, 0))
        Fail();
    return IsOpen();
}

bool MStlStreamWriter::Close()
{
    m_facets = nullptr;
    // A list writer has no open stream and skips this, as does a second Close().
    if (IsOpen()
        && !(m_stream.Seek(kStlCountOffset) && m_stream.WriteValues(m_triangleCount) && m_stream.Close()))
        Fail();
    return !m_failed;
}

bool MStlStreamWriter::Reset()
{
    const bool complete = Close();
    m_triangleCount = m_degenerateCount = 0;
    return complete;
}

void MStlStreamWriter::Abandon()
{
    m_facets = nullptr;
    m_stream.Abandon();
    m_failed = true;
}

void MStlStreamWriter::Fail()
{
    const std::string note = SaveFailureNoteNaming(m_stream.GetPathName());
    Abandon();
    Warnf("Can not write to file%s", note.c_str());
}

void MStlStreamWriter::WriteFacet(Vec3f first, Vec3f second, Vec3f third)
{
    if (!IsOpen())
        return;
    // The origin is added before the area test, so corners that coincide only after rounding are
    // dropped too.
    MStlFacet facet{.corners = {first + m_origin, second + m_origin, third + m_origin}};
    auto& [a, b, c] = facet.corners;
    const Vec3f normal = Cross(b - a, c - a);
    const float length = Length(normal);
    if (length == 0) {
        ++m_degenerateCount;
        return;
    }
    // Normal and winding turn together: (0,0,0), (1,0,0), (0,1,0) has normal (0,0,1); flipped, it
    // is stored in reverse order with (0,0,-1).
    facet.normal = normal / (m_flip ? -length : length);
    if (m_flip)
        std::swap(a, c);
    if (m_facets) {
        m_facets->push_back(facet);
        ++m_triangleCount;
    } else if (WriteStlFacet(m_stream, facet)) {
        ++m_triangleCount;
    } else {
        Fail();
    }
}
