// An entity of test form sets and an entity-level note class, for the store and load tests.
#pragma once


#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"

namespace storetest {

// Data of some other subsystem that is one stored word (a tag), at any level.
class WordObject : public zccPersistentBase {
public:
    using zccPersistentBase::zccPersistentBase;
    zpError Store(zosStream& out) override
    {
        out << tag;
        return out.GetStatus();
    }
    zpError Load(zosStream& in, uint16_t& keep) override
    {
        in >> tag;
        // Asks for the object to be kept whatever the stream reports; a Load that sets 0 asks to
        // be dropped.
        keep = 1;
        return in.GetStatus();
    }
    uint16_t tag = 0;
};

// Entity-level data of some other subsystem: version word, one-byte length, text.
// The text "fail" makes Store fail after its first bytes; "refuse" makes Load ask to be dropped.
class Note : public zccPersistentBase {
public:
    // NotesOf matches on this number before it casts, and gNoteRecord registers the class under
    // it, so it must be unique among the registered classes.
    static constexpr uint16_t kClassID = 4100;
    Note() = default;
    Note(zpError& rError, zccEntity* entity, const std::string& text = std::string())
        : zccPersistentBase(rError, entity), text(text)
    {
    }
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    zpError Store(zosStream& out) override
    {
        // The length is a single byte, so a text must have at most 255 characters for the count to
        // match the bytes that follow.
        out << static_cast<uint16_t>(1) << static_cast<uint8_t>(text.size());
        // By now three bytes are out, the version word and the length, so the store under test
        // fails with a part-written object in the stream.
        if (text == "fail")
            return zpError(9);
        // The block only points at the characters of text; text must not change until the block is
        // written.
        zosRawBlock block;
        block.length = static_cast<uint32_t>(text.size());
        block.data = text.data();
        if (block.length != 0)
            out << block;
        return out.GetStatus();
    }
    zpError Load(zosStream& in, uint16_t& keep) override
    {
        uint16_t version = 0;
        uint8_t length = 0;
        in >> version >> length;
        // The string gets its full size first, because the block below reads straight into its
        // buffer.
        text.assign(length, ' ');
        zosRawBlock block;
        block.length = length;
        block.data = text.data();
        if (length != 0)
            in >> block;
        zpError status = in.GetStatus();
        // A block that comes back with another length than was asked for counts as an error too,
        // even when the stream itself reports none.
        if (status.IsOK() && block.length != length)
            status = zpError(120);
        keep = text == "refuse" ? 0 : 1;
        return status;
    }
    std::string text;
};

// Allocation without exceptions: when memory runs out the caller gets null. NoteEmpty does the
// same, for an object with no entity yet.
inline zccPersistentBase* NoteAtEntity(zpError& rError, zccEntity* entity)
{
    return new (std::nothrow) Note(rError, entity);
}
inline zccPersistentBase* NoteEmpty()
{
    return new (std::nothrow) Note();
}
// Ties the class number and the entity level to the two makers above. It stands after them and
// before GetClassRecord, which returns its address; being inline, it is one object for all the
// sources that include it.
inline zccPersistentClassRecord gNoteRecord = {"TestEntityNote", Note::kClassID, zccPersistentClassRecord::kEntity,
                                               NoteEmpty, NoteAtEntity, nullptr, nullptr, nullptr, nullptr, nullptr};
inline const zccPersistentClassRecord* Note::GetClassRecord() const
{
    return &gNoteRecord;
}

inline zccFormSetBase* MakeTestFormSet(zpError& rError, zccEntity* entity)
{
    return new TestFormSet(rError, entity, "");
}

// The entity list, the test form-set class and the note class for a test's lifetime.
struct World {
    World()
    {
        // The members are already built here, so err and list exist before the classes are
        // registered. The factory is static, shared by all entities, which is why the earlier one
        // is saved for the destructor.
        zccRegisterPersistentClasses();
        zccPersistentBase::RegisterClassRecord(gNoteRecord);
        previous = zccEntity::SetFormSetFactory(&MakeTestFormSet);
    }
    ~World() { zccEntity::SetFormSetFactory(previous); }
    std::unique_ptr<zccEntity> NewEntity()
    {
        // A local error keeps an outcome already held in err from reaching the new entity. The
        // entity is given a pointer to list, so it should be gone before the World is.
        zpError e(0);
        std::unique_ptr<zccEntity> entity(new zccEntity(e, &list, nullptr));
        EXPECT_EQ(e.GetCode(), 0);
        return entity;
    }
    zpError err{0};
    // Must stay after err, which its initialiser uses; members are built in the order they are
    // declared.
    zccEntityList list{err, nullptr, nullptr};
    zccEntity::FormSetFactory previous = nullptr;
};

inline std::vector<std::string> NotesOf(const zccEntity& entity)
{
    std::vector<std::string> texts;
    // The list is reached through a non-const reference, but the loop only reads it.
    zccEntity& e = const_cast<zccEntity&>(entity);
    for (uint16_t i = 0; i < e.GetPersistentObjectList().GetCount(); ++i) {
        zpBase* object = e.GetPersistentObjectList().GetAt(i);
        // The class number is what makes the cast below valid; empty places and objects of other
        // classes are passed over.
        if (object != nullptr && object->GetClassID() == Note::kClassID)
            texts.push_back(static_cast<Note*>(object)->text);
    }
    return texts;
}

// "ID:form/number/copy ..." for every form set, in list order.
inline std::string Describe(const zccEntity& entity)
{
    // A form set AB holding form W2 with number 1 and copy 0 gives "AB:W2/1/0 ;", with a blank
    // after each form and a semicolon after each set.
    std::ostringstream text;
    for (uint16_t i = 0; i < entity.GetFormSetCount(); ++i) {
        const zccFormSetBase* formSet = entity.GetFormSetAt(i);
        text << formSet->GetFormSetID().GetText() << ":";
        for (uint16_t k = 0; k < formSet->GetFormCount(); ++k) {
            const zccFormBase* form = formSet->GetFormAt(k);
            // Eight characters are taken and trailing blanks cut. For an ID of blanks alone the
            // search finds nothing, the sum wraps to 0 and the whole text is erased.
            std::string id(form->GetFormID().GetChars(), 8);
            id.erase(id.find_last_not_of(' ') + 1);
            text << id << "/" << form->GetFormNumber() << "/" << form->GetCopyNumber() << " ";
        }
        text << ";";
    }
    return text.str();
}

// A new entity of the world reads every form set from bytes: its description; err holds the outcome.
inline std::string DescribeLoaded(World& w, const Bytes& bytes, zpError& err)
{
    auto entity = w.NewEntity();
    InStream in(bytes);
    entity->AttachStream(err, &in.stream);
    entity->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    // Described even after an error, so a test can also see which forms a failed load leaves
    // behind.
    return Describe(*entity);
}

inline Bytes StoreToBytes(zccEntity& entity, zccFormSetBase* only = nullptr, uint16_t commit = 1,
                          zccStoreContext* context = nullptr, Error_t_t expected = 0)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    entity.Store(err, out, only, commit, 0, nullptr, context, 0);
    // A test of a failing store passes the code it expects and still gets the bytes written up to
    // the failure.
    EXPECT_EQ(err.GetCode(), expected);
    return BytesOf(out);
}

