// Entities and the entity list: identity, registration, events, the shared-data path,
// the stored directory read without loading, and scanning another stream.
#include "Src/High/CC/CoreCopy/ccEntity.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/High/FE/FormEng/feShared.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"

namespace {

// Event receiver that logs what it hears in two parallel vectors, one entry in both per event. The
// entity pointers may outlive their entities and are meant for comparing, not for dereferencing.
class Counter : public zccEventTargetBase {
public:
    zpError HandleEvent(zccEvent& event) override
    {
        types.push_back(event.GetType());
        entities.push_back(event.GetContext().GetEntity());
        return 0;
    }
    std::vector<uint16_t> types;
    std::vector<zccEntity*> entities;
};

// Ignores its argument, so shared forms count as present even for a list that has no templates.
bool AlwaysShared(const zctFormSetList*)
{
    return true;
}

// Scope guard for the process-wide shared-forms check. It must be declared before the entity list,
// because the list's constructor already acts on the check, and it puts the earlier check back
// even when an ASSERT leaves the test early.
struct SharedFormsOn {
    SharedFormsOn() { previous = zfeSetSharedFormsCheck(&AlwaysShared); }
    ~SharedFormsOn() { zfeSetSharedFormsCheck(previous); }
    zfeSharedFormsCheck previous;
};

// Returns a raw pointer that the tests pass on to a list without deleting it.
zosPath* PathOf(const std::string& text)
{
    zpError err(0);
    zosPath* path = new zosPath(err, text.c_str());
    EXPECT_EQ(err.GetCode(), 0);
    return path;
}

// An entity stream: header, form-set table, the sections of the given form
// sets, the object table with no objects, the closing bytes.
Bytes EntityStream(std::vector<TestFormSet*> sets, uint8_t kind = 1)
{
    // The pieces are written front to back, and the form-set table is written twice because its
    // offsets are known only after the sections are out.
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    zccEntityHeader header(0, 0x0102);
    header.Write(err, out);
    // One entry per form set plus one for the end of the last section: two form sets need 3
    // entries.
    zccStreamMap table(err, 199, static_cast<uint16_t>(sets.size() + 1));
    // Reserves the table's place in the stream; Rewrite fills in the real entries later.
    table.Write(err, out);
    for (TestFormSet* fs : sets) {
        // Must come before the form set is written, so that the entry marks where its section
        // starts.
        table.AddSection(err, out);
        fs->Write(err, out, 0, 0, nullptr);
    }
    // The extra entry marks where the last form set ends and the object table begins.
    table.AddSection(err, out);
    table.Rewrite(err, out);
    zccStreamMap objects(err, 205, 1);
    objects.Write(err, out);
    out << zccEntityHeader::kClosingByte << zccEntityHeader::kClosingByte;
    EXPECT_EQ(err.GetCode(), 0);
    Bytes b = BytesOf(out);
    // Patches the kind byte in the finished header. The bytes after it are left as written, so a
    // kind with another number order needs them rearranged separately.
    b[2] = kind;
    return b;
}

} // namespace

TEST(EntityTest, NewIdentityNameEqualsUUID)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity a(err, &list, nullptr);
    zccEntity b(err, &list, nullptr);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(a.GetName(), a.GetUUIDText());
    EXPECT_EQ(a.GetName().size(), 36u);
    // In the 8-4-4-4-12 layout the third group starts at index 14: 8 digits, a hyphen, 4 digits
    // and a hyphen come before it.
    EXPECT_EQ(a.GetName()[14], '4');  // version 4
    EXPECT_NE(a.GetName(), b.GetName());
    EXPECT_EQ(list.FindEntityByName(b.GetName()), &b);
    EXPECT_EQ(list.GetEntityCount(), 2);
}

// Braces are dropped, missing hyphens put in and capitals lowered. An entity made from a given
// UUID still gets a name of its own, so looking it up by the UUID text finds nothing.
TEST(EntityTest, UUIDTextsAreNormalised)
{
    struct Case {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"{0123ABCD-4567-89EF-0123-456789ABCDEF}", "0123abcd-4567-89ef-0123-456789abcdef"},
        {"0123abcd456789ef0123456789abcdef", "0123abcd-4567-89ef-0123-456789abcdef"},
        {"0123abcd-4567-89ef-0123-456789abcdef", "0123abcd-4567-89ef-0123-456789abcdef"},
    };
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    for (const Case& c : cases) {
        std::string text = c.text;
        zccEntity e(err, &list, &text);
        ASSERT_EQ(err.GetCode(), 0) << c.text;
        EXPECT_EQ(e.GetUUIDText(), c.canonical);
        EXPECT_NE(e.GetName(), e.GetUUIDText());
        EXPECT_EQ(list.FindEntityByName(e.GetUUIDText()), nullptr);
    }
}

