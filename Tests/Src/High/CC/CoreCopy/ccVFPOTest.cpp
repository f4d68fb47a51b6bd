// The persistent objects of a value form in the data file: the three groups,
// the classes never written, the place checks after a template change, old
// files, damaged blocks and scans.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreCopy/recFixture.h"

using namespace rectest;

namespace {

// Writes the objects attached to a form with PersistStorer and reads the bytes back with
// PersistLoader, mostly into a second form of the same or a later template version. Each test
// object carries a tag that identifies it after its place has changed. A Pass built without
// arguments makes the loader place field objects by their field IDs, while Pass(0, 0) keeps the
// stored places. Some tests alter the bytes between storing and loading, or write them by hand, to
// check skipped blocks, errors and old files.
class VFPOTest : public RemapTest {
protected:
    zccValueForm* NewForm(Version& v)
    {
        zpError err(0);
        zccValueForm* form = v.NewForm(err);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        return form;
    }

    static Bytes StoreObjects(zccValueForm* form, zccStoreContext* context = nullptr)
    {
        zpError err(0);
        // The stream holds nothing but the object groups, so byte 0 of the result is the marker of
        // the first group.
        zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
        zccValueForm::PersistStorer storer(form, out, context);
        err = storer.StoreAll();
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        return BytesOf(out);
    }

    // Reads the groups into form; also checks that the reader ends behind the last group.
    static zpError LoadObjects(zccValueForm* form, const Bytes& bytes, Pass& pass)
    {
        InStream in(bytes);
        zpError err(0);
        zccProcessStream processor(err, in.stream, 0);
        zccValueForm::PersistLoader loader(form, processor, pass.lc);
        err = loader.LoadAll();
        // The end position is checked just after a successful load, since a failed one may stop
        // anywhere. The error goes back to the caller because the damage tests expect particular
        // codes.
        if (err.IsOK()) {
            EXPECT_EQ(in.stream.GetPosition(), bytes.size());
        }
        return err;
    }

    static TagObject* FieldTag(zccValueForm* form, uint16_t field, uint16_t index, uint16_t tag)
    {
        zpError err(0);
        // The object is made for the form and stays with it, so the caller gets a pointer for
        // checks and does not delete it.
        auto* object = static_cast<TagObject*>(MakeFieldTag(err, form, field, index));
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        object->tag = tag;
        return object;
    }
    // The class ID can be chosen to try classes the storer leaves out; the class description is
    // the same in all cases.
    static TagObject* FormTag(zccValueForm* form, uint16_t tag, uint16_t classId = 4101)
    {
        zpError err(0);
        auto* object = new TagObject(err, form, classId, &gFormTag);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        object->tag = tag;
        return object;
    }

    // (field, index, tag) of every field object, in list order.
    static std::vector<std::vector<uint16_t>> FieldTags(zccValueForm* form)
    {
        std::vector<std::vector<uint16_t>> out;
        zpMoveableArrayList& list = form->GetFieldAttachmentList();
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            // The cast relies on the tests putting nothing but TagObject into the field list.
            auto* object = static_cast<TagObject*>(list.GetAt(i));
            out.push_back({object->GetFieldNumber(), object->GetFieldIndex(), object->tag});
        }
        // Sorted by field, then index, then tag, so the expected lists do not depend on the order
        // of loading.
        std::sort(out.begin(), out.end());
        return out;
    }

};

