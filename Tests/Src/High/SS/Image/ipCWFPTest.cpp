// Print order lists: building, editing, the .cw file, merging, gathering and the print object.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/ipCWFPcat.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"

namespace {

// The forms as "id" + between + "copy" words.
std::string FormIds(const zpMoveableArrayList& forms, const char* between)
{
    std::string out;
    for (uint16_t i = 0; i < forms.GetCount(); ++i) {
        zccForm* f = static_cast<zccForm*>(forms.GetAt(i));
        // Eight characters of id and the closing null.
        char id[9];
        f->GetFormID().GetText(id);
        out += std::string(out.empty() ? "" : " ") + id + between + std::to_string(f->GetCopyNumber());
    }
    return out;
}

// The default fields of a test form: seven texts, tabbed in field order. B alone carries bit 14
// (0x4000), and a value in such a field does not make the form count as filled.
const char kTwoFields[] = R"(<fields id="1900"><field id="A" kind="7"/><field id="B" kind="7" flags="0x4000"/>
  <field id="C" kind="7"/><field id="D" kind="7"/><field id="E" kind="7"/><field id="F" kind="7"/>
  <field id="G" kind="7"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="3" table="0"/>
  <entry field="4" table="0"/><entry field="5" table="0"/><entry field="6" table="0"/><entry field="7" table="0"/></tabOrder>)";
// The same fields with field 7 early in the tab order.
const char kSevenFirst[] = R"(<fields id="1900"><field id="A" kind="7"/><field id="B" kind="7" flags="0x4000"/>
  <field id="C" kind="7"/><field id="D" kind="7"/><field id="E" kind="7"/><field id="F" kind="7"/>
  <field id="G" kind="7"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="7" table="0"/><entry field="2" table="0"/>
  <entry field="3" table="0"/><entry field="4" table="0"/><entry field="5" table="0"/><entry field="6" table="0"/></tabOrder>)";

// The same fields, only A and B in the tab order.
const char kTwoInTabOrder[] = R"(<fields id="1900"><field id="A" kind="7"/><field id="B" kind="7" flags="0x4000"/>
  <field id="C" kind="7"/><field id="D" kind="7"/><field id="E" kind="7"/><field id="F" kind="7"/>
  <field id="G" kind="7"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>)";
// The same fields without a tab order.
const char kNoTabOrder[] = R"(<fields id="1900"><field id="A" kind="7"/><field id="B" kind="7" flags="0x4000"/>
  <field id="C" kind="7"/><field id="D" kind="7"/><field id="E" kind="7"/><field id="F" kind="7"/>
  <field id="G" kind="7"/></fields>)";

// An aggregate, so a test writes the leading members and leaves the rest at their defaults: {"ST",
// 15, "CWFP02LC33333.", 8} changes the copy type and keeps flags, parent and fields. New members
// belong at the end, or the existing lists would fill the wrong ones.
struct FormSpec {
    const char* id;
    // The order number by which a build sorts its records.
    int number9;
    // The letter after "CWFP02" is L for a listed record and N for one that is not; the next is C
    // if the user may change the condition and N if not. The five digits are the conditions for
    // modes 1 to 5, so "LC12341" gives condition 4 in mode 4. Condition 1 leaves the form out, 3
    // takes it when it has data, 4 takes it in any case.
    const char* print;
    int copyType = 1;
    uint32_t flags = 0;
    const char* parent = "";
    std::string blocks = kTwoFields;
};

class CWFPWorld : public fvtest::ValueWorld {
protected:
    void Build(const std::vector<FormSpec>& forms, const std::string& setExtra = "", uint32_t setFlags = 0)
    {
        // The header takes group 1 and the forms take 2 upwards in the order given. That order is
        // not the print order, which comes from number9.
        std::string all = fvtest::HeaderHome(1, "V", 1, setExtra, "flags=\"" + std::to_string(setFlags) + "\"");
        uint16_t group = 2;
        for (const FormSpec& f : forms) {
            std::string attrs = "copyType=\"" + std::to_string(f.copyType) + "\" number9=\"" +
                                std::to_string(f.number9) + "\" print=\"" + f.print + "\" flags=\"" +
                                std::to_string(f.flags) + "\"";
            // The attribute is left out for a form without a parent.
            if (*f.parent != 0)
                attrs += std::string(" string11=\"") + f.parent + "\"";
            all += fvtest::FormHome(group, f.id, "V", group, 1, f.blocks, attrs);
            ++group;
        }
        Write("v.tpl", fvtest::Template(all));
        Open("V");
    }
    zctFormSet* Set() { return mSet->GetFormSetTemplate(); }
    // The built list's print order as "id:flags" words.
    static std::string Order(const zipCWFPDataList& list)
    {
        // Walks all records and marks those that are not listed with a star, as in "A ST* B".
        std::string out;
        for (zipCWFPData* r : list.GetPrintOrder()) {
            char id[9];
            r->mFormID.GetText(id);
            out += std::string(out.empty() ? "" : " ") + id + (r->IsListed() ? "" : "*");
        }
        return out;
    }
    static std::string Ids(const zpMoveableArrayList& forms) { return FormIds(forms, ""); }
    void Fill(zccValueForm* form, uint16_t field = 1)
    {
        // The default field 1 is in the tab order and has no bit 14, so a filled form passes the
        // data test. ASSERT returns from this helper alone, not from the test that called it.
        ASSERT_EQ(imgtest::SetValue(form, field, 0, imgtest::TextValue("x")), 0);
    }
};

TEST_F(CWFPWorld, AllListedTemplatesGiveOnlyListedRecordsInOrderNumberOrder)
{
    // Given as C, A, B on purpose, so that the expected A B C can come only from the order
    // numbers.
    Build({{"C", 30, "CWFP02LC33333."}, {"A", 10, "CWFP02LC33333."}, {"B", 20, "CWFP02LC33333."}});
    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 1, 7);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Order(list), "A B C");
    EXPECT_EQ(list.GetRecordCount(), 3u);
    EXPECT_EQ(list.GetCount(), 3);
    for (uint16_t i = 0; i < 3; ++i) {
        zipCWFPInfo info;
        list.GetEntryInfo(err, info, i);
        EXPECT_EQ(info.mInPlace, 1) << i;
        // All bits set stands for "in no category"; this set has no category block.
        EXPECT_EQ(info.mCategoryIndex, 0xFFFFFFFFu);
        EXPECT_TRUE(info.mCategoryName.IsEmpty());
    }
    // A move by no distance changes nothing, not even the changed-by-the-user flag.
    list.MoveEntries(err, 0, 1, 0, 0);
    // The arguments are the first and last entry to move, the distance, and the direction, 1 being
    // up and 0 down. Here entries 0 and 1 are moved by 0.
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(Order(list), "A B C");
    EXPECT_EQ(list.mFlags & 1, 0);
    // The first moved behind the second: the new first and B's new follower lose their place.
    list.MoveEntries(err, 0, 0, 1, 0);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(Order(list), "B A C");
    std::vector<uint16_t> inPlace;
    for (uint16_t i = 0; i < 3; ++i) {
        zipCWFPInfo info;
        list.GetEntryInfo(err, info, i);
        inPlace.push_back(info.mInPlace);
    }
    // B now comes first, A follows B, and C, though still third, follows A where the build had B
    // before it. Being in place therefore depends on the record in front and not on the index.
    EXPECT_EQ(inPlace, (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_EQ(list.mFlags & 1, 1);
}

// Five of the six templates get a record, but two are listed. LEAD is unlisted by its print text,
// ST by copy type 8 and FL by flag 0x4000, even though the last two have the L in their text. HIDE
// with flag 0x4 gets no record at all.
TEST_F(CWFPWorld, UnlistedAndStatementTemplatesRideBehindTheRecordBeforeThem)
{
    Build({{"LEAD", 5, "CWFP02NC33333."},
           {"A", 10, "CWFP02LC33333."},
           {"ST", 15, "CWFP02LC33333.", 8},
           {"FL", 16, "CWFP02LC33333.", 1, 0x4000},
           {"B", 20, "CWFP02LC33333."},
           {"HIDE", 25, "CWFP02LC33333.", 1, 0x4}});
    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 2, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Order(list), "LEAD* A ST* FL* B");
    EXPECT_EQ(list.GetRecordCount(), 5u);
    // GetCount counts the listed records, the ones a user can see and move; GetRecordCount counts
    // all of them.
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(CWFPWorld, MissingOrMalformedPrintTextEndsTheBuildEmpty)
{
    // A is well formed and sorts first, but the bad text of B must also take away what was already
    // built.
    Build({{"A", 10, "CWFP02LC33333."}, {"B", 20, "CWFX02LC33333."}});
    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 1, 0);
    EXPECT_EQ(err.GetCode(), kCWFPErrInvalid);
    EXPECT_EQ(list.GetRecordCount(), 0u);
    EXPECT_TRUE(list.GetPrintOrder().empty());
}