// The bytes of the stored section of the named form set.
inline Bytes SectionOf(const Bytes& stream, const char* name)
{
    InStream in(stream);
    zpError err(0);
    zccProcessStream process(err, in.stream, 0);
    zccEntityHeader header;
    // The header and the map are read in stream order, since the map can be read only once the
    // header has been passed.
    header.Read(err, process);
    zccStreamMap table(199);
    table.Read(err, process);
    EXPECT_EQ(err.GetCode(), 0);
    // A section ends where the next one starts, so the last position in the table serves as an end
    // and is not searched itself.
    for (uint16_t i = 0; i + 1 < table.GetCount(); ++i) {
        const uint32_t start = table.GetSectionPosition(i);
        const uint32_t end = table.GetSectionPosition(static_cast<uint16_t>(i + 1));
        // Record: marker, u16 name length, name.
        const uint16_t length = static_cast<uint16_t>((stream[start + 1] << 8) | stream[start + 2]);
        if (std::string(stream.begin() + start + 3, stream.begin() + start + 3 + length) == name)
            return Bytes(stream.begin() + start, stream.begin() + end);
    }
    // No section has that name; the caller gets empty bytes and no test failure from here.
    return Bytes();
}

inline Bytes Compressed(const Bytes& plain)
{
    zpError err(0);
    InStream in(plain);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    err = zosCompressStreamToBuffer(in.stream, out);
    EXPECT_EQ(err.GetCode(), 0);
    return BytesOf(out);
}

struct Folder : fvtest::ScratchFolder {
    Folder() : ScratchFolder("ccEntStor") {}
    zosPath Path(const std::string& name) const
    {
        // The name is appended to dir with no separator put between them.
        zpError e(0);
        zosPath path(e, (dir + name).c_str());
        EXPECT_EQ(e.GetCode(), 0);
        return path;
    }
};

inline std::string ReadFileText(const std::string& file)
{
    // Binary mode keeps line ends as stored. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace storetest
