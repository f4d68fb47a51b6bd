// The form instance base: numbers and their bands, the tree of children,
// destruction, link re-indexing, and the form record written and read back.
#include "Src/High/CC/CoreIO/ccFBase.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

// A form with real value storage; its fields are "F<number>".
class ValueBaseForm : public zccFormBase {
public:
    explicit ValueBaseForm(zccFormSetBase* fs, uint16_t kind = 0) : zccFormBase(fs), mKind(kind)
    {
        zpError err(0);
        // Registers the form's own string buffer and keeps the number it gets; values refer to
        // their text through that number.
        mNumber = zccValueStringTable::RegisterBuffer(err, &mStrings, zccValueStringTable::kNoNumber);
    }
    ~ValueBaseForm() override
    {
        // A test may have changed the number or removed the buffer already, so the entry is
        // removed only while it still leads to this form's buffer.
        if (zccValueStringTable::FindBuffer(mNumber) == &mStrings)
            zccValueStringTable::RemoveBuffer(mNumber);
    }
    uint16_t GetFormType() const override { return 1; }
    uint16_t GetChangeKind() const override { return mKind; }
    void LockValues(zpError&) override { mHash.LockAll(); }
    void UnlockValues() override { mHash.UnlockAll(); }
    void LockTemplate(zpError&) override {}
    void UnlockTemplate(zpError&) override {}
    void GetFieldIDByNumber(zpError&, uint16_t number, zctFormID& id) override
    {
        // Field 12 becomes "F12". The tests on parent field IDs and on the stored bytes count on
        // this spelling.
        std::string text = "F" + std::to_string(number);
        id.SetText(text.c_str());
    }
    uint16_t GetFieldNumber(zpError&, const zctFormID&) override { return 0; }
    // Only counts, so that a test can tell how often a load asked for the form information.
    void SetFormInfo(zpError&, zccLoadContext&) override { ++infoCalls; }
    zccFormTableBase* CreateTable(zpError&) override { return nullptr; }
    zccFormHashTable* GetHashTable(zpError&) override { return &mHash; }
    zccValueStringTable* GetStringTable(zpError&) override { return &mStrings; }
    uint16_t GetStringTableNumber() const override { return mNumber; }
    void SetStringTableNumber(uint16_t n) override { mNumber = n; }
    bool NextValueInfo(zpError&, zccFileIOValue&, uint16_t&) override { return false; }
    // Stands in for the real creation: initialises with a new number.
    void Create(zpError& rError, zccFormBase* parent, zctForm*, const zctFormID& id, uint16_t copy, uint16_t field,
                uint16_t index, uint16_t) override
    {
        // Each step runs only if the one before succeeded: a form that the set refuses is never
        // put under its parent. Making the form a child comes last, when it already has its number
        // and its place in the set.
        Initialize(rError, parent, id, copy, field, index);
        if (rError.IsOK())
            GetFormSet()->AddForm(rError, this);
        if (rError.IsOK() && parent != nullptr)
            rError = parent->AddChildForm(this);
    }

    void Set(uint16_t field, const char* text)
    {
        zpError err(0);
        zccValue v(err, zccValue::kText, 0u, 0);
        zpString s;
        s.Assign(text);
        // The text goes into the buffer registered as mNumber, so this works only while the form
        // has its number.
        v.SetString(err, s, mNumber);
        // The hash table is locked first and the strings second, and they are released the other
        // way round.
        mHash.LockAll();
        mStrings.LockForUpdate();
        mHash.SetValue(err, field, 0, &v, 0, nullptr, mNumber);
        mStrings.UnlockForUpdate();
        mHash.UnlockAll();
        // Checked after both locks are released, because a failed ASSERT returns at once.
        ASSERT_EQ(err.GetCode(), 0);
    }
    std::string Get(uint16_t field)
    {
        // Gives an empty string for a field without a value. The text is copied out while the
        // locks are held, since the entry and its characters belong to the locked stores.
        mHash.LockAll();
        zccFormValue* v = mHash.Find(field, 0);
        std::string out;
        if (v != nullptr) {
            zpError err(0);
            zpString text;
            mStrings.Lock();
            static_cast<const zccValue*>(v)->GetString(err, text);
            mStrings.Unlock();
            out = text.GetText();
        }
        mHash.UnlockAll();
        return out;
    }

