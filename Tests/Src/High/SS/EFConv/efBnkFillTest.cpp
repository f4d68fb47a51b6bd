// Filling the bank-product records from a test form set whose template
// names a field for every entry of the R, O and WI record attributes, and
// the named values of the R record.
#include "Src/High/SS/EFConv/efBnkFill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

// Form BP: fields R0-R49, O0-O35, W0-W79 (text) and CB (a check box); the
// named values SBTPGSMSOPTININD and TPGBUNDLE name BP/CB and NOFORM/X.
std::string BankTemplate()
{
    std::string fields = R"(<fields id="1900"><field id="CB" kind="3"/>)";
    // The attribute of the form set leads with BP/CB, while the one on the form further down leads
    // with BP/R7, so a test can tell which of the two was read.
    std::string r = R"(<efBankTrans id="4260" form="BP" field="CB">)";
    std::string o = R"(<efAddressList id="4261">)";
    std::string w = R"(<efAddressList id="4262">)";
    // One call makes both the field and the address that names it, so entry i of a list points to
    // the field with number i: entry 7 of the O list is BP/O7.
    auto add = [&](std::string& list, const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i) {
            const std::string id = prefix + std::to_string(i);
            fields += "<field id=\"" + id + "\" kind=\"7\"/>";
            list += "<address form=\"BP\" field=\"" + id + "\"/>";
        }
    };
    add(r, "R", 50);
    add(o, "O", 36);
    add(w, "W", 80);
    fields += "</fields>";
    // The names are stored in capitals behind a 1, while the tests ask for TPGBundle. One name
    // leads to a real field and the other to a form that does not exist, which gives the R test
    // its error case.
    const std::string named = R"(<namedAddresses id="4195"><address form="BP" field="CB" name="1SBTPGSMSOPTININD"/>
                                 <address form="NOFORM" field="X" name="1TPGBUNDLE"/></namedAddresses>)";
    return fvtest::Template(
        fvtest::HeaderHome(1, "B", 1, r + "</efBankTrans>" + o + "</efAddressList>" + w + "</efAddressList>" + named) +
        fvtest::FormHome(2, "BP", "B", 1, 1,
                         fields + R"(<efBankTrans id="4260" form="BP" field="R7"><address form="BP" field="O3"/>)"
                                  "</efBankTrans>",
                         "copyType=\"1\""));
}

