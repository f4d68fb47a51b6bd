// Entity store and load: round trips through memory and the compressed container, lazy
// loading and the carrying over of form sets never loaded, limited stores, the persistent
// objects of the entity, the error codes, and data files saved safely.
#include <algorithm>

#include <gtest/gtest.h>

#include "Platform/Win32/Win32Profile.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/Low/P/OSFS/zosEncryptedOFileBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Tests/Src/High/CC/CoreCopy/storeFixture.h"

using namespace storetest;

namespace {

// Keeps the types in order of arrival, so a comparison with a whole vector proves the order and
// that nothing else was heard. The entity is given the address of a local object, which is why the
// tests remove the receiver again before it goes out of scope.
class Heard : public zccEventTargetBase {
public:
    zpError HandleEvent(zccEvent& event) override
    {
        types.push_back(event.GetType());
        return 0;
    }
    std::vector<uint16_t> types;
};

// Three form sets with forms, two notes; the entity saved once.
struct Filled {
    // The raw pointers only give the tests access to form sets that live at the entity; nothing
    // here deletes them. Form numbers run on across form names within one form set, so AAA holds
    // W2 number 1, W2 number 2 and W3 number 3, and Describe prints that as "AAA:W2/1/1 W2/2/2
    // W3/3/0 ;". The last figure of each form is the second argument of Add.
    explicit Filled(World& w) : entity(w.NewEntity())
    {
        zpError err(0);
        a = new TestFormSet(err, entity.get(), "AAA");
        a->Add("W2", 1);
        a->Add("W2", 2);
        a->Add("W3", 0);
        b = new TestFormSet(err, entity.get(), "BBB");
        b->Add("1099", 1);
        c = new TestFormSet(err, entity.get(), "CCC");
        c->Add("940", 0);
        c->Add("941", 0);
        new Note(err, entity.get(), "first note");
        // The empty text is a case of its own: it must come back as a note with no text, not be
        // dropped.
        new Note(err, entity.get(), "");
        EXPECT_EQ(err.GetCode(), 0);
    }
    std::unique_ptr<zccEntity> entity;
    TestFormSet* a = nullptr;
    TestFormSet* b = nullptr;
    TestFormSet* c = nullptr;
};

// The filled entity stored once, and a new entity with those bytes as its stream.
struct Reopened {
    // The attach runs in the body, when all members exist, and its result stays in err for the
    // test to check.
    Reopened() { e->AttachStream(err, &in.stream); }
    // The order of these members matters twice. Each initialiser uses earlier members: first
    // stores f, and in wraps first. The tests also unpack the struct by position with structured
    // bindings, so a member added or moved here has to be changed in each of those lists as well.
    World w;
    Filled f{w};
    const Bytes first = StoreToBytes(*f.entity);
    std::unique_ptr<zccEntity> e = w.NewEntity();
    InStream in{first};
    zpError err{0};
};

// The result goes straight into LoadFormSets, where a null record stands for all form sets. Tests
// that mean to load one set should therefore check the count or the content afterwards.
zccFormSetInfo* Record(zccFormSetInfoList& list, const char* name)
{
    zpString text;
    text.Assign(name);
    return list.FindByName(text);
}

std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, " | ");
    return out.str();
}

zpString Text(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// Names are matched exactly, and an empty list lets no form set through. The class filter works
// the other way round: with classId 0 each persistent class is accepted, otherwise only that one.
class OnlyContext : public zccStoreContext {
public:
    explicit OnlyContext(std::vector<std::string> ids, uint16_t classId = 0) : ids(std::move(ids)), classId(classId) {}
    bool IncludeFormSet(const zpString& id) const override
    {
        return std::find(ids.begin(), ids.end(), id.GetText()) != ids.end();
    }
    bool IncludePersistentClass(uint16_t id) const override { return classId == 0 || id == classId; }
    bool RewriteCopiedFormSets() const override { return rewrite; }
    std::vector<std::string> ids;
    uint16_t classId;
    // Off unless a test sets it, so that form sets copied from the old stream keep their stored
    // bytes.
    bool rewrite = false;
};

// An entity stream with no form sets and a hand-made object table.
Bytes ObjectStream(const std::vector<Bytes>& blocks, uint16_t offsets)
{
    // Builds the stream by hand so that a test can put damaged blocks or a wrong number of offsets
    // into the object table, which a normal store would not produce. The form-set part is valid
    // and empty, so an error comes from the objects.
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    zccEntityHeader header(0, 0);
    header.Write(err, out);
    zccStreamMap formSets(err, 199, 1);
    formSets.Write(err, out);
    formSets.AddSection(err, out);
    formSets.Rewrite(err, out);
    // The table is written before the blocks with room for its entries, and Rewrite fills in the
    // positions once they are known. The room is at least one entry, even if offsets is 0.
    zccStreamMap objects(err, 205, static_cast<uint16_t>(std::max<size_t>(offsets, 1)));
    objects.Write(err, out);
    // Each block takes two table entries, its start and its end, and offsets says how many are
    // really added. One block with offsets 2 is complete; with offsets 1 only the start is
    // entered, since 2 * 0 + 1 is not below 1. Five blocks need 10.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (2 * i < offsets)
            objects.AddOffset(err, out.GetPosition());
        zosRawBlock block;
        block.length = static_cast<uint32_t>(blocks[i].size());
        // The block only points at the caller's bytes, and the cast is there because its field is
        // not const.
        block.data = const_cast<uint8_t*>(blocks[i].data());
        out << block;
        if (2 * i + 1 < offsets)
            objects.AddOffset(err, out.GetPosition());
    }
    objects.Rewrite(err, out);
    out << zccEntityHeader::kClosingByte << zccEntityHeader::kClosingByte;
    EXPECT_EQ(err.GetCode(), 0);
    return BytesOf(out);
}