    int infoCalls = 0;

private:
    uint16_t mKind;
    zccFormHashTable mHash;
    zccValueStringTable mStrings;
    uint16_t mNumber = zccValueStringTable::kNoNumber;
};

class BaseFormSet : public zccFormSetBase {
public:
    BaseFormSet(zpError& rError, zccEntity* entity) : zccFormSetBase(rError, entity)
    {
        zpString text;
        text.Assign("FS");
        SetFormSetID(text);
    }
    // Has to happen in this destructor, so that the set is already marked as closing when the base
    // destructor starts.
    ~BaseFormSet() override { SetClosing(); }
    // Forms that the set makes by itself are of this class too, which is what lets the tests cast
    // loaded children to ValueBaseForm.
    zccFormBase* NewForm(zpError&) override { return new ValueBaseForm(this); }
    ValueBaseForm* Make(const char* id, uint16_t copy, zccFormBase* parent = nullptr, uint16_t field = 0,
                        uint16_t kind = 0)
    {
        // Create enters the form in the set, so the test does not delete the pointer it gets; it
        // is valid until the form is deleted or the set goes.
        auto* form = new ValueBaseForm(this, kind);
        zpError err(0);
        form->Create(err, parent, nullptr, zctFormID(id), copy, field, 0, 0);
        EXPECT_EQ(err.GetCode(), 0);
        return form;
    }
};

// The order of the members matters: list needs err, the entity needs list and the form set needs
// the entity. Destruction runs backwards, so the form set goes first.
struct World {
    zpError err{0};
    zccEntityList list{err, nullptr, nullptr};
    std::unique_ptr<zccEntity> entity{new zccEntity(err, &list, nullptr)};
    BaseFormSet fs{err, entity.get()};
};

// Its link record names form number <field number>, so a stored 0 is refused
// as a damaged record.
class LinkStub : public zccFormLinkBase {
public:
    // Handing the owner to the base class is what puts the link into the owner's list. The stub
    // only adds plain fields and the count of living stubs.
    LinkStub(zpError& rError, zccFormBase* owner, int16_t field, uint16_t index, zccFormBase* target)
        : zccFormLinkBase(rError, owner), mField(field), mIndex(index), mTarget(target)
    {
        ++live;
    }
    ~LinkStub() override { --live; }
    void GetLinkData(zpError&, zctFormID& formID, uint32_t& formNumber, zctFormID& fieldID,
                     uint16_t& index) override
    {
        formID.SetText("T");
        // Goes through the unsigned type first, so that a negative field number gives 65535 at
        // most and not a huge value.
        formNumber = static_cast<uint16_t>(mField);
        fieldID.SetText("TF");
        index = mIndex;
    }
    // Takes over the number and the index only; the two IDs are ignored and the target stays as it
    // was.
    void SetLinkData(zpError&, const zctFormID&, uint32_t formNumber, const zctFormID&, uint16_t index) override
    {
        mField = static_cast<int16_t>(formNumber);
        mIndex = index;
    }
    bool IsFieldLink() const override { return true; }
    int16_t GetFieldNumber() const override { return mField; }
    uint16_t GetIndex() const override { return mIndex; }
    zccFormBase* GetTarget() const override { return mTarget; }
    zpError SetIndex(uint16_t index) override
    {
        mIndex = index;
        return zpError(0);
    }

    // Shared by all stubs, so the tests compare it with an earlier reading and do not expect 0.
    static inline int live = 0;

private:
    int16_t mField;
    uint16_t mIndex;
    zccFormBase* mTarget;
};

// Reads its links as stubs.
class LinkingForm : public ValueBaseForm {
public:
    using ValueBaseForm::ValueBaseForm;
    // The stub starts with zeros and this form as its owner, so it is in the link list before its
    // record has been read.
    zccFormLinkBase* CreateLink(zpError& rError) override { return new LinkStub(rError, this, 0, 0, nullptr); }
};

Bytes Stored(zccFormBase& form, uint16_t kind, zpError& err)
{
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    // The kind selects what is stored: a form of another change kind gives no bytes. An error
    // already in err is passed on to the store.
    form.Store(err, out, kind, nullptr);
    return BytesOf(out);
}

} // namespace

