// The O, PR, Y and Z bank-product records against golden texts built here
// from their layouts: each row gives its positions and format, so an empty
// record is its fills and a set field lands at its positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/EFConv/efBnkOPR.h"
#include "Src/High/SS/EFConv/efBnkR.h"
#include "Src/High/SS/EFConv/efBnkWI.h"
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

std::string Written(zefBankRecord& record, uint32_t kind = 7)
{
    zpError made(0);
    zosOMStream out(made, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(record.Write(zpError(0), out, kind).IsOK());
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

const std::string kNul(1, '\0');

// The R record's rows after the header; 244 holds a 6-digit field either way.
const std::vector<Row> kRRows = {
    {1, 2, 'B', "RT"}, {3, 11, 'N'},    {12, 20, 'N'},    {21, 26, 'N'},    {27, 32, 'N'},    {33, 37, 'N'},
    {38, 38, 'B', kNul}, {39, 54, 'A'}, {55, 55, 'B', " "}, {56, 71, 'A'}, {72, 87, 'A'},   {88, 88, 'B', " "},
    {89, 104, 'A'},    {105, 139, 'A'}, {140, 161, 'A'},  {162, 163, 'A'},  {164, 172, 'Z'},  {173, 182, 'N'},
    {183, 192, 'N'},   {193, 200, 'N'}, {201, 202, 'A'},  {203, 210, 'A'},  {211, 211, 'B', " "}, {212, 219, 'N'},
    {220, 225, 'N'},   {226, 231, 'N'}, {232, 237, 'N'},  {238, 243, 'N'},  {244, 249, 'N'},  {250, 255, 'N'},
    {256, 261, 'N'},   {262, 267, 'N'}, {268, 277, 'N'},  {278, 278, 'A'},  {279, 279, ' '},  {280, 280, 'B', " "},
    {281, 289, 'A'},   {290, 306, 'A'}, {307, 307, 'B', " "}, {308, 320, 'A'}, {321, 321, ' '}, {322, 322, 'A'},
    {323, 323, 'A'},   {324, 329, 'N'}, {330, 379, 'A'},  {380, 381, 'B', "01"}, {382, 389, 'N'}, {390, 398, ' '},
    {399, 414, 'A'},   {415, 430, 'A'}, {431, 446, 'A'},  {447, 478, 'A'},  {479, 486, 'N'},  {487, 490, ' '},
    {491, 491, 'A'},   {492, 497, 'N'}, {498, 503, 'N'},  {504, 504, 'A'},  {505, 505, 'A'},  {506, 506, 'A'},
    {507, 507, 'B', "A"}, {508, 508, 'A'}, {509, 510, ' '}, {511, 511, 'A'}, {512, 512, 'A'},
};

TEST(RRecord, TheKindChoosesTheFieldAt244AndTheLayoutHoldsItsConstants)
{
    std::unique_ptr<zefBankRecord> made(zefCreateBankRecord(4));
    auto* record = dynamic_cast<zefRRecord*>(made.get());
    ASSERT_NE(record, nullptr);
    const std::string golden = Golden(kRRows, 512);
    EXPECT_EQ(Written(*record, 7), golden);
    record->SetFieldAt(244, zpString("23-23"));
    record->SetFieldAt(zefRRecord::kAlternative244, zpString("777"));
    std::string seven = golden, one = golden;
    seven.replace(243, 6, "002323");
    one.replace(243, 6, "000777");
    EXPECT_EQ(Written(*record, 7), seven);
    EXPECT_EQ(Written(*record, 1), one);
    EXPECT_EQ(one.size(), 512u);
}

TEST(RRecord, SettersConvertAsTheLayoutSays)
{
    zefRRecord record('C');
    record.SetFieldAt(39, zpString("abcde"));
    record.SetFieldAt(164, zpString("12345-"));
    record.SetFieldAt(55, zpString("yes"));
    record.SetFieldAt(399, zpString("never"));
    record.SetFieldAt(380, zpString("99"));
    std::string golden = Golden(kRRows, 512);
    golden[1] = 'C';
    golden.replace(38, 16, "ABCDE" + std::string(11, ' '));
    golden.replace(163, 9, "123450000");
    golden[54] = 'Y';
    EXPECT_EQ(Written(record), golden);
    EXPECT_TRUE(record.GetFieldAt(399).IsEmpty());
    // A copy has every field.
    zefRRecord copy = record;
    EXPECT_EQ(Written(copy), golden);
}

TEST(RRecord, TheReadLayoutTakesItsOwnFourHundredThirtySevenCharacters)
{
    zefRRecord record('T');
    record.SetTaxpayerField1(zpString("123456789"));
    record.SetFieldAt(39, zpString("name"));
    record.SetFieldAt(244, zpString("42"));
    const std::string bytes = Written(record, 7);
    std::string input = bytes.substr(0, 437);
    zosIMStream in(input.data(), static_cast<uint32_t>(input.size()), zosStream::kBinary | zosStream::kInput);
    zefRRecord back('X');
    ASSERT_TRUE(back.Read(zpError(0), in, 7).IsOK());
    EXPECT_EQ(in.GetPosition(), 437u);
    EXPECT_STREQ(back.GetTaxpayerField1().GetText(), "123456789");
    EXPECT_STREQ(back.GetFieldAt(39).GetText(), "NAME");
    EXPECT_STREQ(back.GetFieldAt(244).GetText(), "42");
    EXPECT_EQ(back.GetRecordSubType(), 'T');
}

TEST(WIRecord, SevenHundredFortyFourWithItsOwnHeader)
{
    const std::vector<Row> rows = {
        {1, 2, 'B', "WI"}, {3, 11, 'N'},   {12, 20, 'N'},   {21, 26, 'N'},   {27, 32, 'N'},   {33, 38, 'N'},
        {39, 43, 'N'},     {44, 44, 'N'},  {45, 60, 'A'},   {61, 61, 'A'},   {62, 77, 'A'},   {78, 93, 'A'},
        {94, 94, 'A'},     {95, 110, 'A'}, {111, 145, 'A'}, {146, 167, 'A'}, {168, 169, 'A'}, {170, 178, 'Z'},
        {179, 188, 'N'},   {189, 198, 'N'}, {199, 206, 'N'}, {207, 212, 'N'}, {213, 218, 'N'}, {219, 224, 'N'},
        {225, 230, 'N'},   {231, 236, 'N'}, {237, 237, 'A'}, {238, 246, 'A'}, {247, 263, 'A'}, {264, 264, 'A'},
        {265, 280, 'A'},   {281, 284, 'A'}, {285, 292, 'A'}, {293, 300, 'N'}, {301, 308, 'N'}, {309, 316, 'N'},
        {317, 324, 'N'},   {325, 325, 'A'}, {326, 333, 'N'}, {334, 334, 'A'}, {335, 336, 'N'}, {337, 342, 'N'},
        {343, 348, 'N'},   {349, 356, 'N'}, {357, 364, 'N'}, {365, 372, 'N'}, {373, 380, 'N'}, {381, 388, 'N'},
        {389, 396, 'N'},   {397, 404, 'N'}, {405, 413, 'N'}, {414, 448, 'A'}, {449, 488, 'A'}, {489, 510, 'A'},
        {511, 512, 'A'},   {513, 521, 'Z'}, {522, 525, 'A'}, {526, 536, 'A'}, {537, 540, 'A'}, {541, 551, 'A'},
        {552, 557, 'N'},   {558, 563, 'N'}, {564, 569, 'N'}, {570, 575, 'N'}, {576, 581, 'N'}, {582, 587, 'N'},
        {588, 603, 'A'},   {604, 619, 'A'}, {620, 635, 'A'}, {636, 651, 'A'}, {652, 667, 'A'}, {668, 679, 'A'},
        {680, 680, 'A'},   {681, 686, 'N'}, {687, 692, 'N'}, {693, 693, 'A'}, {694, 701, 'N'}, {702, 702, 'A'},
        {703, 710, 'N'},   {711, 711, 'A'}, {712, 743, 'A'}, {744, 744, 'A'},
    };
    std::unique_ptr<zefBankRecord> made(zefCreateBankRecord(8));
    auto* record = dynamic_cast<zefWIRecord*>(made.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetDeclaredLength(), 744);
    std::string golden = Golden(rows, 744);
    EXPECT_EQ(Written(*record), golden);
    EXPECT_EQ(golden[743], ' ');
    EXPECT_EQ(golden[43], '0');
    // Common field 1 at 27-32; a two-digit entry 6 gives its first digit.
    record->SetCommonField1(zpString("5"));
    record->SetEntry(6, zpString("34"));
    golden.replace(26, 6, "000005");
    golden[43] = '3';
    EXPECT_EQ(Written(*record), golden);
    zefWHRecord other('W', 'H');
    EXPECT_EQ(Written(other).size(), 744u);
}

}  // namespace