// Writes the record into memory and returns the bytes. The flush must come before GetTarget is
// read, or bytes still held by the stream could be absent from the result.
std::string Written(zefBankRecord& record, uint32_t kind = 7)
{
    zpError made(0);
    zosOMStream out(made, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(record.Write(zpError(0), out, kind).IsOK());
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

// Opens an entity over the template above and keeps a form set of it in mSet. Put fills fields of
// the first BP form, and the tests then run a fill function and look at the written bytes.
class BankFill : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        // The template file has to exist before OpenEntity, because form set B is looked up in the
        // template list right after it.
        Write("b.tpl", BankTemplate());
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        mSet = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("B"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        Put("R0", "");  // makes the form
    }
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // Stores a text as if it were copied in, always into copy 0 of BP. A failed ASSERT in here
    // ends only Put, and the calling test goes on.
    void Put(const std::string& field, const std::string& text)
    {
        zpError err(0);
        zccValueLoader loader(mSet);
        loader.SetFieldTextForCopy(err, zctFormID("BP"), 0, zctFormID(field.c_str()), zpString(text.c_str()), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << field << fvtest::ErrorText(err);
    }

    zccValueFormSet* mSet = nullptr;
};

TEST_F(BankFill, TheORecordFromItsThirtySixEntriesMatchesItsLayout)
{
    // Entry i gets i + 1, so no entry is 0 and two neighbouring entries that changed places would
    // be noticed.
    for (int i = 0; i < 36; ++i)
        Put("O" + std::to_string(i), std::to_string(i + 1));
    zefAttORecord attribute(mSet->GetFormSetTemplate());
    zctAttLockGuard lock(attribute);
    zefORecord record;
    ASSERT_TRUE(zefFillORecord(mSet, attribute, record).IsOK());
    // Each entry's value in its row: N right with zeros, A left with blanks, Z left with zeros after.
    struct Row {
        int from, width;
        char format;
        int entry;  // -1 filler or identifier
    };
    const Row rows[] = {
        {3, 9, 'N', 0},    {12, 35, 'A', 1},  {47, 22, 'A', 2},  {69, 2, 'A', 3},   {71, 9, 'Z', 4},
        {80, 35, 'A', 5},  {115, 22, 'A', 6}, {137, 2, 'A', 7},  {139, 9, 'Z', 8},  {148, 35, 'A', 9},
        {183, 22, 'A', 10}, {205, 2, 'A', 11}, {207, 9, 'Z', 12}, {216, 20, 'A', 13}, {236, 20, 'N', 14},
        {256, 20, 'A', 15}, {276, 20, 'N', 16}, {296, 2, 'A', 17}, {298, 8, 'N', 18}, {306, 2, 'A', 19},
        {308, 8, 'N', 20}, {316, 2, 'A', 21}, {318, 8, 'N', 22}, {326, 9, 'A', 23}, {346, 32, 'A', 24},
        {378, 20, 'A', 25}, {398, 8, 'N', 26}, {406, 8, 'N', 27}, {414, 20, 'A', 28}, {434, 8, 'N', 29},
        {442, 8, 'N', 30}, {450, 1, 'A', 31}, {451, 20, 'A', 32}, {471, 1, 'A', 33}, {472, 20, 'A', 34},
        {492, 17, 'A', 35},
    };
    // Two identifier characters and 510 blanks make the 512 bytes. Positions 335-340 belong to
    // common field 2, which no entry fills, so they stay zeros.
    std::string golden = "O " + std::string(510, ' ');
    golden.replace(334, 6, "000000");
    for (const Row& r : rows) {
        // A value wider than its row is cut from the right: entry 31 holds 32, but its row is one
        // wide, so 3 is expected.
        std::string v = std::to_string(r.entry + 1).substr(0, size_t(r.width));
        // Entry 0 in nine positions becomes 000000001, entry 4 becomes 500000000, and entry 1
        // becomes 2 followed by 34 blanks.
        if (r.format == 'N')
            v = std::string(size_t(r.width) - v.size(), '0') + v;
        else
            v += std::string(size_t(r.width) - v.size(), r.format == 'Z' ? '0' : ' ');
        golden.replace(size_t(r.from - 1), size_t(r.width), v);
    }
    EXPECT_EQ(Written(record), golden);
}

TEST_F(BankFill, TheRRecordConvertsItsEntriesAndReadsItsNamedValues)
{
    Put("R6", "abcde");
    Put("R15", "12345-");
    Put("R0", "123-45-6789");
    Put("R31", "");
    zefAttEFBankTransAttr attribute(mSet->GetFormSetTemplate());
    ASSERT_TRUE(attribute.Load().IsOK());
    zctFormID form, field;
    attribute.GetLeadAddress(form, field);
    EXPECT_EQ(form, zctFormID("BP"));
    zefRRecord record('T');
    // TPGBundle names a form the set does not hold: an error with its context.
    try {
        // The fill raises only after it has set the fields checked below, so the record is still
        // worth writing after the exception.
        zefFillRRecord(mSet, attribute, record);
        ADD_FAILURE() << "the missing form went unnoticed";
    } catch (const zpExceptionBase& raised) {
        EXPECT_EQ(zpError(raised).GetCode(), 501);
    }
    // The catch block lets the test continue to this point, so the Load above gets its Unload
    // although the fill raised.
    attribute.Unload();
    const std::string bytes = Written(record, 7);
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(bytes.substr(2, 9), "123456789");
    // An untouched record has zeros at positions 33-37. None of the texts put above is 1, so this
    // value comes from the fill itself.
    EXPECT_EQ(bytes.substr(32, 5), "00001");
    EXPECT_EQ(bytes[37], '\0');      // entry 5 empty
    EXPECT_EQ(bytes[279], '\0');     // entry 28 empty
    EXPECT_EQ(bytes[54], ' ');       // entry 7 empty
    EXPECT_EQ(bytes[87], ' ');       // entry 10 empty
    EXPECT_EQ(bytes[306], ' ');      // entry 31 empty
    EXPECT_EQ(bytes.substr(38, 16), "ABCDE" + std::string(11, ' '));
    // The dash is dropped and the five digits are filled with zeros on the right to nine.
    EXPECT_EQ(bytes.substr(163, 9), "123450000");
    // The empty check box named SBTPGSMSOptInInd reads "0"; SBTPGChecklessInd is not listed: blank.
    EXPECT_EQ(bytes[277], '0');
    EXPECT_EQ(bytes[511], ' ');
    // Positions 380-381 and 507 hold constants of the layout, not values of entries.
    EXPECT_EQ(bytes.substr(379, 2), "01");
    EXPECT_EQ(bytes[506], 'A');
    // With these arguments the same missing form gives an empty text instead of an exception. A
    // name that is not listed gives an empty text as well.
    EXPECT_TRUE(zefReadNamedValue(mSet, "TPGBundle", false, true).IsEmpty());
    EXPECT_TRUE(zefReadNamedValue(mSet, "NotListed", false, false).IsEmpty());
}

TEST_F(BankFill, TheTransmissionAttributeIsReadOverAFormToo)
{
    zctForm* form = mSet->GetFormSetTemplate()->FindForm(zctFormID("BP"));
    ASSERT_NE(form, nullptr);
    // Built from the form instead of the form set, so the addresses come from the attribute inside
    // the form's own template.
    zefAttEFBankTransAttr attribute(form);
    ASSERT_TRUE(attribute.Load().IsOK());
    zctFormID leadForm, leadField, entryForm, entryField;
    attribute.GetLeadAddress(leadForm, leadField);
    EXPECT_EQ(leadField, zctFormID("R7"));
    ASSERT_TRUE(attribute.GetEntryAddress(0, entryForm, entryField).IsOK());
    EXPECT_EQ(entryField, zctFormID("O3"));
    // The form's list has a single address, so index 1 is already past its end and gives code 5.
    EXPECT_EQ(attribute.GetEntryAddress(1, entryForm, entryField).GetCode(), 5);
    attribute.Unload();
}

TEST_F(BankFill, TheWIRecordSkipsEntryFiveAndEndsAt744)
{
    // Entry 5 gets a text that would be easy to spot. The record must not take it: positions 39-43
    // hold 00001 instead, and the search at the end finds no 99999 anywhere.
    Put("W5", "99999");
    Put("W79", "last");
    Put("W3", "12");
    zefAttWIRecord attribute(mSet->GetFormSetTemplate());
    zctAttLockGuard lock(attribute);
    zefWIRecord record;
    ASSERT_TRUE(zefFillWIRecord(mSet, attribute, record).IsOK());
    const std::string bytes = Written(record);
    ASSERT_EQ(bytes.size(), 744u);
    EXPECT_EQ(bytes.substr(0, 2), "WI");
    EXPECT_EQ(bytes.substr(26, 6), "000012");
    EXPECT_EQ(bytes.substr(38, 5), "00001");
    EXPECT_EQ(bytes[43], '0');  // entry 6 empty
    // Entry 79 is the last of the 80 and starts at position 712, which is offset 711.
    EXPECT_EQ(bytes.substr(711, 4), "last");
    EXPECT_EQ(bytes[743], ' ');
    EXPECT_EQ(bytes.find("99999"), std::string::npos);
}

}  // namespace
