#include "core/object/MDynBase.h"

#include "core/io/MChunkFile.h"
#include "core/object/MUID.h"

const MDynClassDesc& MDynBase::Class()
{
    static const MDynClassDesc root("MDynBase", nullptr, {}, {});
    return root;
}

bool MDynBase::IsKindOf(const MDynClassDesc& record) const
{
    return GetDynClass().FindRecord(record, ClassSearch::Bases) != nullptr;
}

bool MDynBase::IsKindOfName(std::string_view name) const
{
    return GetDynClass().FindClassByName(name, ClassSearch::Bases) != nullptr;
}

MDynHandle MDynBase::MakeHandle()
{
    return {this};
}

void MDynBase::CopyFrom(const MDynBase&) {}

bool MDynBase::WriteUID(MFileStream&, const MDynClassDesc&) const
{
    return true;
}

bool MDynBase::WriteExtraChunks(MFileStream&) const
{
    return true;
}

bool MDynBase::ReadExtraChunks(MFileStream&, const MChunkIndex&)
{
    return true;
}

bool MDynBase::WriteBehindData(MFileStream& stream, const MDynClassDesc& chunkClass) const
{
    return &chunkClass != &GetDynClass() || WriteExtraChunks(stream);
}

bool MDynBase::ReadBehindData(MFileStream& stream, const MDynClassDesc& chunkClass,
                              const MChunkIndex& subChunks, const MChunkHeader*)
{
    return &chunkClass != &GetDynClass() || ReadExtraChunks(stream, subChunks);
}

bool MDynBase::Write(MFileStream& stream) const
{
    return WriteClassChunk(stream, GetDynClass());
}

bool MDynBase::WriteClassChunk(MFileStream& stream, const MDynClassDesc& chunkClass) const
{
    if (!chunkClass.IsPersistent())
        return true;

    const MDynClassDesc::Storage& storage = chunkClass.GetStorage();
    return WriteChunk(stream, storage.tag, [&] {
        if (!WriteUID(stream, chunkClass))
            return false;
        for (const MDynClassDesc* base : chunkClass.GetBases()) {
            if (!WriteClassChunk(stream, *base))
                return false;
        }
        return WriteChunk(stream, {kDataTag, storage.version},
                          [&] { return storage.writeData(*this, stream); })
               && WriteBehindData(stream, chunkClass);
    });
}

bool MDynBase::Read(MFileStream& stream)
{
    return !GetDynClass().IsPersistent() || ReadClassChunk(stream, GetDynClass());
}

bool MDynBase::ReadOrSkipFlatChunk(MFileStream& stream)
{
    MChunkHeader header;
    if (!header.Read(stream))
        return false;
    if (header.GetVersion() <= kLastFlatVersion)
        return stream.Seek(header.GetEnd());
    return stream.Seek(header.GetStart()) && MDynBase::Read(stream);
}

bool MDynBase::ReadIfOwnChunk(MFileStream& stream)
{
    MChunkHeader header;
    return header.Read(stream) && header.GetTag() == GetDynClass().GetTag() && stream.Seek(header.GetStart())
           && Read(stream);
}

bool MDynBase::ReadClassChunk(MFileStream& stream, const MDynClassDesc& chunkClass)
{
    MChunkHeader header;
    if (!header.Read(stream) || header.GetEnd() > stream.GetLength())
        return false;

    const MDynClassDesc::Storage& storage = chunkClass.GetStorage();
    const bool read = header.GetVersion() > kLastFlatVersion
                          ? ReadSubChunks(stream, chunkClass, header)
                          : header.GetVersion() == storage.version.version
                                && storage.readData(*this, stream, header.GetVersions())
                                && ReadBehindData(stream, chunkClass, {}, &header);
    return read && stream.Tell() <= header.GetEnd() && stream.Seek(header.GetEnd());
}

bool MDynBase::ReadSubChunks(MFileStream& stream, const MDynClassDesc& chunkClass, const MChunkHeader& header)
{
    MChunkIndex subChunks;
    if (!subChunks.IndexBody(stream, header) || subChunks.IsDamaged())
        return false;

    // What is missing, or has another major version, leaves its fields as they are.
    for (const MDynClassDesc* base : chunkClass.GetBases()) {
        const MChunkHeader* baseChunk = subChunks.Find(base->GetTag());
        if (baseChunk && !(stream.Seek(baseChunk->GetStart()) && ReadClassChunk(stream, *base)))
            return false;
    }

    const MDynClassDesc::Storage& storage = chunkClass.GetStorage();
    const MChunkHeader* data = subChunks.FindNext(stream, {kDataTag, storage.version});
    if (data && !(storage.readData(*this, stream, data->GetVersions()) && stream.Tell() <= data->GetEnd()))
        return false;
    return ReadBehindData(stream, chunkClass, subChunks, data);
}

MDynBase* MDynHandle::CreateByName(std::string_view name)
{
    Release();
    const MDynClassDesc* record = MDynBase::Class().FindClassByName(name, ClassSearch::Derived);
    return record ? CreateByClass(*record) : nullptr;
}

MDynBase* MDynHandle::CreateByClass(const MDynClassDesc& record)
{
    *this = Adopt(record.GetFactory() ? record.GetFactory()() : nullptr);
    return Get();
}

MDynBase* MDynHandle::CloneFrom(const MDynHandle& other)
{
    *this = other ? Clone(*other) : nullptr;
    return Get();
}

bool MDynHandle::ReadObject(MFileStream& stream)
{
    Release();
    MChunkHeader header;
    if (!header.Read(stream))
        return false;

    const MDynClassDesc* record = MDynClassDesc::LookupTag(header.GetTag());
    const bool read = record && record->GetFactory() && CreateAndRead(stream, *record, header);
    stream.Seek(std::min(header.GetEnd(), stream.GetLength()));
    return read;
}

bool MDynHandle::CreateAndRead(MFileStream& stream, const MDynClassDesc& record, const MChunkHeader& header)
{
    Release();
    if (!record.FindRecord(MUID::Class(), ClassSearch::Bases))
        CreateByClass(record);
    else if (ObjectId id = 0; MUID::ReadIdData(stream, header, id))
        *this = MUID::FindOrCreate(id, record);

    if (*this && stream.Seek(header.GetStart()) && Get()->Read(stream))
        return true;
    Release();
    return false;
}

bool SavePersistentObject(const MDynBase& object, const MPathName& path, MFilePlacer* placer)
{
    MFileStream stream;
    return stream.OpenWrite(path, placer) && MChunkHeader(kContainerTag).Write(stream) && object.Write(stream)
           && stream.Close();
}

bool LoadPersistentObject(MDynHandle& handle, const MPathName& path)
{
    handle.Release();
    MChunkFile file;
    const MChunkHeader* first = file.OpenRead(path) ? file.NextChunk() : nullptr;
    return first && file.Seek(first->GetStart()) && handle.ReadObject(file);
}
