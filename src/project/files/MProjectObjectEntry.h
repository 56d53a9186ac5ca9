#pragma once

#include "core/io/MMemoryStream.h"
#include "core/object/MDynBase.h"
#include "core/text/MText.h"

class IVSTLBased;
class MFilePlacer;

/// A scene object that is saved with the project, and the file that holds it.
class MProjectObjectEntry {
public:
    MProjectObjectEntry(MDynHandle sceneObject, MText name);

    /// Writes the file beside the project file, and tells the user when that fails. A model that is unloaded
    /// is written only when it has changed. Through the placer where there is one (MFile::PlaceThrough).
    [[nodiscard]] bool Save(const MPathName& projectPath, MFilePlacer* placer = nullptr);
    /// Writes the object to a file of another project, and leaves this entry and its file as they are. Only
    /// for an object that Save() writes (IsWritten()).
    [[nodiscard]] bool SaveCopy(const MPathName& projectPath, const MPathName& copy,
                                MFilePlacer* placer = nullptr) const;
    /// False for an object that Save() leaves as it is: one that is never written, an external one, and a
    /// model whose file holds it as it is.
    [[nodiscard]] bool IsWritten() const;
    /// Notes that the file holds the object as it is now.
    void MarkSaved();
    [[nodiscard]] bool HasFile() const { return m_hasFile; }

    /// The object, when it is a 3D model or an imported mesh: one whose triangles may stay in its file.
    [[nodiscard]] IVSTLBased* GetModel() const;
    /// False for the polyline database, which has a list of its own, for profiles and for external objects.
    [[nodiscard]] bool IsInObjectList() const;

    MDynHandle object;
    MText fileName;
    /// The object is never written.
    bool skip = false;
    /// The object belongs to the active external file.
    bool external = false;

private:
    [[nodiscard]] bool WriteFile(const MPathName& path, MFilePlacer* placer) const;

    bool m_hasFile = false;
    /// Of a model: its fields, without the triangles, as its file has them.
    Bytes m_savedFields;
};

using MProjectObjectArray = MArray<MProjectObjectEntry>;