// The section counts of the three stored groups.
std::vector<uint16_t> SectionCounts(const Bytes& bytes)
{
    std::vector<uint16_t> counts;
    size_t at = 0;
    // A group starts with a marker byte, then the capacity and the section count in two bytes
    // each, high byte first, then the table of four-byte entries. The condition makes sure the
    // five header bytes are there and stops after three groups.
    while (at + 5 <= bytes.size() && counts.size() < 3) {
        const uint16_t capacity = static_cast<uint16_t>(bytes[at + 1] << 8 | bytes[at + 2]);
        const uint16_t count = static_cast<uint16_t>(bytes[at + 3] << 8 | bytes[at + 4]);
        counts.push_back(count);
        if (count == 0) {
            // An empty group is just its header and table: with capacity 1 that is 5 + 4 = 9
            // bytes.
            at += 5 + 4u * capacity;
        } else {
            // The end mark of the last section, relative to the table.
            const size_t last = at + 5 + 4u * (count - 1);
            // Unlike the header counts, table entries are stored low byte first. The last entry is
            // the distance from the start of this group to its end, so adding it leads to the next
            // group.
            at += bytes[last] | bytes[last + 1] << 8 | bytes[last + 2] << 16 | bytes[last + 3] << 24;
        }
    }
    return counts;
}

TEST_F(VFPOTest, EmptyFormStoresThreeEmptyTables)
{
    zccValueForm* form = NewForm(V1());
    const Bytes bytes = StoreObjects(form);
    // Three empty groups of 9 bytes each, so the markers stand at 0, 9 and 18. They are 209 for
    // the form objects, 222 for the record objects and 223 for the field objects.
    ASSERT_EQ(bytes.size(), 27u);
    EXPECT_EQ(bytes[0], 209);
    EXPECT_EQ(bytes[9], 222);
    EXPECT_EQ(bytes[18], 223);
    EXPECT_EQ(SectionCounts(bytes), (std::vector<uint16_t>{0, 0, 0}));
}

TEST_F(VFPOTest, RecordUUIDsAndCalculationDependenciesAreNotWritten)
{
    zccValueForm* form = NewForm(V1());
    // The class IDs 330 and 1501 are left out by the storer, so just the object with tag 2 reaches
    // the file.
    FormTag(form, 1, 330);
    FormTag(form, 2);
    FormTag(form, 3, 1501);
    const Bytes bytes = StoreObjects(form);
    // One stored object counts as two sections, one for its start and one for its end.
    EXPECT_EQ(SectionCounts(bytes), (std::vector<uint16_t>{2, 0, 0}));

    zccValueForm* back = NewForm(V1());
    Pass pass(0, 0);
    ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK());
    ASSERT_EQ(back->GetFormAttachmentList().GetCount(), 1);
    EXPECT_EQ(static_cast<TagObject*>(back->GetFormAttachmentList().GetAt(0))->tag, 2);
}

// A stored form UUID replaces whatever UUID objects the form holds: the list
// holds the others as they were, then the stored ones in stored order.
TEST_F(VFPOTest, AStoredFormUUIDReplacesTheFormsOwnWhereverTheyStand)
{
    zccRegisterPersistentClasses();
    const std::string stored = "0123abcd-4567-4def-8abc-0123456789ab";
    zccValueForm* form = NewForm(V1());
    zpError err(0);
    // The constructor attaches the object to the form, so the pointer is not kept.
    new zccPersistentFormUUID(err, form, stored);
    FormTag(form, 7);
    ASSERT_TRUE(err.IsOK());
    const Bytes bytes = StoreObjects(form);

    const std::string own = "ffffffff-0000-4000-8000-000000000000";
    // 'U' a UUID object of the form's own, a digit a tag.
    for (const std::string prior : {"", "U", "UU", "U1", "1U", "1U2", "U1U"}) {
        zccValueForm* back = NewForm(V1());
        for (char c : prior) {
            if (c == 'U')
                new zccPersistentFormUUID(err, back, own);
            else
                FormTag(back, uint16_t(c - '0'));
        }
        ASSERT_TRUE(err.IsOK());
        Pass pass(0, 0);
        ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK()) << prior;
        // Works out the expected list: the form's own UUID objects go, its tags keep their order,
        // and the stored objects follow. A form that began as "1U2" ends as "12U7".
        std::string expected;
        for (char c : prior)
            if (c != 'U')
                expected += c;
        expected += "U7";
        std::string got;
        zpMoveableArrayList& list = back->GetFormAttachmentList();
        for (uint16_t i = 0; i < list.GetCount(); ++i) {
            zpBase* object = list.GetAt(i);
            // The list mixes two types, so the class ID is looked at before the cast. The text
            // check shows that the UUID left over is the stored one and not the form's own.
            if (object->GetClassID() == zccPersistentFormUUID::kClassID) {
                got += 'U';
                EXPECT_EQ(static_cast<zccPersistentFormUUID*>(object)->GetText(), stored) << prior;
            } else {
                got += char('0' + static_cast<TagObject*>(object)->tag);
            }
        }
        EXPECT_EQ(got, expected) << prior;
    }
}

