#pragma once

#include "cad/iges/MIgesSectionFile.h"
#include "core/object/MDynBase.h"

#include <span>
#include <variant>

class MTriangleMesh;

/// An integer, a real, or a text that is written as it stands.
using MIgesParameter = std::variant<int, double, std::string_view>;

/// Writes scene objects as an IGES file in millimetres (docs/formats/iges.md). One writer makes one file,
/// which appears only with a successful Close().
class CIgesWriter {
public:
    static constexpr int kMostEntities = MIgesSectionFile::kMostLines / 2;

    [[nodiscard]] bool Open(const MPathName& path);
    /// False, with nothing written, for a cone, an object without a direction or with a value that is not
    /// finite, and all that is no CAD object.
    [[nodiscard]] bool WriteObject(const MDynHandle& object);
    /// Returns the directory number, by which other entities refer to this one.
    int WriteEntity(const CIgesDirectoryEntry& entry, std::span<const MIgesParameter> parameters);
    int WriteEntity(const CIgesDirectoryEntry& entry, std::initializer_list<MIgesParameter> parameters)
    {
        return WriteEntity(entry, std::span(parameters.begin(), parameters.size()));
    }
    [[nodiscard]] bool Close();

private:
    static constexpr int kParameterColumns = 64;

    MFileStream m_output;
    MIgesSectionFile m_global{'G'};
    MIgesSectionFile m_directory{'D'};
    MIgesSectionFile m_parameters{'P', kParameterColumns};
};

/// As finite elements: a node for each vertex, then the triangles. False for more than a file can hold.
[[nodiscard]] bool ExportMeshAsIgesElements(const MTriangleMesh& mesh, CIgesWriter& writer);
