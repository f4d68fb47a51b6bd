// The entity's source instance database: finding and adding sources and
// accounts, the tag mask, and the stored records of every version.
#include <gtest/gtest.h>

#include "Src/Low/P/Primary/pExcept.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/SS/Importables/imInstRef.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

using fvtest::ErrorText;

namespace {

// A record written field by field, as an older program stored it.
class Record {
public:
    Record() : mOut(mError, 64, zosStream::kBinary | zosStream::kOutput) {}
    // The method names fix the width of each number. A plain literal given to the stream would go
    // out as an int and shift every field after it.
    Record& U8(uint8_t value) { return Put(value); }
    Record& U16(uint16_t value) { return Put(value); }
    Record& I16(int16_t value) { return Put(value); }
    Record& U32(uint32_t value) { return Put(value); }
    Record& Text(const std::string& text)
    {
        // A text is stored as a two-byte length and its characters, with no closing zero.
        mOut << uint16_t(text.size());
        for (char c : text)
            mOut << c;
        return *this;
    }
    // Returns a copy, so a whole record can be built and taken from a temporary in one expression.
    std::vector<uint8_t> Bytes()
    {
        mOut.Flush();
        const zosExpandableBuffer* buffer = mOut.GetTarget();
        return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    }

private:
    template <class T>
    Record& Put(T value)
    {
        mOut << value;
        return *this;
    }
    // Must stay declared before mOut: members are built in this order, and the stream's
    // constructor is given the error.
    zpError mError{0};
    zosOMStream mOut;
};

std::vector<uint8_t> Stored(zimSourceInstanceDatabase& database)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(database.Store(out).IsOK());
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

// The bytes are taken by value, so the stream has a block of its own that lasts for the whole
// load. A caller can pass a temporary or a part of a longer record.
zpError Load(std::vector<uint8_t> bytes, zimSourceInstanceDatabase& database, uint16_t& keep)
{
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    return database.Load(in, keep);
}

// A source with two identification fields: User, flagged 1, is a key and tells accounts apart;
// Password, flagged 0, is not. The tests on equal accounts and on stored passwords rest on this
// difference.
std::unique_ptr<zimSource> BankSource(zpError& e, const char* name = "Bank")
{
    zimSource::FieldList fields;
    fields.emplace_back(new zimSourceIdentificationField("User", 1));
    fields.emplace_back(new zimSourceIdentificationField("Password", 0));
    zimSource::ImportableList importables;
    importables.emplace_back(new zimSource::SupportedImportable("W2", 0));
    return std::make_unique<zimSource>(e, zimSource::kBank, name, name, "OFX", &fields, &importables, 1);
}

std::vector<zpString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<zpString> out;
    for (const char* text : texts)
        out.emplace_back().Assign(text);
    return out;
}

TEST(SourceInstanceDatabase, IsRegisteredForTheEntity)
{
    // The lookup by number below finds only registered classes, so registration has to come first.
    zccRegisterPersistentClasses();
    const zccPersistentClassRecord* record = FindClassRecordByID(1752);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetName(), "zimSourceInstanceDatabase");
    EXPECT_EQ(record->level, zccPersistentClassRecord::kEntity);
}

TEST(SourceInstanceDatabase, ASourceTakenOutBelongsToTheCaller)
{
    zpError e(0);
    zimSourceDatabase sources;
    // Added out of order on purpose. The database sorts by name into Bank, Ledger, Payroll, which
    // is why index 1 is Ledger.
    for (const char* name : {"Payroll", "Bank", "Ledger"})
        sources.Add(e, BankSource(e, name).release());
    // The removed source goes into a unique_ptr because the database no longer deletes it. Its
    // link back to the database is cleared as well, so it cannot point to one that is gone.
    std::unique_ptr<zimSource> taken(sources.RemoveAt(1));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetName(), "Ledger");
    EXPECT_EQ(taken->GetDatabase(), nullptr);
    EXPECT_EQ(sources.GetCount(), 2);
    EXPECT_EQ(sources.FindByName("Ledger"), nullptr);
    EXPECT_EQ(sources.GetAt(1)->GetName(), "Payroll");
    // Two sources are left, so index 2 is just past the end: it gives null and changes nothing.
    EXPECT_EQ(sources.RemoveAt(2), nullptr);
    EXPECT_EQ(sources.GetCount(), 2);
}