TEST(FormBaseTest, NumbersTakeTheBandOfTheirChangeKind)
{
    World w;
    ValueBaseForm* a = w.fs.Make("W2", 1);
    ValueBaseForm* b = w.fs.Make("SH", 0, nullptr, 0, 1);
    ValueBaseForm* c = w.fs.Make("SH2", 0, nullptr, 0, 2);
    // One counter serves all kinds and gives 1, 2 and 3. Each change kind adds 3000000 times its
    // number, so the second form gets 3000002 and the third 6000003.
    EXPECT_EQ(a->GetFormNumber(), 1u);
    EXPECT_EQ(b->GetFormNumber(), 3000002u);
    EXPECT_EQ(c->GetFormNumber(), 6000003u);
    EXPECT_EQ(w.fs.GetChangeCount(1), 1u);
    EXPECT_EQ(w.fs.GetChangeCount(2), 1u);
}

TEST(FormBaseTest, BandIsRemovedFromStoredNumbers)
{
    struct Case {
        uint32_t stored;
        // The start of a band does not belong to it: 6000000 is not above 6000000, so only 3000000
        // comes off and 3000000 is left, while 6000001 loses 6000000 and gives 1.
        uint32_t counter;
    } cases[] = {{6000001, 1}, {6000000, 3000000}, {3000000, 3000000}, {3000001, 1}, {17, 17}};
    for (const Case& c : cases)
        EXPECT_EQ(zccFormBase::RemoveBand(c.stored), c.counter) << c.stored;
}

TEST(FormBaseTest, CreateOnTheBaseIs10252)
{
    World w;
    class Bare : public ValueBaseForm {
    public:
        using ValueBaseForm::ValueBaseForm;
        // ValueBaseForm replaces Create altogether, so this class leads back to the base version.
        // The form is a local object, and since the base refuses with 10252 it never joins the set
        // that would otherwise hold it.
        void Create(zpError& rError, zccFormBase* parent, zctForm* t, const zctFormID& id, uint16_t copy,
                    uint16_t field, uint16_t index, uint16_t next) override
        {
            zccFormBase::Create(rError, parent, t, id, copy, field, index, next);
        }
    } bare(&w.fs);
    zpError err(0);
    bare.Create(err, nullptr, nullptr, zctFormID("X"), 0, 0, 0, 0);
    EXPECT_EQ(err.GetCode(), 10252);
}

TEST(FormBaseTest, ChildGetsParentFieldIdAndDestroyReachesGrandchildren)
{
    World w;
    ValueBaseForm* top = w.fs.Make("TOP", 0);
    ValueBaseForm* child = w.fs.Make("KID", 1, top, 12);
    ValueBaseForm* grand = w.fs.Make("GRAND", 1, child, 3);
    // The parent was asked for the ID of field 12 and answered through GetFieldIDByNumber.
    EXPECT_EQ(child->GetParentFieldID(), zctFormID("F12"));
    EXPECT_EQ(top->GetChildCount(), 1);
    EXPECT_EQ(top->FindChildByNumber(child->GetFormNumber()), child);
    // The search covers direct children only; a grandchild has to be looked for from its own
    // parent or in the form set.
    EXPECT_EQ(top->FindChildByNumber(grand->GetFormNumber()), nullptr);
    EXPECT_EQ(w.fs.GetFormCount(), 3);
    zpError err(0);
    // Takes the child and the grandchild along, so none of the three pointers may be used
    // afterwards. Number 3 was the grandchild's and can no longer be found.
    top->Delete(err);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(w.fs.GetFormCount(), 0);
    EXPECT_EQ(w.fs.FindFormByNumber(3), nullptr);
}

TEST(FormBaseTest, DeletingAChildLeavesItsParent)
{
    World w;
    ValueBaseForm* top = w.fs.Make("TOP", 0);
    ValueBaseForm* child = w.fs.Make("KID", 1, top, 0);
    zpError err(0);
    child->Delete(err);
    // A form deleted by itself leaves its parent's list as well as the form set, so the parent
    // keeps no dead pointer.
    EXPECT_EQ(top->GetChildCount(), 0);
    EXPECT_EQ(w.fs.GetFormCount(), 1);
}

