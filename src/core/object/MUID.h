#pragma once

#include "core/object/MDynBase.h"

/// The high half is stored after the low one. 0 means "none yet".
using ObjectId = uint64_t;

/// Gives an object an id that is unique among the live objects of its exact class. Files refer to objects
/// by class tag and id; a reference that is read before its object makes an empty one to be filled later.
class MUID : public virtual MDynBase {
    M_DECLARE_CLASS(MUID)

    MUID() = default;
    /// A copy never shares the id: it draws its own when it needs one.
    MUID(const MUID&);
    MUID& operator=(const MUID&);
    ~MUID() override;

    /// Draws an id when there is none.
    [[nodiscard]] ObjectId GetId() const;
    [[nodiscard]] bool HasId() const { return m_id != 0; }
    /// False when a live object of the same class holds that id.
    bool RegisterWithId(ObjectId id);
    void ResetId();

    /// The live object of exactly that class and id, or a new one; empty for an abstract class.
    [[nodiscard]] static MDynHandle FindOrCreate(ObjectId id, const MDynClassDesc& record);
    /// A reference is 14 bytes: the class tag and the id.
    [[nodiscard]] static bool WriteReference(MFileStream& stream, const MDynHandle& handle);
    [[nodiscard]] static bool ReadReference(MFileStream& stream, MDynHandle& handle);
    /// The id in the class chunk of `header`.
    [[nodiscard]] static bool ReadIdData(MFileStream& stream, const MChunkHeader& header, ObjectId& id);

    [[nodiscard]] bool WriteUID(MFileStream& stream, const MDynClassDesc& chunkClass) const override;
    void CopyFrom(const MDynBase& source) override;

private:
    friend class MIdScope;

    void GenerateId() const;
    bool Register(ObjectId id) const;
    void Unregister() const;

    mutable ObjectId m_id = 0;
    /// Remembered because the destructor can no longer ask for the class.
    mutable const MDynClassDesc* m_idClass = nullptr;
};

/// While one of these lives, reading resolves ids only among the objects read since it began, so a file
/// cannot overwrite live objects. At its end, objects whose id is taken outside give theirs up.
class MIdScope {
public:
    MIdScope();
    MIdScope(const MIdScope&) = delete;
    MIdScope& operator=(const MIdScope&) = delete;
    ~MIdScope();

    /// The objects that hold an id of this scope, among them any that a failed read left half made. Only
    /// for the innermost scope.
    [[nodiscard]] MDynHandleArray GetObjects() const;
};
