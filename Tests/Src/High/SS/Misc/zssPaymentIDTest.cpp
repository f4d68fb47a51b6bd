/*
 * Covers the record that keeps a captured payment id with its entry texts: its stored bytes, its
 * comparison of entries, its class registration and its work against live forms. The byte tests go
 * through Stored and LoadFrom and need no form set. The form tests open a template, fill in the id
 * and table rows, capture them and check whether a later edit counts as a change. One test saves
 * the entity and finds the record again through a second one.
 */
#include "Src/High/SS/Misc/zssPaymentID.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

Bytes Stored(zssPaymentID& record)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(record.Store(out).GetCode(), 0);
    // Flushed before the buffer is read, so that nothing written is still held back in the stream.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

// Reads a record from plain bytes, which live as a local copy for as long as the stream needs
// them. The tests expect keep to become 1 when the version was read and 0 when it was skipped.
zpError LoadFrom(zssPaymentID& record, Bytes bytes, uint16_t& keep)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    return record.Load(in, keep);
}

TEST(PaymentIDRecord, StoredBytes)
{
    zssPaymentID record;
    record.SetCaptured("PAY-1", {"A", "BC"});
    // Numbers take two bytes, high byte first. A text's length counts its closing zero: PAY-1 has
    // 5 characters, so 6 is stored.
    const Bytes expected = {
        0x00, 0x01,                                // version 1
        0x00, 0x06, 'P', 'A', 'Y', '-', '1', 0x00,  // the id with its zero
        0x00, 0x02,                                // two entries
        0x00, 0x02, 'A', 0x00,                     //
        0x00, 0x03, 'B', 'C', 0x00,                //
    };
    EXPECT_EQ(Stored(record), expected);

    zssPaymentID back;
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(back, expected, keep).GetCode(), 0);
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(back.GetPaymentID(), "PAY-1");
    EXPECT_EQ(back.GetPaymentEntries(), (Texts{"A", "BC"}));
}

TEST(PaymentIDRecord, EmptyIdIsTheSingleWordZero)
{
    zssPaymentID record;
    EXPECT_EQ(Stored(record), (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));
    zssPaymentID back;
    // Filled beforehand, so the test shows that loading an empty record clears old values.
    back.SetCaptured("old", {"x"});
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(back, {0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, keep).GetCode(), 0);
    EXPECT_EQ(back.GetPaymentID(), "");
    EXPECT_TRUE(back.GetPaymentEntries().empty());
}

TEST(PaymentIDRecord, TextEndsAtItsFirstZero)
{
    zssPaymentID back;
    uint16_t keep = 0;
    // The length 4 covers A, 0, B, 0. The text stops at the first zero, yet all four bytes must be
    // consumed: otherwise the entry count would be read from B and 0 as 0x4200 instead of the
    // closing 0.
    ASSERT_EQ(LoadFrom(back, {0x00, 0x01, 0x00, 0x04, 'A', 0x00, 'B', 0x00, 0x00, 0x00}, keep).GetCode(), 0);
    EXPECT_EQ(back.GetPaymentID(), "A");
}

TEST(PaymentIDRecord, OtherVersionIsNotRead)
{
    zssPaymentID record;
    record.SetCaptured("KEEP", {"E"});
    // Starts at 1 so that the 0 must come from Load. An unknown version returns code 0 and leaves
    // the values alone, so keep is what tells the caller that nothing was read.
    uint16_t keep = 1;
    ASSERT_EQ(LoadFrom(record, {0x00, 0x02, 0x00, 0x02, 'Z', 0x00, 0x00, 0x00}, keep).GetCode(), 0);
    EXPECT_EQ(keep, 0);
    EXPECT_EQ(record.GetPaymentID(), "KEEP");
    EXPECT_EQ(record.GetPaymentEntries(), (Texts{"E"}));
}