TEST(FormBaseTest, MoveLinkIndex)
{
    World w;
    ValueBaseForm* a = w.fs.Make("A", 0);
    ValueBaseForm* b = w.fs.Make("B", 0);
    zpError err(0);
    // There is no link yet on field 5 with index 0, and that is an error, 603, not a silent
    // success.
    a->MoveLinkIndex(err, 5, 0, 1, b);
    EXPECT_EQ(err.GetCode(), 603);

    // Cleared first, because a link made while the error is set would stay out of the list.
    err = zpError(0);
    // The other two links differ from this one in a single respect each, the target or the field,
    // so the move must compare both to change this link alone.
    auto* hit = new LinkStub(err, a, 5, 2, b);
    auto* otherTarget = new LinkStub(err, a, 5, 2, a);
    auto* otherField = new LinkStub(err, a, 6, 2, b);
    ASSERT_EQ(a->GetLinkList().GetCount(), 3);
    a->MoveLinkIndex(err, 5, 2, 7, b);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(hit->GetIndex(), 7);
    EXPECT_EQ(otherTarget->GetIndex(), 2);
    EXPECT_EQ(otherField->GetIndex(), 2);
    // Removing hands the link back without deleting it, so from here on the caller owns it.
    EXPECT_EQ(a->RemoveLink(otherField), otherField);
    delete otherField;
    EXPECT_EQ(a->GetLinkList().GetCount(), 2);
}

TEST(FormBaseTest, ALinkMadeWithAnOwnerIsInItsListUntilItGoes)
{
    World w;
    ValueBaseForm* a = w.fs.Make("A", 0);
    zpError err(0);
    auto* link = new LinkStub(err, a, 5, 0, nullptr);
    EXPECT_EQ(link->GetOwner(), a);
    ASSERT_EQ(a->GetLinkList().GetCount(), 1);
    EXPECT_EQ(a->GetLinkList().GetAt(0), link);
    // The link takes itself out of its owner's list, so deleting it directly leaves nothing behind
    // for the owner to delete again.
    delete link;
    EXPECT_EQ(a->GetLinkList().GetCount(), 0);

    // Made under an error it keeps its owner but stays out of the list.
    zpError failed(7);
    {
        // This stub is a local object. Were it in the list, the owner could later delete something
        // it must not, so staying out after an error matters here.
        LinkStub stray(failed, a, 5, 0, nullptr);
        EXPECT_EQ(stray.GetOwner(), a);
        EXPECT_EQ(a->GetLinkList().GetCount(), 0);
    }
    EXPECT_EQ(failed.GetCode(), 7);

    // The owner deletes what is still in its list.
    const int before = LinkStub::live;
    // The pointer is not kept: the list holds the link, and deleting the form must bring the count
    // back to its earlier value.
    new LinkStub(err, a, 6, 0, nullptr);
    a->Delete(err);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(LinkStub::live, before);
}

// The record is the base's: a link class other than the form link gets the
// same bytes from its link data and its link data back from them.
TEST(FormBaseTest, AnyLinkClassStoresAndLoadsTheLinkRecord)
{
    zpError err(0);
    // Without an owner the link joins no list, so it can be a local object.
    LinkStub stored(err, nullptr, 5, 3, nullptr);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    stored.Store(err, out);
    ASSERT_EQ(err.GetCode(), 0);
    const Bytes bytes = BytesOf(out);
    // Two bytes of length and "T", the form number 5 in four bytes, two bytes of length and "TF",
    // and at the end the index 3. Numbers have their high byte first.
    EXPECT_EQ(bytes, (Bytes{0, 1, 'T', 0, 0, 0, 5, 0, 2, 'T', 'F', 0, 0, 0, 3}));

    InStream in(bytes);
    zccProcessStream ps(err, in.stream, 0);
    // Starts with zeros, so the 5 and the 3 below can only have come from the record.
    LinkStub loaded(err, nullptr, 0, 0, nullptr);
    loaded.Load(err, ps);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(loaded.GetFieldNumber(), 5);
    EXPECT_EQ(loaded.GetIndex(), 3);
}