TEST_F(CWFPWorld, ConditionsAndMoves)
{
    Build({{"A", 10, "CWFP02LN33333."}, {"B", 20, "CWFP02LC23333."}, {"C", 30, "CWFP02LC33333."}});
    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 1, 0);
    ASSERT_TRUE(err.IsOK());
    list.SetCondition(err, 4, 0);  // not changeable: stays, succeeds
    EXPECT_TRUE(err.IsOK());
    // A's text has N for changeable. The request for condition 4 is passed over without an error,
    // and the 3 from the template stays.
    EXPECT_EQ(list.GetListed()[0]->mCondition, 3u);
    // 5 lies past the range of conditions and is an error, also for a record that may be changed.
    list.SetCondition(err, 5, 1);
    EXPECT_EQ(err.GetCode(), 6);
    list.SetCondition(err, 4, 1);
    EXPECT_EQ(list.GetListed()[1]->mCondition, 4u);
    // Such a distance must be refused and not wrap around when it is added to an index.
    list.MoveEntries(err, 0, 0, 2147483646u, 0);
    EXPECT_EQ(err.GetCode(), 6);
    // Entries 1 and 2 moved up by 2 would begin at -1. The refusal has a code of its own, 5, and
    // the order stays as it was.
    list.MoveEntries(err, 1, 2, 2, 1);
    EXPECT_EQ(err.GetCode(), 5);
    list.MoveEntries(err, 2, 2, 1, 1);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(Order(list), "A C B");
    list.ResetOrder(err);
    EXPECT_EQ(Order(list), "A B C");
    list.ResetConditions(err);
    // B was set to 4 above; the reset brings back the 2 its template gives for mode 1.
    EXPECT_EQ(list.GetListed()[1]->mCondition, 2u);
}

TEST(CWFPRecordCompare, FormIDOrderAndSequenceCompareThreeWays)
{
    zipCWFPData a, b;
    a.mFormID = zctFormID("A");
    b.mFormID = zctFormID("B");
    EXPECT_LT(zipCWFPCompareByFormID(a, b), 0);
    EXPECT_GT(zipCWFPCompareFormID(b, a.mFormID), 0);
    EXPECT_EQ(zipCWFPCompareFormID(a, zctFormID("A")), 0);
    a.mOrder = 0x8000;  // unsigned: above a small order
    b.mOrder = 2;
    EXPECT_GT(zipCWFPCompareByOrder(a, b), 0);
    a.mSequence = 0xFFFF;
    b.mSequence = 1;
    // Read as a signed 16-bit number 0xFFFF would be -1 and sort before 1.
    EXPECT_GT(zipCWFPCompareBySequence(a, b), 0);
    b.mSequence = 0xFFFF;
    EXPECT_EQ(zipCWFPCompareBySequence(a, b), 0);
}

// --- the file ---

class CWFPFile : public CWFPWorld {
protected:
    void SetUp() override
    {
        CWFPWorld::SetUp();
        // ST has copy type 8 and gives an unlisted record between two listed ones. B has different
        // conditions for different modes, so a wrong mode shows in the bytes written.
        Build({{"A", 10, "CWFP02LC33333."}, {"ST", 15, "CWFP02LC33333.", 8}, {"B", 20, "CWFP02LC12341."}});
    }
    std::string Written(zipCWFPDataList& list)
    {
        std::string out;
        zpError err(0);
        list.Write(err, out);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return out;
    }
    // A view and not a copy: the string has to outlive the read.
    static const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
};

TEST_F(CWFPFile, GoldenBytesOfEmptyAndBuiltLists)
{
    zipCWFPDataList empty(Set());
    const std::string e = Written(empty);
    // 40 bytes of header and 4 of trailer, with no records between them.
    ASSERT_EQ(e.size(), 44u);
    // These strings are built with an explicit length because they contain null bytes; without it
    // they would end at the first one.
    EXPECT_EQ(e.substr(0, 8), std::string("CWFP\0\0\0\1", 8));
    EXPECT_EQ(e.substr(8, 16), std::string("V\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(e.substr(36, 8), std::string("\0\0\0\1tIf.", 8));

    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 4, 0x01020304);
    const std::string b = Written(list);
    // A record takes 16 bytes, so record n starts at 40 + 16 * n.
    ASSERT_EQ(b.size(), 44u + 3 * 16);
    // The numbers are stored high byte first: the check sum 0x01020304, mode 4, and a count of 3
    // that includes the unlisted ST.
    EXPECT_EQ(b.substr(24, 12), std::string("\1\2\3\4\0\0\0\4\0\0\0\3", 12));
    // A, then ST behind it, then B: id, condition, default, previous order, order, reserved, flags.
    EXPECT_EQ(b.substr(40, 16), std::string("A       \3\3\0\x0a\0\x0a\0\x07", 16));
    EXPECT_EQ(b.substr(56, 16), std::string("ST      \3\3\0\x0f\0\x0f\0\0", 16));
    // The previous order is 10, that of A, although ST with 15 stands in between: unlisted records
    // are skipped. The condition is 4 because the fourth digit of "12341" applies in mode 4.
    EXPECT_EQ(b.substr(72, 16), std::string("B       \4\4\0\x0a\0\x14\0\x06", 16));
}

TEST_F(CWFPFile, ReadRestoresTheListAndAcceptsAMissingTrailer)
{
    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 1, 9);
    std::string bytes = Written(list);
    // The trailer has 4 bytes, so the cuts leave it whole, halved and gone. None of these is an
    // error as long as all records are there.
    for (size_t cut : {size_t(0), size_t(2), size_t(4)}) {
        zipCWFPDataList back(Set());
        back.Read(err, Bytes(bytes), bytes.size() - cut, false, 0, false);
        EXPECT_TRUE(err.IsOK()) << cut << " " << fvtest::ErrorText(err);
        EXPECT_EQ(Order(back), "A ST* B");
        EXPECT_EQ(back.mCheckSum, 9u);
    }
}

