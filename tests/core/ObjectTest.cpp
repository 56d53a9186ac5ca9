/*
 * Checks reference counting, creation by class name, and the chunk format in which persistent
 * objects are stored. Three small classes stand for the usual cases: Node holds a link, Leaf
 * derives from it and has a field added in a later subversion, and Abstract cannot be created.
 * Written turns an object into bytes and ReadAll turns a row of chunks back into handles, while
 * ChunkBytes builds the expected or deliberately odd bytes by hand. Ids tie links to their
 * targets, so which objects are alive while bytes are read matters to the results.
 */
#include "core/io/MMemoryStream.h"
#include "core/object/MUID.h"
#include "core/support/ChunkBytes.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

namespace {

class Node : public MUID {
    M_DECLARE_PERSISTENT(Node)

    MDynHandle next;
};

class Leaf : public Node {
    M_DECLARE_PERSISTENT(Leaf)

    void CopyFrom(const MDynBase& source) override { *this = *source.DynCast<Leaf>(); }

    int32_t size = 0;
    /// Stored since subversion 1.
    int16_t weight = -1;
};

/// Stored only as the base of others.
class Abstract : public MUID {
    M_DECLARE_PERSISTENT(Abstract)

    virtual void Act() = 0;
};

// The derived class comes first on purpose.
M_REGISTER_PERSISTENT(Leaf, "LEAF", 1, 1, Node);
// The two numbers are the version and subversion of the class's own DATA chunk. The chunk around
// it carries 2, 1 for each class, as the expected bytes below show.
M_REGISTER_PERSISTENT(Node, "NODE", 2, 0, MUID);
M_REGISTER_PERSISTENT(Abstract, "ABSTR", 2, 0, MUID);

// There are no fields of its own, but the result must be true, since false would count as a failed
// write.
bool Abstract::WriteData(MFileStream&) const
{
    return true;
}

bool Abstract::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

bool Node::WriteData(MFileStream& stream) const
{
    // One byte says whether a reference follows, so an unlinked Node stores just a zero.
    return stream.WriteValues(static_cast<uint8_t>(next ? 1 : 0)) && (!next || WriteReference(stream, next));
}

bool Node::ReadData(MFileStream& stream, MChunkVersion)
{
    uint8_t linked = 0;
    return stream.ReadValues(linked) && (!linked || ReadReference(stream, next));
}

bool Leaf::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(size, weight);
}

bool Leaf::ReadData(MFileStream& stream, MChunkVersion stored)
{
    // Data of subversion 0 ends after size, so reading on would fail; weight then keeps its -1.
    return stream.ReadValues(size) && (stored.subversion < 1 || stream.ReadValues(weight));
}

std::string IdChunk(uint64_t id)
{
    // The id stands directly in the chunk, without a DATA chunk around it. Reading also accepts
    // the wrapped form, which a later test covers.
    return ChunkBytes("MUID", 2, 0, LittleEndian(id));
}

std::string Written(const MDynBase& object)
{
    MMemoryStream stream;
    EXPECT_TRUE(object.Write(stream));
    return {stream.GetBuffer().begin(), stream.GetBuffer().end()};
}

std::vector<MDynHandle> ReadAll(const std::string& bytes)
{
    MMemoryStream stream;
    stream.OpenReadBuffer(Bytes(bytes.begin(), bytes.end()));
    std::vector<MDynHandle> objects;
    while (stream.GetRemaining() > 0) {
        // A chunk that cannot be read still leaves an empty handle in the list, so the index of an
        // object equals the place of its chunk in the bytes.
        const bool read = objects.emplace_back().ReadObject(stream);
        EXPECT_EQ(read, static_cast<bool>(objects.back()));
    }
    return objects;
}