TEST(FormBaseTest, CreateFromRecordBelowTheCounterKeepsIt)
{
    World w;
    w.fs.Make("A", 0);
    w.fs.Make("B", 0);
    w.fs.Make("C", 0);
    zpError err(0);
    auto* low = new ValueBaseForm(&w.fs);
    zccFormBase::Record record;
    record.formID = zctFormID("LOW");
    // Above the three numbers given so far, so it is taken as it stands and the set's last number
    // rises to 2000.
    record.formNumber = 2000;
    record.porFieldNumber = 9;
    low->CreateFromRecord(err, record);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(low->GetFormNumber(), 2000u);
    EXPECT_EQ(low->GetPORFieldNumber(), 9);
    EXPECT_EQ(w.fs.GetLastFormNumber(), 2000u);

    auto* back = new ValueBaseForm(&w.fs);
    record.formID = zctFormID("BACK");
    record.formNumber = 0;  // below everything
    back->CreateFromRecord(err, record);
    EXPECT_EQ(err.GetCode(), 0);
    // A number below the last one is kept too, but does not pull the counter back; otherwise later
    // forms could be given numbers already in use.
    EXPECT_EQ(w.fs.GetLastFormNumber(), 2000u);
    EXPECT_EQ(w.fs.FindFormByNumber(0), back);
    EXPECT_EQ(w.fs.FindFormByNumber(2000), low);
}

TEST(FormBaseTest, RecordHeaderBytes)
{
    World w;
    ValueBaseForm* top = w.fs.Make("TOPFORM", 0);
    ValueBaseForm* child = w.fs.Make("KID", 2, top, 12);
    child->SetPORFieldNumber(4);
    child->SetSecondFieldNumber(5);
    child->SetStateFlags(8);
    zpError err(0);
    Bytes b = Stored(*child, 0, err);
    ASSERT_EQ(err.GetCode(), 0);
    // Start byte 196, the ID with its length, form number 2, copy 2, the two field numbers 4 and
    // 5, and flags 8. From marker 203 on comes the parent: its ID, number 1 and copy 0, then the
    // field ID "F12", field number 12 and index 0. That makes 44 bytes.
    const Bytes head = {196, 0, 3, 'K', 'I', 'D', 0, 0, 0, 2, 0, 2, 0, 4, 0, 5, 0, 8, 203, 1,
                        0, 7, 'T', 'O', 'P', 'F', 'O', 'R', 'M', 0, 0, 0, 1, 0, 0,
                        0, 3, 'F', '1', '2', 0, 12, 0, 0};
    ASSERT_GE(b.size(), head.size() + 2);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + head.size()), head);
    // The string table number depends on what is registered at the time, so it is compared with
    // the form's own and not with fixed bytes.
    const uint16_t table = uint16_t((b[head.size()] << 8) | b[head.size() + 1]);
    EXPECT_EQ(table, child->GetStringTableNumber());
    EXPECT_EQ(b[head.size() + 2], 201);
}

TEST(FormBaseTest, OtherChangeKindWritesNothing)
{
    World w;
    ValueBaseForm* form = w.fs.Make("SH", 0, nullptr, 0, 1);
    zpError err(0);
    // Skipping a form of another kind is a normal result: no bytes and no error. With its own kind
    // the same form is written.
    EXPECT_TRUE(Stored(*form, 0, err).empty());
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_FALSE(Stored(*form, 1, err).empty());
}

TEST(FormBaseTest, MissingValueStorageIs103)
{
    World w;
    ValueBaseForm* form = w.fs.Make("A", 0);
    // Points the form at a number with no buffer behind it, so the store cannot reach the values
    // and has to report that.
    form->SetStringTableNumber(65535);
    zpError err(0);
    Stored(*form, 0, err);
    EXPECT_EQ(err.GetCode(), 103);
}

namespace {

// The receiving side of a round trip: an empty form set of its own and a load context, so nothing
// of the stored world can help the load.
struct Loaded {
    zpError err{0};
    zccEntityList list{err, nullptr, nullptr};
    std::unique_ptr<zccEntity> entity{new zccEntity(err, &list, nullptr)};
    BaseFormSet fs{err, entity.get()};
    zccEntityHeader header;
    zpArrayList errors{true};
    // Keeps pointers to header and errors, so both must be declared before it.
    zccLoadContext lc{&header, 0, &errors, 0, 0, nullptr, nullptr};
    // Deletes the collected entries while the list itself still exists.
    ~Loaded() { errors.DeleteAll(); }
    // The form read reads its links as stubs.
    bool withLinks = false;

