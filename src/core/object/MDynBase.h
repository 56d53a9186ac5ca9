#pragma once

#include "core/containers/MArray.h"
#include "core/object/MDynClassDesc.h"
#include "core/object/MRefObject.h"

#include <type_traits>

class MChunkIndex;
class MDynHandle;
class MFilePlacer;
class MPathName;

/// The virtual base of every registered class. Derive with `public virtual MDynBase`, and register so:
///
///     class IVSphere : public IVSTLBased {
///         M_DECLARE_PERSISTENT(IVSphere)     // or M_DECLARE_CLASS
///         ...
///     };
///     M_REGISTER_PERSISTENT(IVSphere, "SPHERE", 1, 0, IVSTLBased);     // or M_REGISTER_CLASS, in the .cpp
///
/// A persistent class then defines WriteData() and ReadData() for its own fields only. The class chunk, the
/// id and the chunks of its bases follow from the registration. A class has a factory when it has a public
/// default constructor and is not abstract.
class MDynBase : public MRefObject {
public:
    [[nodiscard]] static const MDynClassDesc& Class();
    [[nodiscard]] virtual const MDynClassDesc& GetDynClass() const { return Class(); }

    /// Writes the class chunk; a class without persistence writes nothing.
    [[nodiscard]] virtual bool Write(MFileStream& stream) const;
    /// Reads the class chunk that starts at the stream's position, and ends at its end.
    [[nodiscard]] virtual bool Read(MFileStream& stream);
    /// Like Read(), but false, with the stream behind the header, for a chunk of another class.
    [[nodiscard]] bool ReadIfOwnChunk(MFileStream& stream);
    /// Writes the id chunk when the object has an id and `chunkClass` is its own class.
    [[nodiscard]] virtual bool WriteUID(MFileStream& stream, const MDynClassDesc& chunkClass) const;
    /// Takes the state of another object of the same class.
    virtual void CopyFrom(const MDynBase& source);

    /// Null when the object is no T.
    template <class T>
    [[nodiscard]] T* DynCast()
    {
        return dynamic_cast<T*>(this);
    }
    template <class T>
    [[nodiscard]] const T* DynCast() const
    {
        return dynamic_cast<const T*>(this);
    }
    template <class T>
    [[nodiscard]] bool IsKindOf() const
    {
        return DynCast<T>() != nullptr;
    }
    [[nodiscard]] bool IsKindOf(const MDynClassDesc& record) const;
    [[nodiscard]] bool IsKindOfName(std::string_view name) const;

    [[nodiscard]] MDynHandle MakeHandle();

protected:
    /// Class chunks up to this version byte hold their fields directly, without sub-chunks.
    static constexpr uint8_t kLastFlatVersion = 1;

    /// Further sub-chunks behind "DATA" in the object's own class chunk. Older readers pass over them.
    [[nodiscard]] virtual bool WriteExtraChunks(MFileStream& stream) const;
    [[nodiscard]] virtual bool ReadExtraChunks(MFileStream& stream, const MChunkIndex& subChunks);

    /// For a base class that keeps sub-chunks of its own: these are called for every class chunk of the
    /// object, and an override passes on those of other classes. `data` is the header of the chunk that held
    /// the class's fields, or null when there was none.
    [[nodiscard]] virtual bool WriteBehindData(MFileStream& stream, const MDynClassDesc& chunkClass) const;
    [[nodiscard]] virtual bool ReadBehindData(MFileStream& stream, const MDynClassDesc& chunkClass,
                                              const MChunkIndex& subChunks, const MChunkHeader* data);

    /// The Read() of a class without fields, which accepts an old flat chunk and takes nothing from it.
    [[nodiscard]] bool ReadOrSkipFlatChunk(MFileStream& stream);
    /// Reads the chunk of the object's class, or of one of its bases, at the stream's position.
    [[nodiscard]] bool ReadClassChunk(MFileStream& stream, const MDynClassDesc& chunkClass);

private:
    bool WriteClassChunk(MFileStream& stream, const MDynClassDesc& chunkClass) const;
    bool ReadSubChunks(MFileStream& stream, const MDynClassDesc& chunkClass, const MChunkHeader& header);
};

