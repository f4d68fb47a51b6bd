/*
 * Tests lookup by field number in the list classes: variable-size strings, fixed-size records,
 * string lists per field, and the record title index. The tests open a form on a small XML
 * template, load a list on one block id, then look up present and absent keys. Code 200 means the
 * field has no entry, while 120 means the block is damaged. Several tests also compare the source
 * name and line carried inside the exception, which tells apart classes that return the same code.
 */
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/CT/BaseAttr/ctFldSL.h"
#include "Src/Low/CT/CoreAttr/ctFldNm.h"
#include "Src/Low/CT/CoreAttr/ctRTitle.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class FieldData : public fvtest::TemplateFiles {
protected:
    std::unique_ptr<zctForm> Make()
    {
        // The keys are ascending with gaps (2, 5, 9 for the strings and 3, 4, 8 for the records),
        // so a lookup can miss before, between or after entries.
        return Form(Write("f.tpl", R"(<template><home group="1">
          <fieldStrings id="2100" kind="1"><entry field="2">Name</entry><entry field="5">Wages</entry>
                                           <entry field="9">Tips</entry></fieldStrings>
          <fieldStrings id="2102" kind="0"><entry field="2">a</entry><entry field="5">b</entry>
                                           <entry field="9">c</entry></fieldStrings>
          <fieldRecords id="2150"><entry field="3">0a 00</entry><entry field="4">0b 00</entry>
                                  <entry field="8">0c 00</entry></fieldRecords>
          <fieldStringLists id="4123"><entry field="1"><s>x</s><s>y</s></entry>
                                      <entry field="6"></entry></fieldStringLists>
          <words id="1510">2 7 11</words>
        </home></template>)"),
                    {1});
    }
};

std::string Str(const zctAttString& s) { return std::string(s.GetText(), s.GetLength()); }

TEST_F(FieldData, NameListFindsByHalves)
{
    auto form = Make();
    zctAttFieldNameList names(form.get());
    ASSERT_TRUE(names.Load().IsOK());
    zctAttString s;
    ASSERT_TRUE(names.GetFieldData(5, s).IsOK());
    EXPECT_EQ(Str(s), "Wages");
    ASSERT_TRUE(names.GetFieldData(9, s).IsOK());
    EXPECT_EQ(Str(s), "Tips");
    // Key 6 falls between the stored 5 and 9, so the search has to end in an error and not settle
    // on a neighbour.
    zpError e = names.GetFieldData(6, s);
    ASSERT_EQ(e.GetCode(), 200);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/CoreTmpl/ctVFldDt");
    EXPECT_EQ(e.GetException()->GetLine(), 120u);
}

TEST_F(FieldData, KindZeroListIsWalked)
{
    auto form = Make();
    zctVarSizeFieldData list(form.get(), 2102, 0);
    ASSERT_TRUE(list.Load().IsOK());
    zctAttString s;
    ASSERT_TRUE(list.GetFieldData(9, s).IsOK());
    EXPECT_EQ(Str(s), "c");
    // The walk can miss in three ways: 3 lies between keys 2 and 5, 10 lies past the last key, and
    // 1 lies before the first. All three must report the same place.
    for (uint16_t missing : {3, 10, 1}) {
        zpError e = list.GetFieldData(missing, s);
        ASSERT_EQ(e.GetCode(), 200) << missing;
        EXPECT_EQ(e.GetException()->GetLine(), 144u);
    }
    // This class reads the same block as the list above, which is still loaded, but its errors
    // name a different source.
    zctVarSizeFieldArrayData array(form.get(), 2102, 0);
    ASSERT_TRUE(array.Load().IsOK());
    EXPECT_STREQ(array.GetFieldData(4, s).GetException()->GetFile(), "Src/Low/CT/CoreTmpl/ctVFADt");
    ASSERT_TRUE(array.GetFieldData(5, s).IsOK());
    EXPECT_EQ(Str(s), "b");
}

TEST_F(FieldData, DamagedListsGive120)
{
    // Kind 0 claiming three entries with one present; kind 1 with an offset past the block.
    auto form = Form(Write("d.tpl", R"(<template><home group="1">
      <bytes id="2102">03 00 02 00 01 61</bytes>
      <bytes id="2100">02 00 06 00 70 00 02 00 01 61</bytes>
    </home></template>)"),
                     {1});
    zctAttString s;
    zctVarSizeFieldData walked(form.get(), 2102, 0);
    // Loading succeeds on the damaged block, because the fault only shows once a lookup reaches
    // it. Field 2 is the one entry present, while the search for 9 runs on to entries that are not
    // there.
    ASSERT_TRUE(walked.Load().IsOK());
    EXPECT_TRUE(walked.GetFieldData(2, s).IsOK());
    EXPECT_EQ(walked.GetFieldData(9, s).GetCode(), 120);
    zctAttFieldNameList names(form.get());
    ASSERT_TRUE(names.Load().IsOK());
    // The two offsets are 6 and 0x70. Offset 6 leads to key 2, but 0x70 is 112 in a block of only
    // 10 bytes, so the search for 9 fails there.
    EXPECT_EQ(names.GetFieldData(9, s).GetCode(), 120);
}