    ValueBaseForm* Load(const Bytes& bytes, zpError& result, bool unregistered = false)
    {
        // These bytes begin at a form record, with no entity header before them, so the format
        // level that the load consults has to be set by hand.
        header.SetFormatLevel(zccEntityHeader::kFormatLevel);
        InStream in(bytes);
        zccProcessStream ps(result, in.stream, 0);
        auto* form = withLinks ? new LinkingForm(&fs) : new ValueBaseForm(&fs);
        if (unregistered) {
            // The buffer has to go first, because the number needed to remove it is overwritten by
            // the next line.
            zccValueStringTable::RemoveBuffer(form->GetStringTableNumber());
            form->SetStringTableNumber(zccValueStringTable::kNoNumber);
        }
        form->Load(result, ps, &fs, 0, lc, 1);
        bool listed = false;
        // Whether the form reached the set decides who owns it. A form the load gave up before
        // that belongs to nobody and is deleted here; one that is in the set is returned even if
        // the load failed later.
        for (uint16_t i = 0; i < fs.GetFormCount(); ++i)
            listed = listed || fs.GetFormAt(i) == form;
        if (!listed) {
            delete form;
            return nullptr;
        }
        return form;
    }
};

} // namespace

TEST(FormBaseTest, RecordRoundTripsWithChildrenAndValues)
{
    Bytes bytes;
    {
        World w;
        // Takes number 1, so W2 is stored as 2 and its child as 3. In the empty receiving set a
        // newly given number would be 1, so the 2 expected below must come from the record.
        w.fs.Make("PAD", 0);
        ValueBaseForm* top = w.fs.Make("W2", 3);
        top->Set(1, "Jane Roe");
        top->Set(7, "12 Main St");
        ValueBaseForm* kid = w.fs.Make("KID", 1, top, 12);
        kid->Set(2, "child text");
        zpError err(0);
        bytes = Stored(*top, 0, err);
        ASSERT_EQ(err.GetCode(), 0);
    }
    Loaded l;
    zpError err(0);
    ValueBaseForm* top = l.Load(bytes, err);
    ASSERT_EQ(err.GetCode(), 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetFormID(), zctFormID("W2"));
    EXPECT_EQ(top->GetCopyNumber(), 3);
    EXPECT_EQ(top->GetFormNumber(), 2u);
    EXPECT_EQ(top->Get(1), "Jane Roe");
    EXPECT_EQ(top->Get(7), "12 Main St");
    EXPECT_EQ(top->infoCalls, 1);
    ASSERT_EQ(top->GetChildCount(), 1);
    auto* kid = static_cast<ValueBaseForm*>(top->GetChildAt(0));
    EXPECT_EQ(kid->GetParent(), top);
    EXPECT_EQ(kid->GetParentFieldNumber(), 12);
    EXPECT_EQ(kid->GetParentFieldID(), zctFormID("F12"));
    EXPECT_EQ(kid->Get(2), "child text");
    EXPECT_EQ(l.fs.GetFormCount(), 2);
    // Two forms were loaded, yet the last number is 3: it follows the highest number read and not
    // the count.
    EXPECT_EQ(l.fs.GetLastFormNumber(), 3u);
}

// Each link read joins the form once; one whose record fails is not left in it.
TEST(FormBaseTest, LinksReadJoinTheFormOnceAndAFailedOneGoes)
{
    // In the second case link 5 is read and kept, the stored 0 is refused with code 5 and reading
    // stops, so link 6 is never reached. In the third the first link already fails and none is
    // kept.
    struct Case {
        std::vector<int16_t> stored;
        Error_t_t code;
        std::vector<int16_t> kept;
    } cases[] = {
        {{5, 7, 6}, 0, {5, 7, 6}},
        {{5, 0, 6}, 5, {5}},
        {{0}, 5, {}},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        {
            World w;
            ValueBaseForm* top = w.fs.Make("W2", 1);
            zpError err(0);
            for (int16_t field : c.stored)
                new LinkStub(err, top, field, 0, nullptr);
            bytes = Stored(*top, 0, err);
            ASSERT_EQ(err.GetCode(), 0);
        }
        // Read after the storing world is gone, so the links it deleted do not disturb the
        // difference.
        const int before = LinkStub::live;
        Loaded l;
        l.withLinks = true;
        zpError err(0);
        ValueBaseForm* top = l.Load(bytes, err);
        EXPECT_EQ(err.GetCode(), c.code);
        // The form joined its form set before its links were read.
        ASSERT_NE(top, nullptr);
        std::vector<int16_t> kept;
        const zpMoveableArrayList& links = top->GetLinkList();
        // Compared in list order, so the links must also stand as they were stored.
        for (uint16_t i = 0; i < links.GetCount(); ++i)
            kept.push_back(static_cast<zccFormLinkBase*>(links.GetAt(i))->GetFieldNumber());
        EXPECT_EQ(kept, c.kept);
        // The failed link is deleted, not merely left out of the list.
        EXPECT_EQ(LinkStub::live - before, static_cast<int>(c.kept.size()));
    }
}