/// The handle through which registered objects are created, cloned and loaded.
class MDynHandle : public MRefHandle<MDynBase> {
public:
    using MRefHandle::MRefHandle;
    MDynHandle() = default;
    MDynHandle(MRefHandle<MDynBase> other)
        : MRefHandle(std::move(other))
    {
    }

    // Each of these leaves the handle empty when the class is unknown or abstract.
    MDynBase* CreateByName(std::string_view name);
    MDynBase* CreateByClass(const MDynClassDesc& record);
    MDynBase* CloneFrom(const MDynHandle& other);

    /// Reads the object chunk at the stream's position. The stream always ends at the chunk's end, so a
    /// reader of many objects can go on after one of an unknown class.
    [[nodiscard]] bool ReadObject(MFileStream& stream);
    /// Reads the chunk of `header` into a new object, or into the live one that has the stored id.
    [[nodiscard]] bool CreateAndRead(MFileStream& stream, const MDynClassDesc& record,
                                     const MChunkHeader& header);
};

using MDynHandleArray = MArray<MDynHandle>;

/// A copy made by the object's factory and CopyFrom(); empty for a class without a factory.
template <class T>
[[nodiscard]] MRefHandle<T> Clone(const T& object)
{
    MDynHandle copy;
    if (copy.CreateByClass(object.GetDynClass()))
        copy->CopyFrom(object);
    return copy.As<T>();
}

/// An object file is the container marker and one object. A failed save leaves the old file as it was.
/// Through the placer where there is one (MFile::PlaceThrough).
[[nodiscard]] bool SavePersistentObject(const MDynBase& object, const MPathName& path,
                                        MFilePlacer* placer = nullptr);
[[nodiscard]] bool LoadPersistentObject(MDynHandle& handle, const MPathName& path);

template <class T, class... Bases>
[[nodiscard]] MDynClassDesc RegisterClassPlain(std::string_view name, MDynClassDesc::Storage storage = {})
{
    static_assert((std::is_base_of_v<Bases, T> && ...));
    MDynClassDesc::Factory factory = nullptr;
    if constexpr (std::is_default_constructible_v<T>)
        factory = []() -> MDynBase* { return new T; };
    return {name, factory, {&Bases::Class()...}, storage};
}

template <class T, class... Bases>
[[nodiscard]] MDynClassDesc RegisterClassPersistent(std::string_view name, MChunkTag tag,
                                                    MChunkVersion version)
{
    const auto write = [](const MDynBase& object, MFileStream& stream) {
        return dynamic_cast<const T&>(object).WriteData(stream);
    };
    const auto read = [](MDynBase& object, MFileStream& stream, MChunkVersion stored) {
        return dynamic_cast<T&>(object).ReadData(stream, stored);
    };
    return RegisterClassPlain<T, Bases...>(name, {tag, version, write, read});
}

// The two declaring macros leave the access public.
#define M_DECLARE_CLASS(Name)                                                                                \
public:                                                                                                      \
    [[nodiscard]] static const MDynClassDesc& Class();                                                       \
    [[nodiscard]] const MDynClassDesc& GetDynClass() const override                                          \
    {                                                                                                        \
        return Name::Class();                                                                                \
    }

/// ReadData() gets the version of the stored "DATA" chunk; its major part is always the registered one.
#define M_DECLARE_PERSISTENT(Name)                                                                           \
    M_DECLARE_CLASS(Name)                                                                                    \
    [[nodiscard]] bool WriteData(MFileStream& stream) const;                                                 \
    [[nodiscard]] bool ReadData(MFileStream& stream, MChunkVersion stored);

#define M_DEFINE_CLASS_RECORD(Name, ...)                                                                     \
    const MDynClassDesc& Name::Class()                                                                       \
    {                                                                                                        \
        static const MDynClassDesc record = __VA_ARGS__;                                                     \
        return record;                                                                                       \
    }                                                                                                        \
    [[maybe_unused]] static const MDynClassDesc& g_recordOf##Name = Name::Class()

#define M_REGISTER_CLASS(Name, ...) M_DEFINE_CLASS_RECORD(Name, RegisterClassPlain<Name, __VA_ARGS__>(#Name))

#define M_REGISTER_PERSISTENT(Name, tag, version, subversion, ...)                                           \
    M_DEFINE_CLASS_RECORD(Name, RegisterClassPersistent<Name, __VA_ARGS__>(#Name, tag, {version, subversion}))