// The result is marker, length of the name, name, data: "TestEntityNote" starts with 204, 14.
// There is no length for the data, so its end has to come from the offset table. The length of the
// name is one byte, so names over 255 characters would wrap.
Bytes Block(const std::string& name, const Bytes& data, uint8_t marker = 204)
{
    Bytes b{marker, static_cast<uint8_t>(name.size())};
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The third byte is the length of the text: "x" gives 0, 1, 1, 'x'. A test that wants a note
// running past its own block puts a larger length there by hand.
Bytes NoteData(const std::string& text)
{
    Bytes b{0, 1, static_cast<uint8_t>(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

} // namespace

TEST(EntityStoreTest, RoundTripThroughMemoryAndTheCompressedContainer)
{
    World w;
    Filled f(w);
    // Set first, so that the cleared flag after the store is the work of the store and not the
    // state the entity was in anyway.
    f.entity->SetModified();
    Heard heard;
    zpError err(0);
    f.entity->AddEventReceiver(err, 28, &heard);
    f.entity->AddEventReceiver(err, 29, &heard);
    const Bytes plain = StoreToBytes(*f.entity);
    EXPECT_EQ(heard.types, (std::vector<uint16_t>{28, 29}));
    EXPECT_FALSE(f.entity->IsModified());
    ASSERT_GE(plain.size(), 2u);
    EXPECT_EQ(plain[plain.size() - 1], 193);
    EXPECT_EQ(plain[plain.size() - 2], 193);
    f.entity->RemoveEventReceiver(err, 28, &heard);
    f.entity->RemoveEventReceiver(err, 29, &heard);

    // Both passes compare with the same plain bytes, so the container may change how the stream is
    // read but not what is loaded or written again.
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        InStream in(compressed ? Compressed(plain) : plain);
        auto loaded = w.NewEntity();
        Heard loads;
        loaded->AddEventReceiver(err, 26, &loads);
        loaded->AddEventReceiver(err, 27, &loads);
        // A new entity has a UUID of its own. Without this check the equality after the load could
        // hold without anything having been read.
        EXPECT_NE(loaded->GetUUIDText(), f.entity->GetUUIDText());
        loaded->AttachStream(err, &in.stream);
        ASSERT_EQ(err.GetCode(), 0);
        // A compressed stream is read from the entity's own expanded copy.
        EXPECT_EQ(loaded->GetStream() != &in.stream, compressed);
        // A null record loads all form sets, and the return value is the first one loaded.
        // Persistent objects are not part of this call; they need LoadPersistentObjects.
        zccFormSetBase* first = loaded->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
        ASSERT_EQ(err.GetCode(), 0);
        EXPECT_EQ(first, loaded->GetFormSetAt(0));
        EXPECT_EQ(loads.types, (std::vector<uint16_t>{26, 27}));
        loaded->LoadPersistentObjects(err, nullptr);
        ASSERT_EQ(err.GetCode(), 0);
        EXPECT_EQ(Describe(*loaded), Describe(*f.entity));
        EXPECT_EQ(NotesOf(*loaded), (std::vector<std::string>{"first note", ""}));
        // The stored UUID wins, and the entity keeps one carrier of it.
        EXPECT_EQ(loaded->GetUUIDText(), f.entity->GetUUIDText());
        // The new entity already has an object that carries its UUID, and the stream brings
        // another. The load must end with one of them, or the next store would write two.
        int carriers = 0;
        for (uint16_t i = 0; i < loaded->GetPersistentObjectList().GetCount(); ++i)
            carriers += loaded->GetPersistentObjectList().GetAt(i)->GetClassID() == zccPersisUUID::kClassID;
        EXPECT_EQ(carriers, 1);
        // Written again, the loaded entity gives the same bytes.
        EXPECT_EQ(StoreToBytes(*loaded), plain);
        // The receiver is declared after the entity and so is destroyed before it; without the
        // removal the entity would be left with the address of a dead object.
        loaded->RemoveEventReceiver(err, 26, &loads);
        loaded->RemoveEventReceiver(err, 27, &loads);
        // Detaching hands back only a stream the caller supplied. For compressed input the entity
        // was reading its own expanded copy, so there is nothing to return and the result is null.
        EXPECT_EQ(loaded->DetachStream(err), compressed ? nullptr : &in.stream);
    }
}

TEST(EntityStoreTest, AFormSetNeverLoadedSurvivesTwoSavesByteExact)
{
    Reopened reopened;
    auto& [w, f, first, e, in, err] = reopened;
    zccFormSetInfoList directory;
    e->ReadFormSetInfoList(err, directory);
    ASSERT_EQ(err.GetCode(), 0);
    ASSERT_EQ(directory.GetCount(), 3);
    EXPECT_EQ(e->GetFormSetCount(), 0);
    // Only BBB is loaded, then changed.
    zccFormSetBase* b = e->LoadFormSets(err, Record(directory, "BBB"), nullptr, 0, 0, 0);
    ASSERT_NE(b, nullptr);
    // Asking for one record must not pull in the others. AAA and CCC have to stay unloaded, or the
    // comparison of their sections below would test a normal store instead of the copying.
    EXPECT_EQ(e->GetFormSetCount(), 1);
    // Lifts the counter so that the next form gets number 11, which shows up as "1099/11/2" in the
    // text expected at the end.
    b->RaiseLastFormNumber(10);
    static_cast<TestFormSet*>(b)->Add("1099", 2);
    b->SetModified();
    const Bytes second = StoreToBytes(*e);
    // Nothing is attached again between the two saves, so the second one has to find the unloaded
    // sections a second time. It would fail if the first save had used them up or moved the stream
    // for good.
    const Bytes third = StoreToBytes(*e);
    for (const char* name : {"AAA", "CCC"}) {
        // Guards the two comparisons that follow: if the section could not be found in any of the
        // streams, empty would equal empty and prove nothing.
        EXPECT_FALSE(SectionOf(first, name).empty());
        EXPECT_EQ(SectionOf(second, name), SectionOf(first, name)) << name;
        EXPECT_EQ(SectionOf(third, name), SectionOf(first, name)) << name;
    }
    EXPECT_NE(SectionOf(second, "BBB"), SectionOf(first, "BBB"));
    // Everything loads back from the third stream.
    const std::string all = DescribeLoaded(w, third, err);
    ASSERT_EQ(err.GetCode(), 0);
    // BBB comes first because it was the form set in memory; the copied ones follow in their
    // stored order.
    EXPECT_EQ(all, "BBB:1099/1/1 1099/11/2 ;AAA:W2/1/1 W2/2/2 W3/3/0 ;CCC:940/1/0 941/2/0 ;");
}

TEST(EntityStoreTest, RewritingCopiedSectionsGoesThroughTheContext)
{
    Reopened reopened;
    auto& [w, f, first, e, in, err] = reopened;
    // The context lets all three names through, so the result differs from a normal store only in
    // that copied sections are rewritten. Nothing is loaded here, so all three are copied ones.
    // The check compares content, not bytes.
    OnlyContext keepAll({"AAA", "BBB", "CCC"});
    keepAll.rewrite = true;
    const Bytes rewritten = StoreToBytes(*e, nullptr, 0, &keepAll);
    const std::string all = DescribeLoaded(w, rewritten, err);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(all, Describe(*f.entity));
}

TEST(EntityStoreTest, AStoreLimitedToOneFormSet)
{
    Reopened reopened;
    auto& [w, f, first, e, in, err] = reopened;
    e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(e->GetFormSetCount(), 3);
    auto* a = static_cast<TestFormSet*>(e->GetFormSetAt(0));
    auto* b = static_cast<TestFormSet*>(e->GetFormSetAt(1));
    // With the counters at 10 the added forms get number 11 and can be told from the stored ones
    // in the texts below.
    a->RaiseLastFormNumber(10);
    b->RaiseLastFormNumber(10);
    a->Add("W2", 3);
    a->SetModified();
    b->Add("1099", 2);
    b->SetModified();
    TestFormSet* fresh = new TestFormSet(err, e.get(), "NEW");
    fresh->Add("X", 0);

    // The second argument limits the store to one form set. The others are taken from the attached
    // stream, so the form just added to BBB must not appear, and NEW has no stored section to
    // take.
    const Bytes limited = StoreToBytes(*e, a);
    // AAA from memory, the others as they were stored; the new one is not written.
    EXPECT_NE(SectionOf(limited, "AAA"), SectionOf(first, "AAA"));
    EXPECT_EQ(SectionOf(limited, "BBB"), SectionOf(first, "BBB"));
    EXPECT_EQ(SectionOf(limited, "CCC"), SectionOf(first, "CCC"));
    EXPECT_TRUE(SectionOf(limited, "NEW").empty());
    // BBB and NEW still hold unsaved changes.
    EXPECT_TRUE(e->IsModified());
    // The changed flag is kept for each form set. Only the one really written from memory may lose
    // it; clearing the flag of b would let its new form be lost without a warning.
    EXPECT_FALSE(a->GetDataChangedFlag());
    EXPECT_TRUE(b->GetDataChangedFlag());

    // A context that accepts two form sets, limited to one: the table is sized
    // to what was written, so the directory of the result reads.
    OnlyContext two({"AAA", "BBB"});
    const Bytes exported = StoreToBytes(*e, a, 0, &two);
    auto reader = w.NewEntity();
    InStream ex(exported);
    reader->AttachStream(err, &ex.stream);
    zccFormSetInfoList directory;
    reader->ReadFormSetInfoList(err, directory);
    ASSERT_EQ(err.GetCode(), 0);
    // CCC is refused by the context, which leaves AAA from memory and BBB from the old stream. A
    // table still sized for three would leave an entry without a section.
    EXPECT_EQ(directory.GetCount(), 2);
    reader->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    // AAA shows the new form W2/11/3, BBB only its stored form, without 1099/11/2. Forms are
    // listed by name first and then by number, so W2 number 11 stands before W3 number 3.
    EXPECT_EQ(Describe(*reader), "AAA:W2/1/1 W2/2/2 W2/11/3 W3/3/0 ;BBB:1099/1/1 ;");
}

TEST(EntityStoreTest, AContextChoosesPersistentClasses)
{
    World w;
    Filled f(w);
    // One context filters both kinds of content: form sets by name, here AAA, and persistent
    // objects by class, here notes. The object carrying the UUID falls to the class filter.
    OnlyContext notesOnly({"AAA"}, Note::kClassID);
    const Bytes exported = StoreToBytes(*f.entity, nullptr, 0, &notesOnly);
    auto e = w.NewEntity();
    // Taken before the load, because afterwards it could no longer be told whether the UUID had
    // been replaced.
    const std::string own = e->GetUUIDText();
    InStream in(exported);
    zpError err(0);
    e->AttachStream(err, &in.stream);
    e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    e->LoadPersistentObjects(err, nullptr);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(Describe(*e), "AAA:W2/1/1 W2/2/2 W3/3/0 ;");
    EXPECT_EQ(NotesOf(*e).size(), 2u);
    // No UUID was written: the entity keeps its own.
    EXPECT_EQ(e->GetUUIDText(), own);
}

TEST(EntityStoreTest, DeletedFormSetsAreNotCarriedOver)
{
    Reopened reopened;
    auto& [w, f, first, e, in, err] = reopened;
    // The record is made by hand and not read from the directory; the name is enough to mark the
    // form set as deleted. BBB was never loaded, so without the mark it would be copied over like
    // the others.
    zccFormSetInfo gone(0, Text("BBB"));
    e->AddDeletedFormSet(err, gone);
    const Bytes second = StoreToBytes(*e);
    EXPECT_TRUE(SectionOf(second, "BBB").empty());
    // The old stream is still attached: the next save must not bring it back.
    const Bytes third = StoreToBytes(*e);
    EXPECT_TRUE(SectionOf(third, "BBB").empty());
    EXPECT_EQ(SectionOf(third, "AAA"), SectionOf(first, "AAA"));
    // Detaching ends the list.
    e->DetachStream(err);
    // The list only has a meaning for the stream it was made against. Kept past the detach, it
    // could hold back a form set of the same name from the next stream.
    EXPECT_EQ(e->GetDeletedFormSets().GetCount(), 0);
}

TEST(EntityStoreTest, ANewEntityCarriesNothingOver)
{
    World w;
    auto e = w.NewEntity();
    zpError err(0);
    new TestFormSet(err, e.get(), "ONE");
    const Bytes bytes = StoreToBytes(*e);
    const std::string reader = DescribeLoaded(w, bytes, err);
    EXPECT_EQ(err.GetCode(), 0);
    // A form set without forms is still written, and is printed as its name with nothing between
    // the colon and the semicolon.
    EXPECT_EQ(reader, "ONE:;");
}

TEST(EntityStoreTest, ErrorsOfTheOpenStream)
{
    World w;
    auto e = w.NewEntity();
    struct Case {
        const char* what;
        std::function<void(zpError&)> call;
    } cases[] = {
        {"LoadFormSets", [&](zpError& err) { e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0); }},
        {"LoadPersistentObjects", [&](zpError& err) { e->LoadPersistentObjects(err, nullptr); }},
        {"ReadFormSetInfoList",
         [&](zpError& err) {
             zccFormSetInfoList list;
             e->ReadFormSetInfoList(err, list);
         }},
        {"DetachStream", [&](zpError& err) { e->DetachStream(err); }},
        {"RewindStream", [&](zpError& err) { e->RewindStream(err, nullptr); }},
    };
    // Must run before the stream is attached below, since each of these calls is to fail with 543
    // for want of one. Each case gets a new error object, so a code left by one cannot pass for
    // the result of the next.
    for (const Case& c : cases) {
        zpError err(0);
        c.call(err);
        EXPECT_EQ(err.GetCode(), 543) << c.what;
    }
    Filled f(w);
    InStream in(StoreToBytes(*f.entity));
    InStream other(StoreToBytes(*f.entity));
    zpError err(0);
    e->AttachStream(err, &in.stream);
    ASSERT_EQ(err.GetCode(), 0);
    // A second attach is refused with 544, and the first stream stays in place. Changing streams
    // therefore takes a DetachStream first.
    e->AttachStream(err, &other.stream);
    EXPECT_EQ(err.GetCode(), 544);
    EXPECT_EQ(e->GetStream(), &in.stream);
}

TEST(EntityStoreTest, DamagedCompressedStreamsAttachNothing)
{
    World w;
    Filled f(w);
    Bytes packed = Compressed(StoreToBytes(*f.entity));
    // Cut inside the first compressed block.
    packed.resize(packed.size() / 2);
    InStream in(packed);
    auto e = w.NewEntity();
    zpError err(0);
    e->AttachStream(err, &in.stream);
    // Only the failure is fixed, not its code. What counts is that the entity is left with no
    // half-expanded stream, so a later store cannot copy from it.
    EXPECT_NE(err.GetCode(), 0);
    EXPECT_EQ(e->GetStream(), nullptr);
    // One byte is no entity stream either.
    InStream tiny(Bytes{0});
    // A separate error object is needed, because err already holds the failure of the cut stream
    // and would satisfy the check by itself.
    zpError small(0);
    e->AttachStream(small, &tiny.stream);
    EXPECT_NE(small.GetCode(), 0);
    EXPECT_EQ(e->GetStream(), nullptr);
}

TEST(EntityStoreTest, ObjectTableErrors)
{
    World w;
    struct Case {
        const char* damage;
        Bytes stream;
        Error_t_t code;
    };
    // Each case changes one thing in a stream that would otherwise load. In the first, offsets is
    // 1, so the block has a start but no end; the others have both entries and go wrong in the
    // marker, the name or the class.
    const Case cases[] = {
        {"an odd number of entries", ObjectStream({Block("TestEntityNote", NoteData("x"))}, 1), 507},
        {"a block without its 204", ObjectStream({Block("TestEntityNote", NoteData("x"), 203)}, 2), 510},
        {"a name of 100 characters", ObjectStream({Block(std::string(100, 'N'), {})}, 2), 510},
        {"a class that cannot live at the entity", ObjectStream({Block("zccPersistentFormUUID", {0})}, 2), 545},
    };
    for (const Case& c : cases) {
        auto e = w.NewEntity();
        InStream in(c.stream);
        zpError err(0);
        e->AttachStream(err, &in.stream);
        // The objects are loaded without loading form sets first; the two parts of the stream do
        // not depend on that order.
        e->LoadPersistentObjects(err, nullptr);
        EXPECT_EQ(err.GetCode(), c.code) << c.damage;
    }
}

TEST(EntityStoreTest, UnknownOrFailingObjectsAreSkipped)
{
    World w;
    const Bytes stream = ObjectStream({Block("TestEntityNote", NoteData("one")), Block("NoSuchClass", {1, 2, 3}),
                                       // Cut short: its data runs into the next block.
                                       Block("TestEntityNote", Bytes{0, 1, 200, 'a'}),
                                       Block("TestEntityNote", NoteData("refuse")),
                                       Block("TestEntityNote", NoteData("two"))},
                                      10);
    auto e = w.NewEntity();
    InStream in(stream);
    zpError err(0);
    e->AttachStream(err, &in.stream);
    zpArrayList errors(true, 0, 1);
    // Three bad blocks stand between "one" and "two". The last note can only be reached if each
    // block is found through its own table entries and not from where the one before stopped
    // reading: the cut-short note claims 200 characters and has one.
    e->LoadPersistentObjects(err, &errors);
    EXPECT_EQ(err.GetCode(), 0);
    // "one", the cut-short note read to the closing bytes and "two".
    const std::vector<std::string> notes = NotesOf(*e);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "one");
    EXPECT_EQ(notes[1], "two");
    // Notes are swallowed, never recorded.
    EXPECT_EQ(errors.GetCount(), 0);
    // Needed even though the list should be empty: a failed EXPECT does not end the test, and the
    // list may then hold entries to be freed.
    errors.DeleteAll();
}