// Each case lays a few bytes over a good file at one offset. The offsets follow the file layout:
// magic at 0, version at 4, set id at 8, mode in the byte at 31, count at 32, first record at 40
// with its condition at 48.
TEST_F(CWFPFile, DamagedFilesAreRejected)
{
    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 1, 9);
    const std::string good = Written(list);
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
        Error_t_t code;
    };
    const Case cases[] = {
        {"id differs in case", 8, "v", kCWFPErrInvalid},
        {"condition byte 0", 48, std::string(1, '\0'), kCWFPErrInvalid},
        {"magic", 0, "X", kCWFPErrInvalid},
        {"version", 7, "\2", kCWFPErrInvalid},
        {"mode 6", 31, "\6", kCWFPErrInvalid},
        {"count beyond the bytes", 32, std::string("\0\1\0\0", 4), kCWFPErrEnd},
        {"trailer", good.size() - 1, "x", kCWFPErrInvalid},
        {"id differs, cut after it", 8, std::string("v") + std::string(15, '\0'), kCWFPErrInvalid},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        // Ends the file right behind the wrong id. The expected code is then that of an invalid
        // file and not of an early end, so the id must be compared before more is read.
        if (c.at == 8 && c.bytes.size() == 16)
            bad.resize(24);
        zipCWFPDataList back(Set());
        back.Read(err, Bytes(bad), bad.size(), false, 0, false);
        EXPECT_EQ(err.GetCode(), c.code) << c.what;
    }
    zipCWFPDataList shortList(Set());
    // 20 bytes end inside the set id, which runs from 8 to 23.
    shortList.Read(err, Bytes(good), 20, false, 0, false);
    EXPECT_EQ(err.GetCode(), kCWFPErrEnd);
    // Cut inside the second record: the first record stays read.
    zipCWFPDataList cut(Set());
    cut.Read(err, Bytes(good), 40 + 16 + 5, false, 0, false);
    EXPECT_EQ(err.GetCode(), kCWFPErrEnd);
    EXPECT_EQ(cut.GetPrintOrder().size(), 1u);
}

// Asking with the stored check sum 9 ends the read after the header and leaves the list without
// records. Any other number, here 8, means that the caller's list is out of date, and the same
// call goes on to read all three records.
TEST_F(CWFPFile, CheckOnlyReadStopsAfterTheHeaderForTheStoredCheckSum)
{
    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 1, 9);
    const std::string bytes = Written(list);
    zipCWFPDataList same(Set());
    same.Read(err, Bytes(bytes), bytes.size(), true, 9, false);
    EXPECT_TRUE(err.IsOK());
    EXPECT_TRUE(same.GetPrintOrder().empty());
    zipCWFPDataList other(Set());
    other.Read(err, Bytes(bytes), bytes.size(), true, 8, false);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(other.GetPrintOrder().size(), 3u);
}

// The last letter of the extension follows the mode, f for 1 and p for 3. Of ABCDEFGHIJ the last
// eight characters remain. A mode of 0 and a slash in the set id, which would turn part of the
// name into a folder, are both refused with 6.
TEST(CWFPFileName, NamesByModeLetterAndTheLastEightCharacters)
{
    zctFormSet abc("ABC"), ten("ABCDEFGHIJ"), bad("A/B");
    zipCWFPrw rw("D");
    zpError err(0);
    std::string name;
    rw.GetFileName(err, name, &abc, 3);
    EXPECT_EQ(name, "D/ABC.cwp");
    rw.GetFileName(err, name, &ten, 1);
    EXPECT_EQ(name, "D/CDEFGHIJ.cwf");
    rw.GetFileName(err, name, &abc, 0);
    EXPECT_EQ(err.GetCode(), 6);
    rw.GetFileName(err, name, &bad, 1);
    EXPECT_EQ(err.GetCode(), 6);
}

// --- merge ---

TEST_F(CWFPWorld, MergeKeepsTheUsersOrderAndPlacesNewForms)
{
    Build({{"A", 10, "CWFP02LC33333."}, {"N", 15, "CWFP02LC33333."}, {"B", 20, "CWFP02LC33333."},
           {"F", 5, "CWFP02LC33333."}});
    zctForm* a = Tmpl("A");
    zctForm* b = Tmpl("B");
    zpError err(0);
    zipCWFPDataList old(Set());
    old.BuildFromTemplates(err, 1, 0, {a, b});
    // The move also sets the changed flag of the old list. Without that flag a merge leaves the
    // fresh build as it is, and this test would see A N B.
    old.MoveEntries(err, 1, 1, 1, 1);  // the user moved B up
    ASSERT_EQ(Order(old), "B A");
    zipCWFPDataList fresh(Set());
    fresh.BuildFromTemplates(err, 1, 0, {a, Tmpl("N"), b});
    fresh.MergeWith(err, &old);
    ASSERT_TRUE(err.IsOK());
    // The two known forms take over the old order B A. N stood behind A in the fresh build, so it
    // is placed behind A again, wherever A now is.
    EXPECT_EQ(Order(fresh), "B A N");
    EXPECT_EQ(fresh.GetListed()[2]->mFlags & kCWFPInserted, kCWFPInserted);
    // The flag for matched records is a working mark of the merge and must be gone afterwards. The
    // inserted flag stays until it is cleared.
    EXPECT_EQ(fresh.GetListed()[0]->mFlags & (kCWFPInserted | kCWFPMatched), 0);
    fresh.ClearInsertedFlags(err);
    EXPECT_EQ(fresh.GetListed()[2]->mFlags & kCWFPInserted, 0);

    zipCWFPDataList front(Set());
    front.BuildFromTemplates(err, 1, 0, {Tmpl("F"), a, b});
    front.MergeWith(err, &old);
    // F is the first of the fresh build and has no record before it to follow, so it goes to the
    // front.
    EXPECT_EQ(Order(front), "F B A");
}

TEST_F(CWFPWorld, MergeWithAnUnchangedListLeavesTheBuildAndTakesNewDefaults)
{
    Build({{"A", 10, "CWFP02LC33333."}, {"B", 20, "CWFP02LC33333."}, {"C", 30, "CWFP02LN33333."}});
    zpError err(0);
    zipCWFPDataList old(Set());
    // Differs from the fresh order below by the way it was built, not by a move, so its changed
    // flag is not set.
    old.BuildFromTemplates(err, 1, 0, {Tmpl("B"), Tmpl("A")});
    // Never changed: even a different order stays as built.
    zipCWFPDataList fresh(Set());
    fresh.BuildFromAllTemplates(err, 1, 0);
    fresh.MergeWith(err, &old);
    EXPECT_EQ(Order(fresh), "A B C");

    // A stored condition survives on a changeable record only.
    zipCWFPDataList changed(Set());
    changed.BuildFromTemplates(err, 1, 0, {Tmpl("A"), Tmpl("B")});
    // Sets condition 1 on entry 0, which is A; the value comes before the index. This counts as a
    // change by the user and so makes the merge below take effect.
    changed.SetCondition(err, 1, 0);
    // Pretend C was changeable and changed when stored.
    changed.GetListed()[1]->mFormID = zctFormID("C");
    changed.GetListed()[1]->mCondition = 1;
    zipCWFPDataList merged(Set());
    merged.BuildFromAllTemplates(err, 1, 0);
    merged.MergeWith(err, &changed);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(Order(merged), "A B C");  // B is new: right behind A
    EXPECT_EQ(merged.GetListed()[0]->mCondition, 1u);
    EXPECT_EQ(merged.GetListed()[2]->mCondition, 3u);  // C is not changeable: the new default
    merged.ResetConditions(err);
    // The stored 1 was taken over as the condition only. The default still comes from the new
    // templates, so the reset gives 3.
    EXPECT_EQ(merged.GetListed()[0]->mCondition, 3u);
    merged.MergeWith(err, nullptr);
    EXPECT_EQ(err.GetCode(), 6);
}

// --- gathering ---

