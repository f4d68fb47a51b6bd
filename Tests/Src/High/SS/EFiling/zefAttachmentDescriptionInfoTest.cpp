// The attachment table of the federal return read into description records
// and written back.
#include "Src/High/SS/EFiling/zefAttachmentDescriptionInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;

// FED lists its attachments with a path column, NOP without one.
std::string AttachmentTemplates()
{
    const char table[] = R"(<tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)";
    const std::string withPath =
        R"(<addressList id="4269"><address form="ATT" field="NUM"/><address form="ATT" field="D1"/>
             <address form="ATT" field="D2"/><address form="ATT" field="D3"/><address form="ATT" field="PATH"/>
           </addressList>)";
    // The fifth address is blank here, yet the ATT form itself still has a PATH field. That lets a
    // test fill the field directly while the address list offers no way to it.
    const std::string withoutPath =
        R"(<addressList id="4269"><address form="ATT" field="NUM"/><address form="ATT" field="D1"/>
             <address form="ATT" field="D2"/><address form="ATT" field="D3"/><address form="" field=""/>
           </addressList>)";
    // Both ATT forms share this text. STPDF is one of the six table fields but is in neither
    // address list, so it is not reached the way the other five are.
    const std::string tableForm =
        eftest::TextFields({"NUM", "D1", "D2", "D3", "PATH", "STPDF"}, true) +
        R"(<tables id="2000"><table id="AT" first="1" last="6" rows="8" label="1"/></tables>
           <words id="1510">1 1</words>)" +
        table;
    // FED and NOP differ in their address lists, and NONE has neither a 4269 list nor an ATT form.
    // The tests rely on NONE lacking that list to provoke a load error.
    return fvtest::Template(HeaderHome(1, "FED", 1, eftest::Strings7000(19, 18, "FEDQKN") + withPath, "flags=\"65536\"") +
                            FormHome(2, "ATT", "FED", 1, 1, tableForm, "copyType=\"1\"") +
                            HeaderHome(3, "NOP", 2, eftest::Strings7000(19, 18, "NOPQKN") + withoutPath,
                                       "flags=\"65536\"") +
                            FormHome(4, "ATT", "NOP", 1, 2, tableForm, "copyType=\"1\"") +
                            HeaderHome(5, "NONE", 3, eftest::Strings7000(19, 18, "NONEQKN"), "flags=\"65536\""));
}

