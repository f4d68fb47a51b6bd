// The form-set base: its record, its two form lists, change counting, and copying a section.
#include "Src/High/CC/CoreIO/ccFSBase.h"

#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"

namespace {

struct World {
    zpError err{0};
    zccEntityList list{err, nullptr, nullptr};
    std::unique_ptr<zccEntity> entity{new zccEntity(err, &list, nullptr)};
};

Bytes Written(zccFormSetBase& fs, uint32_t mode, zccStoreContext* context = nullptr, uint16_t commit = 1)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    fs.Write(err, out, commit, mode, context);
    EXPECT_EQ(err.GetCode(), 0);
    return BytesOf(out);
}

uint32_t U32(const Bytes& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

class MarkingContext : public zccStoreContext {
public:
    bool MarksStoredFormSets() const override { return true; }
};

} // namespace

TEST(FormSetBaseTest, RecordBytes)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "W2FS");
    fs.SetState(3);
    fs.IncrementChangeCount(0);  // kind 0: 2
    fs.IncrementChangeCount(1);  // kind 1: 1
    fs.IncrementChangeCount(2);
    fs.IncrementChangeCount(2);  // kind 2: 2
    fs.SetFlags(0x0B);
    fs.SetMarkedValueCount(7);
    Bytes b = Written(fs, 0);
    const size_t n = 4;
    ASSERT_GE(b.size(), 66 + n + 9);
    EXPECT_EQ(b[0], 220);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 4);
    EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 7), "W2FS");
    EXPECT_EQ(b[7], 0);   // swapped
    EXPECT_EQ(b[8], 0);   // reserved
    EXPECT_EQ(b[9], 3);   // state
    EXPECT_EQ(U32(b, 10), 2u);  // A: kind 0
    EXPECT_EQ(U32(b, 14), 2u);  // B: kind 2
    EXPECT_EQ(U32(b, 18), 1u);  // C: kind 1
    EXPECT_EQ(b[22], 0);
    EXPECT_EQ(b[23], 0x0B);
    EXPECT_EQ(U32(b, 24), 0u);  // checksum
    EXPECT_EQ(b[28], 0);
    EXPECT_EQ(b[29], 14);
    EXPECT_EQ(U32(b, 30), 7u);
    for (size_t i = 34; i < 70; ++i)
        EXPECT_EQ(b[i], 0) << i;
    // No forms: a table of one entry, the end.
    EXPECT_EQ((Bytes{b.begin() + 70, b.end()}), (Bytes{200, 0, 1, 0, 1, 9, 0, 0, 0}));
}

TEST(FormSetBaseTest, SharedModeNamesTheRecordAndCarriesOnlyItsCounter)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "W2FS");
    fs.IncrementChangeCount(2);
    fs.IncrementChangeCount(1);
    Bytes b = Written(fs, 2);
    EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 15), "SHAREDFORALL");
    EXPECT_EQ(U32(b, 18), 1u);
    EXPECT_EQ(U32(b, 22), 0u);
    EXPECT_EQ(U32(b, 26), 0u);

    // Reading it back in mode 2 with an equal, non-zero counter leaves the flag clear.
    InStream in(b);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    fs.Read(err, ps, 2, lc);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_FALSE(fs.IsChanged(2));
}

TEST(FormSetBaseTest, FormsOfThePassKindRoundTrip)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "W2FS");
    fs.Add("W2", 2);
    fs.Add("W2", 1);
    fs.Add("W3", 0);
    fs.Add("SHR", 0, 1, 1);   // another change kind
    fs.Add("ITEM", 0, 8, 0);  // itemization forms are written by their parents
    fs.SetState(5);
    Bytes b = Written(fs, 0);

    World w2;
    TestFormSet back(w2.err, w2.entity.get(), "");
    InStream in(b);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    back.Read(err, ps, 0, lc);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_STREQ(back.GetFormSetID().GetText(), "W2FS");
    EXPECT_EQ(back.GetState(), 5);
    ASSERT_EQ(back.GetFormCount(), 3);
    // Sorted by form id, then copy number.
    EXPECT_EQ(back.GetFormAt(0)->GetCopyNumber(), 1);
    EXPECT_EQ(back.GetFormAt(1)->GetCopyNumber(), 2);
    EXPECT_NE(back.FindForm(zctFormID("W3").GetChars(), 0), nullptr);
    EXPECT_EQ(back.FindForm(zctFormID("W2").GetChars(), 3), nullptr);
    EXPECT_EQ(back.FindFormByNumber(1)->GetCopyNumber(), 2);
    EXPECT_EQ(back.FindFormByNumber(4), nullptr);
    EXPECT_FALSE(back.IsChanged(0));
    // The stream stands behind the section.
    EXPECT_EQ(in.stream.GetPosition(), b.size());
}