// The texts fail in different ways: empty, not hexadecimal at all, the right length with a final
// "g", and braces around too few digits. The object still exists after the failure, but with an
// empty UUID text, outside the list and without a creation event.
TEST(EntityTest, BadUUIDGives606AndRegistersNothing)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    Counter heard;
    list.AddEventReceiver(err, 11, &heard);
    for (const char* bad : {"", "not a uuid", "0123abcd-4567-89ef-0123-456789abcdeg", "{0123abcd}"}) {
        std::string text = bad;
        // A separate error per text keeps one failure from carrying over into the next case.
        zpError e(0);
        {
            zccEntity entity(e, &list, &text);
            EXPECT_EQ(e.GetCode(), 606) << bad;
            EXPECT_TRUE(entity.GetUUIDText().empty());
            EXPECT_EQ(list.GetEntityCount(), 0);
        }
        // Checked again after the destructor, which must cope with an entity that was never
        // registered.
        EXPECT_EQ(list.GetEntityCount(), 0);
    }
    EXPECT_TRUE(heard.types.empty());
    // The receiver is destroyed before the list, because it was declared later, so it is taken off
    // the list first.
    list.RemoveEventReceiver(err, 11, &heard);
}

TEST(EntityTest, NewAndDeleteEventsReachTheList)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    Counter heard;
    // Registered under 10, the receiver hears both type 11, sent on construction, and type 12,
    // sent on destruction.
    list.AddEventReceiver(err, 10, &heard);
    zccEntity* raw = nullptr;
    {
        std::unique_ptr<zccEntity> e(new zccEntity(err, &list, nullptr));
        raw = e.get();
        list.SetCurrentEntity(raw);
    }
    EXPECT_EQ(heard.types, (std::vector<uint16_t>{11, 12}));
    // The entity is already gone here; its address is compared but not followed.
    EXPECT_EQ(heard.entities[0], raw);
    // Deleting the current entity clears the list's pointer to it, so no dangling pointer stays
    // behind.
    EXPECT_EQ(list.GetCurrentEntity(), nullptr);
    EXPECT_EQ(list.GetEntityCount(), 0);
    list.RemoveEventReceiver(err, 10, &heard);
}

TEST(EntityTest, DeletingAnotherEntityKeepsTheCurrentOne)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity keep(err, &list, nullptr);
    list.SetCurrentEntity(&keep);
    { zccEntity other(err, &list, nullptr); }
    EXPECT_EQ(list.GetCurrentEntity(), &keep);
    // An error that is already set makes the lookup return null although index 0 is occupied; the
    // next line shows the same index working with a clear error.
    EXPECT_EQ(list.GetEntityAt(zpError(5), 0), nullptr);
    EXPECT_EQ(list.GetEntityAt(zpError(0), 0), &keep);
}

// An EndBusy without a matching begin is ignored: the count stays 0 and no error is set.
TEST(EntityTest, BusyCounterNeverGoesBelowZero)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    list.EndBusy(err);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(list.GetBusyCount(), 0);
}

// Ids match as a whole: "W" finds nothing although both ids begin with it, and "W2" does not pick
// up "W2C". An index past the end gives null.
TEST(EntityTest, FormSetLookups)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity e(err, &list, nullptr);
    TestFormSet* w2 = new TestFormSet(err, &e, "W2");
    TestFormSet* w2c = new TestFormSet(err, &e, "W2C");
    zpString id;
    id.Assign("W2");
    EXPECT_EQ(e.FindFormSetByID(id), w2);
    id.Assign("W2C");
    EXPECT_EQ(e.FindFormSetByID(id), w2c);
    id.Assign("W");
    EXPECT_EQ(e.FindFormSetByID(id), nullptr);
    EXPECT_EQ(e.GetFormSetAt(1), w2c);
    EXPECT_EQ(e.GetFormSetAt(2), nullptr);
    // Only value form sets are found by UUID.
    EXPECT_EQ(e.FindFormSetByUUIDText(""), nullptr);
    // Deleting a form set directly also takes it out of its entity, leaving one of the two.
    delete w2;
    EXPECT_EQ(e.GetFormSetCount(), 1);
}