TEST_F(VFPOTest, FieldObjectsFollowTheirFieldIds)
{
    zccValueForm* form = NewForm(V1());
    FieldTag(form, 12, 0, 120);  // MOVER: 12 -> 15
    FieldTag(form, 13, 0, 130);  // SWAPA: 13 -> 14
    FieldTag(form, 14, 0, 140);  // SWAPB: 14 -> 13
    FieldTag(form, 11, 0, 110);  // LIST became a field array: element 1
    FieldTag(form, 3, 0, 30);    // GONE: dropped
    FieldTag(form, 1, 0, 10);    // NAME stays
    const Bytes bytes = StoreObjects(form);

    zccValueForm* back = NewForm(V2());
    // Field numbers differ between the versions, so the result below depends on looking up the
    // stored IDs. Tag 130 was stored at field 13 and comes back at 14, and tag 140 goes the other
    // way.
    Pass pass;
    ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK());
    EXPECT_EQ(FieldTags(back), (std::vector<std::vector<uint16_t>>{
                                   {1, 0, 10}, {10, 1, 110}, {13, 0, 140}, {14, 0, 130}, {15, 0, 120}}));
    // Place notes are notes: nothing recorded, nothing fatal.
    EXPECT_EQ(pass.errors.GetCount(), 0);
    EXPECT_FALSE(pass.lc.HasFatalError());
}

TEST_F(VFPOTest, PlacesOutsideTheFieldAreLeftOut)
{
    zpError err(0);
    zccValueForm* form = NewForm(V2());
    FieldTag(form, 10, 4, 1);  // past the array's 3 rows
    FieldTag(form, 10, 3, 2);
    FieldTag(form, 1, 2, 3);   // an element of a plain field
    const Bytes bytes = StoreObjects(form);
    zccValueForm* back = NewForm(V2());
    Pass pass;
    ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK());
    // Row 3 is the last row of the array and is kept, so the limit is inclusive. Row 4 and the
    // element of the plain field are dropped without failing the load.
    EXPECT_EQ(FieldTags(back), (std::vector<std::vector<uint16_t>>{{10, 3, 2}}));
}

TEST_F(VFPOTest, UnchangedTemplateKeepsStoredPlaces)
{
    zccValueForm* form = NewForm(V1());
    FieldTag(form, 12, 0, 120);
    const Bytes bytes = StoreObjects(form);
    zccValueForm* back = NewForm(V2());
    // V2 has MOVER at field 15, but this pass does not look up IDs, so the object stays at the
    // stored field 12.
    Pass pass(0, 0);
    ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK());
    EXPECT_EQ(FieldTags(back), (std::vector<std::vector<uint16_t>>{{12, 0, 120}}));
}