TEST(FormSetBaseTest, OldMarkerReadsWithoutTrailingWords)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    fs.SetMarkedValueCount(9);
    Bytes b = Written(fs, 0);
    // Make it a 218 record: drop the marked count and the nine reserved words.
    b[0] = 218;
    b.erase(b.begin() + 28, b.begin() + 68);  // offsets 26+n .. 66+n, n = 2
    World w2;
    TestFormSet back(w2.err, w2.entity.get(), "");
    back.SetMarkedValueCount(4);
    InStream in(b);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    back.Read(err, ps, 0, lc);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(back.GetMarkedValueCount(), 0u);
}

TEST(FormSetBaseTest, BadMarkerIsAFatal512)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    Bytes b = Written(fs, 0);
    b[0] = 219;
    InStream in(b);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    fs.Read(err, ps, 0, lc);
    EXPECT_EQ(err.GetCode(), 512);
    EXPECT_EQ(lc.GetFatalError().GetCode(), 512);
}

TEST(FormSetBaseTest, TruncatedSectionsFailWithACode)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "W2FS");
    fs.Add("W2", 1);
    const Bytes whole = Written(fs, 0);
    for (size_t n = 0; n < whole.size(); ++n) {
        World w2;
        TestFormSet back(w2.err, w2.entity.get(), "");
        InStream in(Bytes(whole.begin(), whole.begin() + n));
        zpError err(0);
        zccProcessStream ps(err, in.stream, 0);
        zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
        back.Read(err, ps, 0, lc);
        EXPECT_NE(err.GetCode(), 0) << n;
        // Inside the name: the stream's end.
        if (n >= 3 && n < 7) {
            EXPECT_EQ(err.GetCode(), 146) << n;
        }
    }
}

TEST(FormSetBaseTest, StoreContextMarkingFlags)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    fs.SetFlags(0x10);
    Bytes plain = Written(fs, 0);
    EXPECT_EQ(plain[21], 0x00);  // 0x10 cleared
    MarkingContext marking;
    Bytes marked = Written(fs, 0, &marking);
    EXPECT_EQ(marked[21], 0x14);
    zccStoreContext plainContext;
    fs.SetFlags(0x04);
    EXPECT_EQ(Written(fs, 0, &plainContext)[21], 0x04);
}

TEST(FormSetBaseTest, ChangeCounting)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    EXPECT_EQ(fs.GetChangeCount(0), 1u);
    EXPECT_EQ(fs.GetChangeCount(7), 0u);
    EXPECT_TRUE(fs.IsChanged(7));
    w.entity->ClearModified();
    fs.IncrementChangeCount(1);
    EXPECT_FALSE(w.entity->IsModified());
    EXPECT_TRUE(fs.IsChanged(1));
    fs.IncrementChangeCount(0);
    EXPECT_TRUE(w.entity->IsModified());
    Written(fs, 0);  // commit
    EXPECT_FALSE(fs.IsChanged(0));
    fs.SetState(fs.GetState());
    EXPECT_FALSE(fs.IsChanged(0));
    fs.SetState(9);
    EXPECT_TRUE(fs.IsChanged(0));
}

TEST(FormSetBaseTest, ChecksumMismatchCountsUpUnlessQuiet)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    Bytes b = Written(fs, 0);
    b[25] = 1;  // low byte of the stored checksum (20+n .. 23+n): 1, the current one is 0
    for (uint32_t purpose : {0u, 1u}) {
        World w2;
        TestFormSet back(w2.err, w2.entity.get(), "");
        InStream in(b);
        zpError err(0);
        zccProcessStream ps(err, in.stream, 0);
        zccLoadContext lc(nullptr, 0, nullptr, purpose, 0, nullptr, nullptr);
        back.Read(err, ps, 0, lc);
        ASSERT_EQ(err.GetCode(), 0);
        EXPECT_EQ(back.IsVersionMismatch(), purpose == 0);
        EXPECT_EQ(back.GetChangeCount(0), purpose == 0 ? 2u : 1u);
        EXPECT_EQ(back.IsChanged(1), purpose == 0);
        EXPECT_EQ(lc.GetModifiedOnLoad(), purpose == 0 ? 1 : 0);
    }
}

