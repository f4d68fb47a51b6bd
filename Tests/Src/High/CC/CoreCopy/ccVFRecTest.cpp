// The stored value-form record: the field id map written with the values, and
// the values carried over to a changed template on load (form set RMP, two versions).
#include <sstream>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFldMap.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreCopy/recFixture.h"

using namespace rectest;

namespace {

// Carries a form through its stored record: StoreForm writes it to a memory stream and returns the
// bytes, and LoadForm reads such bytes into a new form of a chosen version. Storing with V1 and
// loading with V2 brings about the remap, while loading with V1 again gives the unchanged case.
// Pass supplies the load context and gathers the errors a test looks at afterwards.
class VFRecTest : public RemapTest {
protected:
    // The kind goes straight to Store. With 0 the whole record is written, with 1 nothing is, and
    // the returned bytes are then empty.
    Bytes StoreForm(zccValueForm* form, uint16_t kind = 0)
    {
        zpError err(0);
        zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
        form->Store(err, out, kind, nullptr);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        return BytesOf(out);
    }

    // Reads a stored form into a new form of version v; the stream must be used up.
    zccValueForm* LoadForm(Version& v, const Bytes& bytes, Pass& pass, zpError& err, bool wholeStream = true)
    {
        InStream in(bytes);
        zccProcessStream processor(err, in.stream, 0);
        zccValueFormSet* set = v.NewFormSet(err);
        // The new form is made without a form ID; what it is to be comes from the record during
        // Load.
        auto* form = static_cast<zccValueForm*>(set->NewForm(err));
        if (form == nullptr)
            return nullptr;
        form->Load(err, processor, set, 0, pass.lc, 1);
        if (err.IsOK() && wholeStream) {
            uint8_t extra = 0;
            // One more byte is asked for after the form. If Load consumed exactly its record, this
            // read runs off the end and gives status 146; a byte left over would make it succeed.
            // The status has its own variable so that err keeps the result of Load for the caller.
            processor >> extra;
            zpError status(0);
            processor.GetStatus(status);
            EXPECT_EQ(status.GetCode(), 146) << "bytes left behind the form";
        }
        return form;
    }

};

// The v1 form of the main remap case.
zccValueForm* FillV1(Version& v)
{
    zpError err(0);
    zccValueForm* form = v.NewForm(err);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    if (form == nullptr)
        return nullptr;
    // Each Put names the field, the index, the value and the state flags, where 1 says that a
    // value is there. A sixth argument, where given, is the display style.
    Put(form, 1, 0, Text(zccValue::kText, "Ann"), 1);
    Put(form, 2, 0, Number(zccValue::kNumber, 42), 1);
    Put(form, 3, 0, Text(zccValue::kText, "gone"), 1);
    // In V2 this field has type kNumber2, whose data word is scaled by 100: the 5 is expected back
    // as 500.
    Put(form, 4, 0, Number(zccValue::kNumber, 5), 1);
    Put(form, 5, 0, Text(zccValue::kText, "abc"), 1);
    Put(form, 6, 0, Text(zccValue::kText, "12"), 1);
    // A month text with a two-digit month and a two-digit year gets its century: "04/99" becomes
    // "04/1999". "4/99" does not have that shape and stays as it is, and "04/1999" is already in
    // the long form.
    Put(form, 7, 0, Text(zccValue::kMonth, "04/99"), 1, 7);
    Put(form, 8, 0, Text(zccValue::kMonth, "4/99"), 1, 7);
    Put(form, 9, 0, Text(zccValue::kMonth, "04/1999"), 1, 7);
    Put(form, 10, 0, Number(zccValue::kNumber, 7), 1 | 2);  // calculated
    Put(form, 11, 0, Text(zccValue::kText, "plain"), 1);
    Put(form, 12, 0, Number(zccValue::kMoney, 123456), 1);
    Put(form, 13, 0, Text(zccValue::kText, "a"), 1);
    Put(form, 14, 0, Text(zccValue::kText, "b"), 1);
    // The stored text decides, whatever the field's display style.
    Put(form, 15, 0, Text(zccValue::kMonth, "04/99"), 1, 9);
    Put(form, 16, 0, Text(zccValue::kMonth, "4/99"), 1, 0);
    return form;
}

TEST_F(VFRecTest, FieldMapListsEntriesWithDataOrObjects)
{
    zpError err(0);
    zccValueForm* form = V1().NewForm(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    Put(form, 12, 0, Text(zccValue::kText, "x"), 1);
    Put(form, 1, 0, Text(zccValue::kText, "y"), 1);
    Put(form, 5, 0, zccValue(), 0);  // nothing there: not listed
    // The caller owns the map that BuildFieldMap returns, so it goes into a unique_ptr.
    std::unique_ptr<zccFieldMap> map(form->BuildFieldMap(err));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_EQ(map->GetCount(), 2);
    // IDs are 8 characters, filled up with blanks. The length is given so that exactly these 8 are
    // compared.
    EXPECT_EQ(std::string(map->FindByNumber(err, 12)->GetID(), 8), "MOVER   ");
    EXPECT_EQ(std::string(map->FindByNumber(err, 1)->GetID(), 8), "NAME    ");
    EXPECT_EQ(map->FindByNumber(err, 5), nullptr);
}

TEST_F(VFRecTest, FieldMapWithoutTemplateIsError118)
{
    zpError err(0);
    // Built directly on a form set, this form has no template, unlike those from NewForm of a
    // version. There is then nothing to take field IDs from, so no map is made.
    zccValueForm form(err, V1().NewFormSet(err));
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(form.BuildFieldMap(err), nullptr);
    EXPECT_EQ(err.GetCode(), 118);
}

TEST_F(VFRecTest, RemapCarriesValuesToTheNewTemplate)
{
    zccValueForm* old = FillV1(V1());
    ASSERT_NE(old, nullptr);
    const Bytes bytes = StoreForm(old);

    Pass pass;
    zpError err(0);
    zccValueForm* form = LoadForm(V2(), bytes, pass, err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFieldMap(), nullptr) << "the map goes at the end of the load";

    struct Expect {
        uint16_t field;
        uint8_t type;
        const char* text;  // null: the data word
        uint32_t data;
    };
    // The field numbers are those of V2. A value finds its new place through its field ID: the
    // money value stored under 12 is expected under 15, and the texts of 13 and 14 have changed
    // places. The text "12" arrives as the number 12 because its field now takes numbers.
    const Expect kept[] = {
        {1, zccValue::kText, "Ann", 0},          {2, zccValue::kNumber, nullptr, 42},
        {3, zccValue::kNumber2, nullptr, 500},   {5, zccValue::kNumber, nullptr, 12},
        {6, zccValue::kMonth, "04/1999", 0},     {7, zccValue::kMonth, "4/99", 0},
        {8, zccValue::kMonth, "04/1999", 0},     {13, zccValue::kText, "b", 0},
        {14, zccValue::kText, "a", 0},           {15, zccValue::kMoney, nullptr, 123456},
        {16, zccValue::kMonth, "04/1999", 0},    {17, zccValue::kMonth, "4/99", 0},
    };
    for (const Expect& e : kept) {
        const zccFormValue* v = Find(form, e.field);
        ASSERT_NE(v, nullptr) << "field " << e.field;
        EXPECT_EQ(v->GetType(), e.type) << "field " << e.field;
        EXPECT_EQ(v->GetStateFlags() & 1, 1) << "field " << e.field;
        // A row with a text is compared by text, and its data column is only a filler. The other
        // rows compare the data word.
        if (e.text != nullptr)
            EXPECT_EQ(TextOf(v), e.text) << "field " << e.field;
        else
            EXPECT_EQ(v->GetData(), e.data) << "field " << e.field;
    }
    // "abc" cannot be a number, the calculated value goes in value mode 0, GONE
    // is gone and LIST became a field array.
    EXPECT_EQ(Find(form, 4), nullptr);
    EXPECT_EQ(Find(form, 9), nullptr);
    EXPECT_EQ(Find(form, 10), nullptr);
    // Both index 0 and index 1 are checked, so the old single value has not slipped into the array
    // as its first element either.
    EXPECT_EQ(Find(form, 10, 1), nullptr);
    EXPECT_EQ(Find(form, 12), nullptr);

    // Dropped and converted values are only noted: nothing reaches the error list.
    for (uint16_t detail : {1001, 1002, 1013, 1014, 1016})
        EXPECT_TRUE(pass.WithDetail(detail).empty()) << "detail " << detail;
    EXPECT_EQ(pass.errors.GetCount(), 0);
    EXPECT_FALSE(pass.lc.HasFatalError());
}

TEST_F(VFRecTest, ValueModeOneKeepsCalculatedValues)
{
    zccValueForm* old = FillV1(V1());
    ASSERT_NE(old, nullptr);
    const Bytes bytes = StoreForm(old);
    // Value mode 1 is the only difference from the main remap case. The same bytes now bring the
    // calculated 7 from field 10 to field 9 with its flags unchanged (1 | 2 = 3).
    Pass pass(1);
    zpError err(0);
    zccValueForm* form = LoadForm(V2(), bytes, pass, err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    const zccFormValue* calc = Find(form, 9);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->GetData(), 7u);
    EXPECT_EQ(calc->GetStateFlags(), 3);
}

TEST_F(VFRecTest, UnchangedTemplateSkipsTheMap)
{
    zccValueForm* old = FillV1(V1());
    ASSERT_NE(old, nullptr);
    const Bytes bytes = StoreForm(old);
    // The value mode is 0 here too, yet the calculated value survives. Dropping it is part of the
    // remap, which does not take place for an unchanged template.
    Pass pass(0, 0);
    zpError err(0);
    zccValueForm* form = LoadForm(V1(), bytes, pass, err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // Stored numbering and stored texts, calculated value included.
    EXPECT_EQ(TextOf(Find(form, 7)), "04/99");
    EXPECT_EQ(TextOf(Find(form, 3)), "gone");
    ASSERT_NE(Find(form, 10), nullptr);
    EXPECT_EQ(Find(form, 12)->GetData(), 123456u);
    EXPECT_EQ(pass.errors.GetCount(), 0);
}

TEST_F(VFRecTest, RemapValuesDropsCalculatedValuesInModeZero)
{
    for (uint8_t mode : {0, 1}) {
        zpError err(0);
        zccValueForm* form = V2().NewForm(err);
        ASSERT_TRUE(err.IsOK());
        Put(form, 9, 0, Number(zccValue::kNumber, 7), 1 | 2);
        Put(form, 2, 0, Number(zccValue::kNumber, 3), 1);
        // Nothing is read from a stream here. The values already stand under V2 numbers, so the
        // mode alone decides: the calculated 7 goes in mode 0 and stays in mode 1, and the entered
        // 3 stays in both.
        form->RemapValues(err, mode);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_EQ(Find(form, 9) != nullptr, mode == 1) << "mode " << int(mode);
        ASSERT_NE(Find(form, 2), nullptr);
        EXPECT_EQ(Find(form, 2)->GetData(), 3u);
        EXPECT_EQ(form->GetFieldMap(), nullptr);
    }
}

TEST_F(VFRecTest, AnotherChangeKindWritesNothing)
{
    zpError err(0);
    zccValueForm* form = V1().NewForm(err);
    ASSERT_TRUE(err.IsOK());
    Put(form, 1, 0, Text(zccValue::kText, "Ann"), 1);
    // Not even a marker or an empty table is written for this kind, and StoreForm has checked that
    // this is no error.
    EXPECT_TRUE(StoreForm(form, 1).empty());
}

TEST_F(VFRecTest, StoredRecordEndsWithMapAndObjectGroups)
{
    zpError err(0);
    zccValueForm* form = V1().NewForm(err);
    ASSERT_TRUE(err.IsOK());
    Put(form, 1, 0, Text(zccValue::kText, "Ann"), 1);
    const Bytes all = StoreForm(form);
    // Three empty groups: a table of one free entry each (marker, capacity 1, count 0, one offset).
    ASSERT_GT(all.size(), 27u);
    // Places are counted back from the end, so the length of the values in front does not matter.
    // One empty group takes 9 bytes: marker 1, capacity 2, count 2 and offset 4. Three of them
    // make 27.
    const size_t groups = all.size() - 27;
    const uint8_t markers[3] = {209, 222, 223};
    for (int g = 0; g < 3; ++g) {
        const uint8_t* t = &all[groups + 9 * g];
        EXPECT_EQ(t[0], markers[g]);
        // Two-byte numbers are stored with the high byte first.
        EXPECT_EQ(t[1] * 256 + t[2], 1);
        EXPECT_EQ(t[3] * 256 + t[4], 0);
    }
    // The field map right before them: 210, one entry, one stored block of 10 bytes.
    const size_t map = groups - (3 + 5 + 10);
    EXPECT_EQ(all[map], 210);
    EXPECT_EQ(all[map + 2], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&all[map + 8]), 8), "NAME    ");
}

TEST_F(VFRecTest, BadMapEndsTheLoadAtLevelTwo)
{
    zpError err(0);
    zccValueForm* old = V1().NewForm(err);
    ASSERT_TRUE(err.IsOK());
    Put(old, 1, 0, Text(zccValue::kText, "Ann"), 1);
    Bytes bytes = StoreForm(old);
    // This is the same layout as in the test above: 27 bytes of groups and 18 bytes of map with
    // one entry.
    const size_t map = bytes.size() - 27 - 18;
    ASSERT_EQ(bytes[map], 210);
    // With the wrong marker the map cannot be recognised, and without it stored numbers cannot be
    // matched to fields. Load must give up instead of keeping values under their old numbers.
    bytes[map] = 209;
    Pass pass;
    // The load stops at the map and leaves the rest of the record unread, so the stream is not
    // expected to be used up.
    zccValueForm* form = LoadForm(V2(), bytes, pass, err, false);
    EXPECT_EQ(err.GetCode(), 510);
    EXPECT_TRUE(pass.lc.HasFatalError());
    ASSERT_EQ(pass.errors.GetCount(), 1);
    EXPECT_EQ(static_cast<zccLoadError*>(pass.errors.GetAt(0))->GetLevel(), 2u);
    (void)form;
}

TEST_F(VFRecTest, MissingMapEntryForAValueIsFatal)
{
    zpError err(0);
    zccValueForm* form = V2().NewForm(err);
    ASSERT_TRUE(err.IsOK());
    Put(form, 2, 0, Number(zccValue::kNumber, 3), 1);
    // A stored field map that does not know number 2.
    zccFieldMap map;
    map.Add(err, "NAME    ", 1);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    map.Store(err, out);
    Pass pass;
    InStream in(BytesOf(out));
    zccProcessStream processor(err, in.stream, 0);
    // Value number 2 has no field ID in the map, so there is no telling where it belongs. That is
    // fatal, unlike a known field that is merely gone from the template, which only drops the
    // value.
    form->ReadValueMap(err, processor, pass.lc);
    EXPECT_EQ(err.GetCode(), 4);
    EXPECT_TRUE(pass.lc.HasFatalError());
}

// Values and objects already on the form, read with a map of the old numbering:
// SWAPA and SWAPB trade numbers, and each keeps its own objects.
TEST_F(VFRecTest, FieldsTradingPlacesKeepTheirOwnObjects)
{
    zpError err(0);
    zccValueForm* form = V2().NewForm(err);
    ASSERT_TRUE(err.IsOK());
    // The form has the V2 template, but its values and objects are put under the old numbers, as
    // they stand in the middle of a load before the map is read.
    Put(form, 13, 0, Text(zccValue::kText, "a"), 1);
    Put(form, 14, 0, Text(zccValue::kText, "b"), 1);
    auto* a = static_cast<TagObject*>(MakeFieldTag(err, form, 13, 0));
    auto* b = static_cast<TagObject*>(MakeFieldTag(err, form, 14, 0));
    ASSERT_TRUE(err.IsOK());
    zccFieldMap map;
    map.Add(err, "SWAPA   ", 13);
    map.Add(err, "SWAPB   ", 14);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    map.Store(err, out);
    InStream in(BytesOf(out));
    zccProcessStream processor(err, in.stream, 0);
    Pass pass;
    // Neither place is free when two fields trade numbers. Moving 13 to 14 must not overwrite the
    // value there, and an object just moved to 14 must not be taken back to 13 by the second move.
    form->ReadValueMap(err, processor, pass.lc);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(TextOf(Find(form, 14)), "a");
    EXPECT_EQ(TextOf(Find(form, 13)), "b");
    EXPECT_EQ(a->GetFieldNumber(), 14);
    EXPECT_EQ(b->GetFieldNumber(), 13);
}

TEST_F(VFRecTest, EntityWrittenUnderOneTemplateReadsUnderTheNext)
{
    zccValueForm* old = FillV1(V1());
    ASSERT_NE(old, nullptr);
    zpError err(0);
    // An object is tied to field 12, whose number changes to 15 in V2, so that it has to follow
    // its field through the load.
    auto* object = static_cast<TagObject*>(MakeFieldTag(err, old, 12, 0));
    ASSERT_TRUE(err.IsOK());
    object->tag = 12;
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    V1().entity->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    InStream in(BytesOf(out));

    // The factory is shared by all entities. The old one is kept and put back right after the
    // load, before the next ASSERT, since a failing ASSERT leaves the test and would leave the
    // factory changed for later tests.
    const zccEntity::FormSetFactory before = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
    zccEntity entity(err, V2().list.get(), nullptr);
    entity.AttachStream(err, &in.stream);
    Pass pass;  // for its error list
    entity.LoadFormSets(err, nullptr, &pass.errors, 0, 0, 0);
    zccEntity::SetFormSetFactory(before);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();

    zpString id;
    id.Assign("RMP");
    auto* set = static_cast<zccFormSet*>(entity.FindFormSetByID(id));
    ASSERT_NE(set, nullptr);
    // The lookup does not return a zccValueForm pointer, so the cast also checks that the load
    // made a value form.
    auto* form = zccValueForm::DynamicCast(set->FindFormByFormID(zctFormID("RF")));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(Find(form, 15), nullptr);
    EXPECT_EQ(Find(form, 15)->GetData(), 123456u);
    EXPECT_EQ(TextOf(Find(form, 6)), "04/1999");
    EXPECT_EQ(Find(form, 9), nullptr);
    ASSERT_EQ(form->GetFieldAttachmentList().GetCount(), 1);
    EXPECT_EQ(static_cast<zccPersistentBase*>(form->GetFieldAttachmentList().GetAt(0))->GetFieldNumber(), 15);
    EXPECT_TRUE(pass.WithDetail(1001).empty()) << "a field gone from the template is only a note";
    entity.DetachStream(err);
    // The sets are deleted from the back. The loop relies on a deleted set taking itself off the
    // entity, as nothing else here lowers the count.
    while (entity.GetFormSetCount() != 0)
        delete entity.GetFormSetAt(static_cast<uint16_t>(entity.GetFormSetCount() - 1));
}

} // namespace