TEST(EntityStoreTest, ADamagedStoredUUIDLeavesTheEntityItsOwn)
{
    World w;
    const std::string text = "not a uuid";
    // The data of this class is a length byte and the text, without the two leading bytes a note
    // has; here it starts with 10.
    Bytes data{static_cast<uint8_t>(text.size())};
    data.insert(data.end(), text.begin(), text.end());
    auto e = w.NewEntity();
    const std::string own = e->GetUUIDText();
    InStream in(ObjectStream({Block("zccPersisUUID", data)}, 2));
    zpError err(0);
    e->AttachStream(err, &in.stream);
    e->LoadPersistentObjects(err, nullptr);
    // A bad text is not an error of the load. The entity keeps a valid UUID and still has an
    // object to store it with.
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(e->GetUUIDText(), own);
    EXPECT_NE(e->FindPersistentObject(zccPersisUUID::kClassID), nullptr);
    // And a good one replaces it.
    const std::string stored = "0f8fad5b-d9cb-469f-a165-70867728950e";
    Bytes good{static_cast<uint8_t>(stored.size())};
    good.insert(good.end(), stored.begin(), stored.end());
    // Another entity is used because the first still has its stream attached and would refuse a
    // second one with 544.
    auto f = w.NewEntity();
    InStream in2(ObjectStream({Block("zccPersisUUID", good)}, 2));
    f->AttachStream(err, &in2.stream);
    f->LoadPersistentObjects(err, nullptr);
    EXPECT_EQ(f->GetUUIDText(), stored);
}