TEST(FormSetBaseTest, CopyToStreamIsByteExact)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "W2FS");
    fs.Add("W2", 1);
    fs.Add("W3", 0);
    fs.SetState(2);
    const Bytes section = Written(fs, 0);

    World w2;
    TestFormSet carrier(w2.err, w2.entity.get(), "");
    InStream in(section);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    carrier.CopyToStream(err, ps, out, 0, uint32_t(section.size()), lc);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(BytesOf(out), section);

    // An end beyond the source's data fails with a code.
    InStream short_(Bytes(section.begin(), section.end() - 3));
    zccProcessStream ps2(err, short_.stream, 0);
    zccLoadContext lc2(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    zosOMStream out2(err, 64, zosStream::kBinary | zosStream::kOutput);
    carrier.CopyToStream(err, ps2, out2, 0, uint32_t(section.size()), lc2);
    EXPECT_NE(err.GetCode(), 0);
}

TEST(FormSetBaseTest, FormListsFindAndForget)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    TestForm* a = fs.Add("W2", 1);
    fs.Add("W2", 2);
    a->SetUUIDText("u-1");
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), "u-1"), a);
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W3"), "u-1"), nullptr);
    zpError err(0);
    fs.AddForm(err, nullptr);
    EXPECT_EQ(err.GetCode(), 118);
    err = 0;
    a->Delete(err);
    EXPECT_EQ(fs.GetFormCount(), 1);
    EXPECT_EQ(fs.FindFormByNumber(1), nullptr);
}

// The UUID look-up keeps an index it is not told about: forms that change their UUID, come
// or go are still found as a walk over the forms would find them.
TEST(FormSetBaseTest, UUIDLookUpsFollowChangedAddedAndRemovedForms)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    TestForm* a = fs.Add("W2", 1);
    TestForm* b = fs.Add("W2", 2);
    a->SetUUIDText("u-1");
    b->SetUUIDText("u-2");
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), "u-2"), b);
    b->SetUUIDText("u-3");
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), "u-2"), nullptr);
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), "u-3"), b);
    a->SetUUIDText("u-5");
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), "u-5"), a);
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), "u-1"), nullptr);
    TestForm* c = fs.Add("W3", 0);
    c->SetUUIDText("u-4");
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W3"), "u-4"), c);
    zpError err(0);
    a->Delete(err);
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), "u-5"), nullptr);
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), "u-3"), b);
    EXPECT_EQ(fs.FindFormByUUIDText(zctFormID("W2"), ""), nullptr);
}

TEST(FormSetBaseTest, AFormTheLoadLetsPassIsDroppedAlone)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "W2FS");
    fs.Add("W2", 1);
    fs.Add("W3", 0);
    Bytes b = Written(fs, 0);
    // Record 70 bytes, form table 5 + 4 x 3: the first form's marker.
    ASSERT_EQ(b[87], 196);
    b[87] = 197;
    World w2;
    TestFormSet back(w2.err, w2.entity.get(), "");
    InStream in(b);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zpArrayList errors(true);
    zccLoadContext lc(nullptr, 0, &errors, 0, 0, nullptr, nullptr);
    back.Read(err, ps, 0, lc);
    EXPECT_EQ(err.GetCode(), 0);
    ASSERT_EQ(back.GetFormCount(), 1);
    EXPECT_EQ(back.GetFormAt(0)->GetFormID(), zctFormID("W3"));
    EXPECT_EQ(errors.GetCount(), 1);
    EXPECT_STREQ(static_cast<zccLoadError*>(static_cast<zpBase*>(errors.GetAt(0)))->GetContextText().GetText(),
                 "W2FS");
    errors.DeleteAll();
}

// Out of memory for a form to read ends the pass with 3 (the load lets 3 through without a stop).
TEST(FormSetBaseTest, NoMemoryForAFormEndsTheReadWith3)
{
    class StarvedFormSet : public TestFormSet {
    public:
        using TestFormSet::TestFormSet;
        zccFormBase* NewForm(zpError& rError) override
        {
            rError = zpError(3);
            return nullptr;
        }
    };
    World w;
    TestFormSet fs(w.err, w.entity.get(), "W2FS");
    fs.Add("W2", 1);
    Bytes b = Written(fs, 0);
    World w2;
    StarvedFormSet back(w2.err, w2.entity.get(), "");
    InStream in(b);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
    back.Read(err, ps, 0, lc);
    EXPECT_EQ(err.GetCode(), 3);
    EXPECT_EQ(lc.GetFatalError().GetCode(), 3);
    EXPECT_EQ(back.GetFormCount(), 0);
}