TEST(Handles, CountReferencesAndSpareStaticObjects)
{
    MRefHandle<Leaf> first = MakeRef<Leaf>();
    MDynHandle second = first;
    // The handle already points to this object, so taking the new reference and dropping the old
    // one must leave the count at 2.
    second = first->MakeHandle();
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_TRUE(second == first);
    second.Release();
    EXPECT_EQ(first->GetRefCount(), 1);

    Leaf member;
    // The object lives on the stack, so releasing the adopted handle must not delete it. The fixed
    // count keeps that from happening.
    member.MakeStatic();
    MDynHandle::Adopt(&member).Release();
    EXPECT_EQ(member.GetRefCount(), MRefObject::kStaticCount);

    MValueRef<int> value;
    value.New() = 7;
    const MValueRef<int> shared = value;
    // New gives this handle a fresh value of 0 instead of overwriting the 7 that the other handle
    // still shares.
    value.New();
    EXPECT_EQ(*shared, 7);
    EXPECT_EQ(*value, 0);
}

TEST(ClassRegistry, CreatesAndClonesByRecord)
{
    MDynHandle handle;
    EXPECT_FALSE(handle.CreateByName("MUpdateBase"));
    EXPECT_FALSE(handle.CreateByName("leaf"));
    ASSERT_TRUE(handle.CreateByName("Leaf"));
    EXPECT_TRUE(handle->IsKindOf(MUID::Class()) && handle->IsKindOfName("MDynBase"));
    EXPECT_FALSE(handle->IsKindOfName("MUpdateBase"));
    // Nothing in this program names that class: only its registration keeps it linked.
    EXPECT_TRUE(MDynClassDesc::LookupTag("MUINFO"));

    handle.As<Leaf>()->size = 5;
    const ObjectId id = handle.As<Leaf>()->GetId();
    MDynHandle copy;
    copy.CloneFrom(handle);
    EXPECT_EQ(copy.As<Leaf>()->size, 5);
    EXPECT_FALSE(copy.As<Leaf>()->HasId());
    // The original is alive and holds this id, so a second Leaf is refused and gets another one. A
    // Node may take the same number, because ids need to differ only within a class.
    EXPECT_FALSE(copy.As<Leaf>()->RegisterWithId(id));
    EXPECT_NE(copy.As<Leaf>()->GetId(), id);
    EXPECT_TRUE(Node().RegisterWithId(id));
}

TEST(PersistentObject, IsIdThenBasesThenData)
{
    Leaf leaf;
    leaf.RegisterWithId(0x1122334455667788);
    // 258 is 0x0102, so its two low bytes differ and a wrong byte order would show.
    leaf.size = 258;
    leaf.weight = 3;
    const std::string base = ChunkBytes("NODE", 2, 1, ChunkBytes("DATA", 2, 0, std::string(1, '\0')));
    const std::string data = ChunkBytes("DATA", 1, 1, LittleEndian(258) + LittleEndian(int16_t{3}));
    EXPECT_EQ(Written(leaf), ChunkBytes("LEAF", 2, 1, IdChunk(0x1122334455667788) + base + data));
}