TEST_F(FieldData, FixedRecordsByKey)
{
    auto form = Make();
    // The element decodes its two bytes, low byte first, into its own value, so the result does
    // not depend on the list's memory afterwards: 0a 00 becomes 0x0a.
    struct Word : zctAttFixElemBase {
        uint32_t GetSize() const override { return 2; }
        void SetData(const uint8_t* d, uint32_t) override { value = uint16_t(d[0] | (d[1] << 8)); }
        uint16_t value = 0;
    };
    Word w;
    zctFixedSizeFieldData list(form.get(), 2150);
    ASSERT_TRUE(list.Load().IsOK());
    ASSERT_TRUE(list.GetFieldData(8, w).IsOK());
    EXPECT_EQ(w.value, 0x0c);
    ASSERT_TRUE(list.GetFieldData(3, w).IsOK());
    EXPECT_EQ(w.value, 0x0a);
    zpError e = list.GetFieldData(5, w);
    ASSERT_EQ(e.GetCode(), 200);
    EXPECT_EQ(e.GetException()->GetLine(), 112u);
    // The failed lookup of 5 must leave the result of the earlier lookup of 3 in place.
    EXPECT_EQ(w.value, 0x0a);
    zctFixSizeFieldArrayData array(form.get(), 2150);
    ASSERT_TRUE(array.Load().IsOK());
    e = array.GetFieldData(1, w);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/BaseAttr/ctFFADt");
    EXPECT_EQ(e.GetException()->GetLine(), 140u);
    ASSERT_TRUE(array.GetFieldData(4, w).IsOK());
    EXPECT_EQ(w.value, 0x0b);
    // The array wrapper orders by its key, as a field's does.
    Word inner;
    zctFixFieldArrayIndex key(inner), work(inner);
    key.SetKey(8);
    uint16_t at = 0;
    ASSERT_TRUE(array.FindFrom(key, work, at));
    // Keys 3, 4 and 8 sit at positions 0, 1 and 2, so key 8 is found at 2.
    EXPECT_EQ(at, 2);
}

TEST_F(FieldData, PerFieldStringLists)
{
    auto form = Make();
    zctAttFieldStringListData lists(form.get(), 4123);
    ASSERT_TRUE(lists.Load().IsOK());
    zpString text;
    ASSERT_TRUE(lists.GetString(1, 1, text).IsOK());
    EXPECT_EQ(text, "y");
    zctAttStringListPart part;
    // An entry with no strings is still an entry: field 6 gives an empty list, whereas field 2 has
    // no entry and gives 200.
    ASSERT_TRUE(lists.GetList(6, part).IsOK());
    EXPECT_EQ(part.GetCount(), 0);
    EXPECT_EQ(lists.GetList(2, part).GetCode(), 200);
}

TEST_F(FieldData, RecordTitleIndex)
{
    auto form = Make();
    zctAttRecordTitleIndex titles(form.get());
    ASSERT_TRUE(titles.Load().IsOK());
    // The block's first word is the count, so the words 2 7 11 mean two titles, 7 and 11. Titles
    // are numbered from 1: index 0 returns the count word, and index 3, past the end, returns 0.
    EXPECT_EQ(titles.GetCount(), 2);
    EXPECT_EQ(titles.GetTitleField(0), 2);
    EXPECT_EQ(titles.GetTitleField(1), 7);
    EXPECT_EQ(titles.GetTitleField(2), 11);
    EXPECT_EQ(titles.GetTitleField(3), 0);
    // Nested loads need as many unloads.
    ASSERT_TRUE(titles.Load().IsOK());
    titles.Unload();
    EXPECT_EQ(titles.GetCount(), 2);
    titles.Unload();
    EXPECT_EQ(titles.GetCount(), 0);
}

TEST_F(FieldData, RecordTitleIndexWithoutAttribute)
{
    // Neither group has the title index block. Group 1 counts no tables, and group 2 counts one
    // table with a 16-byte record of zeros.
    std::string file = Write("g.tpl", R"(<template>
      <home group="1"><bytes id="2000">00 00</bytes></home>
      <home group="2"><bytes id="2000">01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00</bytes></home>
    </template>)");
    auto plain = Form(file, {1});
    zctAttRecordTitleIndex none(plain.get());
    ASSERT_TRUE(none.Load().IsOK());  // no tables: an empty index
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.GetTitleField(1), 0);
    // Loading the index must not leave a field lock behind on the form.
    EXPECT_EQ(plain->GetFieldLockCount(), 0);

    auto tabled = Form(file, {2});
    zctAttRecordTitleIndex missing(tabled.get());
    // Once the form has a table, a missing index is an error and no longer an empty result.
    zpError e = missing.Load();
    ASSERT_EQ(e.GetCode(), 202);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/CoreAttr/ctRTitle");
    EXPECT_EQ(e.GetException()->GetLine(), 99u);
}

}  // namespace
