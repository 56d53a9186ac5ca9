/*
 * Gives objects their ids and finds them again by exact class and id. The live objects stand in a
 * stack of maps, one for each open scope above a permanent first one. Registering and looking up
 * use the innermost map, while unregistering goes through the whole stack. Reading a reference
 * turns its tag into a class record and then finds the object or makes an empty one.
 */
#include "core/object/MUID.h"

#include "core/io/MChunkIndex.h"
#include "core/io/MFileStream.h"

#include <ctime>
#include <map>

M_REGISTER_CLASS(MUID, MDynBase);

namespace {

constexpr MChunkVersion kIdVersion{2, 0};
constexpr uint32_t kIdSize = 8;

using LiveObjects = std::map<std::pair<const MDynClassDesc*, ObjectId>, MUID*>;

/// The outermost scope first. Never destroyed, since static objects unregister at exit.
std::vector<LiveObjects>& Scopes()
{
    static auto* scopes = new std::vector<LiveObjects>(1);
    return *scopes;
}

uint32_t NextRandom(uint32_t value)
{
    return value * 1664525U + 1013904223U;
}

bool WriteId(MFileStream& stream, ObjectId id)
{
    return stream.WriteValues(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
}

bool ReadId(MFileStream& stream, ObjectId& id)
{
    uint32_t low = 0;
    uint32_t high = 0;
    const bool read = stream.ReadValues(low, high);
    // The high half is widened first, since a 32-bit value cannot be shifted by 32. The halves low
    // 5 and high 1 give 0x100000005.
    id = ObjectId{high} << 32 | low;
    return read;
}

/// An id chunk holds the two halves, or in the older form a "DATA" chunk that holds them.
bool ReadIdChunk(MFileStream& stream, const MChunkHeader& idChunk, ObjectId& id)
{
    MChunkIndex inside;
    // A body of exactly 8 bytes can only be the bare halves. A longer one without a matching inner
    // chunk is read from its start as well.
    if (idChunk.GetLength() > kIdSize && inside.IndexBody(stream, idChunk)
        && inside.FindNext(stream, {kDataTag, kIdVersion}))
        return ReadId(stream, id);
    return idChunk.GetLength() >= kIdSize && stream.Seek(idChunk.GetBody()) && ReadId(stream, id);
}

} // namespace

MUID::MUID(const MUID&)
    : MDynBase()
{
}

MUID& MUID::operator=(const MUID& other)
{
    // Assigning an object to itself keeps its id; any other assignment drops it, and the next
    // GetId draws a new one.
    if (this != &other)
        ResetId();
    return *this;
}

MUID::~MUID()
{
    Unregister();
}

void MUID::CopyFrom(const MDynBase&)
{
    ResetId();
}

ObjectId MUID::GetId() const
{
    if (!HasId())
        GenerateId();
    return m_id;
}

void MUID::GenerateId() const
{
    // The count keeps an address that is used twice within a second from drawing the same id, which a
    // file may still hold.
    static uint32_t drawn = 0;
    auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    auto high = static_cast<uint32_t>(std::time(nullptr)) + drawn++;
    // Register refuses 0 and ids taken in the innermost scope, so both halves are drawn again
    // until one fits.
    do {
        low = NextRandom(low);
        high = NextRandom(high);
    } while (!Register(ObjectId{high} << 32 | low));
}

bool MUID::Register(ObjectId id) const
{
    LiveObjects& live = Scopes().back();
    const LiveObjects::key_type key{&GetDynClass(), id};
    // Tested before the old entry is dropped, so an object that is refused an id keeps the one it
    // had.
    if (id == 0 || live.contains(key))
        return false;
    Unregister();
    live[key] = const_cast<MUID*>(this);
    std::tie(m_idClass, m_id) = key;
    return true;
}

bool MUID::RegisterWithId(ObjectId id)
{
    return Register(id);
}

void MUID::Unregister() const
{
    if (!HasId())
        return;
    for (LiveObjects& live : Scopes()) {
        // Another scope may hold the same class and id for a different object, so only an entry
        // that points to this one is erased.
        if (const auto entry = live.find({m_idClass, m_id}); entry != live.end() && entry->second == this)
            live.erase(entry);
    }
}

void MUID::ResetId()
{
    Unregister();
    m_id = 0;
}

MDynHandle MUID::FindOrCreate(ObjectId id, const MDynClassDesc& record)
{
    const LiveObjects& live = Scopes().back();
    if (const auto entry = live.find({&record, id}); entry != live.end())
        return entry->second;

    MDynHandle handle;
    handle.CreateByClass(record);
    // Registered at once, so that a second reference to the same id finds this object instead of
    // making another.
    if (auto* object = handle.As<MUID>())
        object->Register(id);
    return handle;
}

bool MUID::WriteUID(MFileStream& stream, const MDynClassDesc& chunkClass) const
{
    // Chunks of other classes get no id and count as written, so the id stands only in the chunk
    // of the object's exact class.
    return &chunkClass != &GetDynClass()
           || WriteChunk(stream, {kIdTag, kIdVersion}, [&] { return WriteId(stream, GetId()); });
}

bool MUID::ReadIdData(MFileStream& stream, const MChunkHeader& header, ObjectId& id)
{
    MChunkHeader first;
    if (!stream.Seek(header.GetBody()) || !first.Read(stream))
        return false;
    if (first.GetTag() == kIdTag)
        return first.GetVersion() == kIdVersion.version && ReadIdChunk(stream, first, id);

    // The id chunk may also stand somewhere among the bases.
    MChunkIndex tree;
    tree.ScanTree(stream, header.GetBody(), header.GetEnd());
    const MChunkHeader* idChunk = tree.Find({kIdTag, kIdVersion});
    return idChunk && ReadIdChunk(stream, *idChunk, id);
}

bool MUID::WriteReference(MFileStream& stream, const MDynHandle& handle)
{
    const auto* object = handle.As<MUID>();
    // GetId draws an id if there is none yet, so an object can be referred to before it is written
    // itself.
    return object && stream.WriteValues(object->GetDynClass().GetTag()) && WriteId(stream, object->GetId());
}

bool MUID::ReadReference(MFileStream& stream, MDynHandle& handle)
{
    MChunkTag tag;
    ObjectId id = 0;
    if (!stream.ReadValues(tag) || !ReadId(stream, id))
        return false;
    // An unknown tag fails the read, whereas a known abstract class succeeds with an empty handle.
    const MDynClassDesc* record = MDynClassDesc::LookupTag(tag);
    if (!record)
        return false;
    handle = FindOrCreate(id, *record);
    return true;
}

MIdScope::MIdScope()
{
    Scopes().emplace_back();
}

MIdScope::~MIdScope()
{
    // The map is taken off the stack first, so that back() is then the enclosing scope. The merge
    // leaves behind only entries whose key is taken there. Their objects are then in no map, so
    // clearing the id is enough.
    LiveObjects inner = std::move(Scopes().back());
    Scopes().pop_back();
    Scopes().back().merge(inner);
    for (const auto& [key, clashing] : inner)
        clashing->m_id = 0;
}

MDynHandleArray MIdScope::GetObjects() const
{
    MDynHandleArray objects;
    for (const auto& [key, object] : Scopes().back())
        objects.Add(object->MakeHandle());
    return objects;
}