TEST(SourceInstanceDatabase, SourcesAreFoundByNameInNameOrder)
{
    zpError e(0);
    zimSourceDatabase sources;
    for (const char* name : {"Payroll", "Bank", "Ledger"})
        sources.Add(e, BankSource(e, name).release());
    zimSourceInstanceDatabase database;
    for (const char* name : {"Payroll", "Bank", "Ledger"})
        ASSERT_NE(database.FindOrAddSourceInstance(e, *sources.FindByName(name), false), nullptr);
    // A second request for Bank finds the instance made before instead of adding another, so the
    // count below stays at 3.
    EXPECT_EQ(database.FindOrAddSourceInstance(e, *sources.FindByName("Bank"), false), database.GetAt(0));
    ASSERT_EQ(database.GetCount(), 3);
    EXPECT_STREQ(database.GetAt(1)->GetName().GetText(), "Ledger");
    EXPECT_EQ(database.GetAt(0)->GetKind(), zimSource::kBank);
    EXPECT_EQ(database.GetAt(0)->GetIdentificationFieldCount(), 2);
    EXPECT_EQ(database.FindByName("Payroll"), database.GetAt(2));
    // The lookup by name is case-sensitive, unlike the one for importable names, where w2 finds
    // W2.
    EXPECT_EQ(database.FindByName("payroll"), nullptr);
    zpError other(0);
    auto unknown = BankSource(other, "Other");
    // With the last argument true, a source without an instance gives null and none is added.
    EXPECT_EQ(database.FindOrAddSourceInstance(e, *unknown, true), nullptr);
    EXPECT_EQ(database.GetCount(), 3);
}