// Every cut inside the last object (the entity's UUID) or its closing bytes:
// what a disk that filled up, or a copy that stopped, leaves behind.
TEST(EntityStoreTest, AStreamCutAtItsTailIsError146)
{
    World w;
    auto saved = w.NewEntity();
    zpError err(0);
    (new TestFormSet(err, saved.get(), "AAA"))->Add("W2", 1);
    const Bytes whole = StoreToBytes(*saved);
    const std::string name = "zccPersisUUID";
    // Finds the block by the name of its class, which follows the marker and the length byte;
    // hence the two bytes added to the distance further down.
    const auto at = std::search(whole.begin(), whole.end(), name.begin(), name.end());
    ASSERT_NE(at, whole.end());
    // The UUID block (marker, length, name, text) is the last thing before 193 193.
    const size_t tail = static_cast<size_t>(whole.end() - at) + 2;
    // Cuts 1 and 2 take only closing bytes and leave the UUID whole; cut 3 takes the last
    // character of its text. With a name of 13 bytes, a length byte, 36 characters, two closing
    // bytes and the two in front of the name, the loop ends at 54.
    for (size_t cut = 1; cut <= tail; ++cut) {
        const Bytes bytes(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut));
        auto e = w.NewEntity();
        const std::string own = e->GetUUIDText();
        InStream in(bytes);
        zpError load(0);
        zpArrayList errors(true, 0, 1);
        e->AttachStream(load, &in.stream);
        e->LoadFormSets(load, nullptr, &errors, 0, 0, 0);
        // The form sets lie before the damage and must load without error, which pins the 146
        // below on the objects.
        ASSERT_EQ(load.GetCode(), 0) << "cut " << cut;
        e->LoadPersistentObjects(load, &errors);
        EXPECT_EQ(load.GetCode(), 146) << "cut " << cut;
        // Exactly one entry: the failure must be recorded, but not a second time by a caller
        // further up. ASSERT is used because the next line reads entry 0.
        ASSERT_EQ(errors.GetCount(), 1) << "cut " << cut;
        EXPECT_EQ(static_cast<zccLoadError*>(errors.GetAt(0))->GetError().GetCode(), 146) << "cut " << cut;
        // A UUID read whole is the file's; a cut one leaves the entity its own.
        EXPECT_EQ(e->GetUUIDText(), cut <= 2 ? saved->GetUUIDText() : own) << "cut " << cut;
        errors.DeleteAll();

        InStream again(bytes);
        // release() gives up the pointer, so the entity is handed to the helper. Its AttachStream
        // also loads, which is why the cut is reported there without a separate call.
        zccAutoEntityHelper helper(w.NewEntity().release(), 1);
        zpError helped(0);
        helper.AttachStream(helped, &again.stream, 0);
        EXPECT_EQ(helped.GetCode(), 146) << "cut " << cut;
    }
}