TEST_F(CWFPWorld, CopiesComeOutInOrderAndChildCopiesByTheirParentFirst)
{
    // P is made in three copies, and K is a child of P. The children are made under P2 before P1,
    // so the order in which they were made differs from the expected one.
    Build({{"P", 10, "CWFP02LC44444.", 2}, {"K", 20, "CWFP02LC44444.", 4, 0, "P"}});
    zccValueForm* p1 = Top("P", 1);
    zccValueForm* p2 = Top("P", 2);
    zccValueForm* p3 = Top("P", 3);
    Child(p2, "K", 3);
    Child(p1, "K", 2);
    zipCWFPnc nc;
    zpMoveableArrayList out(8, 8);
    zpError err(0);
    nc.GetFormsForMode(err, out, mSet.get(), 1, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // Child copies by their parent's copy first, then their own.
    ASSERT_GE(out.GetCount(), 5);
    EXPECT_EQ(Ids(out).substr(0, 8), "P1 P2 P3");
    // Pairs compare by their first member and then by the second, so is_sorted checks exactly the
    // rule: the parent's copy first, then the form's own.
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    for (uint16_t i = 3; i < out.GetCount(); ++i) {
        zccForm* k = static_cast<zccForm*>(out.GetAt(i));
        keys.emplace_back(k->GetParentForm()->GetCopyNumber(), k->GetCopyNumber());
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << Ids(out);
    // The last child belongs to P2, as P3 has none.
    EXPECT_EQ(keys.back().first, 2);

    // This list was never built. SortForms still puts the copies of one template in copy order.
    zipCWFPDataList list(Set());
    zpMoveableArrayList given(4, 4);
    for (zccForm* f : {static_cast<zccForm*>(p2), static_cast<zccForm*>(p1), static_cast<zccForm*>(p3)})
        given.Add(f);
    list.SortForms(err, given);
    EXPECT_EQ(Ids(given), "P1 P2 P3");
}

// D is filled, F has condition 1, and G has a value in nothing but a bit-14 field. An ordinary run
// takes D alone: F is ruled out by its condition, and G counts as empty.
TEST_F(CWFPWorld, ConditionsDecideWhatIsGathered)
{
    Build({{"D", 10, "CWFP02LC33333."}, {"F", 20, "CWFP02LC11111."}, {"G", 30, "CWFP02LC33333."}});
    Fill(Top("D"));
    zccValueForm* flagged = Top("G");
    Fill(flagged, 2);  // only a bit-14 field
    Top("F");
    zpError err(0);
    zipCWFPnc nc;
    zpMoveableArrayList out(8, 8);
    nc.GetFormsForMode(err, out, mSet.get(), 1, 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode() << fvtest::ErrorText(err);
    EXPECT_EQ(Ids(out), "D0");
    zpMoveableArrayList forced(8, 8);
    // The last argument of 1 forces the gathering past the conditions. All open forms come out, in
    // print order.
    nc.Gather(err, forced, mSet.get(), 0, 1);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Ids(forced), "D0 F0 G0");
    nc.GetFormsForMode(err, out, mSet.get(), 0, 0);
    EXPECT_EQ(err.GetCode(), 6);
    // A refused mode leaves the list of the earlier call alone: D is still in it.
    EXPECT_EQ(out.GetCount(), 1);
}

// A form has data to print only where a user tabs: a value outside the tab order does not count.
TEST_F(CWFPWorld, ConditionThreeLooksAlongTheTabOrder)
{
    Build({{"D", 10, "CWFP02LC33333.", 1, 0, "", kTwoInTabOrder},
           {"E", 20, "CWFP02LC33333.", 1, 0, "", kTwoInTabOrder}});
    Fill(Top("D"), 1);
    // Field 3 is not in this form's tab order, so E counts as empty although it holds a value.
    Fill(Top("E"), 3);
    zpError err(0);
    zipCWFPnc nc;
    zpMoveableArrayList out(8, 8);
    nc.GetFormsForMode(err, out, mSet.get(), 1, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Ids(out), "D0");
}

TEST_F(CWFPWorld, AFormWithoutATabOrderStopsTheDataTest)
{
    Build({{"D", 10, "CWFP02LC33333.", 1, 0, "", kNoTabOrder}});
    Fill(Top("D"), 1);
    zpError err(0);
    zipCWFPnc nc;
    zpMoveableArrayList out(8, 8);
    nc.GetFormsForMode(err, out, mSet.get(), 1, 0);
    // Condition 3 has to walk the tab order. Where there is none, the gathering ends with an error
    // and does not treat the form as empty, even though field 1 is filled.
    EXPECT_EQ(err.GetCode(), 202);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST_F(CWFPWorld, AStatementOfAParentWithoutATabOrderStopsTheSort)
{
    // Field 3 of the parent links to S1 and field 7 to S2. Statements are sorted by the position
    // of these fields in the parent's tab order, which this parent lacks.
    const std::string parentBlocks = std::string(kNoTabOrder) +
                                     R"(<fieldLinks id="2150"><entry field="3" form="S1" set="V"/>
        <entry field="7" form="S2" set="V"/></fieldLinks>)";
    Build({{"P", 10, "CWFP02LC44444.", 1, 0x1000, "", parentBlocks},
           {"S1", 20, "CWFP02LC44444.", 4, 0x4000, "P"},
           {"S2", 25, "CWFP02LC44444.", 4, 0x4000, "P"}});
    zccValueForm* p = Top("P");
    zccValueForm* s2 = Child(p, "S2");
    zccValueForm* s1 = Child(p, "S1");
    zpError err(0);
    zipCWFPDataList list(Set());
    zpMoveableArrayList sorted(4, 4);
    // Added in the order S2, S1, the reverse of their order numbers, so that a partial sort would
    // show.
    sorted.Add(s2);
    sorted.Add(s1);
    list.SortForms(err, sorted);
    EXPECT_EQ(err.GetCode(), 202);
    EXPECT_EQ(Ids(sorted), "S21 S11");  // left as it was
}

TEST_F(CWFPWorld, TheFirstChildTemplateOfAParentInFormIdOrder)
{
    Build({{"P", 10, "CWFP02LC44444."}, {"K", 20, "CWFP02LC44444.", 4, 0, "P"},
           {"J", 30, "CWFP02LC44444.", 4, 0, "P"}, {"Q", 40, "CWFP02LC44444.", 1, 0, "P"},
           {"M", 50, "CWFP02LC44444.", 4, 0, "Q"}});
    zipCWFPDataList list(Set());
    zpError err(0);
    zipCWFPDataItOpenForms open(err, list, mSet.get());
    ASSERT_TRUE(err.IsOK());
    // J and K both name P as their parent. J wins by form id although its order number 30 is the
    // higher one. Q names P as well but has copy type 1, not the 4 of the others.
    EXPECT_EQ(open.FindChildTemplate(zctFormID("P")), Set()->FindForm(zctFormID("J")));
    EXPECT_EQ(open.FindChildTemplate(zctFormID("Q")), Set()->FindForm(zctFormID("M")));
    // No template names K as its parent.
    EXPECT_EQ(open.FindChildTemplate(zctFormID("K")), nullptr);
    // Opening without a form set is refused in the constructor.
    zipCWFPDataItOpenForms none(err, list, nullptr);
    EXPECT_EQ(err.GetCode(), 6);
}

TEST_F(CWFPWorld, StatementsSortByTheTabPositionOfTheirLinkingField)
{
    const std::string parentBlocks = std::string(kSevenFirst) +
                                     R"(<fieldLinks id="2150"><entry field="3" form="S1" set="V"/>
        <entry field="7" form="S2" set="V"/></fieldLinks>)";
    Build({{"P", 10, "CWFP02LC44444.", 1, 0x1000, "", parentBlocks},
           {"S1", 20, "CWFP02LC44444.", 4, 0x4000, "P"},
           {"S2", 25, "CWFP02LC44444.", 4, 0x4000, "P"},
           {"Q", 30, "CWFP02LC44444."}});
    zccValueForm* p = Top("P");
    Top("Q");
    // S2 links from field 7, S1 from field 3: the tab order puts field 7 first.
    zccValueForm* s2 = Child(p, "S2");
    zccValueForm* s1 = Child(p, "S1");
    zpError err(0);
    zipCWFPDataList list(Set());
    list.BuildFromAllTemplates(err, 1, 0);
    zpMoveableArrayList sorted(4, 4);
    sorted.Add(s2);
    sorted.Add(s1);
    list.SortForms(err, sorted);
    ASSERT_TRUE(err.IsOK()) << err.GetCode() << fvtest::ErrorText(err);
    // The result follows the parent's tab order, where field 7 is second and field 3 is fourth.
    // The order numbers, 20 for S1 and 25 for S2, would have given the opposite.
    EXPECT_EQ(Ids(sorted), "S21 S11");
}

// No form has been opened. The forced run finds nothing and creates nothing; the ordinary run
// creates A, whose condition is 4, and leaves out B, whose condition 3 asks for data.
TEST_F(CWFPWorld, AllFormsSetCreatesAlwaysPrintingFormsUnlessForced)
{
    Build({{"A", 10, "CWFP02LC44444."}, {"B", 20, "CWFP02LC33333."}}, "", 0x100000);
    zpError err(0);
    zipCWFP* object = nullptr;
    zipCWFPnc nc;
    object = &nc;
    zpMoveableArrayList forced(4, 4);
    // Gather works on a list already held, so the object first gets its set and mode and then
    // builds the list from the templates. GetFormsForMode, used in other tests, needs neither
    // call.
    nc.Assign(err, Set(), 1);
    nc.ReadInFromAttributes(err);
    nc.Gather(err, forced, mSet.get(), 0, 1);
    EXPECT_EQ(Ids(forced), "");
    zpMoveableArrayList out(4, 4);
    object->GetForms(err, out, mSet.get(), 0);  // builds for the object's mode
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Ids(out), "A0");
}