TEST(EntityTest, SharedPathIsCreatedWhenMissing)
{
    SharedFormsOn shared;
    const std::string file = ::testing::TempDir() + "ccEntityShared.dat";
    // A file left by an earlier run would make the stat below succeed without the list having
    // created anything.
    std::remove(file.c_str());
    zpError err(0);
    zccEntityList list(err, nullptr, PathOf(file));
    EXPECT_EQ(err.GetCode(), 0);
    ASSERT_NE(list.GetSharedDataPath(), nullptr);
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    // An entity made now gets its own copy.
    zccEntity e(err, &list, nullptr);
    EXPECT_NE(e.GetSharedDataPath(), nullptr);
    // Different pointers mean that the entity does not share the list's path object.
    EXPECT_NE(e.GetSharedDataPath(), list.GetSharedDataPath());
    std::remove(file.c_str());
}

TEST(EntityTest, ExistingSharedFileIsKept)
{
    SharedFormsOn shared;
    const std::string file = ::testing::TempDir() + "ccEntityKeep.dat";
    { std::ofstream(file, std::ios::binary) << "DATA"; }
    // The temporary output stream above is closed at the end of its statement, so the four bytes
    // are on disk before the list opens the file.
    zpError err(0);
    zccEntityList list(err, nullptr, PathOf(file));
    EXPECT_EQ(err.GetCode(), 0);
    std::ifstream in(file, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "DATA");
    std::remove(file.c_str());
}

// With shared forms on, a missing path and a path that can't be created both give 557, and the
// uncreatable path is not kept. SetSharedDataPath with 0 as its last argument behaves differently:
// it reports 117 and keeps the path.
TEST(EntityTest, SharedPathFailures)
{
    SharedFormsOn shared;
    {
        zpError err(0);
        zccEntityList list(err, nullptr, nullptr);
        EXPECT_EQ(err.GetCode(), 557);
    }
    // The directory does not exist, so creating the file has to fail.
    const std::string file = ::testing::TempDir() + "no_such_dir_ccEntity/shared.dat";
    {
        zpError err(0);
        zccEntityList list(err, nullptr, PathOf(file));
        EXPECT_EQ(err.GetCode(), 557);
        EXPECT_EQ(list.GetSharedDataPath(), nullptr);
        // The first error still holds 557, so the entity gets a clear one of its own.
        zpError ok(0);
        zccEntity e(ok, &list, nullptr);
        EXPECT_EQ(e.GetSharedDataPath(), nullptr);
    }
    {
        zpError err(0);
        zccEntityList list(err, nullptr, nullptr);
        // The constructor left 557 behind for the null path; it is cleared so that the code
        // checked below comes from the call under test.
        err = 0;
        // Without createIfMissing the open's own error stands and the path is kept.
        list.SetSharedDataPath(err, PathOf(file), 0);
        EXPECT_EQ(err.GetCode(), 117);
        EXPECT_NE(list.GetSharedDataPath(), nullptr);
    }
}

TEST(EntityTest, CreateFormSetMakesAValueFormSetWithoutAnInstalledClass)
{
    // The factory is process-wide. It is restored right after the call and before the ASSERTs,
    // since a failing ASSERT returns early and would leave it null for later tests.
    const zccEntity::FormSetFactory previous = zccEntity::SetFormSetFactory(nullptr);
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity entity(err, &list, nullptr);
    // The caller holds the new form set. Declared after the entity, it is also destroyed before
    // it.
    std::unique_ptr<zccFormSetBase> made(entity.CreateFormSet(err));
    zccEntity::SetFormSetFactory(previous);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassID(), zccValueFormSet::kClassID);
}

// The path has the same missing directory that gives 557 when shared forms are on. Without them it
// is accepted as it stands.
TEST(EntityTest, WithoutSharedFormsThePathIsNotChecked)
{
    const std::string file = ::testing::TempDir() + "no_such_dir_ccEntity/shared.dat";
    zpError err(0);
    zccEntityList list(err, nullptr, PathOf(file));
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_NE(list.GetSharedDataPath(), nullptr);
}