// Gives each test three value form sets, one per template, with nothing yet put in their ATT rows.
// Tests fill and inspect the cells through the loader helpers, so the class under test is checked
// against the form and not against itself.
class AttachmentDescriptions : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        zpError err(0);
        Write("attach.tpl", AttachmentTemplates());
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // The template list comes from the opened entity, so the template file must be written and
        // OpenEntity must succeed before any of the three lookups.
        zctFormSetList* list = mEntities->GetFormSetTemplateList();
        mFed = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("FED"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mNop = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("NOP"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mNone = new zccValueFormSet(err, mEntity.get(), list->FindFormSet("NONE"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // Addresses the cell by form and field name, bypassing the address list, which is why it can
    // fill PATH even in NOP. A failed assertion returns from this helper only; the calling test is
    // marked failed but carries on.
    static void Put(zccFormSet* set, const char* field, uint16_t row, const char* text)
    {
        zpError err(0);
        zccValueLoader loader(set);
        loader.SetFieldText(err, zctFormID("ATT"), zctFormID(field), zpString(text), row, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    static std::string Get(zccFormSet* set, const char* field, uint16_t row)
    {
        zpError err(0);
        zpString text;
        zccValueLoader loader(set);
        loader.GetFieldText(err, zctFormID("ATT"), zctFormID(field), row, text);
        return text.GetText();
    }
    // The row number is built into the texts, so row 3 holds "first3", "second3" and "third3" and
    // a mixed-up row shows. A null path leaves PATH unwritten, whereas "" is written as empty
    // text.
    static void PutRow(zccFormSet* set, uint16_t row, const char* number, const char* path)
    {
        const std::string tag = std::to_string(row);
        Put(set, "NUM", row, number);
        Put(set, "D1", row, ("first" + tag).c_str());
        Put(set, "D2", row, ("second" + tag).c_str());
        Put(set, "D3", row, ("third" + tag).c_str());
        if (path != nullptr)
            Put(set, "PATH", row, path);
    }

    zccValueFormSet* mFed = nullptr;
    zccValueFormSet* mNop = nullptr;
    zccValueFormSet* mNone = nullptr;
};

TEST_F(AttachmentDescriptions, AnEmptyTableGivesNoRecords)
{
    zefAttachmentDescriptionInfo info(mFed);
    zefAttachmentDescriptionInfo::DescriptionList list(true);
    // The stale record shows that reading replaces the list's contents: were rows merely appended,
    // the count would be 1 and not 0.
    list.Append(new zefAttachmentDescription_t(zpString(), zpString("old"), zpString(), zpString(), 9));
    EXPECT_TRUE(info.GetDescriptions(zpError(0), list).IsOK());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(AttachmentDescriptions, RowsBecomeRecords)
{
    PutRow(mFed, 1, "12B", "C:\\docs\\a.pdf");
    // Number and path are empty, but the three descriptions are still filled, so the row counts as
    // used and yields a second record with number 0.
    PutRow(mFed, 2, "", "");
    Put(mFed, "STPDF", 1, "PDF TEXT");
    zefAttachmentDescriptionInfo info(mFed);
    zefAttachmentDescriptionInfo::DescriptionList list(true);
    ASSERT_TRUE(info.GetDescriptions(zpError(0), list).IsOK());
    ASSERT_EQ(list.GetCount(), 2);
    const zefAttachmentDescription_t* first = list.GetAt(0);
    // "12B" gives 12: the leading digits are taken and the trailing letter is dropped.
    EXPECT_EQ(first->mNumber, 12u);
    EXPECT_STREQ(first->mDescription1.GetText(), "first1");
    EXPECT_STREQ(first->mDescription2.GetText(), "second1");
    EXPECT_STREQ(first->mDescription3.GetText(), "third1");
    EXPECT_STREQ(first->mPath.GetText(), "C:\\docs\\a.pdf");
    EXPECT_STREQ(first->mPDFText.GetText(), "PDF TEXT");
    EXPECT_EQ(list.GetAt(1)->mNumber, 0u);
    EXPECT_TRUE(list.GetAt(1)->mPDFText.IsEmpty());
    list.DeleteAll();
}

TEST_F(AttachmentDescriptions, WithoutAPathColumnPathsStayEmpty)
{
    // "ignored" does land in the form's PATH field, so the empty mPath below comes from the blank
    // address and not from an empty cell.
    PutRow(mNop, 1, "3", "ignored");
    zefAttachmentDescriptionInfo info(mNop);
    zefAttachmentDescriptionInfo::DescriptionList list(true);
    ASSERT_TRUE(info.GetDescriptions(zpError(0), list).IsOK());
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.GetAt(0)->mPath.IsEmpty());
    // An empty path is not written; a path given for a table without a path column is, and
    // that write's failure is the result.
    ASSERT_TRUE(info.SetDescriptions(zpError(0), list).IsOK());
    list.GetAt(0)->mPath.Assign("C:\\new.pdf");
    EXPECT_TRUE(info.SetDescriptions(zpError(0), list).IsError());
    // The cell keeps its first text through both calls, the one that succeeded and the one that
    // failed, since the table's address list has no entry leading to PATH.
    EXPECT_EQ(Get(mNop, "PATH", 1), "ignored");
    list.DeleteAll();
}

TEST_F(AttachmentDescriptions, WritingClearsEveryUsedRowThenFillsFromTheTop)
{
    // Five old rows against three new records: rows 1 to 3 must be overwritten, for example NUM
    // from 10 to 1, and rows 4 and 5 must end up blank.
    for (uint16_t row = 1; row <= 5; ++row)
        PutRow(mFed, row, std::to_string(row * 10).c_str(), "C:\\old.pdf");
    zefAttachmentDescriptionInfo info(mFed);
    zefAttachmentDescriptionInfo::DescriptionList list(true);
    // The second record has an empty path on purpose. Empty paths are not written, so PATH in row
    // 2 can only become blank if the old "C:\old.pdf" was cleared first; without that step it
    // would survive beside the new descriptions.
    for (uint32_t i = 1; i <= 3; ++i)
        list.Append(new zefAttachmentDescription_t(zpString(i == 2 ? "" : "C:\\new.pdf"),
                                                   zpString(("new" + std::to_string(i)).c_str()), zpString("b"),
                                                   zpString("c"), i));
    ASSERT_TRUE(info.SetDescriptions(zpError(0), list).IsOK());
    for (uint16_t row = 1; row <= 3; ++row) {
        EXPECT_EQ(Get(mFed, "NUM", row), std::to_string(row));
        EXPECT_EQ(Get(mFed, "D1", row), "new" + std::to_string(row));
    }
    EXPECT_EQ(Get(mFed, "PATH", 1), "C:\\new.pdf");
    EXPECT_EQ(Get(mFed, "PATH", 2), "");
    // All five addressed columns are checked, because a single one left uncleared would make the
    // row look used on the next read.
    for (uint16_t row = 4; row <= 5; ++row)
        for (const char* field : {"NUM", "D1", "D2", "D3", "PATH"})
            EXPECT_EQ(Get(mFed, field, row), "") << field << row;
    list.DeleteAll();
}

TEST_F(AttachmentDescriptions, ATemplateWithoutTheAttributeIsItsLoadError)
{
    zefAttachmentDescriptionInfo info(mNone);
    zefAttachmentDescriptionInfo::DescriptionList list(true);
    // The exact code is compared, so a general failure is not enough: the error from loading the
    // missing list has to reach the caller unchanged.
    EXPECT_EQ(info.GetDescriptions(zpError(0), list).GetCode(), 202);
}

}  // namespace