// --- the print object with files ---

TEST_F(CWFPWorld, UpdateFilesWritesMergesAndLeavesCurrentFiles)
{
    Build({{"A", 10, "CWFP02LC33333."}, {"B", 20, "CWFP02LC33333."}});
    fvtest::ScratchFolder folder("cwfp");
    zctFormSet* t = Set();
    t->SetCheckSum(5);
    zipCWFPrw rw(folder.dir);
    zpError err(0);
    rw.UpdateFiles(err, 0, {t});
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    std::ifstream in(folder.dir + "V.cwf", std::ios::binary);
    const std::string first((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header and trailer of 44 bytes and two records of 16.
    EXPECT_EQ(first.size(), 44u + 32);

    // The user moves B up; the file stays while the check sum holds.
    rw.Assign(err, t, 1);
    rw.MoveEntries(err, 1, 1, 1, 1);
    rw.Write(err);
    ASSERT_TRUE(err.IsOK());
    auto bytesOf = [&] {
        std::ifstream file(folder.dir + "V.cwf", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const std::string moved = bytesOf();
    rw.UpdateFiles(err, 0, {t});
    // The check sum in the file is still 5, as in the templates. Rewriting here would lose the
    // user's order.
    EXPECT_EQ(bytesOf(), moved);
    // The object is assigned anew so that what follows comes from the file and not from the list
    // still held after the move.
    rw.Assign(err, t, 1);
    zipCWFPInfo info;
    uint16_t count = 0;
    rw.GetCount(err, count);
    rw.GetEntryInfo(err, info, 0);
    // Ids are padded with blanks to their full width, hence the blank behind the B.
    EXPECT_EQ(std::string(info.mFormID.GetChars(), 2), "B ");

    // New templates: merged and rewritten with the new check sum, the order kept.
    t->SetCheckSum(6);
    rw.UpdateFiles(err, 0, {t});
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    rw.Assign(err, t, 1);
    rw.GetCount(err, count);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(rw.IsCheckSum(6));
    rw.GetEntryInfo(err, info, 0);
    EXPECT_EQ(std::string(info.mFormID.GetChars(), 2), "B ");
}

TEST_F(CWFPWorld, AFileThatCannotBeReadStopsTheUpdate)
{
    Build({{"A", 10, "CWFP02LC33333."}});
    fvtest::ScratchFolder folder("cwfp");
    // A folder where the file should be: present, but no file to read.
    ASSERT_EQ(::mkdir((folder.dir + "V.cwf").c_str(), 0700), 0);
    zipCWFPrw rw(folder.dir);
    zpError err(0);
    rw.Assign(err, Set(), 1);
    rw.Read(err);
    EXPECT_TRUE(err.IsError());
    // The update tells the two cases apart: a missing file is simply written, but one that is
    // there and cannot be read ends the update with an error.
    EXPECT_NE(err.GetCode(), kCWFPErrNoFile);
    rw.UpdateFiles(err, 0, {Set()});
    EXPECT_TRUE(err.IsError());
    struct stat info {};
    ASSERT_EQ(::stat((folder.dir + "V.cwf").c_str(), &info), 0);
    // What stood in the file's place must still be there; the update may not remove or replace it.
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A write that cannot make its file answers what the file's open gives, not a bare 107.
TEST_F(CWFPWorld, AWriteIntoAMissingFolderIsTheOpensError)
{
    Build({{"A", 10, "CWFP02LC33333."}});
    fvtest::ScratchFolder folder("cwfp");
    zipCWFPrw rw(folder.dir + "missing/");
    zpError err(0);
    rw.Assign(err, Set(), 1);
    // Assigning a set succeeds without the folder. The error comes from the write, which is the
    // first step that has to create something.
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    rw.Write(err);
    EXPECT_TRUE(err.IsError());
    EXPECT_NE(err.GetCode(), 107);
}

TEST_F(CWFPWorld, RebuildWithoutAListReadFirstRefusesAndWritesNothing)
{
    Build({{"A", 10, "CWFP02LC33333."}});
    fvtest::ScratchFolder folder("cwfp");
    zipCWFPrw rw(folder.dir);
    zpError err(0);
    // Nothing was assigned or read, so the object holds no list whose user changes could be
    // carried over. It answers 6, and the check below makes sure that no file was left behind.
    rw.RebuildAndWrite(err, 5, Set(), 1);
    EXPECT_EQ(err.GetCode(), 6);
    EXPECT_FALSE(std::ifstream(folder.dir + "V.cwf").good());
}

TEST_F(CWFPWorld, SortFormListWithAndWithoutKeepingUnlistedForms)
{
    Build({{"A", 10, "CWFP02LC33333."}, {"B", 20, "CWFP02LC33333."}});
    zccValueForm* a = Top("A");
    zccValueForm* b = Top("B");
    zipCWFPnc nc;
    zpError err(0);
    nc.Assign(err, Set(), 1);
    nc.ReadInFromAttributes(err);
    zpMoveableArrayList forms(4, 4);
    // The forms are handed over as B, A and sorted in place.
    forms.Add(b);
    forms.Add(a);
    nc.SortFormList(err, forms, mSet.get(), 1, 1);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Ids(forms), "A0 B0");
    // 9 is out of range for this argument and refused with 6.
    nc.SortFormList(err, forms, mSet.get(), 9, 1);
    EXPECT_EQ(err.GetCode(), 6);
}

}  // namespace

namespace {

// The sample payroll set: an employer with filled W-2 copies and a W-3.
class CWFPSample : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        TemplateBuilder builder;
        std::string message;
        // The path leads from the test fixtures to the sample templates, so these tests depend on
        // the contents of that sample, its order numbers and conditions included.
        ASSERT_TRUE(builder.LoadXmlFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", message))
            << message;
        Write("W2W3.tpl", builder);
        Open("S2026USW2PAY");
    }
};

TEST_F(CWFPSample, FilingGathersTheW3ClientTheFilledW2CopiesOtherModesBoth)
{
    // A field can be looked up by its id only while the template's fields are locked. The number
    // found stays usable after the unlock.
    ASSERT_TRUE(Tmpl("W2")->LockFields().IsOK());
    const uint16_t erName = Tmpl("W2")->FindField(zctFormID("ERNAME"));
    Tmpl("W2")->UnlockFields();
    ASSERT_NE(erName, 0);
    for (uint16_t copy = 1; copy <= 4; ++copy) {
        zccValueForm* w2 = Top("W2", copy);
        // In the modes that take the W2, its copies are tested one by one: the empty copy 2 is
        // missing from the result and does not stop copies 3 and 4.
        if (copy != 2) {  // copy 2 stays empty
            ASSERT_EQ(imgtest::SetValue(w2, erName, 0, imgtest::TextValue("Employer")), 0);
        }
    }
    zccValueForm* w3 = Top("W3");
    ASSERT_EQ(imgtest::SetValue(w3, 1, 0, imgtest::TextValue("1")), 0);
    for (uint32_t mode = 1; mode <= 5; ++mode) {
        zipCWFPnc nc;
        zpMoveableArrayList out(8, 8);
        zpError err(0);
        nc.GetFormsForMode(err, out, mSet.get(), mode, 0);
        ASSERT_TRUE(err.IsOK()) << mode << fvtest::ErrorText(err);
        const std::string ids = FormIds(out, "/");
        // Mode 1 takes just the W3 and mode 2 just the W2 copies, because the templates give the
        // other form condition 1 there. Modes 3 to 5 take both, the W2 first.
        const char* expected = mode == 1 ? "W3/0" : mode == 2 ? "W2/1 W2/3 W2/4" : "W2/1 W2/3 W2/4 W3/0";
        EXPECT_EQ(ids, expected) << mode;
    }
}

TEST_F(CWFPSample, CopiesTestedForDataComeInOrderAndLeaveTheTemplateAsItWas)
{
    ASSERT_TRUE(Tmpl("W2")->LockFields().IsOK());
    const uint16_t erName = Tmpl("W2")->FindField(zctFormID("ERNAME"));
    Tmpl("W2")->UnlockFields();
    ASSERT_NE(erName, 0);
    // The W-3 made before the copies; every third copy stays empty.
    zccValueForm* w3 = Top("W3");
    ASSERT_EQ(imgtest::SetValue(w3, 1, 0, imgtest::TextValue("1")), 0);
    std::string expected;
    for (uint16_t copy = 1; copy <= 9; ++copy) {
        zccValueForm* w2 = Top("W2", copy);
        if (copy % 3 != 0) {
            ASSERT_EQ(imgtest::SetValue(w2, erName, 0, imgtest::TextValue("Employer")), 0);
        }
    }
    // Gives copies 1, 2, 4, 5, 7 and 8, followed by the W3.
    for (uint16_t copy = 1; copy <= 9; ++copy)
        if (copy % 3 != 0)
            expected += "W2/" + std::to_string(copy) + " ";
    expected += "W3/0";
    // Testing the copies for data locks the template's fields. The same count afterwards shows
    // that each lock taken was released.
    const uint16_t locks = Tmpl("W2")->GetFieldLockCount();
    zipCWFPnc nc;
    zpMoveableArrayList out(16, 8);
    zpError err(0);
    nc.GetFormsForMode(err, out, mSet.get(), 3, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(FormIds(out, "/"), expected);
    EXPECT_EQ(Tmpl("W2")->GetFieldLockCount(), locks);
}

// The print order of the client copies built from every template of the set
// (the summary worksheet is left out of printing) and written to its ".cw" file.
TEST_F(CWFPSample, TheClientPrintOrderOfAllTemplatesIsWrittenW2BeforeW3)
{
    zpError err(0);
    zipCWFPrw rw(err, mSet->GetFormSetTemplate(), 2, mFolder);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    rw.ReadInFromAttributes(err);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    rw.Write(err);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);

    // The name is made of the last eight characters of S2026USW2PAY and the letter c for mode 2.
    std::ifstream in(mFolder + "/6USW2PAY.cwc", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 44u + 2 * 16);
    // The set id has 12 characters and is filled up with nulls to its 16 bytes.
    EXPECT_EQ(b.substr(0, 24), std::string("CWFP\0\0\0\1S2026USW2PAY\0\0\0\0", 24));
    // Check sum 0 (built from the templates), no user change, mode 2, two records of version 1.
    EXPECT_EQ(b.substr(24, 16), std::string("\0\0\0\0\0\0\0\2\0\0\0\2\0\0\0\1", 16));
    // The W-2 prints when filled, the W-3 not at all, both listed and changeable.
    EXPECT_EQ(b.substr(40, 16), std::string("W2      \3\3\0\x0a\0\x0a\0\x07", 16));
    // The order is 20 and the previous order 10, that of the W2. Condition 1 keeps the form out of
    // this mode, yet it has a record, so the user can see and change it.
    EXPECT_EQ(b.substr(56, 16), std::string("W3      \1\1\0\x0a\0\x14\0\x06", 16));
    // The two records end at 40 + 2 * 16 = 72, where the trailer starts.
    EXPECT_EQ(b.substr(72), "tIf.");
}

}  // namespace

namespace {

TEST_F(CWFPWorld, CategoriesNameTheirFormsInTheAttributesSortOrder)
{
    // A is named by both categories and E by neither. The forms are stored out of order, so the
    // sorting by order number can be seen.
    const std::string categories = R"(<categories id="3700" sort="1">
        <category name="Wages" word="3"><form>C</form><form>A</form><form>B</form></category>
        <category name="Other"><form>D</form><form>A</form></category></categories>)";
    Build({{"A", 10, "CWFP02LC33333."}, {"B", 20, "CWFP02LC33333."}, {"C", 30, "CWFP02LC33333."},
           {"D", 40, "CWFP02LC33333."}, {"E", 50, "CWFP02LC33333."}},
          categories);
    zcwfpAttCategoryFSData attribute(Set());
    ASSERT_TRUE(attribute.Load().IsOK());
    EXPECT_EQ(attribute.GetSortKind(), 1);
    std::string ids;
    zcwfpAttFSCategory category;
    std::vector<zctFormID> forms;
    while (attribute.GetNext(category, forms)) {
        zpString name;
        category.GetName(name);
        for (const zctFormID& id : forms)
            ids += std::string(id.GetChars(), 1) + std::string(name.GetText(), 1);
        // Emptied by hand, so that the ids collected are those of one category whether or not
        // GetNext clears the vector itself.
        forms.clear();
    }
    EXPECT_EQ(ids, "AWBWCWAODO");  // by order number within a category
    // The loop above has used up the categories; this goes back to the first one.
    attribute.Rewind();
    ASSERT_TRUE(attribute.GetNext(category, forms));
    EXPECT_EQ(category.GetWord(), 3);
    attribute.Unload();
    EXPECT_TRUE(zipCWFP::FormSetHasCategories(Set()));

    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 1, 0);
    zipCWFPInfo info;
    list.GetEntryInfo(err, info, 0);  // A: the first category that names it
    EXPECT_EQ(info.mCategoryIndex, 0u);
    EXPECT_STREQ(info.mCategoryName.GetText(), "Wages");
    list.GetEntryInfo(err, info, 3);
    // The index counts the sorted entries of all categories together, not the categories: A, B and
    // C of Wages are 0 to 2, A of Other is 3 and D is 4.
    EXPECT_EQ(info.mCategoryIndex, 4u);  // D
    list.GetEntryInfo(err, info, 4);
    EXPECT_EQ(info.mCategoryIndex, 0xFFFFFFFFu);
}

// Kind 2 sorts by the number in string 2 of attribute 5000; a form without it takes
// the key before it; an unknown kind keeps the stored order.
class CWFPCategorySort : public CWFPWorld {
protected:
    std::string SortedIds(const std::string& sort)
    {
        auto keyed = [](const char* id, int n9, const char* number) {
            FormSpec f{id, n9, "CWFP02LC33333."};
            // The number is the third string, index 2 when counted from 0; x and y only fill the
            // places before it. A null pointer leaves the whole attribute out.
            if (number != nullptr)
                f.blocks += std::string(R"(<strings id="5000"><s>x</s><s>y</s><s>)") + number + "</s></strings>";
            return f;
        };
        Build({keyed("A", 30, "7"), keyed("B", 20, "12"), keyed("C", 10, "40"), keyed("D", 40, nullptr)},
              R"(<categories id="3700" sort=")" + sort +
                  R"("><category name="All"><form>C</form><form>A</form><form>B</form><form>D</form></category></categories>)");
        zcwfpAttCategoryFSData attribute(Set());
        std::string ids;
        if (attribute.Load().IsError())
            return "not loaded";
        zcwfpAttFSCategory category;
        std::vector<zctFormID> forms;
        if (attribute.GetNext(category, forms))
            for (const zctFormID& id : forms)
                ids += std::string(id.GetChars(), 1);
        attribute.Unload();
        return ids;
    }
};