TEST(EntityTest, DirectoryIsReadWithoutLoading)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity source(err, &list, nullptr);
    TestFormSet* a = new TestFormSet(err, &source, "W2FS");
    TestFormSet* b = new TestFormSet(err, &source, "W3FS");
    a->Add("W2", 1);
    // The flags come back as kind bits: 0x02 is bit 1 alone, while 0x09 is 8 + 1, bits 3 and 0.
    a->SetFlags(0x02);
    b->SetFlags(0x09);
    // Raises the record word of W3FS to 2; a form set without this call stores 1, as the
    // swapped-stream test shows.
    b->IncrementChangeCount(0);
    const Bytes bytes = EntityStream({a, b});
    EXPECT_EQ(bytes[bytes.size() - 1], 193);
    EXPECT_EQ(bytes[bytes.size() - 2], 193);

    zccEntity reader(err, &list, nullptr);
    InStream in(bytes);
    // An arbitrary position, set so that the check after the read can tell whether the stream was
    // put back where it stood.
    in.stream.SetPosition(11);
    reader.AttachStream(err, &in.stream);
    zccFormSetInfoList dir;
    reader.ReadFormSetInfoList(err, dir);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(in.stream.GetPosition(), 11u);
    ASSERT_EQ(dir.GetCount(), 2);
    EXPECT_STREQ(dir.GetAt(0)->GetName().GetText(), "W2FS");
    EXPECT_EQ(dir.GetAt(0)->GetId(), 0);
    EXPECT_TRUE(dir.GetAt(0)->HasKindBit1());
    EXPECT_FALSE(dir.GetAt(0)->HasKindBit0());
    EXPECT_EQ(dir.GetAt(1)->GetId(), 1);
    EXPECT_TRUE(dir.GetAt(1)->HasKindBit0());
    EXPECT_TRUE(dir.GetAt(1)->HasKindBit3());
    EXPECT_EQ(dir.GetAt(1)->GetRecordWord(), 2u);
    EXPECT_FALSE(dir.GetAt(1)->HasMismatch());
    // Reading the directory creates no form sets in the reader.
    EXPECT_EQ(reader.GetFormSetCount(), 0);
    // The index counts from zero among the entries that have bit 0, not among all entries. W3FS is
    // the only one, so it is number 0 here although it stands second in the directory.
    EXPECT_EQ(dir.GetNthKindBit0(0), dir.GetAt(1));
    EXPECT_EQ(dir.GetNthKindBit0(1), nullptr);
    EXPECT_EQ(dir.CountKindBit3(), 1);

    // A deleted form set is hidden; one only in memory is added with id -1.
    zccFormSetInfo gone;
    gone.SetName(dir.GetAt(0)->GetName());
    reader.AddDeletedFormSet(err, gone);
    new TestFormSet(err, &reader, "NEWFS");
    zccFormSetInfoList all;
    reader.BuildFormSetInfoList(err, all);
    // Two stored names less the deleted W2FS, plus NEWFS from memory, make two entries, the stored
    // one first.
    ASSERT_EQ(all.GetCount(), 2);
    EXPECT_STREQ(all.GetAt(0)->GetName().GetText(), "W3FS");
    EXPECT_STREQ(all.GetAt(1)->GetName().GetText(), "NEWFS");
    EXPECT_EQ(all.GetAt(1)->GetId(), -1);
    EXPECT_TRUE(all.GetAt(1)->HasFormSet());
    zpString name;
    name.Assign("W3FS");
    EXPECT_EQ(reader.GetStoredFormSetRecordWord(err, name), 2u);
    // The caller takes over the entry and must delete it, hence the unique_ptr.
    std::unique_ptr<zccFormSetInfo> taken(reader.TakeFormSetInfo(err, name));
    ASSERT_NE(taken, nullptr);
    // The id is the position in the stored directory, so W3FS keeps 1 even though W2FS before it
    // counts as deleted.
    EXPECT_EQ(taken->GetId(), 1);
    // The stream object is destroyed before the reader, so it is detached while both still exist.
    EXPECT_EQ(reader.DetachStream(), &in.stream);
}