TEST(EntityStoreTest, AFailingLoadRemovesOnlyWhatItAdded)
{
    World w;
    Filled f(w);
    Bytes bytes = StoreToBytes(*f.entity);
    // The second section's form-set record loses its marker.
    InStream probe(bytes);
    zpError err(0);
    // Header and table have to be read in this order, as they follow each other in the stream. The
    // section positions count from the start of the stream and so can be used directly as an index
    // into the bytes; section 1 is the second one, BBB.
    zccProcessStream process(err, probe.stream, 0);
    zccEntityHeader header;
    header.Read(err, process);
    zccStreamMap table(199);
    table.Read(err, process);
    bytes[table.GetSectionPosition(1)] = 17;

    auto e = w.NewEntity();
    // Added before the load, to tell form sets that were there already from those the load brings
    // in.
    TestFormSet* mine = new TestFormSet(err, e.get(), "MINE");
    InStream in(bytes);
    e->AttachStream(err, &in.stream);
    zpArrayList errors(true, 0, 1);
    // AAA has an undamaged section and comes before the damaged BBB, so it may already be at the
    // entity when the error occurs. The load has to take it out again: the count of 1 below covers
    // just MINE.
    EXPECT_EQ(e->LoadFormSets(err, nullptr, &errors, 0, 0, 0), nullptr);
    EXPECT_EQ(err.GetCode(), 512);
    ASSERT_EQ(e->GetFormSetCount(), 1);
    EXPECT_EQ(e->GetFormSetAt(0), mine);
    EXPECT_GE(errors.GetCount(), 1);
    errors.DeleteAll();
}