// The stored order is C A B D with keys 40, 7 and 12, and D takes the 12 of B before it. Sorting
// gives A B D C, with D still behind B on equal keys. Compared as text, 12 would come before 7.
TEST_F(CWFPCategorySort, KindTwoSortsByTheNumberInTheFormsStrings) { EXPECT_EQ(SortedIds("2"), "ABDC"); }

// The stored order comes out unchanged. Sorting by order number would have put B before A.
TEST_F(CWFPCategorySort, AnUnknownKindKeepsTheStoredOrder) { EXPECT_EQ(SortedIds("5"), "CABD"); }

// Two categories announced, one there: the print list takes no category at all.
TEST_F(CWFPWorld, ACutCategoryBlockGivesNoCategoryTable)
{
    Build({{"A", 10, "CWFP02LC33333."}},
          R"(<bytes id="3700">01 00 00 00 02 00 05 57 61 67 65 73 00 00 01 00 41 20 20 20 20 20 20 20</bytes>)");
    zcwfpAttCategoryFSData attribute(Set());
    ASSERT_TRUE(attribute.Load().IsOK());
    zcwfpAttFSCategory category;
    std::vector<zctFormID> forms;
    // Read directly, the attribute still hands out the one whole category and then ends.
    EXPECT_TRUE(attribute.GetNext(category, forms));
    EXPECT_EQ(forms.size(), 1u);
    EXPECT_FALSE(attribute.GetNext(category, forms));
    attribute.Unload();

    zipCWFPDataList list(Set());
    zpError err(0);
    list.BuildFromAllTemplates(err, 1, 0);
    zipCWFPInfo info;
    list.GetEntryInfo(err, info, 0);
    // The print list is stricter: it drops the table as a whole, so A has no category although the
    // category that could be read may name it.
    EXPECT_EQ(info.mCategoryIndex, 0xFFFFFFFFu);
}

