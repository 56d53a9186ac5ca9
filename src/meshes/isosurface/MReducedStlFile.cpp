/*
 * Collects facets in a working STL file and, chunk by chunk, reads it back as a mesh, reduces it
 * and appends the result to the output. The output's header starts with a count of 0, which
 * Close() overwrites with the total. Create() must therefore come first and Close() last.
 */
#include "meshes/isosurface/MReducedStlFile.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/editing/MTriangleReduction.h"
#include "meshes/files/StlFormat.h"

bool CheckStlWritten(bool written, const MPathName& path)
{
    if (!written)
        Warnf("Cannot write stl file.%s", SaveFailureNoteNaming(path).c_str());
    return written;
}

MReducedStlFile::MReducedStlFile(bool flip)
    : m_chunkFile(".stl")
    , m_flip(flip)
    , m_writer(m_chunkFile.GetPath(), flip)
{
}

bool MReducedStlFile::Create(const MPathName& path)
{
    m_triangleCount = 0;
    return m_writer.IsOpen() && m_output.OpenWrite(path) && WriteStlHeader(m_output, 0);
}

bool MReducedStlFile::ReduceAndAppendSTL(const Reduction& reduction)
{
    // Completes the working file, count included, before it is read; a failed write was already
    // reported by the writer.
    if (!m_writer.Reset())
        return false;
    MTriangleMesh mesh;
    if (!mesh.ReadBinarySTL(m_chunkFile.GetPath())) {
        Warnf("Cannot read temporary stl file.%s", ReadFailureNote(m_chunkFile.GetPath()).c_str());
        return false;
    }
    {
        const MProgressPass pass(0, reduction.passCount, "Triangle Reduction");
        MTriangleReduction::Run(mesh, reduction.tolerance, reduction.passCount, reduction.angle);
    }
    const std::optional<uint32_t> appended = mesh.WriteBinarySTL(m_output, false);
    m_triangleCount += appended.value_or(0);
    // The working file is emptied only after its facets were appended. Reopening clears the
    // writer's own count, so the total is kept here.
    return CheckStlWritten(appended && m_writer.Reopen(m_chunkFile.GetPath(), m_flip),
                           m_output.GetPathName());
}

bool MReducedStlFile::Close()
{
    const MPathName path = m_output.GetPathName();
    return CheckStlWritten(
        m_output.Seek(kStlCountOffset) && m_output.WriteValues(m_triangleCount) && m_output.Close(), path);
}