// Forms leave both lists whichever end of them they stand at.
TEST(FormSetBaseTest, FormsLeaveBothListsInAnyOrder)
{
    const std::vector<std::vector<int>> orders{{3, 2, 1, 0}, {0, 1, 2, 3}, {1, 3, 0, 2}, {2, 0, 3, 1}};
    for (const std::vector<int>& order : orders) {
        World w;
        TestFormSet fs(w.err, w.entity.get(), "AB");
        // By id and copy the last added is not the last by number.
        std::vector<TestForm*> forms{fs.Add("W3", 1), fs.Add("W2", 2), fs.Add("W2", 1), fs.Add("ZZ", 1)};
        std::vector<uint32_t> numbers;
        for (TestForm* f : forms)
            numbers.push_back(f->GetFormNumber());
        std::vector<bool> gone(forms.size(), false);
        for (int i : order) {
            zpError err(0);
            forms[size_t(i)]->Delete(err);
            EXPECT_EQ(err.GetCode(), 0);
            gone[size_t(i)] = true;
            for (size_t k = 0; k < forms.size(); ++k) {
                if (gone[k]) {
                    EXPECT_EQ(fs.FindFormByNumber(numbers[k]), nullptr);
                    continue;
                }
                EXPECT_EQ(fs.FindFormByNumber(numbers[k]), forms[k]);
                EXPECT_EQ(fs.FindForm(forms[k]->GetFormID().GetChars(), forms[k]->GetCopyNumber()), forms[k]);
            }
        }
        EXPECT_EQ(fs.GetFormCount(), 0);
    }
}

// Finding a form by id and copy answers as a walk over every form does, while forms are added
// out of order, renumbered (a replaced copy takes another's number) and deleted.
TEST(FormSetBaseTest, FindingByIdAndCopyAnswersAsAWalk)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    std::vector<TestForm*> forms;
    for (uint16_t copy : {7, 1, 30, 2, 15, 9, 22, 3, 40, 11})
        forms.push_back(fs.Add("W2", copy));
    for (const char* id : {"W3", "A", "ZZ", "W2X", "w"})
        forms.push_back(fs.Add(id, 0));
    auto walk = [&](const zctFormID& id, uint16_t copy) -> zccFormBase* {
        for (uint16_t i = 0; i < fs.GetFormCount(); ++i) {
            zccFormBase* form = fs.GetFormAt(i);
            if (form->GetFormID() == id && form->GetCopyNumber() == copy)
                return form;
        }
        return nullptr;
    };
    auto agree = [&](const char* step) {
        for (const char* text : {"W2", "W3", "A", "ZZ", "W2X", "W", "B", "ZZZ"})
            for (uint16_t copy = 0; copy <= 45; ++copy) {
                const zctFormID id(text);
                EXPECT_EQ(fs.FindForm(id.GetChars(), copy), walk(id, copy)) << step << ": " << text << " " << copy;
            }
    };
    agree("added");
    zpError err(0);
    fs.RenumberForm(err, forms[2], 5);   // 30 -> 5
    fs.RenumberForm(err, forms[0], 45);  // 7 -> 45, past the last
    fs.RenumberForm(err, forms[3], 7);   // 2 -> 7, the number the first gave up
    ASSERT_EQ(err.GetCode(), 0);
    agree("renumbered");
    for (size_t k : {size_t(1), size_t(8), size_t(10), size_t(4)}) {
        forms[k]->Delete(err);
        ASSERT_EQ(err.GetCode(), 0);
        agree("deleted");
    }
    fs.Add("W2", 30);
    fs.Add("W2", 1);
    agree("added again");
}

