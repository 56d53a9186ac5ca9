#pragma once

#include "meshes/isosurface/MStlStreamWriter.h"

/// Builds a reduced STL file from more facets than a mesh could hold. They collect in a working file, which
/// is reduced and appended chunk by chunk; the borders of a chunk stay, so the chunks fit together.
/// Failures are reported to the user, except that of Create().
class MReducedStlFile {
public:
    /// The arguments of MTriangleReduction::Run().
    struct Reduction {
        int32_t tolerance;
        int passCount;
        double angle;
    };

    /// `flip` is that of the writer.
    explicit MReducedStlFile(bool flip);

    [[nodiscard]] bool Create(const MPathName& path);
    /// Takes the facets of the present chunk.
    [[nodiscard]] MStlStreamWriter& GetWriter() { return m_writer; }
    /// Moves the present chunk to the file and starts the next.
    [[nodiscard]] bool ReduceAndAppendSTL(const Reduction& reduction);
    /// Only now does the file appear. Facets that have not been appended are lost.
    [[nodiscard]] bool Close();

private:
    MScratchFile m_chunkFile;
    bool m_flip;
    MStlStreamWriter m_writer;
    MFileStream m_output;
    uint32_t m_triangleCount = 0;
};

/// Tells the user when an STL file could not be written, and passes the outcome on.
[[nodiscard]] bool CheckStlWritten(bool written, const MPathName& path);