TEST(EntityStoreTest, TheModifiedFlagAfterALoad)
{
    World w;
    Filled f(w);
    const Bytes bytes = StoreToBytes(*f.entity);
    // Same template checksum (none here): the load leaves the entity unmodified.
    {
        auto e = w.NewEntity();
        // The flag is set beforehand so that a false afterwards can only come from the load.
        e->SetModified();
        InStream in(bytes);
        zpError err(0);
        e->AttachStream(err, &in.stream);
        e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
        EXPECT_FALSE(e->IsModified());
    }
    // Written against other templates: it stays modified.
    {
        Bytes other = bytes;
        // Changes a single byte of the header. The load must still succeed, as the code 0 below
        // shows; only the handling of the flag differs.
        other[5] = 0x12;
        auto e = w.NewEntity();
        e->SetModified();
        InStream in(other);
        zpError err(0);
        e->AttachStream(err, &in.stream);
        e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
        EXPECT_EQ(err.GetCode(), 0);
        EXPECT_TRUE(e->IsModified());
    }
    // A form set in memory with changes of its own keeps it modified too.
    {
        auto e = w.NewEntity();
        zpError err(0);
        new TestFormSet(err, e.get(), "EDITED");
        e->SetModified();
        InStream in(bytes);
        e->AttachStream(err, &in.stream);
        zccFormSetInfoList directory;
        e->ReadFormSetInfoList(err, directory);
        // Loads one form set next to the edited one. Clearing the flag here would hide that EDITED
        // has never been saved.
        e->LoadFormSets(err, Record(directory, "CCC"), nullptr, 0, 0, 0);
        EXPECT_EQ(err.GetCode(), 0);
        EXPECT_TRUE(e->IsModified());
    }
}

TEST(EntityStoreTest, AnUnreadableOldStreamFailsTheStore)
{
    World w;
    Filled f(w);
    Bytes bytes = StoreToBytes(*f.entity);
    // The form-set table's marker is damaged: the never-loaded sections cannot be found.
    bytes[bytes[9] + 12] = 77;
    auto e = w.NewEntity();
    InStream in(bytes);
    zpError err(0);
    e->AttachStream(err, &in.stream);
    e->SetModified();
    // None of the form sets is loaded, so the store would have to copy all three from the old
    // stream. It must fail with 604 and not write an entity without them, and the flag must stay
    // set because nothing was saved.
    StoreToBytes(*e, nullptr, 1, nullptr, 604);
    EXPECT_TRUE(e->IsModified());
}

TEST(EntityStoreTest, TheAutoHelperLoadsEverything)
{
    World w;
    Filled f(w);
    // The compressed form is used, so a single call has to expand the stream, load the form sets
    // and load the objects.
    InStream in(Compressed(StoreToBytes(*f.entity)));
    zccAutoEntityHelper helper(w.NewEntity().release(), 1);
    zpError err(0);
    helper.AttachStream(err, &in.stream, 0);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(Describe(*helper.GetEntity()), Describe(*f.entity));
    EXPECT_EQ(NotesOf(*helper.GetEntity()).size(), 2u);
    EXPECT_EQ(helper.GetEntity()->GetUUIDText(), f.entity->GetUUIDText());
}

// ---------------------------------------------------------------- files