TEST(PersistentObject, ReadsOlderNewerAndUnknownChunksInARow)
{
    const auto leaf = [](uint64_t id, const std::string& data) {
        return ChunkBytes("LEAF", 2, 1, IdChunk(id) + data);
    };
    const auto wrappedId = [](uint64_t id) {
        return ChunkBytes("MUID", 2, 0, ChunkBytes("DATA", 2, 0, LittleEndian(id)));
    };
    // In order: a chunk without weight, one from a newer subversion with extra bytes, an unknown
    // class, an unknown data version, data cut short, two wrapped ids, an abstract class, and a
    // Leaf without data. The last must still be found, so each chunk before it has to be skipped
    // by its length, read or not.
    const auto objects = ReadAll(
        leaf(1, ChunkBytes("DATA", 1, 0, LittleEndian(10)))
        + leaf(2, ChunkBytes("DATA", 1, 9, LittleEndian(20) + LittleEndian(int16_t{2}) + "later fields"))
        + ChunkBytes("ALIEN", 2, 1, "whatever") + leaf(3, ChunkBytes("DATA", 4, 0, "another layout"))
        + leaf(4, ChunkBytes("DATA", 1, 1, "cut"))
        + ChunkBytes("LEAF", 2, 1, ChunkBytes("NODE", 2, 1, wrappedId(9)))
        + ChunkBytes("LEAF", 2, 1, wrappedId(11))
        + ChunkBytes("ABSTR", 2, 1, IdChunk(12) + ChunkBytes("DATA", 2, 0, "")) + leaf(13, ""));

    ASSERT_EQ(objects.size(), 9U);
    const auto fields = [&](int index) {
        return std::pair<int, int>(objects[index].As<Leaf>()->size, objects[index].As<Leaf>()->weight);
    };
    EXPECT_EQ(fields(0), std::pair(10, -1));
    EXPECT_EQ(fields(1), std::pair(20, 2));
    EXPECT_FALSE(objects[2]);
    // A data version other than 1 is passed over: the object exists, with its default fields. Data
    // of the right version that ends early loses the object instead.
    EXPECT_EQ(fields(3), std::pair(0, -1));
    EXPECT_FALSE(objects[4]);
    EXPECT_EQ(objects[5].As<Leaf>()->GetId(), 9U);
    EXPECT_EQ(objects[6].As<Leaf>()->GetId(), 11U);
    EXPECT_FALSE(objects[7]);
    EXPECT_EQ(objects[8].As<Leaf>()->GetId(), 13U);
}

TEST(ObjectIds, ResolveForwardReferencesAndKeepScopesApart)
{
    std::string bytes;
    {
        Leaf target;
        target.size = 42;
        Node source;
        source.next = &target;
        // The source comes first, so its link is read before the target exists and must be filled
        // in later. The block ends before reading, which frees both ids for the loaded objects.
        bytes = Written(source) + Written(target);
    }
    const auto objects = ReadAll(bytes);
    EXPECT_TRUE(objects[0].As<Node>()->next == objects[1]);
    // The value is changed to 1 to mark this object; the second load must not bring back the 42.
    EXPECT_EQ(std::exchange(objects[1].As<Leaf>()->size, 1), 42);

    std::vector<MDynHandle> again;
    {
        // The first objects are still alive with the same ids. Within the scope the new pair must
        // link to each other, not to them.
        const MIdScope scope;
        again = ReadAll(bytes);
    }
    EXPECT_TRUE(again[0].As<Node>()->next == again[1]);
    EXPECT_EQ(objects[1].As<Leaf>()->size, 1);
    EXPECT_NE(again[1].As<Leaf>()->GetId(), objects[1].As<Leaf>()->GetId());

    // A reference to a class that this program does not know changes nothing.
    const std::string alien = std::string("ALIEN\0", 6) + LittleEndian(uint64_t{5});
    // A stored reference is the class tag with its closing zero byte, followed by the eight bytes
    // of the id.
    MMemoryStream stream(ByteSpan(reinterpret_cast<const uint8_t*>(alien.data()), alien.size()));
    MDynHandle kept = objects[1];
    EXPECT_FALSE(MUID::ReadReference(stream, kept));
    EXPECT_TRUE(kept == objects[1]);
}

TEST(PersistentObject, FailedSaveKeepsTheOldFile)
{
    const MPathName path = TempPath("leaf.miv");
    {
        Leaf leaf;
        leaf.size = 1;
        ASSERT_TRUE(SavePersistentObject(leaf, path));
        leaf.size = 2;
        // The tags, id and fields alone need more than 20 bytes, so the second save breaks off
        // midway. The limit ends with the block, before the file is loaded again.
        const FileSizeLimit fullDisk(20);
        EXPECT_FALSE(SavePersistentObject(leaf, path));
    }
    MDynHandle loaded;
    ASSERT_TRUE(LoadPersistentObject(loaded, path));
    EXPECT_EQ(loaded.As<Leaf>()->size, 1);
}

} // namespace
