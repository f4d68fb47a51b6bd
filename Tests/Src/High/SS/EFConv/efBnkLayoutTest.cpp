// The O, PR, Y and Z bank-product records against golden texts built here
// from their layouts: each row gives its positions and format, so an empty
// record is its fills and a set field lands at its positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/EFConv/efBnkOPR.h"
#include "Src/High/SS/EFConv/efBnkYZ.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

struct Row {
    int from, to;  // 1-based, inclusive
    char format;   // N zeros, A/Z/' ' blanks or zeros by kind, B a byte given in text
    std::string text = "";
};

// The empty record's text; rows must follow one another without a gap.
std::string Golden(const std::vector<Row>& rows, size_t length)
{
    std::string out;
    for (const Row& r : rows) {
        EXPECT_EQ(size_t(r.from), out.size() + 1) << "row at " << r.from;
        const size_t width = size_t(r.to - r.from + 1);
        if (r.format == 'B')
            out += r.text;
        else
            out += std::string(width, r.format == 'N' || r.format == 'Z' ? '0' : ' ');
    }
    EXPECT_EQ(out.size(), length);
    return out;
}

std::string Written(zefBankRecord& record)
{
    zpError made(0);
    zosOMStream out(made, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(record.Write(zpError(0), out, 7).IsOK());
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

const std::vector<Row> kORows = {
    {1, 1, 'B', "O"}, {2, 2, 'B', " "}, {3, 11, 'N'},    {12, 46, 'A'},   {47, 68, 'A'},   {69, 70, 'A'},
    {71, 79, 'Z'},    {80, 114, 'A'},   {115, 136, 'A'}, {137, 138, 'A'}, {139, 147, 'Z'}, {148, 182, 'A'},
    {183, 204, 'A'},  {205, 206, 'A'},  {207, 215, 'Z'}, {216, 235, 'A'}, {236, 255, 'N'}, {256, 275, 'A'},
    {276, 295, 'N'},  {296, 297, 'A'},  {298, 305, 'N'}, {306, 307, 'A'}, {308, 315, 'N'}, {316, 317, 'A'},
    {318, 325, 'N'},  {326, 334, 'A'},  {335, 340, 'N'}, {341, 345, ' '}, {346, 377, 'A'}, {378, 397, 'A'},
    {398, 405, 'N'},  {406, 413, 'N'},  {414, 433, 'A'}, {434, 441, 'N'}, {442, 449, 'N'}, {450, 450, 'A'},
    {451, 470, 'A'},  {471, 471, 'A'},  {472, 491, 'A'}, {492, 508, 'A'}, {509, 512, ' '},
};

TEST(ORecord, EmptyItIsItsFillsAndCommonField2GoesTo335)
{
    std::unique_ptr<zefBankRecord> made(zefCreateBankRecord(7));
    auto* record = dynamic_cast<zefORecord*>(made.get());
    ASSERT_NE(record, nullptr);
    std::string golden = Golden(kORows, 512);
    EXPECT_EQ(Written(*record), golden);
    record->SetCommonField2(zpString("42"));
    EXPECT_TRUE(record->GetCommonField2().IsEmpty());
    golden.replace(334, 6, "000042");
    EXPECT_EQ(Written(*record), golden);
    // Entry 4 is zero-filled after its digits at 71-79; entry 1 a text at 12-46.
    record->SetEntry(4, zpString("12345"));
    record->SetEntry(1, zpString("Harbor Lane Bakery"));
    golden.replace(70, 9, "123450000");
    golden.replace(11, 35, "Harbor Lane Bakery" + std::string(17, ' '));
    EXPECT_EQ(Written(*record), golden);
    EXPECT_TRUE(zefORecord::IsDigitsEntry(22));
    EXPECT_FALSE(zefORecord::IsDigitsEntry(23));
}

TEST(PRRecord, OneFieldInFiveHundredTwelve)
{
    zefPRRecord record;
    record.SetField(zpString("AB"));
    EXPECT_EQ(Written(record), "PRAB" + std::string(508, ' '));
}

TEST(YRecord, EmptyItIsOneThousandTwentyFourEndingInBlanks)
{
    const std::vector<Row> rows = {
        {1, 1, 'B', "Y"}, {2, 2, 'B', " "}, {3, 8, 'A'},     {9, 14, 'A'},    {15, 20, 'A'},   {21, 24, 'N'},
        {25, 59, 'A'},    {60, 79, 'A'},    {80, 99, 'A'},   {100, 139, 'A'}, {140, 161, 'A'}, {162, 163, 'A'},
        {164, 172, 'Z'},  {173, 182, 'A'},  {183, 222, 'A'}, {223, 244, 'A'}, {245, 246, 'A'}, {247, 255, 'Z'},
        {256, 256, 'A'},  {257, 306, 'A'},  {307, 315, 'N'}, {316, 324, 'N'}, {325, 344, 'A'}, {345, 364, 'A'},
        {365, 404, 'A'},  {405, 426, 'A'},  {427, 428, 'A'}, {429, 437, 'Z'}, {438, 447, 'A'}, {448, 455, 'N'},
        {456, 456, 'A'},  {457, 457, 'A'},  {458, 465, 'N'}, {466, 473, 'N'}, {474, 474, 'A'}, {475, 479, 'N'},
        {480, 490, 'A'},  {491, 510, 'A'},  {511, 516, 'A'}, {517, 521, 'N'}, {522, 531, 'A'}, {532, 540, 'A'},
        {541, 557, 'A'},  {558, 558, 'A'},  {559, 576, 'A'}, {577, 584, 'N'}, {585, 708, 'A'}, {709, 718, 'A'},
        {719, 753, 'A'},  {754, 763, 'A'},  {764, 813, 'A'}, {814, 1024, ' '},
    };
    std::unique_ptr<zefBankRecord> made(zefCreateBankRecord(2));
    auto* record = dynamic_cast<zefYRecord*>(made.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetDeclaredLength(), 1024);
    std::string golden = Golden(rows, 1024);
    EXPECT_EQ(Written(*record), golden);
    EXPECT_EQ(golden.substr(813), std::string(211, ' '));
    record->SetCommonField1(zpString("ABC"));
    EXPECT_TRUE(record->GetCommonField1().IsEmpty());
    record->SetField(46, zpString("last"));
    golden.replace(8, 6, "ABC   ");
    golden.replace(763, 4, "last");
    EXPECT_EQ(Written(*record), golden);
}

TEST(ZRecord, NulBytesForUnsetCharactersAndAReadOfExactlyItsLength)
{
    const std::vector<Row> rows = {
        {1, 1, 'B', "Z"},  {2, 2, 'B', "S"}, {3, 20, ' '},    {21, 26, 'N'},        {27, 32, 'N'},
        {33, 37, 'N'},     {38, 38, 'B', std::string(1, '\0')}, {39, 73, 'A'},      {74, 93, 'A'},
        {94, 113, 'A'},    {114, 153, 'A'},  {154, 175, 'A'}, {176, 177, 'A'},      {178, 186, 'Z'},
        {187, 196, 'A'},   {197, 206, 'A'},  {207, 215, 'A'}, {216, 232, 'A'},      {233, 233, 'B', std::string(1, '\0')},
        {234, 243, 'A'},   {244, 252, 'A'},  {253, 302, 'A'}, {303, 512, ' '},
    };
    zefZRecord record;
    std::string golden = Golden(rows, 512);
    EXPECT_EQ(Written(record), golden);
    EXPECT_EQ(golden[37], '\0');
    EXPECT_EQ(golden[232], '\0');
    record.SetField(2, zpString("harbor"));
    record.SetField(8, zpString("12-34"));
    record.SetField(1, zpString("YES"));
    record.SetCommonField1(zpString("7"));
    golden.replace(38, 6, "HARBOR");
    golden.replace(177, 9, "123400000");
    golden[37] = 'Y';
    golden.replace(20, 6, "000007");
    const std::string bytes = Written(record);
    EXPECT_EQ(bytes, golden);

    // Read back from a stream that holds a second record behind it.
    std::string two = bytes + "NEXT";
    zosIMStream in(two.data(), static_cast<uint32_t>(two.size()), zosStream::kBinary | zosStream::kInput);
    zefZRecord back;
    ASSERT_TRUE(back.Read(zpError(0), in, 0).IsOK());
    EXPECT_EQ(in.GetPosition(), 512u);
    EXPECT_STREQ(back.GetField(2).GetText(), "HARBOR");
    EXPECT_STREQ(back.GetField(8).GetText(), "123400000");
    EXPECT_STREQ(back.GetField(1).GetText(), "Y");
    EXPECT_TRUE(back.GetField(13).IsEmpty());
    EXPECT_STREQ(back.GetCommonField1().GetText(), "7");
}

}  // namespace