// Finding a form by its number answers as a walk does: forms added out of number order, numbers
// past the last, before the first and in the gaps, after deletes, and in a list left unsorted.
TEST(FormSetBaseTest, FindingByNumberAnswersAsAWalk)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    std::vector<TestForm*> forms;
    for (uint32_t number : {5u, 1u, 9u, 3u, 12u, 7u, 20u, 13u}) {
        auto* form = new TestForm(&fs);
        form->SetFormID(zctFormID("W2"));
        form->SetCopyNumber(static_cast<uint16_t>(forms.size() + 1));
        form->SetFormNumber(number);
        zpError err(0);
        fs.AddForm(err, form);
        ASSERT_EQ(err.GetCode(), 0);
        forms.push_back(form);
    }
    auto walk = [&](uint32_t number) -> zccFormBase* {
        for (uint16_t i = 0; i < fs.GetFormCount(); ++i)
            if (fs.GetFormAt(i)->GetFormNumber() == number)
                return fs.GetFormAt(i);
        return nullptr;
    };
    auto agree = [&](const char* step) {
        for (uint32_t number = 0; number <= 25; ++number)
            EXPECT_EQ(fs.FindFormByNumber(number), walk(number)) << step << ": " << number;
        EXPECT_EQ(fs.FindFormByNumber(0xFFFFFFFFu), nullptr) << step;
    };
    agree("added");
    zpError err(0);
    for (size_t k : {size_t(6), size_t(1), size_t(4)}) {  // the last, the first, one between
        forms[k]->Delete(err);
        ASSERT_EQ(err.GetCode(), 0);
        agree("deleted");
    }
    fs.MarkFormListsUnsorted(false, true);
    agree("unsorted");
    ASSERT_EQ(fs.ResortFormLists().GetCode(), 0);
    agree("sorted again");
}

// The place of the last form found is tried first; whatever happened to the list since, the
// answer is the one a walk gives: the same copy again, the next, one before, one missing, after
// the form found was deleted or renumbered, after forms before it went, and with the place
// past the end of a list that shrank.
TEST(FormSetBaseTest, ARememberedPlaceAnswersAsAFreshSearch)
{
    World w;
    TestFormSet fs(w.err, w.entity.get(), "AB");
    std::vector<TestForm*> copies;
    fs.Add("A", 0);
    for (uint16_t copy = 1; copy <= 12; ++copy)
        copies.push_back(fs.Add("W2", copy));
    fs.Add("ZZ", 0);
    auto walk = [&](const char* text, uint16_t copy) -> zccFormBase* {
        for (uint16_t i = 0; i < fs.GetFormCount(); ++i) {
            zccFormBase* form = fs.GetFormAt(i);
            if (form->GetFormID() == zctFormID(text) && form->GetCopyNumber() == copy)
                return form;
        }
        return nullptr;
    };
    auto ask = [&](const char* step, const char* text, uint16_t copy) {
        // The look-ahead after the last place found reads only, wherever that place now is.
        fs.PrefetchFormsAfterLastFound(16);
        EXPECT_EQ(fs.FindForm(zctFormID(text).GetChars(), copy), walk(text, copy)) << step << ": " << text << " "
                                                                                     << copy;
        fs.PrefetchFormsAfterLastFound(3);
    };
    // Around copy: itself twice, the next, the one before, then the neighbours of the list.
    auto around = [&](const char* step, uint16_t copy) {
        for (uint16_t c : {copy, copy, uint16_t(copy + 1), uint16_t(copy - 1), uint16_t(copy + 2)})
            ask(step, "W2", c);
        ask(step, "ZZ", 0);
        ask(step, "A", 0);
        ask(step, "W2", 0);
        ask(step, "W2", copy);
    };
    zpError err(0);
    for (uint16_t c = 1; c <= 13; ++c)
        ask("in order", "W2", c);
    ask("the place before a deletion", "W2", 6);
    copies[5]->Delete(err);  // the copy just found
    ASSERT_EQ(err.GetCode(), 0);
    around("the form found deleted", 6);
    ask("the place before a deletion before it", "W2", 9);
    copies[1]->Delete(err);  // copy 2: every place after it moves back
    ASSERT_EQ(err.GetCode(), 0);
    around("a form before it deleted", 9);
    fs.RenumberForm(err, copies[8], 6);  // 9 takes the number 6 gave up
    ASSERT_EQ(err.GetCode(), 0);
    around("the form found renumbered", 9);
    around("its new number", 6);
    fs.Add("W2", 9);
    fs.Add("W2", 2);
    around("copies added again", 9);
    around("copies added again", 2);
    ask("the place at the end", "W2", 12);
    for (size_t k : {size_t(11), size_t(10), size_t(9)})
        copies[k]->Delete(err);
    ASSERT_EQ(err.GetCode(), 0);
    around("the place past the end", 12);
    around("the last copy left", 9);
}