TEST_F(CWFPWorld, CategoriesOfAnotherVersionOrNoneLoadNothing)
{
    Build({{"A", 10, "CWFP02LC33333."}}, R"(<bytes id="3700">02 00 00 00 00 00</bytes>)");
    zcwfpAttCategoryFSData attribute(Set());
    // A block of another version is not loaded, and the set then counts as having no categories. A
    // set without the block and a null pointer get the same answer.
    EXPECT_EQ(attribute.Load().GetCode(), 215);
    EXPECT_FALSE(attribute.IsLoaded());
    EXPECT_FALSE(zipCWFP::FormSetHasCategories(Set()));
    zctFormSet bare("X");
    EXPECT_FALSE(zipCWFP::FormSetHasCategories(&bare));
    EXPECT_FALSE(zipCWFP::FormSetHasCategories(nullptr));
}

}  // namespace

namespace {

const char kStatementFields[] = R"(<fields id="1900"><field id="A" kind="7"/><field id="__POR__" kind="10"/></fields>)";

class CWFPMark : public CWFPWorld {
protected:
    // P and Q print always; S, a statement child of P that is part of the return, rides behind P.
    std::string Gathered(uint32_t statementFlags)
    {
        Build({{"P", 10, "CWFP02LC44444."},
               {"S", 20, "CWFP02LC44444.", 4, 0x4000 | statementFlags, "P", kStatementFields},
               {"Q", 30, "CWFP02LC44444."}});
        zccValueForm* p = Top("P");
        Top("Q");
        zccValueForm* s = Child(p, "S");
        // Sets the second field, __POR__, to 1. The statement would not count as part of the
        // return without it.
        EXPECT_EQ(imgtest::SetValue(s, 2, 0, Number(1)), 0);
        zipCWFPnc nc;
        zpMoveableArrayList out(8, 8);
        zpError err(0);
        // The last argument is 1 here and 0 in the other tests; this is the call that places
        // statements apart from the ordinary forms.
        nc.GetFormsForMode(err, out, mSet.get(), 1, 1);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return Ids(out);
    }
};

TEST_F(CWFPMark, StatementsGoBehindTheFormsOfTheLastStatementRecord)
{
    EXPECT_EQ(Gathered(0), "P0 S1 Q0");
}

TEST_F(CWFPMark, WithoutAStatementRecordStatementsGoToTheEnd)
{
    // Flag 0x4 means that S gets no record in the list, so there is no place behind P to put it
    // and it follows Q.
    EXPECT_EQ(Gathered(0x4), "P0 Q0 S1");  // S is left out of the list
}

}  // namespace

// ---- the tab order read once (issue #234) ----
//
// Print gathering tests every copy of a form for data along a tab order read once
// for the template (zccTabOrderPlaces). Generated templates of many shapes (plain
// places with and without an index, tables of fixed rows and of rows that follow the
// data, empty and odd column lists, missing, bad-version and broken orders) are walked
// both ways as data is added, and every place, answer and error code must agree.

