// The e-file print detail record read in place.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Src/Low/AT/EFiling/zctAttEFPrintDetail.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pList.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

// A list over the bytes of raw (without its closing zero); the bytes stay in data.
zctAttFixListPartBase Over(std::vector<uint8_t>& data, const char* raw, size_t size)
{
    // size counts the literal's closing zero, which is not part of the block. Leaving it in would
    // give the list one byte too many and blur the cut-record test.
    data.assign(raw, raw + size - 1);
    zctAttFixListPartBase list(0, 0);
    list.SetData(data.data(), uint32_t(data.size()));
    return list;
}

TEST(zctAttEFPrintDetail, RecordsOfTheListInOrder)
{
    // Two records: "W2" with field "efile" (upper-cased) and 2 copies; "W3" without field, 0x0102 copies.
    const char raw[] = "\x02\x00"
                       "W2      efile   \x02\x00"
                       "W3              \x02\x01";
    // A record takes 18 bytes: eight for the form id, eight for the field id and two for the
    // copies, low byte first. Two of them after the two-byte count make 38.
    std::vector<uint8_t> data;
    zctAttFixListPartBase list = Over(data, raw, sizeof(raw));
    ASSERT_EQ(list.GetCount(), 2);
    zctAttEFPrintDetail record;
    ASSERT_TRUE(list.GetAt(0, record).IsOK());
    EXPECT_EQ(record.GetFormID(), zctFormID("W2"));
    EXPECT_EQ(record.GetFieldID(), zctFormID("EFILE"));
    EXPECT_TRUE(record.HasField());
    EXPECT_EQ(record.GetCopies(), 2);
    ASSERT_TRUE(list.GetAt(1, record).IsOK());
    EXPECT_EQ(record.GetFormID(), zctFormID("W3"));
    // Eight blanks in place of a field id mean that the record names the whole form.
    EXPECT_FALSE(record.HasField());
    EXPECT_EQ(record.GetCopies(), 0x0102);
}

TEST(zctAttEFPrintDetail, ARecordCutByTheBlockEndIsDamage)
{
    // The count claims two records; the second stops after its form id.
    const char raw[] = "\x02\x00"
                       "W2              \x01\x00"
                       "W3      ";
    std::vector<uint8_t> data;
    zctAttFixListPartBase list = Over(data, raw, sizeof(raw));
    zctAttEFPrintDetail record;
    EXPECT_TRUE(list.GetAt(0, record).IsOK());
    // Record 1 is within the count but has only 8 of its 18 bytes, which is damage, code 120.
    // Record 2 is past the count, which is a plain range error, code 5.
    EXPECT_EQ(list.GetAt(1, record).GetCode(), 120);
    EXPECT_EQ(list.GetAt(2, record).GetCode(), 5);
}

// The list of a form-set template, read record by record and all at once.
class PrintDetailList : public eftest::EFileWorld {
protected:
    void BuildDetails()
    {
        // The second entry has no field and zero copies, so both must come through as they are and
        // not end the walk.
        Build(R"(<efPrintDetails id="4159"><entry form="W2" field="EFILE" copies="2"/>
                  <entry form="W3" copies="0"/></efPrintDetails>)");
    }
    static std::string Record(const zAttEFPrint& r)
    {
        // A blank field leaves nothing between the slashes, as in "W3//0".
        return eftest::Text(r.formID) + "/" + eftest::Text(r.fieldID) + "/" + std::to_string(r.copies);
    }
};

TEST_F(PrintDetailList, GetNextWalksTheRecordsAndLeavesTheOutputsAtTheEnd)
{
    BuildDetails();
    zctAttEFPrintDetailList list(mTemplates);
    ASSERT_TRUE(list.Load().IsOK());
    zctFormID form, field;
    uint16_t copies = 9;
    ASSERT_EQ(list.GetNext(form, field, copies), 1);
    EXPECT_EQ(eftest::Text(form) + "/" + eftest::Text(field) + "/" + std::to_string(copies), "W2/EFILE/2");
    // GetNext and GetNextForm move the same position, so this call gives the second record, not
    // the first again.
    ASSERT_EQ(list.GetNextForm(form, copies), 1);
    EXPECT_EQ(eftest::Text(form) + "/" + std::to_string(copies), "W3/0");
    // Known values in all three outputs show that a call at the end returns 0 and writes nothing.
    form = zctFormID("KEEP");
    field = zctFormID("KEPT");
    copies = 7;
    EXPECT_EQ(list.GetNext(form, field, copies), 0);
    EXPECT_EQ(list.GetNextForm(form, copies), 0);
    EXPECT_EQ(eftest::Text(form) + "/" + eftest::Text(field) + "/" + std::to_string(copies), "KEEP/KEPT/7");
    // Without the rewind the list would stay at its end and go on returning 0.
    list.Rewind();
    ASSERT_EQ(list.GetNextForm(form, copies), 1);
    EXPECT_EQ(eftest::Text(form), "W2");
    list.Unload();
}

TEST_F(PrintDetailList, ReadAllGivesTheRecordsInOrder)
{
    BuildDetails();
    zctAttEFPrintDetailList list(mTemplates);
    zpList records;
    zpError err(0);
    // ReadAll needs no Load from the caller; a failed load comes back in err.
    list.ReadAll(err, records);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    std::vector<std::string> seen;
    // The list holds untyped pointers to records that the caller must delete. Deleting the record
    // leaves its node alone, so the step to n->next stays valid.
    for (zpListNode* n = records.GetHead(); n != nullptr; n = n->next) {
        auto* record = static_cast<zAttEFPrint*>(n->element);
        seen.push_back(Record(*record));
        delete record;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"W2/EFILE/2", "W3//0"}));
}

TEST_F(PrintDetailList, ReadAllWithoutTheAttributeIsTheLoadErrorAndNothing)
{
    Build("");
    zctAttEFPrintDetailList list(mTemplates);
    zpList records;
    zpError err(0);
    list.ReadAll(err, records);
    EXPECT_EQ(err.GetCode(), 202);
    EXPECT_EQ(records.GetCount(), 0);
}

TEST(zAttEFPrint, ANewRecordHasBlankIds)
{
    zAttEFPrint record;
    EXPECT_TRUE(record.formID.IsBlank());
    EXPECT_TRUE(record.fieldID.IsBlank());
    EXPECT_EQ(record.copies, 0);
}

}  // namespace