// issue #234: with no null ever listed, a form that goes last is placed on one comparison.
// Every addition is checked against the plain search on copies of both lists as they stood:
// forms in load order, backwards, at random, with equal keys, numbers out of order, between
// deletes and renumbers, in lists left unsorted and sorted again, and after a null was listed.
TEST(FormSetBaseTest, AddingAFormPlacesItAsThePlainSearchDoes)
{
    enum Shape { kLoadOrder, kBackwards, kRandom, kEqualKeys, kNumbersAnyOrder, kNullListed, kShapes };
    for (int shape = 0; shape < kShapes; ++shape)
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(::testing::Message() << "shape " << shape << " seed " << seed);
            std::mt19937 random(seed * 7919u + uint32_t(shape));
            auto below = [&](uint32_t n) { return uint32_t(random() % n); };
            World w;
            TestFormSet fs(w.err, w.entity.get(), "AB");
            const char* ids[] = {"A", "W2", "W3", "ZZ"};
            std::vector<TestForm*> live;
            int nulls = 0;
            auto copyOf = [](const zpMoveableArrayList& list) {
                auto plain = std::make_unique<zpMoveableArrayList>(10, 10, list.GetCompareFunction());
                if (list.GetSortedFlag())
                    plain->Sort();
                for (uint16_t i = 0; i < list.GetCount(); ++i)
                    plain->InsertAt(i, list.GetAt(i));
                return plain;
            };
            auto same = [](const zpMoveableArrayList& a, const zpMoveableArrayList& b) {
                if (a.GetCount() != b.GetCount() || a.GetSortedFlag() != b.GetSortedFlag())
                    return false;
                for (uint16_t i = 0; i < a.GetCount(); ++i)
                    if (a.GetAt(i) != b.GetAt(i))
                        return false;
                return true;
            };
            auto add = [&](TestForm* form) {
                auto byId = copyOf(fs.GetFormList());
                auto byNumber = copyOf(fs.GetFormsByNumber());
                zpError plain = byId->InsertSortedStrict(form);
                if (plain.IsOK()) {
                    plain = byNumber->InsertSortedStrict(form);
                    if (plain.IsError())
                        byId->RemoveItem(form);
                }
                zpError err(0);
                fs.AddForm(err, form);
                EXPECT_EQ(err.GetCode(), plain.GetCode());
                EXPECT_TRUE(same(fs.GetFormList(), *byId));
                EXPECT_TRUE(same(fs.GetFormsByNumber(), *byNumber));
                if (err.IsOK() && form != nullptr)
                    live.push_back(form);
                else
                    delete form;
            };
            const uint32_t count = 40 + below(60);
            for (uint32_t n = 0; n < count; ++n) {
                auto* form = new TestForm(&fs);
                const uint32_t k = shape == kBackwards ? count - n : n + 1;
                if (shape == kEqualKeys) {
                    form->SetFormID(zctFormID(ids[below(2)]));
                    form->SetCopyNumber(uint16_t(1 + below(4)));
                } else if (shape == kRandom) {
                    form->SetFormID(zctFormID(ids[below(4)]));
                    form->SetCopyNumber(uint16_t(below(50)));
                } else {
                    form->SetFormID(zctFormID(n % 9 == 0 ? ids[below(4)] : "W2"));
                    form->SetCopyNumber(uint16_t(k));
                }
                const bool anyNumber = shape == kNumbersAnyOrder || shape == kEqualKeys || shape == kRandom;
                form->SetFormNumber(anyNumber ? 1 + below(30) : (shape == kBackwards ? count - n : n + 1));
                add(form);
                const uint32_t step = below(20);
                // A listed null is only ever added around: it goes before anything else is done.
                if (nulls != 0 && step <= 3) {
                    zpError err(0);
                    for (; nulls != 0; --nulls)
                        fs.RemoveForm(err, nullptr);
                    fs.ResortFormLists();
                } else if (step == 0 && !live.empty()) {
                    const size_t at = below(uint32_t(live.size()));
                    zpError err(0);
                    live[at]->Delete(err);
                    live.erase(live.begin() + long(at));
                } else if (step == 1 && !live.empty()) {
                    zpError err(0);
                    fs.RenumberForm(err, live[below(uint32_t(live.size()))], uint16_t(below(60)));
                } else if (step == 2) {
                    fs.MarkFormListsUnsorted(below(2) == 0, below(2) == 0);
                } else if (step == 3) {
                    fs.ResortFormLists();
                } else if (step == 4 && shape == kNullListed) {
                    // Refused by a sorted list; an unsorted one takes it.
                    const bool taken = !fs.GetFormList().GetSortedFlag() && !fs.GetFormsByNumber().GetSortedFlag();
                    add(nullptr);
                    nulls += taken ? 1 : 0;
                }
            }
            zpError err(0);
            for (; nulls != 0; --nulls)
                fs.RemoveForm(err, nullptr);
        }
}