namespace {

struct TabShape {
    std::string blocks;
};

// One form's fields, tables and tab order, drawn from rng.
TabShape DrawTabShape(std::mt19937& rng)
{
    // Both ends are included. The shapes depend on the exact sequence of draws: one more call
    // anywhere changes all forms after it, and also the values drawn later from the same
    // generator.
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string fields = "<fields id=\"1900\">";
    std::string tables = "<tables id=\"2000\">";
    // The running field number. Fields are numbered by their place in the list, so this must go up
    // with each field written, in plain fields and table columns alike.
    int count = 0;
    const int plain = draw(1, 5);
    for (int i = 0; i < plain; ++i)
        fields += "<field id=\"P" + std::to_string(++count) + "\" kind=\"10\" flags=\"" +
                  std::to_string(draw(0, 2) == 0 ? 0x4000 : 0) + "\"/>";
    std::vector<std::vector<int>> columns;
    const int tableCount = draw(0, 2);
    static const int kRows[] = {1, 2, 4, 65520};
    for (int t = 0; t < tableCount; ++t) {
        // The columns of a table are written one after another, so first and last describe them
        // fully: after 3 plain fields, a table of width 2 takes fields 4 and 5.
        const int first = count + 1;
        const int width = draw(1, 3);
        std::vector<int> own;
        for (int c = 0; c < width; ++c) {
            own.push_back(++count);
            fields += "<field id=\"T" + std::to_string(count) + "\" kind=\"10\" flags=\"" +
                      std::to_string(0x40 | (draw(0, 3) == 0 ? 0x4000 : 0)) + "\"/>";
        }
        tables += "<table id=\"TB" + std::to_string(t) + "\" first=\"" + std::to_string(first) + "\" last=\"" +
                  std::to_string(count) + "\" rows=\"" + std::to_string(kRows[draw(0, 3)]) + "\" label=\"1\"/>";
        columns.push_back(own);
    }
    fields += "</fields>";
    tables += "</tables>";
    // Of twenty values, 0 leaves the tab order out and 1 gives it another version, so about one
    // form in ten fails for one of these reasons.
    const int shape = draw(0, 19);
    if (shape == 0)  // no tab order
        return {fields + (tableCount > 0 ? tables : "")};
    std::string order = std::string("<tabOrder id=\"2110\"") + (shape == 1 ? " version=\"2\"" : "") + ">";
    // One column list for each table, and in a third of the forms one more that belongs to no
    // table and is usually empty.
    const int lists = int(columns.size()) + (draw(0, 2) == 0 ? 1 : 0);
    const int entries = draw(0, 8);
    for (int e = 0; e < entries; ++e) {
        if (lists > 0 && draw(0, 2) == 0) {
            // Now and then a table entry that names no list: the order is broken there.
            const int list = draw(0, 9) == 0 ? lists : draw(0, lists - 1);
            order += "<entry field=\"65000\" table=\"" + std::to_string(list) + "\"/>";
        } else {
            // The range goes from 0 to one past the last field, so numbers that name no field
            // occur too. The table value is 0 three times out of four and otherwise 1 or 2, which
            // gives a plain place an index.
            order += "<entry field=\"" + std::to_string(draw(0, count + 1)) + "\" table=\"" +
                     std::to_string(draw(0, 3) == 0 ? draw(1, 2) : 0) + "\"/>";
        }
    }
    for (int l = 0; l < lists; ++l) {
        std::vector<int> own = l < int(columns.size()) ? columns[l] : std::vector<int>{};
        // Shuffled, so the walk has to follow the list and not the field numbers. The steps below
        // may also drop a column, or add a 0 or a field from elsewhere.
        std::shuffle(own.begin(), own.end(), rng);
        if (!own.empty() && draw(0, 3) == 0)
            own.pop_back();
        if (draw(0, 5) == 0)
            own.push_back(draw(0, 1) == 0 ? 0 : draw(1, count));
        std::string text;
        for (int f : own)
            text += (text.empty() ? "" : " ") + std::to_string(f);
        order += "<tableOrder value=\"" + std::to_string(l + 1) + "\">" + text + "</tableOrder>";
    }
    order += "</tabOrder>";
    return {fields + (tableCount > 0 ? tables : "") + order};
}

using TabPlaces = std::vector<std::pair<uint16_t, uint16_t>>;

// The iterator's walk with the match that accepts every place, and its error code.
TabPlaces IteratorPlaces(zccForm* form, Error_t_t& code)
{
    TabPlaces out;
    zpError err(0);
    zccFieldMatchBase all;
    zccFieldIterator it(form, &all);
    uint16_t found = 0, f = 0, second = 0, anchor = 0, table = 0;
    // Ends at the first error or when nothing more is found. Places met before an error are kept,
    // since the other walk must agree on those too.
    for (it.First(err, found, f, second, anchor, table); err.IsOK() && found != 0;
         it.Next(err, found, f, second, anchor, table))
        out.emplace_back(f, second);
    code = err.GetCode();
    return out;
}

}  // namespace

class TabOrderPlacesWorld : public fvtest::ValueWorld {};

TEST_F(TabOrderPlacesWorld, TheOrderReadOnceWalksAndTestsForDataAsTheIteratorDoes)
{
    constexpr int kForms = 48;
    // A fixed seed, so a failure comes back on the next run with the same forms.
    std::mt19937 rng(234);
    std::string homes = fvtest::HeaderHome(1, "G", 1);
    for (int i = 0; i < kForms; ++i)
        homes += fvtest::FormHome(uint16_t(i + 2), "F" + std::to_string(i), "G", i + 2, 1, DrawTabShape(rng).blocks,
                                  "copyType=\"1\"");
    Write("g.tpl", fvtest::Template(homes));
    Open("G");

    int built = 0, unbuilt = 0, withData = 0, withoutData = 0, tablePlaces = 0;
    for (int i = 0; i < kForms; ++i) {
        zccValueForm* form = Top(("F" + std::to_string(i)).c_str());
        ASSERT_NE(form, nullptr);
        zctForm* t = form->GetFormTemplate();
        zccTabOrderPlaces places;
        // False for an order that is missing, of another version or broken. The form then takes
        // the other path below, where the iterator must fail as well.
        const bool ok = places.Build(t);
        ok ? ++built : ++unbuilt;
        if (ok) {
            EXPECT_EQ(places.GetTemplate(), t);
        }
        ASSERT_TRUE(t->LockFields().IsOK());
        const uint16_t fieldCount = t->GetFieldCount();
        t->UnlockFields();
        // The first round sees an empty form, and each later one has more values. The places read
        // once are not rebuilt in between, though rows that follow the data may have grown.
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE("form F" + std::to_string(i) + " round " + std::to_string(round));
            Error_t_t code = 0;
            const TabPlaces expected = IteratorPlaces(form, code);
            if (ok) {
                TabPlaces walked;
                zpError err(0);
                // The callback answers true so that the walk goes on to the end and can be
                // compared with the iterator's whole list.
                places.Walk(err, form, [&](zpError&, uint16_t f, uint16_t second) {
                    walked.emplace_back(f, second);
                    tablePlaces += second != 0 && t->GetTableIndexOfField(f) != 0 ? 1 : 0;
                    return true;
                });
                EXPECT_EQ(walked, expected);
                EXPECT_EQ(err.GetCode(), code);
            } else {
                // An order that cannot be read whole fails the iterator's walk too.
                EXPECT_NE(code, 0);
            }
            zpError plainErr(0), placedErr(0);
            const bool plain = zipHasPrintableData(plainErr, form);
            // With a null pointer the function has to find the places itself, so forms without a
            // built order are compared too. The error codes must match as well as the answers.
            const bool placed = zipHasPrintableData(placedErr, form, ok ? &places : nullptr);
            EXPECT_EQ(placed, plain);
            EXPECT_EQ(placedErr.GetCode(), plainErr.GetCode());
            plain ? ++withData : ++withoutData;

            // More values for the next round: plain places (some at an index), table rows
            // inside and past the fixed counts.
            for (int v = 0; v < 2 && fieldCount > 0; ++v) {
                const uint16_t f = uint16_t(std::uniform_int_distribution<int>(1, fieldCount)(rng));
                const bool inTable = t->GetTableIndexOfField(f) != 0;
                // Rows 1 to 6 go past the small fixed row counts of 1, 2 and 4. A plain field gets
                // index 0 mostly and index 1 in one case out of four.
                const uint16_t index =
                    uint16_t(inTable ? std::uniform_int_distribution<int>(1, 6)(rng)
                                     : (std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 1 : 0));
                (void)imgtest::SetValue(form, f, index, Number(uint32_t(7 + v)));
            }
        }
    }
    // The shapes drawn reach every path.
    EXPECT_GT(built, 0);
    // Guards the drawing itself: if a change to the shapes left one of these counters at 0, the
    // comparisons above would pass without having tested that path.
    EXPECT_GT(unbuilt, 0);
    EXPECT_GT(withData, 0);
    EXPECT_GT(withoutData, 0);
    EXPECT_GT(tablePlaces, 0);
}