TEST(FormBaseTest, ChildOfAnotherKindLeavesAnEmptySection)
{
    Bytes bytes;
    {
        World w;
        ValueBaseForm* top = w.fs.Make("W2", 1);
        // The child has change kind 1, while its parent is stored with kind 0.
        w.fs.Make("SH", 0, top, 0, 1);
        zpError err(0);
        bytes = Stored(*top, 0, err);
        ASSERT_EQ(err.GetCode(), 0);
    }
    Loaded l;
    zpError err(0);
    ValueBaseForm* top = l.Load(bytes, err);
    ASSERT_EQ(err.GetCode(), 0);
    ASSERT_NE(top, nullptr);
    // The child left no record, and the parent's section for children must still be readable
    // without one.
    EXPECT_EQ(top->GetChildCount(), 0);
}

TEST(FormBaseTest, MalformedHeadersAre512)
{
    Bytes good;
    {
        World w;
        ValueBaseForm* top = w.fs.Make("TOP", 0);
        ValueBaseForm* kid = w.fs.Make("KID", 1, top, 12);
        zpError err(0);
        // The child's record is used because it has the parent part. Its parent is missing on the
        // loading side, which alone would give 501, so a result of 512 shows that the header is
        // checked before the parent is looked up.
        good = Stored(*kid, 0, err);
        ASSERT_EQ(err.GetCode(), 0);
    }
    // Offsets: 0 start byte, 1-2 id length, 18 parent marker, 20-21 parent-id length, 31-32 field-id length.
    struct Case {
        // An ID has at most eight characters, so a length of 9 is the smallest that must be
        // refused.
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {{"start byte", 0, 197}, {"id of 9", 2, 9}, {"parent marker", 18, 204},
                 {"parent id of 9", 21, 9}, {"field id of 9", 32, 9}};
    for (const Case& c : cases) {
        Bytes bad = good;
        bad[c.at] = c.value;
        Loaded l;
        zpError err(0);
        EXPECT_EQ(l.Load(bad, err), nullptr) << c.what;
        EXPECT_EQ(err.GetCode(), 512) << c.what;
    }
    // An id cut short is the stream's end, not a malformed header.
    Loaded l;
    zpError err(0);
    // The four bytes are the start byte, the length 3 and the first letter, so the stream ends
    // inside the ID.
    EXPECT_EQ(l.Load(Bytes(good.begin(), good.begin() + 4), err), nullptr);
    EXPECT_EQ(err.GetCode(), 146);
}

TEST(FormBaseTest, MissingParentIs501AndDuplicateNumberIs517)
{
    Bytes kidBytes;
    Bytes topBytes;
    {
        World w;
        ValueBaseForm* top = w.fs.Make("TOP", 0);
        ValueBaseForm* kid = w.fs.Make("KID", 1, top, 0);
        zpError err(0);
        kidBytes = Stored(*kid, 0, err);
        topBytes = Stored(*top, 0, err);
        ASSERT_EQ(err.GetCode(), 0);
    }
    {
        Loaded l;
        zpError err(0);
        // The null shows that the child never joined the set, so Loaded has already deleted it.
        EXPECT_EQ(l.Load(kidBytes, err), nullptr);
        EXPECT_EQ(err.GetCode(), 501);
    }
    {
        Loaded l;
        l.fs.Make("OTHER", 0);  // takes number 1, as TOP had
        zpError err(0);
        // The record's own number 1 is taken by OTHER; the load refuses it and does not hand out a
        // new one.
        EXPECT_EQ(l.Load(topBytes, err), nullptr);
        EXPECT_EQ(err.GetCode(), 517);
    }
}

TEST(FormBaseTest, TruncatedRecordsFailCleanly)
{
    Bytes good;
    {
        World w;
        ValueBaseForm* top = w.fs.Make("TOP", 0);
        top->Set(1, "text");
        w.fs.Make("KID", 1, top, 2)->Set(3, "more");
        zpError err(0);
        good = Stored(*top, 0, err);
        ASSERT_EQ(err.GetCode(), 0);
    }
    // Cuts at every seventh byte, from an empty stream on, which falls in different parts of the
    // parent, its values and its child.
    for (size_t n = 0; n < good.size(); n += 7) {
        Loaded l;
        zpError err(0);
        // The result is not needed: whether the form joined the set or not, Loaded sees to its
        // deletion.
        l.Load(Bytes(good.begin(), good.begin() + n), err);
        EXPECT_TRUE(err.IsError()) << n;
    }
}

TEST(FormBaseTest, NestingDeeperThanACopyPathIsRefused)
{
    // The last depth allowed and the first one refused.
    for (uint16_t levels : {uint16_t(20), uint16_t(21)}) {
        Bytes bytes;
        {
            World w;
            ValueBaseForm* top = w.fs.Make("L", 0);
            ValueBaseForm* at = top;
            // Starts at 1 because the top form is the first level: 20 levels are the top form and
            // 19 forms below it, each the child of the one before.
            for (uint16_t i = 1; i < levels; ++i)
                at = w.fs.Make("L", i, at, 0);
            zpError err(0);
            bytes = Stored(*top, 0, err);
            ASSERT_EQ(err.GetCode(), 0);
        }
        Loaded l;
        zpError err(0);
        l.Load(bytes, err);
        // The store accepts both depths; the limit takes effect on loading.
        EXPECT_EQ(err.GetCode(), levels <= 20 ? 0 : 512) << levels;
    }
}

TEST(FormBaseTest, FormWithoutATableNumberPassesOverItsValues)
{
    Bytes bytes;
    {
        World w;
        ValueBaseForm* top = w.fs.Make("W2", 1);
        top->Set(1, "Jane Roe");
        w.fs.Make("KID", 1, top, 0);
        zpError err(0);
        bytes = Stored(*top, 0, err);
        ASSERT_EQ(err.GetCode(), 0);
    }
    Loaded l;
    zpError err(0);
    // The form loses its string buffer before the load, so the text in the record has nowhere to
    // go.
    ValueBaseForm* top = l.Load(bytes, err, true);
    ASSERT_EQ(err.GetCode(), 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Get(1), "");
    // The child follows the values in the stream, so reading it correctly shows that the values
    // were passed over to their exact end.
    EXPECT_EQ(top->GetChildCount(), 1);
}

// Forms of one id and copy number stand in the form set's list by their place: parent field and
// element under one parent, else the parents' own order, a top-level form first.
TEST(FormBaseTest, EqualIdAndCopyKeepTheirPlaceOrderInTheFormSetList)
{
    // IDs come first in the order, then copy numbers, so the two CH forms and the three ITEM forms
    // are the ties to settle.
    World w;
    // Made in their own order: an equal id and copy alone would put each new one first.
    ValueBaseForm* first = w.fs.Make("W2", 1);
    ValueBaseForm* second = w.fs.Make("W2", 2);
    ValueBaseForm* top = w.fs.Make("ITEM", 0);
    ValueBaseForm* underFirst = w.fs.Make("CH", 1, first);
    ValueBaseForm* underSecond = w.fs.Make("CH", 1, second);
    ValueBaseForm* onField5 = w.fs.Make("ITEM", 0, first, 5);
    ValueBaseForm* onField10 = w.fs.Make("ITEM", 0, first, 10);
    std::vector<zccFormBase*> order;
    for (uint16_t i = 0; i < w.fs.GetFormCount(); ++i)
        order.push_back(w.fs.GetFormAt(i));
    // The CH forms follow their parents, W2 copy 1 before copy 2. Among the ITEM forms the
    // top-level one leads, and field 5 comes before field 10, so fields are compared as numbers
    // and not as text.
    const std::vector<zccFormBase*> expected = {underFirst, underSecond, top, onField5, onField10, first, second};
    EXPECT_EQ(order, expected);
    // Two forms match this ID and copy number; the search must still find one of them.
    EXPECT_NE(w.fs.FindForm(zctFormID("CH").GetChars(), 1), nullptr);
}
