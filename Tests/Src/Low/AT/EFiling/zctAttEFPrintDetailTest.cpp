// The e-file print detail record read in place.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Src/Low/AT/EFiling/zctAttEFPrintDetail.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"

namespace {

// A list over the bytes of raw (without its closing zero); the bytes stay in data.
zctAttFixListPartBase Over(std::vector<uint8_t>& data, const char* raw, size_t size)
{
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
    EXPECT_EQ(list.GetAt(1, record).GetCode(), 120);
    EXPECT_EQ(list.GetAt(2, record).GetCode(), 5);
}

}  // namespace