TEST(SourceInstanceDatabase, AnAccountIsTheSameWhenItsKeyTextsAre)
{
    zpError e(0);
    zimSourceDatabase sources;
    sources.Add(e, BankSource(e).release());
    zimSourceInstanceDatabase database;
    zimSourceInstance* instance = database.FindOrAddSourceInstance(e, *sources.GetAt(0), false);
    std::vector<zpString> texts = Texts({"jane", "one"});
    zimSourceAccount* jane = instance->FindOrAddAccount(e, texts, sources, nullptr);
    ASSERT_NE(jane, nullptr) << ErrorText(e);
    // The call empties the vector it is given, which is why the texts are built anew before each
    // further call.
    EXPECT_TRUE(texts.empty());
    // With a null mask a new account starts with four zero bytes.
    EXPECT_EQ(jane->GetTagMask(), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(jane->GetSupportedFlag("w2"), 0);

    texts = Texts({"jane", "two"});
    const std::vector<uint8_t> mask{1, 0, 0, 0};
    // Only the key text jane is compared, so this is the same account although the second text
    // differs. The match also updates it: the text one becomes two, and the mask given replaces
    // the old one.
    EXPECT_EQ(instance->FindOrAddAccount(e, texts, sources, &mask), jane);
    EXPECT_STREQ(jane->GetIdentificationText(1).GetText(), "two");
    EXPECT_EQ(jane->GetTagMask(), mask);
    texts = Texts({"john", "two"});
    zimSourceAccount* john = instance->FindOrAddAccount(e, texts, sources, nullptr);
    EXPECT_NE(john, jane);
    EXPECT_EQ(instance->GetAccountCount(), 2);

    std::vector<zimSourceAccount*> found;
    // The first byte of jane's mask is 1 and that of john's is 0, so this pair of masks picks her
    // alone. In the second search the first mask is all zero and rules out neither account.
    database.FindAccountsByTags(e, {1, 0, 0, 0}, {1, 0, 0, 0}, found);
    EXPECT_EQ(found, std::vector<zimSourceAccount*>{jane});
    found.clear();
    database.FindAccountsByTags(e, {0, 0, 0, 0}, {1, 1, 1, 1}, found);
    EXPECT_EQ(found.size(), 2u);

    zimSourceDatabase empty;
    texts = Texts({"jane"});
    EXPECT_EQ(instance->FindOrAddAccount(e, texts, empty, nullptr), nullptr);
}

TEST(SourceInstanceDatabase, OnlyTheNullTagHasABit)
{
    zimSourceAccount account("Bank");
    // Testing a tag on a new account is allowed and gives false; no mask has to be set beforehand.
    EXPECT_FALSE(account.TestTag(zimSourceAccountTag::kNull));
    account.SetTag(zimSourceAccountTag::kNull);
    EXPECT_TRUE(account.TestTag(zimSourceAccountTag::kNull));
    EXPECT_EQ(account.GetTagMask(), (std::vector<uint8_t>{1, 0, 0, 0}));
    account.ClearTag(zimSourceAccountTag::kNull);
    EXPECT_FALSE(account.TestTag(zimSourceAccountTag::kNull));
    // An unknown tag is refused by an exception, not by a zpError, since SetTag has no error
    // argument. The text is compared whole, with its closing line break.
    try {
        account.SetTag(zimSourceAccountTag(3));
        FAIL() << "a tag other than the null tag was taken";
    } catch (const zpCStringException& refused) {
        EXPECT_STREQ(refused.GetText(), "Invalid zimSourceAccountTag: 3\n");
    }
}

TEST(SourceInstanceDatabase, AWipedTextLeavesItsSharersAlone)
{
    zpString secret;
    secret.Assign("hunter2");
    // The copy shares the character block with the first string. Overwriting the block in place
    // would destroy this text too, so the first wipe may only let go of it.
    zpString shared = secret;
    zimWipeText(secret);
    EXPECT_TRUE(secret.IsEmpty());
    EXPECT_STREQ(shared.GetText(), "hunter2");
    // A private block keeps its room after the wipe: the characters are gone from it.
    zimWipeText(shared);
    EXPECT_TRUE(shared.IsEmpty());
    // Guards the next line, which reads behind the end of the empty string: the block must still
    // have room for the 7 characters.
    ASSERT_GE(shared.GetCapacity(), 7u);
    // The first character is now the closing zero of the empty text, so the look starts one
    // further on. Of the 7 characters in hunter2 the other 6 must be stars.
    EXPECT_EQ(std::string(shared.GetText() + 1, 6), "******");
}

TEST(SourceInstanceDatabase, IncludingInstancesFollowTheirListsOrTheirSources)
{
    zpError e(0);
    zimSourceDatabase sources;
    sources.Add(e, BankSource(e).release());
    zimSourceInstanceDatabase database;
    // Three kinds of instance: Bank has its source in the database, Gone has none there, and
    // Listed has none either but gets a list of names of its own.
    zimSourceInstance* bank = database.FindOrAddSourceInstance(e, *sources.GetAt(0), false);
    zimSourceDescription gone;
    gone.name.Assign("Gone");
    zimSourceInstance* missing = database.FindOrAddSourceInstance(e, gone, false);
    zimSourceDescription listed;
    listed.name.Assign("Listed");
    zimSourceInstance* names = database.FindOrAddSourceInstance(e, listed, false);
    names->AddImportableName(e, "W2");
    // Adding a name leaves the instance limited to its list: the flag for all importables is 0, so
    // 1099 is not included.
    EXPECT_EQ(names->GetAllImportables(), 0);
    EXPECT_TRUE(names->IncludesImportable("w2"));
    EXPECT_FALSE(names->IncludesImportable("1099"));

    std::vector<zimSourceInstance*> found;
    database.FindIncludingInstances(e, Texts({"1099", "w2"}), sources, found);
    // Bank is found through its source, which offers W2. Gone is found because nothing is known
    // that would rule it out, and Listed through its own list. They come in the database's name
    // order.
    EXPECT_EQ(found, (std::vector<zimSourceInstance*>{bank, missing, names}));
    found.clear();
    database.FindIncludingInstances(e, Texts({"1099"}), sources, found);
    // Bank's source and Listed's names do not offer 1099, so only the instance without source or
    // list is left.
    EXPECT_EQ(found, (std::vector<zimSourceInstance*>{missing}));
    // An empty request includes nothing, not even the instance that accepts any name.
    EXPECT_FALSE(database.HasIncludingInstance(e, Texts({}), sources));

    zimSourceDescription record;
    record.importables.emplace_back("W2", 0);
    found.clear();
    database.FindIncludingInstances(e, Texts({"w2"}), record, found);
    // The listed instance accepts any case; the record only its exact name.
    EXPECT_EQ(found, (std::vector<zimSourceInstance*>{bank, missing, names}));
    // Accepting everything and having a list exclude each other: setting the flag drops the names.
    names->SetAllImportables(1);
    EXPECT_EQ(names->GetImportableNameCount(), 0);
}

TEST(SourceInstanceDatabase, StoresAndLoadsEveryInstanceAndAccountWithoutPasswords)
{
    zpError e(0);
    zimSourceDatabase sources;
    sources.Add(e, BankSource(e).release());
    zimSourceInstanceDatabase database;
    zimSourceInstance* instance = database.FindOrAddSourceInstance(e, *sources.GetAt(0), false);
    instance->AddImportableName(e, "W2");
    std::vector<zpString> texts = Texts({"jane", "s3cret"});
    zimSourceAccount* account = instance->FindOrAddAccount(e, texts, sources, nullptr);
    ASSERT_NE(account, nullptr);
    account->AddToCount(7);
    account->SetTag(zimSourceAccountTag::kNull);
    // The password is still in memory at this point. It is left out when storing, not when the
    // account is made, so the search in the bytes below proves something.
    EXPECT_STREQ(account->GetIdentificationText(1).GetText(), "s3cret");
    const std::vector<uint8_t> bytes = Stored(database);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("s3cret"), std::string::npos);

    zimSourceInstanceDatabase copy;
    uint16_t keep = 0;
    ASSERT_TRUE(Load(bytes, copy, keep).IsOK());
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(copy.GetVersion(), 7);
    // Storing the loaded copy must give the same bytes again; a field that was lost or misread on
    // the way would show here.
    EXPECT_EQ(Stored(copy), bytes);
    const zimSourceAccount* back = copy.GetAt(0)->GetAccountAt(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetVersion(), 2);
    // The password keeps its place as the second text, but comes back empty. Dropping the entry
    // instead would shift the index of any field after it.
    EXPECT_TRUE(back->GetIdentificationText(1).IsEmpty());
    EXPECT_EQ(back->IsKeyIdentification(1), 0);
    EXPECT_EQ(back->GetCount(), 7u);
    EXPECT_TRUE(back->TestTag(zimSourceAccountTag::kNull));
    EXPECT_TRUE(copy.GetAt(0)->IncludesImportable("w2"));
    // The total is the sum over the accounts, here a single one with 7.
    EXPECT_EQ(copy.GetTotalCount(), 7u);

    // Cut anywhere, the record is a coded error or loads less, never more.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        // Each cut gets a database of its own, so nothing loaded in an earlier round can add to
        // the count.
        zimSourceInstanceDatabase part;
        const zpError error = Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), part, keep);
        EXPECT_TRUE(error.IsError() || part.GetCount() <= 1) << cut;
    }
}