TEST(EntityFileTest, SavedCompressedAndOpenedAgain)
{
    World w;
    Folder folder;
    Filled f(w);
    zpError err(0);
    f.entity->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0) << Printed(err);
    // The folder must hold the data file and nothing else, so no helper file of the save may be
    // left behind.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"employer.dat"}));
    const std::string content = ReadFileText(folder.dir + "employer.dat");
    ASSERT_GE(content.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(content[0]), 0);
    // The cast is needed: where char is signed, the byte 240 would compare as -16.
    EXPECT_EQ(static_cast<uint8_t>(content[1]), 240);

    auto e = w.NewEntity();
    e->AttachFile(err, folder.Path("employer.dat"));
    e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    e->LoadPersistentObjects(err, nullptr);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(Describe(*e), Describe(*f.entity));
    EXPECT_EQ(e->GetUUIDText(), f.entity->GetUUIDText());

    // Saved over itself, lazily: the form set never loaded is still there.
    auto lazy = w.NewEntity();
    lazy->AttachFile(err, folder.Path("employer.dat"));
    zccFormSetInfoList directory;
    lazy->ReadFormSetInfoList(err, directory);
    lazy->LoadFormSets(err, Record(directory, "AAA"), nullptr, 0, 0, 0);
    zccFormSetInfo gone(0, Text("CCC"));
    lazy->AddDeletedFormSet(err, gone);
    lazy->SaveToFile(err, folder.Path("employer.dat"));
    // The file being saved is also the source of BBB, which is never loaded. The first save has
    // replaced that file, so the second shows that BBB can still be read and that CCC does not
    // return.
    lazy->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0);
    auto back = w.NewEntity();
    back->AttachFile(err, folder.Path("employer.dat"));
    back->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(Describe(*back), "AAA:W2/1/1 W2/2/2 W3/3/0 ;BBB:1099/1/1 ;");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"employer.dat"}));
}

TEST(EntityFileTest, AFailureHalfWayKeepsTheOldFile)
{
    World w;
    Folder folder;
    Filled f(w);
    zpError err(0);
    f.entity->SaveToFile(err, folder.Path("employer.dat"));
    ASSERT_EQ(err.GetCode(), 0);
    const std::string old = ReadFileText(folder.dir + "employer.dat");
    // Makes the new content differ from the old file; otherwise the comparison after the failed
    // save could not tell the two apart.
    f.b->Add("1099", 2);
    f.b->SetModified();

    // The file write stops after its first bytes, as a full disk would.
    fvplatform::SetProfileWriteFault([](size_t written) { return written == 0; });
    zpError failed(0);
    f.entity->SaveToFile(failed, folder.Path("employer.dat"));
    // The fault is set for the whole process, so it is taken back right after the save and before
    // any check. Left in place, it would also hit the saves that follow.
    fvplatform::SetProfileWriteFault({});
    EXPECT_NE(failed.GetCode(), 0);
    EXPECT_EQ(ReadFileText(folder.dir + "employer.dat"), old);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"employer.dat"}));
    // The changes exist only in memory after the failure, so the entity must still count as
    // modified.
    EXPECT_TRUE(f.entity->IsModified());

    // An object fails half-way through the entity stream.
    Note* bad = new Note(err, f.entity.get(), "fail");
    zpError failing(0);
    f.entity->SaveToFile(failing, folder.Path("employer.dat"));
    // The code of the failing note has to reach the caller unchanged, although the error occurs
    // deep inside the store.
    EXPECT_EQ(failing.GetCode(), 9);
    EXPECT_EQ(ReadFileText(folder.dir + "employer.dat"), old);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"employer.dat"}));
    // The failing note has to go before the next save, so that the missing folder is the only
    // reason left for that one to fail.
    delete bad;

    // A folder that does not exist.
    zpError missing(0);
    f.entity->SaveToFile(missing, folder.Path("nowhere/employer.dat"));
    EXPECT_NE(missing.GetCode(), 0);
}

TEST(EntityFileTest, EncryptedDataFilesLoad)
{
    World w;
    Folder folder;
    Filled f(w);
    const std::string name = folder.dir + "secret.dat";
    {
        zosEncryptionCredentials credentials;
        credentials.SetPrimaryPassword(zpString("tax year"));
        zpError err(0);
        zosEncryptedOFileBuffer buffer(err, &credentials, zosEncryptedOFileBuffer::kDefaultSize);
        {
            // The inner braces end the stream before the buffer is written to disk, so nothing can
            // still be held in the stream at that point.
            zosOMStream out(err, &buffer, zosStream::kBinary);
            f.entity->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
        }
        ASSERT_EQ(err.GetCode(), 0);
        ASSERT_EQ(buffer.SaveToFile(Text(name.c_str())).GetCode(), 0);
    }
    struct Case {
        const char* password;
        Error_t_t code;
    };
    for (const Case& c : {Case{"tax year", 0}, Case{"wrong", 6}}) {
        auto e = w.NewEntity();
        zpError err(0);
        zccEncryptedDataFileLoader loader(err, e.get(), Text(name.c_str()));
        zosEncryptionCredentials credentials;
        // Begin is called with the credentials still empty, the password is set after it, and Load
        // comes last with the same object.
        loader.Begin(err, &credentials);
        credentials.SetPrimaryPassword(zpString(c.password));
        loader.Load(err, &credentials);
        EXPECT_EQ(err.GetCode(), c.code) << c.password;
        if (c.code != 0) {
            // A wrong password must leave the entity as if nothing had been attached; the test
            // then has nothing more to load and goes on to the next case.
            EXPECT_EQ(e->GetStream(), nullptr);
            continue;
        }
        e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
        e->LoadPersistentObjects(err, nullptr);
        EXPECT_EQ(err.GetCode(), 0);
        EXPECT_EQ(Describe(*e), Describe(*f.entity));
        // The loader's stream belongs to the entity.
        EXPECT_EQ(e->DetachStream(err), nullptr);
    }
    auto e = w.NewEntity();
    zpError err(0);
    zccEncryptedDataFileLoader loader(err, e.get(), Text(name.c_str()));
    // Load without Begin and without credentials has to report an error; only the failure is fixed
    // here, not the code.
    loader.Load(err, nullptr);
    EXPECT_NE(err.GetCode(), 0);
}