TEST_F(VFPOTest, RecordObjectsRoundTripWithTheirTableId)
{
    zpError err(0);
    zccValueForm* form = NewForm(V2());
    // Attaches the object to table 1, row 2.
    auto* row = static_cast<TagObject*>(MakeRowTag(err, form, 1, 2));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    row->tag = 77;
    const Bytes bytes = StoreObjects(form);
    EXPECT_EQ(SectionCounts(bytes), (std::vector<uint16_t>{0, 2, 0}));
    const std::string text(bytes.begin(), bytes.end());
    // The class name is followed by the table number and the row number, two bytes each with the
    // high byte first, and by the table ID padded to eight characters.
    EXPECT_NE(text.find(std::string("recRowTag") + '\0' + '\1' + '\0' + '\2' + "T1      "), std::string::npos);

    zccValueForm* back = NewForm(V2());
    Pass pass(0, 0);
    ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK());
    zpMoveableArrayList& list = back->GetRecordAttachmentList();
    ASSERT_EQ(list.GetCount(), 1);
    auto* loaded = static_cast<TagObject*>(list.GetAt(0));
    EXPECT_EQ(loaded->GetTableNumber(), 1);
    EXPECT_EQ(loaded->GetRowNumber(), 2);
    EXPECT_EQ(loaded->tag, 77);
}

TEST_F(VFPOTest, UnknownClassIsSkippedAndTheNextBlockLoads)
{
    zccValueForm* form = NewForm(V1());
    FormTag(form, 1);
    FormTag(form, 2);
    Bytes bytes = StoreObjects(form);
    // Rename the first block's class.
    const std::string name = "recFormTag";
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    *(at + 9) = 'X';

    zccValueForm* back = NewForm(V1());
    Pass pass(0, 0);
    ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK());
    ASSERT_EQ(back->GetFormAttachmentList().GetCount(), 1);
    EXPECT_EQ(static_cast<TagObject*>(back->GetFormAttachmentList().GetAt(0))->tag, 2);
    // An unknown class is no error: the load succeeds and nothing is recorded.
    EXPECT_EQ(pass.errors.GetCount(), 0);
}

TEST_F(VFPOTest, RefusedAndFailedObjectsAreDeleted)
{
    zccValueForm* form = NewForm(V1());
    // The first two tags make the object be refused or fail while it loads. Neither stops the
    // load, and the third object still arrives.
    FormTag(form, TagObject::kDropTag);
    FormTag(form, TagObject::kFailTag);
    FormTag(form, 5);
    const Bytes bytes = StoreObjects(form);
    zccValueForm* back = NewForm(V1());
    Pass pass(1, 0);
    ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK());
    ASSERT_EQ(back->GetFormAttachmentList().GetCount(), 1);
    auto* kept = static_cast<TagObject*>(back->GetFormAttachmentList().GetAt(0));
    EXPECT_EQ(kept->tag, 5);
    EXPECT_TRUE(kept->prepared) << "value mode 1 prepares the object";
}

TEST_F(VFPOTest, DamagedGroupsFail)
{
    zccValueForm* form = NewForm(V1());
    FormTag(form, 1);
    const Bytes good = StoreObjects(form);

    // Each damaged copy differs from the good bytes in one byte. The name is used to find the
    // block: its length byte stands right before it, and the block marker before that.
    Bytes marker = good;
    const std::string name = "recFormTag";
    auto at = std::search(marker.begin(), marker.end(), name.begin(), name.end());
    ASSERT_NE(at, marker.end());
    *(at - 2) = 207;  // the block marker

    Bytes odd = good;
    // Byte 4 is the low byte of the form group's section count, which was 2. Sections come in
    // pairs, so an odd count is refused.
    odd[4] = 1;  // one section counted

    Bytes longName = good;
    at = std::search(longName.begin(), longName.end(), name.begin(), name.end());
    *(at - 1) = 101;

    // The table refers to the byte arrays and does not copy them, so they have to stay alive until
    // the loop ends. The recorded flag tells whether the failure is also noted in the pass's error
    // list: it is for a damaged block, but not for the section count.
    struct Case {
        const char* what;
        const Bytes& bytes;
        Error_t_t code;
        bool recorded;
    } cases[] = {
        {"wrong block marker", marker, 575, true},
        {"name too long", longName, 575, true},
        {"odd section count", odd, 523, false},
    };
    for (const Case& c : cases) {
        zccValueForm* back = NewForm(V1());
        Pass pass(0, 0);
        EXPECT_EQ(LoadObjects(back, c.bytes, pass).GetCode(), c.code) << c.what;
        EXPECT_EQ(pass.errors.GetCount(), c.recorded ? 1 : 0) << c.what;
        // A failed load leaves no object behind on the form.
        EXPECT_EQ(back->GetFormAttachmentList().GetCount(), 0) << c.what;
    }
}