// Turns a normal stream into one with reversed numbers by rearranging it byte by byte. The lengths
// stay the same, so the offsets keep their values and just their byte order changes.
TEST(EntityTest, DirectoryOfASwappedStream)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity source(err, &list, nullptr);
    TestFormSet* a = new TestFormSet(err, &source, "AB");
    Bytes b = EntityStream({a}, 1);
    // Kind 3: every number after the header byte-reversed. Build it by hand:
    // table (199, cap 2, count 2, offsets in the other machine order).
    Bytes swapped(b.begin(), b.begin() + 69);
    swapped[2] = 3;
    // The table follows the 69 header bytes. It takes 1 marker, 2 + 2 bytes for capacity and
    // count, and 2 offsets of 4 bytes, 13 in all, which is why the record starts at rest[13].
    const size_t table = 69;
    Bytes rest(b.begin() + table, b.end());
    Bytes t{199, rest[2], rest[1], rest[4], rest[3]};
    for (int i = 0; i < 2; ++i)
        for (int k = 3; k >= 0; --k)
            t.push_back(rest[5 + 4 * i + k]);
    swapped.insert(swapped.end(), t.begin(), t.end());
    // The record: marker, name length reversed, name, 3 bytes, A B C flags checksum reversed.
    const Bytes rec(rest.begin() + 13, rest.end());
    // The positions hold for a two-letter name only: marker at 0, length at 1 and 2, "AB" at 3 and
    // 4, three single bytes at 5 to 7, three 4-byte numbers from 8, flags at 20 and the checksum
    // from 22. A longer name would shift everything after it.
    swapped.push_back(rec[0]);
    swapped.push_back(rec[2]);
    swapped.push_back(rec[1]);
    // Five bytes, the name and the three single bytes, are copied in order, because reversal
    // applies to multi-byte numbers.
    swapped.insert(swapped.end(), rec.begin() + 3, rec.begin() + 8);
    for (int w = 0; w < 3; ++w)
        for (int k = 3; k >= 0; --k)
            swapped.push_back(rec[8 + 4 * w + k]);
    swapped.push_back(rec[21]);
    swapped.push_back(rec[20]);
    // The stream ends after the checksum; the rest of the form set is not needed to read a
    // directory.
    for (int k = 3; k >= 0; --k)
        swapped.push_back(rec[22 + k]);

    zccEntity reader(err, &list, nullptr);
    InStream in(swapped);
    reader.AttachStream(err, &in.stream);
    zccFormSetInfoList dir;
    reader.ReadFormSetInfoList(err, dir);
    ASSERT_EQ(err.GetCode(), 0);
    ASSERT_EQ(dir.GetCount(), 1);
    EXPECT_STREQ(dir.GetAt(0)->GetName().GetText(), "AB");
    // Read without reversing, the stored 1 would come out as 0x01000000, or 16777216.
    EXPECT_EQ(dir.GetAt(0)->GetRecordWord(), 1u);
    reader.DetachStream();
}

// Reading the stored directory without a stream is error 543, whereas building the combined list
// is fine without one, since form sets in memory may be all there is.
TEST(EntityTest, DirectoryNeedsAnOpenStream)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity e(err, &list, nullptr);
    zccFormSetInfoList dir;
    e.ReadFormSetInfoList(err, dir);
    EXPECT_EQ(err.GetCode(), 543);
    err = 0;
    e.BuildFormSetInfoList(err, dir);
    EXPECT_EQ(err.GetCode(), 0);
    InStream in(Bytes{1, 2});
    e.AttachStream(err, &in.stream);
    e.AttachStream(err, &in.stream);
    // A second attach is refused with 544 even for the stream that is already attached; it has to
    // be detached first.
    EXPECT_EQ(err.GetCode(), 544);
    e.DetachStream();
}

// The first bytes are those of a zip file, not of an entity header, and give 604. The temporary
// entity must be gone from the list after either failure.
TEST(EntityTest, ScanOfAStreamWithoutHeaderGives604AndLeavesNoEntity)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    InStream in(Bytes{'P', 'K', 3, 4, 'x'});
    list.ScanStreamForFormSet(err, in.stream, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(err.GetCode(), 604);
    EXPECT_EQ(list.GetEntityCount(), 0);

    // A bad header reports its own error.
    err = 0;
    InStream bad(Bytes{192, 69, 1, 94, 14, 0, 0, 0, 0, 0, 0, 0});
    list.ScanStream(err, bad.stream, nullptr, nullptr, nullptr, 0x10001, nullptr);
    // Here the header is recognised but rejected, so its specific code comes through instead of
    // the general 604.
    EXPECT_EQ(err.GetCode(), 511);
    EXPECT_EQ(list.GetEntityCount(), 0);
}