TEST(SourceInstanceDatabase, OlderVersionsLoadWhatTheyHold)
{
    zimSourceInstanceDatabase database;
    // Starts at 1 so that the 0 expected below must come from the load.
    uint16_t keep = 1;
    ASSERT_TRUE(Load(Record().U16(5).U16(1).Text("Bank").Bytes(), database, keep).IsOK());
    // Version 5 is no error, but nothing is taken from it: the database stays empty and keep tells
    // the caller so.
    EXPECT_EQ(keep, 0);
    EXPECT_EQ(database.GetCount(), 0);

    // Version 6: no instance version, so instance and accounts are of version 0.
    const std::vector<uint8_t> six = Record()
                                         .U16(6)
                                         .U16(1)
                                         .Text("Bank")
                                         .I16(1)
                                         .U16(1)
                                         .Text("Bank")
                                         .U16(1)
                                         .I16(1)
                                         .Text("jane")
                                         .U16(1)
                                         .Text("W2")
                                         .I16(1)
                                         .U16(0)
                                         .Bytes();
    // The second load in the message runs only if the first failed, because a passing assertion
    // never evaluates what is streamed into it.
    ASSERT_TRUE(Load(six, database, keep).IsOK()) << ErrorText(Load(six, database, keep));
    EXPECT_EQ(keep, 1);
    ASSERT_EQ(database.GetCount(), 1);
    const zimSourceInstance* instance = database.GetAt(0);
    // The display name, the institution and the kind are not in a version 6 record, so they must
    // come out empty or 0 and not be read from the bytes that follow.
    EXPECT_TRUE(instance->GetDisplayName().IsEmpty());
    EXPECT_TRUE(instance->GetFinancialInstitutionID().IsEmpty());
    EXPECT_EQ(instance->GetKind(), 0);
    ASSERT_EQ(instance->GetAccountCount(), 1);
    const zimSourceAccount* account = instance->GetAccountAt(0);
    EXPECT_EQ(account->GetVersion(), 0);
    // The mask is not stored in version 0 either, yet the account gets its usual four zero bytes,
    // so code that reads tags needs no special case.
    EXPECT_EQ(account->GetTagMask(), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(account->GetCount(), 0u);
    EXPECT_STREQ(account->GetIdentificationText(0).GetText(), "jane");
    // The importable in the record is W2 followed by a 1; that number is the flag, and the name is
    // matched in any case.
    EXPECT_EQ(account->GetSupportedFlag("w2"), 1);
}

TEST(SourceInstanceDatabase, AnAccountEndingAfterItsImportablesHasNoReferences)
{
    // An account of version 2: the source name, a mask length of 4 with the mask written as one
    // 32-bit zero, one key text, then W2 with flag 0. The bytes stop where the number of
    // references would stand.
    std::vector<uint8_t> bytes =
        Record().Text("Bank").U8(4).U32(0).U16(1).I16(1).Text("jane").U16(1).Text("W2").I16(0).Bytes();
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError e(0);
    zosStreamByteSwapper reader(e, in, false);
    zimSourceAccount account;
    uint16_t loaded = 0;
    // The 2 is the account version, which makes the reader expect a mask before the texts.
    account.Load(e, reader, nullptr, 2, loaded);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    // Running out of data at exactly this place is a complete load with no references, not an
    // error.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(account.GetInstanceRefCount(), 0);
    EXPECT_STREQ(account.GetIdentificationText(0).GetText(), "jane");
}

TEST(SourceInstanceDatabase, AReferenceAddedUnderAnErrorIsOnlyDeleted)
{
    zimSourceAccount account("Bank");
    zpError failed(7);
    // The reference is passed as a bare pointer and not deleted here even when the call returns
    // false, so a caller must not touch it afterwards.
    EXPECT_FALSE(account.AddInstanceRef(failed, new zimImportableInstanceRef));
    EXPECT_EQ(account.GetInstanceRefCount(), 0);
    // The error from before stays as it was, so the caller still sees the first cause.
    EXPECT_EQ(failed.GetCode(), 7);

    zpError e(0);
    EXPECT_TRUE(account.AddInstanceRef(e, new zimImportableInstanceRef));
    // Both references are freshly built and therefore equal. The second is turned down as a
    // duplicate, which is no error: e stays clean and the count stays at 1.
    EXPECT_FALSE(account.AddInstanceRef(e, new zimImportableInstanceRef));
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(account.GetInstanceRefCount(), 1);
}

TEST(SourceInstanceDatabase, ACountTheStreamCannotHoldEndsTheLoad)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each record is well formed up to one count that promises far more than the bytes behind it,
    // such as a mask of 200 bytes with one present. The number after the instance name decides
    // what comes next: 0 leads to a list of names, 1 straight to the accounts.
    const Case cases[] = {
        {"instances", Record().U16(7).U16(60000).U16(3).Text("Bank").Bytes()},
        {"names", Record().U16(7).U16(1).U16(0).Text("Bank").I16(0).U16(50000).Bytes()},
        {"accounts", Record().U16(7).U16(1).U16(0).Text("Bank").I16(1).U16(40000).U16(2).Bytes()},
        {"texts", Record().U16(7).U16(1).U16(1).Text("Bank").I16(1).U16(1).U16(2).Text("Bank").U8(0).U16(30000)
                      .Bytes()},
        {"mask", Record().U16(7).U16(1).U16(1).Text("Bank").I16(1).U16(1).U16(2).Text("Bank").U8(200).U8(1)
                     .Bytes()},
        {"references", Record().U16(7).U16(1).U16(1).Text("Bank").I16(1).U16(1).U16(2).Text("Bank").U8(0).U16(0)
                           .U16(0).U16(20000).Bytes()},
    };
    for (const Case& c : cases) {
        zimSourceInstanceDatabase database;
        uint16_t keep = 0;
        // All six counts must end in the same error code, wherever in the nesting they stand.
        EXPECT_EQ(Load(c.bytes, database, keep).GetCode(), 146) << c.what;
    }
}

}  // namespace