TEST(EntityFileTest, TheEncryptedSaverWritesAFileTheLoaderOpens)
{
    World w;
    Folder folder;
    Filled f(w);
    const std::string name = folder.dir + "saved.dat";
    zosEncryptionCredentials credentials;
    credentials.SetPrimaryPassword(zpString("tax year"));
    EXPECT_EQ(zccEncryptedDataFileSaver(f.entity.get(), Text(name.c_str())).Save(&credentials, 0).GetCode(), 0);
    // The file is enciphered: its header is a credentials block, not an entity.
    EXPECT_EQ(ReadFileText(name).find("AAA"), std::string::npos);

    auto e = w.NewEntity();
    zpError err(0);
    zccEncryptedDataFileLoader loader(err, e.get(), Text(name.c_str()));
    zosEncryptionCredentials reading;
    loader.Begin(err, &reading);
    reading.SetPrimaryPassword(zpString("tax year"));
    loader.Load(err, &reading);
    e->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    e->LoadPersistentObjects(err, nullptr);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(Describe(*e), Describe(*f.entity));

    // Missing credentials and a missing entity are both reported with 6, the code a wrong password
    // gives on loading. A caller cannot tell the three apart by the code.
    EXPECT_EQ(zccEncryptedDataFileSaver(f.entity.get(), Text(name.c_str())).Save(nullptr, 0).GetCode(), 6);
    EXPECT_EQ(zccEncryptedDataFileSaver(nullptr, Text(name.c_str())).Save(&credentials, 0).GetCode(), 6);
}

// The cipher works in 8-byte blocks and the file keeps no length: a cut file
// deciphers to a shorter stream whose last block may be noise. Either way the
// load fails with a recorded error, and the entity's UUID is its own or the file's.
TEST(EntityFileTest, AnEncryptedFileCutAtItsTailIsRefused)
{
    World w;
    Folder folder;
    auto saved = w.NewEntity();
    zpError err(0);
    (new TestFormSet(err, saved.get(), "AAA"))->Add("W2", 1);
    const std::string name = folder.dir + "secret.dat";
    {
        zosEncryptionCredentials credentials;
        credentials.SetPrimaryPassword(zpString("tax year"));
        zosEncryptedOFileBuffer buffer(err, &credentials, zosEncryptedOFileBuffer::kDefaultSize);
        {
            zosOMStream out(err, &buffer, zosStream::kBinary);
            saved->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
        }
        ASSERT_EQ(err.GetCode(), 0);
        ASSERT_EQ(buffer.SaveToFile(Text(name.c_str())).GetCode(), 0);
    }
    // Read once, because each turn of the loop below overwrites the file. Every cut is taken from
    // this copy and not from the file the last turn left.
    const std::string whole = ReadFileText(name);
    // The UUID block, its closing bytes and a cipher block more.
    for (size_t cut = 0; cut <= 64; ++cut) {
        {
            // The braces close the file, and so flush it, before the loader opens it.
            std::ofstream out(name, std::ios::binary | std::ios::trunc);
            out << whole.substr(0, whole.size() - cut);
        }
        auto e = w.NewEntity();
        const std::string own = e->GetUUIDText();
        zpError load(0);
        zpArrayList errors(true, 0, 1);
        zccEncryptedDataFileLoader loader(load, e.get(), Text(name.c_str()));
        zosEncryptionCredentials credentials;
        loader.Begin(load, &credentials);
        credentials.SetPrimaryPassword(zpString("tax year"));
        loader.Load(load, &credentials);
        // A 507 is accepted only for a file that was cut. On the whole file it falls through to
        // the ASSERT below and fails the test.
        if (cut != 0 && load.GetCode() == 507) {
            // The integrity check of the encrypted file catches the cut: nothing is loaded.
            EXPECT_EQ(e->GetUUIDText(), own) << "cut " << cut;
            continue;
        }
        ASSERT_EQ(load.GetCode(), 0) << "cut " << cut;
        e->LoadFormSets(load, nullptr, &errors, 0, 0, 0);
        e->LoadPersistentObjects(load, &errors);
        if (cut == 0) {
            EXPECT_EQ(load.GetCode(), 0);
            EXPECT_EQ(e->GetUUIDText(), saved->GetUUIDText());
            continue;
        }
        // Which code appears depends on what the end deciphers to: if the data just stops it is
        // 146, and if noise stands where a block is expected it is the other one.
        EXPECT_TRUE(load.GetCode() == 146 || load.GetCode() == kccErrBadEntityBlock)
            << "cut " << cut << " code " << load.GetCode();
        ASSERT_EQ(errors.GetCount(), 1) << "cut " << cut;
        EXPECT_EQ(static_cast<zccLoadError*>(errors.GetAt(0))->GetError().GetCode(), load.GetCode());
        // Either UUID is acceptable, depending on whether the block was still whole. A third value
        // would mean that noise had been taken over as a UUID.
        EXPECT_TRUE(e->GetUUIDText() == own || e->GetUUIDText() == saved->GetUUIDText()) << "cut " << cut;
        errors.DeleteAll();
    }
}