namespace {
// Factory for the scan. The id is left empty because the form set gets its contents from the
// stream.
zccFormSetBase* MakeTestFormSet(zpError& rError, zccEntity* entity)
{
    return new TestFormSet(rError, entity, "");
}
} // namespace

TEST(EntityTest, ScanReadsEachFormSetThroughATemporaryEntity)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccEntity source(err, &list, nullptr);
    TestFormSet* a = new TestFormSet(err, &source, "AB");
    a->Add("W2", 1);
    TestFormSet* b = new TestFormSet(err, &source, "CD");
    const Bytes bytes = EntityStream({a, b});
    zccEntity::FormSetFactory previous = zccEntity::SetFormSetFactory(&MakeTestFormSet);
    Counter heard;
    // Added after the source entity was made, so the source's own creation event is not in the
    // log.
    list.AddEventReceiver(err, 10, &heard);
    InStream in(bytes);
    zpString wanted;
    wanted.Assign("CD");
    list.ScanStreamForFormSet(err, in.stream, &wanted, nullptr, nullptr, nullptr);
    EXPECT_EQ(err.GetCode(), 0);
    // The source alone remains, so the scan has removed its temporary entity.
    EXPECT_EQ(list.GetEntityCount(), 1);
    // One creation and one deletion for a stream of two form sets: a single temporary entity
    // serves the whole scan.
    EXPECT_EQ(heard.types, (std::vector<uint16_t>{11, 12}));
    list.RemoveEventReceiver(err, 10, &heard);
    zccEntity::SetFormSetFactory(previous);
}

// Calls the handler directly to see its result, then once through the dispatcher, where that
// result is not passed on.
TEST(EntityTest, DeleteFormSetHandlerReadsTheDirectoryOrStaysQuiet)
{
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    zccDeleteFormSetEventHandler handler;
    list.AddEventReceiver(err, 14, &handler);
    zccEntity e(err, &list, nullptr);
    TestFormSet* named = new TestFormSet(err, &e, "W2FS");
    TestFormSet* unnamed = new TestFormSet(err, &e, "");

    // Other types, a form set without id, and an entity without a stream: nothing to do.
    zccFormSetLoadEvent other(nullptr, named);
    EXPECT_EQ(handler.HandleEvent(other).GetCode(), 0);
    zccDeleteFormSetEvent noId(nullptr, unnamed);
    EXPECT_EQ(handler.HandleEvent(noId).GetCode(), 0);
    zccDeleteFormSetEvent deleted(nullptr, named);
    EXPECT_EQ(handler.HandleEvent(deleted).GetCode(), 0);

    // A readable directory is walked; a damaged one is reported to the handler's caller.
    const Bytes good = EntityStream({named});
    InStream in(good);
    e.AttachStream(err, &in.stream);
    EXPECT_EQ(handler.HandleEvent(deleted).GetCode(), 0);
    // Every form set of the directory in memory is asked, the deleted one too; the
    // first failure of a release is the handler's result.
    static std::vector<zccFormSetBase*> asked;
    asked.clear();
    const auto previous =
        zccDeleteFormSetEventHandler::SetDependencyRelease([](zccFormSetBase* holder, const zpString&) -> zpError {
            asked.push_back(holder);
            return zpError(Error_t_t(3));
        });
    // The release function returns 3, and that code comes back as the handler's own.
    EXPECT_EQ(handler.HandleEvent(deleted).GetCode(), 3);
    zccDeleteFormSetEventHandler::SetDependencyRelease(previous);
    // The unnamed form set is in memory but not in the directory, so it is not asked.
    EXPECT_EQ(asked, (std::vector<zccFormSetBase*>{named}));
    // Needed before the damaged stream goes on, as a second attach would fail with 544.
    e.DetachStream();
    InStream bad(Bytes{192, 70, 1, 100, 14, 0, 0, 0, 0, 0, 0, 0});
    e.AttachStream(err, &bad.stream);
    EXPECT_EQ(handler.HandleEvent(deleted).GetCode(), 507);
    // Through the dispatcher the handler's error is dropped.
    e.DispatchEvent(err, deleted);
    EXPECT_EQ(err.GetCode(), 0);
    e.DetachStream();
    // The list outlives the handler, which was declared after it, so the registration ends here.
    list.RemoveEventReceiver(err, 14, &handler);
}