TEST(PaymentIDRecord, DamagedRecordIsACodedErrorAndChangesNothing)
{
    zssPaymentID source;
    source.SetCaptured("PAY-1", {"A", "BC"});
    const Bytes whole = Stored(source);
    // Every cut short of the whole record, and a length running past its end.
    std::vector<Bytes> damaged;
    // The whole record has 21 bytes, so this makes the cuts of 0 to 20 bytes; the intact record is
    // not among them.
    for (size_t n = 0; n < whole.size(); ++n)
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    damaged.push_back({0x00, 0x01, 0xFF, 0xFF, 'A'});
    // An empty id, then a count of 65535 entries with a single byte of text behind it.
    damaged.push_back({0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x01, 'A'});
    for (const Bytes& bytes : damaged) {
        zssPaymentID record;
        record.SetCaptured("OLD", {"O"});
        uint16_t keep = 1;
        // From 10 bytes on, a cut record holds a complete id. The old values survive only if
        // nothing is taken over before the whole record has been read.
        const zpError e = LoadFrom(record, bytes, keep);
        EXPECT_TRUE(e.IsError()) << bytes.size();
        EXPECT_NE(e.GetCode(), 0);
        EXPECT_EQ(record.GetPaymentID(), "OLD") << bytes.size();
        EXPECT_EQ(record.GetPaymentEntries(), (Texts{"O"})) << bytes.size();
    }
}

TEST(PaymentIDRecord, SecondStoredFormIsRefused)
{
    zssPaymentID record;
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(record.StoreAlt(out).GetCode(), 30);
    EXPECT_EQ(record.LoadAlt(out).GetCode(), 30);
}

TEST(PaymentIDRecord, ChangedEntries)
{
    // Order matters, and so does the number of entries. Two empty lists count as changed, although
    // they are equal.
    const struct {
        Texts stored;
        Texts current;
        bool changed;
    } cases[] = {
        {{"A", "B"}, {"A", "C"}, true},
        {{"A", "B"}, {"B", "A"}, true},
        {{"A", "B"}, {"A", "B"}, false},
        {{"A", "B"}, {"A"}, true},
        {{"A"}, {"A", "B"}, true},
        {{}, {}, true},
        {{}, {"A"}, true},
        {{"AB"}, {"A"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zssPaymentID::EntriesDiffer(c.stored, c.current), c.changed)
            << c.stored.size() << " " << c.current.size();
}

// The name, the number 2302 and an object made by name must all lead to the same class record.
// Pointers are compared, so a second record with equal contents would not pass.
TEST(PaymentIDRecord, RegisteredWithTheOtherClasses)
{
    zccRegisterPersistentClasses();
    const zccPersistentClassRecord* record = FindClassRecordByName("zssPaymentID");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetClassID(), 2302);
    EXPECT_EQ(FindClassRecordByID(2302), record);
    zpError e(0);
    std::unique_ptr<zccPersistentBase> made(
        CreatePersistentObject(e, "zssPaymentID", nullptr, nullptr, nullptr, 0, 0, 0, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassID(), zssPaymentID::kClassID);
    EXPECT_EQ(made->GetClassRecord(), record);
}

// A main form set "P" whose form PAY holds the payment id and a payment table of two columns.
std::string PaymentTemplate(bool main, bool withAttribute = true)
{
    using fvtest::FormHome;
    using fvtest::HeaderHome;
    // Names the table and the field that hold the entries and the id. Without it the record can
    // still be made, but asking for its current values raises an error.
    const std::string attribute = withAttribute ? R"(<addressList id="4245"><address form="PAY" field="PAYTBL"/>
        <address form="PAY" field="PAYID"/></addressList>)"
                                                : "";
    // The table spans fields 2 to 3, KEY and AMT, which makes the two columns that the entries are
    // measured against.
    const std::string pay = R"(<fields id="1900"><field id="PAYID" kind="7"/>
        <field id="KEY" kind="7" flags="0x40"/><field id="AMT" kind="10" flags="0x40"/></fields>
      <tables id="2000"><table id="PAYTBL" first="2" last="3" rows="4" label="1"/></tables>
      <words id="1510">1 2</words>)";
    return fvtest::Template(HeaderHome(1, "P", 1, attribute, main ? "flags=\"65536\"" : "") +
                            FormHome(2, "PAY", "P", 1, 1, pay, "copyType=\"1\""));
}

class PaymentIDForms : public fvtest::ValueWorld {
protected:
    void OpenWith(const std::string& text)
    {
        Write("p.tpl", text);
        Open("P");
        mPay = Top("PAY");
        ASSERT_NE(mPay, nullptr);
    }
    void SetID(const char* text)
    {
        zpError e(0);
        zccValueLoader loader(mSet.get());
        loader.SetFieldText(e, zctFormID("PAY"), zctFormID("PAYID"), zpString(text), 0, 0, 0);
        ASSERT_EQ(e.GetCode(), 0) << fvtest::ErrorText(e);
    }
    // Sets the key cell alone, which is enough for the row to count as an entry. The tests count
    // rows from 1.
    void SetRow(uint16_t row, const char* key)
    {
        zpError e(0);
        zccTableRowAccessor rows(mPay, zctFormID("PAYTBL"));
        rows.SetKeyCell(e, row, zpString(key));
        ASSERT_EQ(e.GetCode(), 0) << fvtest::ErrorText(e);
    }