TEST_F(VFPOTest, OldFilesHaveNoRecordGroup)
{
    // Version 99: two groups, both tables marked 209.
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    // Writes the form group first and then the field group, with no record group between them.
    for (int g = 0; g < 2; ++g) {
        zccStreamMap map(err, 209, 2);
        // The table goes out ahead of the block and is written again at the end, once both section
        // marks are known.
        map.Write(err, out);
        map.AddSection(err, out);
        WritePersistentBlockHead(err, out, g == 0 ? 208 : 219, g == 0 ? "recFormTag" : "recFieldTag");
        if (g == 1) {
            // A field block carries the field number, the index and the eight-character field ID
            // between its head and the tag. A form block goes straight to the tag.
            out << uint16_t(2) << uint16_t(0);
            zosRawBlock id{8, const_cast<char*>("AMOUNT  ")};
            out << id;
        }
        out << uint16_t(g == 0 ? 8 : 9);
        map.AddSection(err, out);
        map.Rewrite(err, out);
    }
    ASSERT_TRUE(err.IsOK());
    const Bytes bytes = BytesOf(out);
    zccValueForm* back = NewForm(V1());
    // The last argument is the file version. With 99 the loader has to read two groups and stop,
    // which the position check in LoadObjects confirms.
    Pass pass(0, 0, zccLoadContext::kPurposeLoad, 0, nullptr, 99);
    ASSERT_TRUE(LoadObjects(back, bytes, pass).IsOK());
    ASSERT_EQ(back->GetFormAttachmentList().GetCount(), 1);
    EXPECT_EQ(static_cast<TagObject*>(back->GetFormAttachmentList().GetAt(0))->tag, 8);
    EXPECT_EQ(FieldTags(back), (std::vector<std::vector<uint16_t>>{{2, 0, 9}}));
}

TEST_F(VFPOTest, ScanCollectsObjectsOfOneLevelWithTheirPlace)
{
    zccValueForm* form = NewForm(V1());
    FormTag(form, 1);
    FieldTag(form, 12, 0, 120);
    FieldTag(form, 2, 0, 20);
    const Bytes bytes = StoreObjects(form);

    zccPersistentObjectList collected;
    // This pass collects field objects of class 4103 into the list and does not attach them. The
    // form object with tag 1 is passed over, so two are expected.
    Pass pass(0, 1, zccLoadContext::kPurposeFieldObjects, 4103, &collected);
    zpError err(0);
    ASSERT_TRUE(LoadObjects(form, bytes, pass).IsOK());
    ASSERT_EQ(collected.GetCount(), 2);
    for (uint16_t i = 0; i < collected.GetCount(); ++i) {
        zccPersistentBase* object = collected.GetObjectAt(i);
        EXPECT_EQ(object->GetForm(), nullptr) << "a scanned object is attached to nothing";
        auto* point = static_cast<zccFieldAttachmentPoint*>(object->GetAttachmentPoint());
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->GetClassID(), zccFieldAttachmentPoint::kClassID);
        // The point keeps the field ID padded to eight characters, which still names the place
        // when field numbers change.
        EXPECT_EQ(point->GetID(), object->GetFieldNumber() == 12 ? "MOVER   " : "AMOUNT  ");
        EXPECT_STREQ(point->GetFormAddress().GetText().GetText(), "RF");
        // The form stands at the top of its form set, so its address has a single level.
        EXPECT_EQ(point->GetFormAddress().GetLevelCount(), 1);
        // The scanned form set does not outlive the scan; the point must not point into it.
        EXPECT_EQ(point->GetFormAddress().GetFormSet(), nullptr);
    }
}

} // namespace