    zccValueForm* mPay = nullptr;
};

TEST_F(PaymentIDForms, CapturedValuesAgainstTheForms)
{
    OpenWith(PaymentTemplate(true));
    zssPaymentID* record = zssPaymentID::FindOrCreate(mEntity.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(zssPaymentID::Find(mEntity.get()), record);
    EXPECT_EQ(zssPaymentID::FindOrCreate(mEntity.get()), record);
    EXPECT_EQ(record->GetFormSet(), mSet.get());

    EXPECT_TRUE(record->IsEmpty());
    EXPECT_FALSE(record->IsComplete());
    // Nothing captured and nothing entered still reports a change, in line with the two empty
    // lists in ChangedEntries.
    EXPECT_TRUE(record->HasChanged());

    SetID("PID-7");
    SetRow(1, "A");
    SetRow(3, "B");  // row 2 stays empty and is no entry
    EXPECT_FALSE(record->IsEmpty());
    // Two entries against two columns.
    EXPECT_TRUE(record->IsComplete());
    record->Capture();
    EXPECT_EQ(record->GetPaymentID(), "PID-7");
    EXPECT_EQ(record->GetPaymentEntries(), (Texts{"A", "B"}));
    EXPECT_FALSE(record->HasChanged());

    // The number of entries stays at two, so only the text gives the change away.
    SetRow(3, "C");
    EXPECT_TRUE(record->HasChanged());
    // The third entry exceeds the two columns.
    SetRow(2, "X");
    EXPECT_FALSE(record->IsComplete());
}

TEST_F(PaymentIDForms, NoMainFormSetIs530)
{
    OpenWith(PaymentTemplate(false));
    try {
        (void)zssPaymentID::Find(mEntity.get());
        FAIL() << "no error";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 530);
    }
}

// Without a record Find answers null; the exception of the test above is for an entity without a
// main form set.
TEST_F(PaymentIDForms, NothingFoundBeforeOneIsMade)
{
    OpenWith(PaymentTemplate(true));
    EXPECT_EQ(zssPaymentID::Find(mEntity.get()), nullptr);
}

TEST_F(PaymentIDForms, TemplateWithoutTheAttributeRaisesItsError)
{
    OpenWith(PaymentTemplate(true, false));
    zssPaymentID* record = zssPaymentID::FindOrCreate(mEntity.get());
    ASSERT_NE(record, nullptr);
    try {
        (void)record->IsEmpty();
        FAIL() << "no error";
    } catch (const zpExceptionBase& e) {
        EXPECT_NE(e.GetErrorCode(), 0);
    }
}

TEST_F(PaymentIDForms, KeptWithTheEntityAndFoundBeforeTheFormSetIsLoaded)
{
    OpenWith(PaymentTemplate(true));
    SetID("PID-7");
    SetRow(1, "A");
    zssPaymentID::FindOrCreate(mEntity.get())->Capture();
    zccValueFormSet::InstallAsFormSetClass();
    zpError err(0);
    const zosPath path(err, fvtest::FrameworkPath(mFolder + "/employer.dat").c_str());
    mEntity->SaveToFile(err, path);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);

    auto entity = std::make_unique<zccEntity>(err, mEntities.get(), nullptr);
    entity->AttachFile(err, path);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    ASSERT_EQ(entity->GetFormSetCount(), 0);
    // Finding the record loads the main form set, which stays with the entity.
    zssPaymentID* found = zssPaymentID::Find(entity.get());
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(entity->GetFormSetCount(), 1);
    EXPECT_EQ(found->GetFormSet(), entity->GetFormSetAt(0));
    EXPECT_EQ(found->GetPaymentID(), "PID-7");
    EXPECT_EQ(found->GetPaymentEntries(), (Texts{"A"}));
    // Compares the loaded record with the fields of the loaded form set, so both must have come
    // back from the file.
    EXPECT_FALSE(found->HasChanged());
    fvtest::DeleteFormSets(entity.get());
}

// This record was built directly and belongs to no form set. Storing, loading and SetCaptured work
// in that state, but comparing with current values has no forms to read and throws.
TEST(PaymentIDUnattached, CurrentValuesNeedAFormSet)
{
    zssPaymentID record;
    EXPECT_THROW((void)record.HasChanged(), zpExceptionBase);
}

} // namespace
