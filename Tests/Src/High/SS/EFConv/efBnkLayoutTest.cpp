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

// Compares the bytes that the O, PR, Y, Z, R and WI records write with texts built separately from
// tables of positions. Golden turns a table of rows into the text of an empty record; a test then
// sets fields, replaces the same positions in that text and compares it with the result of
// Written. CheckPairs does this for tables of getter and setter pointers, taking a fresh copy of
// the record for each pair. Positions in the tables count from 1 and string offsets from 0, so
// position 335 is offset 334 in a replace call.
struct Row {
    int from, to;  // 1-based, inclusive
    char format;   // N zeros, A/Z/' ' blanks or zeros by kind, B a byte given in text
    // Read only for format B, where it must be exactly as wide as the row's positions. A text of
    // another length shifts everything after it, and the start check of the next row fails.
    std::string text = "";
};

// The empty record's text; rows must follow one another without a gap.
std::string Golden(const std::vector<Row>& rows, size_t length)
{
    std::string out;
    for (const Row& r : rows) {
        // The size of out is the last position filled so far, so the next row has to start one
        // higher: after a row ending at 11 the size is 11 and from must be 12. This is an EXPECT
        // because an ASSERT does not compile in a function that returns a value.
        EXPECT_EQ(size_t(r.from), out.size() + 1) << "row at " << r.from;
        // Both ends are included: 71 to 79 is 9 characters.
        const size_t width = size_t(r.to - r.from + 1);
        if (r.format == 'B')
            out += r.text;
        else
            out += std::string(width, r.format == 'N' || r.format == 'Z' ? '0' : ' ');
    }
    // No row follows the last one to check where it ended, so a table that stops too early or runs
    // too far is caught here.
    EXPECT_EQ(out.size(), length);
    return out;
}

// Returns the bytes of one record as Write leaves them in a memory stream. The kind is handed on
// to Write; for the R record it decides which of two fields goes to position 244, so tests of that
// choice pass it explicitly.
std::string Written(zefBankRecord& record, uint32_t kind = 7)
{
    zpError made(0);
    zosOMStream out(made, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(record.Write(zpError(0), out, kind).IsOK());
    // Flushing first makes sure that the target buffer holds the whole record when it is read.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    // The R and Z records contain NUL bytes, at position 38 for example, so the string is built
    // with an explicit length and does not end at the first of them.
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

// The O record, 512 characters. After the two identifier characters come the 36 entries in order,
// interrupted by common field 2 at 335-340 and the blank filler at 341-345; 509-512 is filler too.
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
    // Kind 7 must give an O record. The dynamic_cast yields null for a record of another class,
    // which the assertion below turns into a clean stop of the test.
    std::unique_ptr<zefBankRecord> made(zefCreateBankRecord(7));
    auto* record = dynamic_cast<zefORecord*>(made.get());
    ASSERT_NE(record, nullptr);
    // The text is changed step by step along with the record, so each later comparison also proves
    // that the fields set before are still in place.
    std::string golden = Golden(kORows, 512);
    EXPECT_EQ(Written(*record), golden);
    record->SetCommonField2(zpString("42"));
    // SetCommonField2 stores into a field of the O record's own. GetCommonField2 therefore stays
    // empty while the value is written; GetOwnCommonField2, used in the pair table below, is the
    // getter that returns it.
    EXPECT_TRUE(record->GetCommonField2().IsEmpty());
    // The row has format N, so 42 is pushed to the right of its six positions behind four zeros.
    golden.replace(334, 6, "000042");
    EXPECT_EQ(Written(*record), golden);
    // Entry 4 is zero-filled after its digits at 71-79; entry 1 a text at 12-46.
    record->SetEntry(4, zpString("12345"));
    record->SetEntry(1, zpString("Harbor Lane Bakery"));
    golden.replace(70, 9, "123450000");
    golden.replace(11, 35, "Harbor Lane Bakery" + std::string(17, ' '));
    EXPECT_EQ(Written(*record), golden);
    // Entries 22 and 23 lie on either side of a change of format: 22 is the N row at 318-325 and
    // 23 the A row at 326-334.
    EXPECT_TRUE(zefORecord::IsDigitsEntry(22));
    EXPECT_FALSE(zefORecord::IsDigitsEntry(23));
}

TEST(PRRecord, OneFieldInFiveHundredTwelve)
{
    zefPRRecord record;
    record.SetField(zpString("AB"));
    // Two identifier characters, two of text and 508 blanks make 512, so the single field reaches
    // to the end of the record.
    EXPECT_EQ(Written(record), "PRAB" + std::string(508, ' '));
}

TEST(YRecord, EmptyItIsOneThousandTwentyFourEndingInBlanks)
{
    // The Y record has no run of zeros right after its identifier, unlike the other tables here:
    // its rows up to position 20 are texts, so an empty one starts with blanks. The last field
    // ends at 813 and the rest is filler.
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
    // This looks at the expected text, not at the record; the comparison just above carries the
    // result over. From 814 to 1024 there are 211 positions.
    EXPECT_EQ(golden.substr(813), std::string(211, ' '));
    record->SetCommonField1(zpString("ABC"));
    // As in the O record, the common setter fills a field of this class, and the common getter
    // does not see it.
    EXPECT_TRUE(record->GetCommonField1().IsEmpty());
    record->SetField(46, zpString("last"));
    // Position 9 is offset 8. Common field 1 is a text here, so ABC stands on the left with three
    // blanks after it, while the Z and WI records write their common field 1 with leading zeros.
    golden.replace(8, 6, "ABC   ");
    // Field 46 covers positions 764-813. Only its first four characters change, because the
    // remaining 46 are blanks already.
    golden.replace(763, 4, "last");
    EXPECT_EQ(Written(*record), golden);
}

TEST(ZRecord, NulBytesForUnsetCharactersAndAReadOfExactlyItsLength)
{
    // The NUL rows use std::string(1, '\0') because the literal "\0" converted to a string would
    // be empty and leave its row one character short.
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
    // Makes sure that the expected text really holds the NUL bytes, so that the comparison above
    // covers them and is not passed by two texts that both lost them.
    EXPECT_EQ(golden[37], '\0');
    EXPECT_EQ(golden[232], '\0');
    // Field 2 is put into capitals by the record. The texts of the O and Y records above keep
    // their small letters, so this conversion belongs to particular records or fields and not to
    // format A as such.
    record.SetField(2, zpString("harbor"));
    // The dash is dropped and the four digits are filled on the right: 12-34 becomes 123400000 at
    // positions 178-186.
    record.SetField(8, zpString("12-34"));
    // The field is one character wide, so only the Y of YES is kept.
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
    // The length is passed because the text has NUL bytes in it. It counts 516 characters, the
    // record and the four behind it, so a read that went too far would have something to take.
    zosIMStream in(two.data(), static_cast<uint32_t>(two.size()), zosStream::kBinary | zosStream::kInput);
    zefZRecord back;
    ASSERT_TRUE(back.Read(zpError(0), in, 0).IsOK());
    // Exactly 512 characters were consumed, which leaves the stream at the start of whatever
    // follows the record.
    EXPECT_EQ(in.GetPosition(), 512u);
    EXPECT_STREQ(back.GetField(2).GetText(), "HARBOR");
    // The zeros added on the right by the write come back as part of the value, since nothing in
    // the bytes tells them from digits. The leading zeros of common field 1 are removed instead,
    // and 000007 is read as 7.
    EXPECT_STREQ(back.GetField(8).GetText(), "123400000");
    EXPECT_STREQ(back.GetField(1).GetText(), "Y");
    // An unset field 13 is written as a NUL byte, and reading that byte gives an empty text again.
    EXPECT_TRUE(back.GetField(13).IsEmpty());
    EXPECT_STREQ(back.GetCommonField1().GetText(), "7");
}

// Has to be defined before the table below: variables at namespace scope in one source file are
// initialised in the order they are defined, and the table copies this string while it is being
// built. The length argument is needed for a string that holds one NUL.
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
    // Kind 4 gives an R record whose second character is T, as the first row of the table expects.
    std::unique_ptr<zefBankRecord> made(zefCreateBankRecord(4));
    auto* record = dynamic_cast<zefRRecord*>(made.get());
    ASSERT_NE(record, nullptr);
    // Also the text for kind 1 while nothing is set, because both candidates for position 244 are
    // six digits wide and empty ones are written as zeros.
    const std::string golden = Golden(kRRows, 512);
    EXPECT_EQ(Written(*record, 7), golden);
    record->SetFieldAt(244, zpString("23-23"));
    // The alternative has a slot of its own, so the record holds both values at once. Write picks
    // one by its kind: 7 takes the regular field, 1 the alternative.
    record->SetFieldAt(zefRRecord::kAlternative244, zpString("777"));
    std::string seven = golden, one = golden;
    // The dash of 23-23 is dropped and the four digits get two zeros in front, giving 002323.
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
    // Position 55 is one character wide, so yes is reduced to its first letter, in capitals.
    record.SetFieldAt(55, zpString("yes"));
    // The field at 399 does not take a value: it is written as blanks, and its getter still
    // returns an empty text afterwards.
    record.SetFieldAt(399, zpString("never"));
    // Positions 380-381 are fixed. The text set here does not show in the output, and the expected
    // text keeps the 01 of the table.
    record.SetFieldAt(380, zpString("99"));
    std::string golden = Golden(kRRows, 512);
    // The character given to the constructor becomes the second one of the record, where the table
    // has T.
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
    // Written at positions 3-11, the first row after the identifier.
    record.SetTaxpayerField1(zpString("123456789"));
    record.SetFieldAt(39, zpString("name"));
    record.SetFieldAt(244, zpString("42"));
    const std::string bytes = Written(record, 7);
    // The read layout is shorter than the 512 characters written, so the input is cut to what it
    // takes. A read that wanted more than 437 would run out of input.
    std::string input = bytes.substr(0, 437);
    zosIMStream in(input.data(), static_cast<uint32_t>(input.size()), zosStream::kBinary | zosStream::kInput);
    // Constructed with X, so that the T found at the end can only have come from the input.
    zefRRecord back('X');
    // Kind 7 is used for reading as well as writing, so the six digits at 244 belong to the
    // regular field both times.
    ASSERT_TRUE(back.Read(zpError(0), in, 7).IsOK());
    EXPECT_EQ(in.GetPosition(), 437u);
    EXPECT_STREQ(back.GetTaxpayerField1().GetText(), "123456789");
    EXPECT_STREQ(back.GetFieldAt(39).GetText(), "NAME");
    // Written as 000042, the number comes back without its leading zeros.
    EXPECT_STREQ(back.GetFieldAt(244).GetText(), "42");
    EXPECT_EQ(back.GetRecordSubType(), 'T');
}

TEST(WIRecord, SevenHundredFortyFourWithItsOwnHeader)
{
    // The WI record, 744 characters. Its header is one character longer than that of the R and Z
    // records, with a row at 33-38 in place of 33-37, so positions from those tables cannot be
    // reused here. Every position up to 744 belongs to a row with format B, N, A or Z; there is no
    // filler.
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
    // Entry 6 has the single position 44. The text is cut to its first character, so 34 leaves a 3
    // there and nothing spills into position 45.
    record->SetEntry(6, zpString("34"));
    golden.replace(26, 6, "000005");
    golden[43] = '3';
    EXPECT_EQ(Written(*record), golden);
    // The same layout serves a second record class with its identifier given in the constructor;
    // only its length is compared here.
    zefWHRecord other('W', 'H');
    EXPECT_EQ(Written(other).size(), 744u);
}

// Each named pair: what the setter stores the getter returns, and a write
// changes exactly the field's positions (a "1" in its format there).
template <class Record>
struct FieldPair {
    // Names the pair in failure messages. The last test also uses it to pick out the alternative
    // field at 244, so that one name cannot be changed on its own.
    const char* name;
    // The getter and setter are held as member pointers, so one loop can serve records with
    // different method names.
    const zpString& (Record::*get)() const;
    void (Record::*set)(const zpString&);
    int from;       // 1-based; 0 for a field never written
    // Counted in characters. For format B it has to be 1, since the check would otherwise fill the
    // rest with blanks.
    int width;
    char format;    // N, A, Z as the layouts, B one raw byte
    // Set for a field that ignores its setter: the getter must stay empty and the written bytes
    // unchanged. It is last and has a default, so the other rows of a table can leave it out.
    bool alwaysBlank = false;
};

// Checks a table of pairs against one record class. The sample record passed in is never changed;
// each pair works on a copy, so the order of a table does not matter and a value set for one pair
// cannot help or disturb the next.
template <class Record>
void CheckPairs(const std::vector<FieldPair<Record>>& pairs, const Record& fresh, uint32_t kind = 7)
{
    for (const FieldPair<Record>& pair : pairs) {
        // Adds the name of the pair to each failure inside the loop, which would otherwise look
        // the same for all rows.
        SCOPED_TRACE(pair.name);
        Record record = fresh;
        // Written before the setter is called, so the expected text starts from this record's own
        // bytes and needs no table of rows.
        const std::string before = Written(record, kind);
        (record.*pair.set)(zpString("1"));
        EXPECT_EQ(std::string((record.*pair.get)().GetText()), pair.alwaysBlank ? "" : "1");
        // Everything outside the field's positions stays as it was, so a setter that also touches
        // a neighbouring field fails, even when its own field is right.
        std::string expected = before;
        // A field with from 0 is stored but not written, so for it, as for a blank one, the output
        // must be the same before and after.
        if (pair.from > 0 && !pair.alwaysBlank) {
            const size_t at = size_t(pair.from - 1), width = size_t(pair.width);
            std::string field;
            // With N the 1 goes to the right end, so a width of 6 gives 000001. With Z and a width
            // of 9 it is 100000000. A and B put blanks behind it, which for the single character
            // of B is none.
            if (pair.format == 'N')
                field = std::string(width - 1, '0') + "1";
            else
                field = "1" + std::string(width - 1, pair.format == 'Z' ? '0' : ' ');
            expected.replace(at, width, field);
        }
        EXPECT_EQ(Written(record, kind), expected);
    }
}

// The number in a name is the position where the field starts. Three rows are special: fields 399
// and 431 ignore what is set, and Entry47Field is stored without being written. Field244 and
// AlternativeField244 share one position, so they cannot be checked with the same kind. The
// constants at 380 and 507 have no pair.
const std::vector<FieldPair<zefRRecord>> kRRecordPairs = {
    {"Field38", &zefRRecord::GetField38, &zefRRecord::SetField38, 38, 1, 'B'},
    {"Field39", &zefRRecord::GetField39, &zefRRecord::SetField39, 39, 16, 'A'},
    {"Field55", &zefRRecord::GetField55, &zefRRecord::SetField55, 55, 1, 'B'},
    {"Field56", &zefRRecord::GetField56, &zefRRecord::SetField56, 56, 16, 'A'},
    {"Field72", &zefRRecord::GetField72, &zefRRecord::SetField72, 72, 16, 'A'},
    {"Field88", &zefRRecord::GetField88, &zefRRecord::SetField88, 88, 1, 'B'},
    {"Field89", &zefRRecord::GetField89, &zefRRecord::SetField89, 89, 16, 'A'},
    {"Field105", &zefRRecord::GetField105, &zefRRecord::SetField105, 105, 35, 'A'},
    {"Field140", &zefRRecord::GetField140, &zefRRecord::SetField140, 140, 22, 'A'},
    {"Field162", &zefRRecord::GetField162, &zefRRecord::SetField162, 162, 2, 'A'},
    {"Field164", &zefRRecord::GetField164, &zefRRecord::SetField164, 164, 9, 'Z'},
    {"Field173", &zefRRecord::GetField173, &zefRRecord::SetField173, 173, 10, 'N'},
    {"Field183", &zefRRecord::GetField183, &zefRRecord::SetField183, 183, 10, 'N'},
    {"Field193", &zefRRecord::GetField193, &zefRRecord::SetField193, 193, 8, 'N'},
    {"Field201", &zefRRecord::GetField201, &zefRRecord::SetField201, 201, 2, 'A'},
    {"Field203", &zefRRecord::GetField203, &zefRRecord::SetField203, 203, 8, 'A'},
    {"Field211", &zefRRecord::GetField211, &zefRRecord::SetField211, 211, 1, 'B'},
    {"Field212", &zefRRecord::GetField212, &zefRRecord::SetField212, 212, 8, 'N'},
    {"Field220", &zefRRecord::GetField220, &zefRRecord::SetField220, 220, 6, 'N'},
    {"Field226", &zefRRecord::GetField226, &zefRRecord::SetField226, 226, 6, 'N'},
    {"Field232", &zefRRecord::GetField232, &zefRRecord::SetField232, 232, 6, 'N'},
    {"Field238", &zefRRecord::GetField238, &zefRRecord::SetField238, 238, 6, 'N'},
    {"Field244", &zefRRecord::GetField244, &zefRRecord::SetField244, 244, 6, 'N'},
    {"Field281", &zefRRecord::GetField281, &zefRRecord::SetField281, 281, 9, 'A'},
    {"Field290", &zefRRecord::GetField290, &zefRRecord::SetField290, 290, 17, 'A'},
    {"Field307", &zefRRecord::GetField307, &zefRRecord::SetField307, 307, 1, 'B'},
    {"Field324", &zefRRecord::GetField324, &zefRRecord::SetField324, 324, 6, 'N'},
    {"Field330", &zefRRecord::GetField330, &zefRRecord::SetField330, 330, 50, 'A'},
    {"Field382", &zefRRecord::GetField382, &zefRRecord::SetField382, 382, 8, 'N'},
    {"Field280", &zefRRecord::GetField280, &zefRRecord::SetField280, 280, 1, 'B'},
    {"Field250", &zefRRecord::GetField250, &zefRRecord::SetField250, 250, 6, 'N'},
    {"Field256", &zefRRecord::GetField256, &zefRRecord::SetField256, 256, 6, 'N'},
    {"Field262", &zefRRecord::GetField262, &zefRRecord::SetField262, 262, 6, 'N'},
    {"Field399", &zefRRecord::GetField399, &zefRRecord::SetField399, 399, 16, 'A', true},
    {"Field415", &zefRRecord::GetField415, &zefRRecord::SetField415, 415, 16, 'A'},
    {"Field431", &zefRRecord::GetField431, &zefRRecord::SetField431, 431, 16, 'A', true},
    {"Field268", &zefRRecord::GetField268, &zefRRecord::SetField268, 268, 10, 'N'},
    {"Field447", &zefRRecord::GetField447, &zefRRecord::SetField447, 447, 32, 'A'},
    {"Field479", &zefRRecord::GetField479, &zefRRecord::SetField479, 479, 8, 'N'},
    {"Field491", &zefRRecord::GetField491, &zefRRecord::SetField491, 491, 1, 'A'},
    {"Field492", &zefRRecord::GetField492, &zefRRecord::SetField492, 492, 6, 'N'},
    {"Field498", &zefRRecord::GetField498, &zefRRecord::SetField498, 498, 6, 'N'},
    {"Field504", &zefRRecord::GetField504, &zefRRecord::SetField504, 504, 1, 'A'},
    {"Field505", &zefRRecord::GetField505, &zefRRecord::SetField505, 505, 1, 'A'},
    {"Field506", &zefRRecord::GetField506, &zefRRecord::SetField506, 506, 1, 'A'},
    {"Entry47Field", &zefRRecord::GetEntry47Field, &zefRRecord::SetEntry47Field, 0, 0, 'A'},
    {"Field508", &zefRRecord::GetField508, &zefRRecord::SetField508, 508, 1, 'A'},
    {"Field308", &zefRRecord::GetField308, &zefRRecord::SetField308, 308, 13, 'A'},
    {"Field511", &zefRRecord::GetField511, &zefRRecord::SetField511, 511, 1, 'A'},
    {"AlternativeField244", &zefRRecord::GetAlternativeField244, &zefRRecord::SetAlternativeField244, 244, 6, 'N'},
    {"Field278", &zefRRecord::GetField278, &zefRRecord::SetField278, 278, 1, 'A'},
    {"Field512", &zefRRecord::GetField512, &zefRRecord::SetField512, 512, 1, 'A'},
    {"Field322", &zefRRecord::GetField322, &zefRRecord::SetField322, 322, 1, 'A'},
    {"Field323", &zefRRecord::GetField323, &zefRRecord::SetField323, 323, 1, 'A'},
};

// From position 44 on, the pairs cover the record without a gap, each width reaching to the start
// of the next row: 712 with 32 characters ends at 743, just before the last field. Positions 39-43
// have no pair here; the fill test finds 00001 there.
const std::vector<FieldPair<zefWIRecord>> kWIRecordPairs = {
    {"Field21", &zefWIRecord::GetField21, &zefWIRecord::SetField21, 21, 6, 'N'},
    {"Field44", &zefWIRecord::GetField44, &zefWIRecord::SetField44, 44, 1, 'N'},
    {"Field45", &zefWIRecord::GetField45, &zefWIRecord::SetField45, 45, 16, 'A'},
    {"Field61", &zefWIRecord::GetField61, &zefWIRecord::SetField61, 61, 1, 'A'},
    {"Field62", &zefWIRecord::GetField62, &zefWIRecord::SetField62, 62, 16, 'A'},
    {"Field78", &zefWIRecord::GetField78, &zefWIRecord::SetField78, 78, 16, 'A'},
    {"Field94", &zefWIRecord::GetField94, &zefWIRecord::SetField94, 94, 1, 'A'},
    {"Field95", &zefWIRecord::GetField95, &zefWIRecord::SetField95, 95, 16, 'A'},
    {"Field111", &zefWIRecord::GetField111, &zefWIRecord::SetField111, 111, 35, 'A'},
    {"Field146", &zefWIRecord::GetField146, &zefWIRecord::SetField146, 146, 22, 'A'},
    {"Field168", &zefWIRecord::GetField168, &zefWIRecord::SetField168, 168, 2, 'A'},
    {"Field170", &zefWIRecord::GetField170, &zefWIRecord::SetField170, 170, 9, 'Z'},
    {"Field179", &zefWIRecord::GetField179, &zefWIRecord::SetField179, 179, 10, 'N'},
    {"Field189", &zefWIRecord::GetField189, &zefWIRecord::SetField189, 189, 10, 'N'},
    {"Field199", &zefWIRecord::GetField199, &zefWIRecord::SetField199, 199, 8, 'N'},
    {"Field207", &zefWIRecord::GetField207, &zefWIRecord::SetField207, 207, 6, 'N'},
    {"Field213", &zefWIRecord::GetField213, &zefWIRecord::SetField213, 213, 6, 'N'},
    {"Field219", &zefWIRecord::GetField219, &zefWIRecord::SetField219, 219, 6, 'N'},
    {"Field225", &zefWIRecord::GetField225, &zefWIRecord::SetField225, 225, 6, 'N'},
    {"Field231", &zefWIRecord::GetField231, &zefWIRecord::SetField231, 231, 6, 'N'},
    {"Field237", &zefWIRecord::GetField237, &zefWIRecord::SetField237, 237, 1, 'A'},
    {"Field238", &zefWIRecord::GetField238, &zefWIRecord::SetField238, 238, 9, 'A'},
    {"Field247", &zefWIRecord::GetField247, &zefWIRecord::SetField247, 247, 17, 'A'},
    {"Field264", &zefWIRecord::GetField264, &zefWIRecord::SetField264, 264, 1, 'A'},
    {"Field265", &zefWIRecord::GetField265, &zefWIRecord::SetField265, 265, 16, 'A'},
    {"Field281", &zefWIRecord::GetField281, &zefWIRecord::SetField281, 281, 4, 'A'},
    {"Field285", &zefWIRecord::GetField285, &zefWIRecord::SetField285, 285, 8, 'A'},
    {"Field293", &zefWIRecord::GetField293, &zefWIRecord::SetField293, 293, 8, 'N'},
    {"Field301", &zefWIRecord::GetField301, &zefWIRecord::SetField301, 301, 8, 'N'},
    {"Field309", &zefWIRecord::GetField309, &zefWIRecord::SetField309, 309, 8, 'N'},
    {"Field317", &zefWIRecord::GetField317, &zefWIRecord::SetField317, 317, 8, 'N'},
    {"Field325", &zefWIRecord::GetField325, &zefWIRecord::SetField325, 325, 1, 'A'},
    {"Field326", &zefWIRecord::GetField326, &zefWIRecord::SetField326, 326, 8, 'N'},
    {"Field334", &zefWIRecord::GetField334, &zefWIRecord::SetField334, 334, 1, 'A'},
    {"Field335", &zefWIRecord::GetField335, &zefWIRecord::SetField335, 335, 2, 'N'},
    {"Field337", &zefWIRecord::GetField337, &zefWIRecord::SetField337, 337, 6, 'N'},
    {"Field343", &zefWIRecord::GetField343, &zefWIRecord::SetField343, 343, 6, 'N'},
    {"Field349", &zefWIRecord::GetField349, &zefWIRecord::SetField349, 349, 8, 'N'},
    {"Field357", &zefWIRecord::GetField357, &zefWIRecord::SetField357, 357, 8, 'N'},
    {"Field365", &zefWIRecord::GetField365, &zefWIRecord::SetField365, 365, 8, 'N'},
    {"Field373", &zefWIRecord::GetField373, &zefWIRecord::SetField373, 373, 8, 'N'},
    {"Field381", &zefWIRecord::GetField381, &zefWIRecord::SetField381, 381, 8, 'N'},
    {"Field389", &zefWIRecord::GetField389, &zefWIRecord::SetField389, 389, 8, 'N'},
    {"Field397", &zefWIRecord::GetField397, &zefWIRecord::SetField397, 397, 8, 'N'},
    {"Field405", &zefWIRecord::GetField405, &zefWIRecord::SetField405, 405, 9, 'N'},
    {"Field414", &zefWIRecord::GetField414, &zefWIRecord::SetField414, 414, 35, 'A'},
    {"Field449", &zefWIRecord::GetField449, &zefWIRecord::SetField449, 449, 40, 'A'},
    {"Field489", &zefWIRecord::GetField489, &zefWIRecord::SetField489, 489, 22, 'A'},
    {"Field511", &zefWIRecord::GetField511, &zefWIRecord::SetField511, 511, 2, 'A'},
    {"Field513", &zefWIRecord::GetField513, &zefWIRecord::SetField513, 513, 9, 'Z'},
    {"Field522", &zefWIRecord::GetField522, &zefWIRecord::SetField522, 522, 4, 'A'},
    {"Field526", &zefWIRecord::GetField526, &zefWIRecord::SetField526, 526, 11, 'A'},
    {"Field537", &zefWIRecord::GetField537, &zefWIRecord::SetField537, 537, 4, 'A'},
    {"Field541", &zefWIRecord::GetField541, &zefWIRecord::SetField541, 541, 11, 'A'},
    {"Field552", &zefWIRecord::GetField552, &zefWIRecord::SetField552, 552, 6, 'N'},
    {"Field558", &zefWIRecord::GetField558, &zefWIRecord::SetField558, 558, 6, 'N'},
    {"Field564", &zefWIRecord::GetField564, &zefWIRecord::SetField564, 564, 6, 'N'},
    {"Field570", &zefWIRecord::GetField570, &zefWIRecord::SetField570, 570, 6, 'N'},
    {"Field576", &zefWIRecord::GetField576, &zefWIRecord::SetField576, 576, 6, 'N'},
    {"Field582", &zefWIRecord::GetField582, &zefWIRecord::SetField582, 582, 6, 'N'},
    {"Field588", &zefWIRecord::GetField588, &zefWIRecord::SetField588, 588, 16, 'A'},
    {"Field604", &zefWIRecord::GetField604, &zefWIRecord::SetField604, 604, 16, 'A'},
    {"Field620", &zefWIRecord::GetField620, &zefWIRecord::SetField620, 620, 16, 'A'},
    {"Field636", &zefWIRecord::GetField636, &zefWIRecord::SetField636, 636, 16, 'A'},
    {"Field652", &zefWIRecord::GetField652, &zefWIRecord::SetField652, 652, 16, 'A'},
    {"Field668", &zefWIRecord::GetField668, &zefWIRecord::SetField668, 668, 12, 'A'},
    {"Field680", &zefWIRecord::GetField680, &zefWIRecord::SetField680, 680, 1, 'A'},
    {"Field681", &zefWIRecord::GetField681, &zefWIRecord::SetField681, 681, 6, 'N'},
    {"Field687", &zefWIRecord::GetField687, &zefWIRecord::SetField687, 687, 6, 'N'},
    {"Field693", &zefWIRecord::GetField693, &zefWIRecord::SetField693, 693, 1, 'A'},
    {"Field694", &zefWIRecord::GetField694, &zefWIRecord::SetField694, 694, 8, 'N'},
    {"Field702", &zefWIRecord::GetField702, &zefWIRecord::SetField702, 702, 1, 'A'},
    {"Field703", &zefWIRecord::GetField703, &zefWIRecord::SetField703, 703, 8, 'N'},
    {"Field711", &zefWIRecord::GetField711, &zefWIRecord::SetField711, 711, 1, 'A'},
    {"Field712", &zefWIRecord::GetField712, &zefWIRecord::SetField712, 712, 32, 'A'},
    {"Field744", &zefWIRecord::GetField744, &zefWIRecord::SetField744, 744, 1, 'A'},
};

// Names here carry entry numbers, not positions. All 36 entries are listed, with entry 23 near the
// end, and the last row is common field 2, whose getter is the record's own because the shared one
// stays empty.
const std::vector<FieldPair<zefORecord>> kORecordPairs = {
    {"Entry0", &zefORecord::GetEntry0, &zefORecord::SetEntry0, 3, 9, 'N'},
    {"Entry1", &zefORecord::GetEntry1, &zefORecord::SetEntry1, 12, 35, 'A'},
    {"Entry2", &zefORecord::GetEntry2, &zefORecord::SetEntry2, 47, 22, 'A'},
    {"Entry3", &zefORecord::GetEntry3, &zefORecord::SetEntry3, 69, 2, 'A'},
    {"Entry4", &zefORecord::GetEntry4, &zefORecord::SetEntry4, 71, 9, 'Z'},
    {"Entry5", &zefORecord::GetEntry5, &zefORecord::SetEntry5, 80, 35, 'A'},
    {"Entry6", &zefORecord::GetEntry6, &zefORecord::SetEntry6, 115, 22, 'A'},
    {"Entry7", &zefORecord::GetEntry7, &zefORecord::SetEntry7, 137, 2, 'A'},
    {"Entry8", &zefORecord::GetEntry8, &zefORecord::SetEntry8, 139, 9, 'Z'},
    {"Entry9", &zefORecord::GetEntry9, &zefORecord::SetEntry9, 148, 35, 'A'},
    {"Entry10", &zefORecord::GetEntry10, &zefORecord::SetEntry10, 183, 22, 'A'},
    {"Entry11", &zefORecord::GetEntry11, &zefORecord::SetEntry11, 205, 2, 'A'},
    {"Entry12", &zefORecord::GetEntry12, &zefORecord::SetEntry12, 207, 9, 'Z'},
    {"Entry13", &zefORecord::GetEntry13, &zefORecord::SetEntry13, 216, 20, 'A'},
    {"Entry14", &zefORecord::GetEntry14, &zefORecord::SetEntry14, 236, 20, 'N'},
    {"Entry15", &zefORecord::GetEntry15, &zefORecord::SetEntry15, 256, 20, 'A'},
    {"Entry16", &zefORecord::GetEntry16, &zefORecord::SetEntry16, 276, 20, 'N'},
    {"Entry17", &zefORecord::GetEntry17, &zefORecord::SetEntry17, 296, 2, 'A'},
    {"Entry18", &zefORecord::GetEntry18, &zefORecord::SetEntry18, 298, 8, 'N'},
    {"Entry19", &zefORecord::GetEntry19, &zefORecord::SetEntry19, 306, 2, 'A'},
    {"Entry20", &zefORecord::GetEntry20, &zefORecord::SetEntry20, 308, 8, 'N'},
    {"Entry21", &zefORecord::GetEntry21, &zefORecord::SetEntry21, 316, 2, 'A'},
    {"Entry22", &zefORecord::GetEntry22, &zefORecord::SetEntry22, 318, 8, 'N'},
    {"Entry24", &zefORecord::GetEntry24, &zefORecord::SetEntry24, 346, 32, 'A'},
    {"Entry25", &zefORecord::GetEntry25, &zefORecord::SetEntry25, 378, 20, 'A'},
    {"Entry26", &zefORecord::GetEntry26, &zefORecord::SetEntry26, 398, 8, 'N'},
    {"Entry27", &zefORecord::GetEntry27, &zefORecord::SetEntry27, 406, 8, 'N'},
    {"Entry28", &zefORecord::GetEntry28, &zefORecord::SetEntry28, 414, 20, 'A'},
    {"Entry29", &zefORecord::GetEntry29, &zefORecord::SetEntry29, 434, 8, 'N'},
    {"Entry30", &zefORecord::GetEntry30, &zefORecord::SetEntry30, 442, 8, 'N'},
    {"Entry31", &zefORecord::GetEntry31, &zefORecord::SetEntry31, 450, 1, 'A'},
    {"Entry32", &zefORecord::GetEntry32, &zefORecord::SetEntry32, 451, 20, 'A'},
    {"Entry33", &zefORecord::GetEntry33, &zefORecord::SetEntry33, 471, 1, 'A'},
    {"Entry34", &zefORecord::GetEntry34, &zefORecord::SetEntry34, 472, 20, 'A'},
    {"Entry35", &zefORecord::GetEntry35, &zefORecord::SetEntry35, 492, 17, 'A'},
    {"Entry23", &zefORecord::GetEntry23, &zefORecord::SetEntry23, 326, 9, 'A'},
    {"OwnCommonField2", &zefORecord::GetOwnCommonField2, &zefORecord::SetCommonField2, 335, 6, 'N'},
};

// The three common fields stand among the numbered ones at positions 9, 15 and 517, so the numbers
// skip them and do not match row numbers: Y2 is the fourth row. The last pair ends at 813, after
// which the record has only filler.
const std::vector<FieldPair<zefYRecord>> kYRecordPairs = {
    {"Y1", &zefYRecord::GetY1, &zefYRecord::SetY1, 3, 6, 'A'},
    {"OwnCommonField1", &zefYRecord::GetOwnCommonField1, &zefYRecord::SetCommonField1, 9, 6, 'A'},
    {"OwnCommonField2", &zefYRecord::GetOwnCommonField2, &zefYRecord::SetCommonField2, 15, 6, 'A'},
    {"Y2", &zefYRecord::GetY2, &zefYRecord::SetY2, 21, 4, 'N'},
    {"Y3", &zefYRecord::GetY3, &zefYRecord::SetY3, 25, 35, 'A'},
    {"Y4", &zefYRecord::GetY4, &zefYRecord::SetY4, 60, 20, 'A'},
    {"Y5", &zefYRecord::GetY5, &zefYRecord::SetY5, 80, 20, 'A'},
    {"Y6", &zefYRecord::GetY6, &zefYRecord::SetY6, 100, 40, 'A'},
    {"Y7", &zefYRecord::GetY7, &zefYRecord::SetY7, 140, 22, 'A'},
    {"Y8", &zefYRecord::GetY8, &zefYRecord::SetY8, 162, 2, 'A'},
    {"Y9", &zefYRecord::GetY9, &zefYRecord::SetY9, 164, 9, 'Z'},
    {"Y10", &zefYRecord::GetY10, &zefYRecord::SetY10, 173, 10, 'A'},
    {"Y11", &zefYRecord::GetY11, &zefYRecord::SetY11, 183, 40, 'A'},
    {"Y12", &zefYRecord::GetY12, &zefYRecord::SetY12, 223, 22, 'A'},
    {"Y13", &zefYRecord::GetY13, &zefYRecord::SetY13, 245, 2, 'A'},
    {"Y14", &zefYRecord::GetY14, &zefYRecord::SetY14, 247, 9, 'Z'},
    {"Y15", &zefYRecord::GetY15, &zefYRecord::SetY15, 256, 1, 'A'},
    {"Y16", &zefYRecord::GetY16, &zefYRecord::SetY16, 257, 50, 'A'},
    {"Y17", &zefYRecord::GetY17, &zefYRecord::SetY17, 307, 9, 'N'},
    {"Y18", &zefYRecord::GetY18, &zefYRecord::SetY18, 316, 9, 'N'},
    {"Y19", &zefYRecord::GetY19, &zefYRecord::SetY19, 325, 20, 'A'},
    {"Y20", &zefYRecord::GetY20, &zefYRecord::SetY20, 345, 20, 'A'},
    {"Y21", &zefYRecord::GetY21, &zefYRecord::SetY21, 365, 40, 'A'},
    {"Y22", &zefYRecord::GetY22, &zefYRecord::SetY22, 405, 22, 'A'},
    {"Y23", &zefYRecord::GetY23, &zefYRecord::SetY23, 427, 2, 'A'},
    {"Y24", &zefYRecord::GetY24, &zefYRecord::SetY24, 429, 9, 'Z'},
    {"Y25", &zefYRecord::GetY25, &zefYRecord::SetY25, 438, 10, 'A'},
    {"Y26", &zefYRecord::GetY26, &zefYRecord::SetY26, 448, 8, 'N'},
    {"Y27", &zefYRecord::GetY27, &zefYRecord::SetY27, 456, 1, 'A'},
    {"Y28", &zefYRecord::GetY28, &zefYRecord::SetY28, 457, 1, 'A'},
    {"Y29", &zefYRecord::GetY29, &zefYRecord::SetY29, 458, 8, 'N'},
    {"Y30", &zefYRecord::GetY30, &zefYRecord::SetY30, 466, 8, 'N'},
    {"Y31", &zefYRecord::GetY31, &zefYRecord::SetY31, 474, 1, 'A'},
    {"Y32", &zefYRecord::GetY32, &zefYRecord::SetY32, 475, 5, 'N'},
    {"Y33", &zefYRecord::GetY33, &zefYRecord::SetY33, 480, 11, 'A'},
    {"Y34", &zefYRecord::GetY34, &zefYRecord::SetY34, 491, 20, 'A'},
    {"Y35", &zefYRecord::GetY35, &zefYRecord::SetY35, 511, 6, 'A'},
    {"OwnCommonField3", &zefYRecord::GetOwnCommonField3, &zefYRecord::SetCommonField3, 517, 5, 'N'},
    {"Y36", &zefYRecord::GetY36, &zefYRecord::SetY36, 522, 10, 'A'},
    {"Y37", &zefYRecord::GetY37, &zefYRecord::SetY37, 532, 9, 'A'},
    {"Y38", &zefYRecord::GetY38, &zefYRecord::SetY38, 541, 17, 'A'},
    {"Y39", &zefYRecord::GetY39, &zefYRecord::SetY39, 558, 1, 'A'},
    {"Y40", &zefYRecord::GetY40, &zefYRecord::SetY40, 559, 18, 'A'},
    {"Y41", &zefYRecord::GetY41, &zefYRecord::SetY41, 577, 8, 'N'},
    {"Y42", &zefYRecord::GetY42, &zefYRecord::SetY42, 585, 124, 'A'},
    {"Y43", &zefYRecord::GetY43, &zefYRecord::SetY43, 709, 10, 'A'},
    {"Y44", &zefYRecord::GetY44, &zefYRecord::SetY44, 719, 35, 'A'},
    {"Y45", &zefYRecord::GetY45, &zefYRecord::SetY45, 754, 10, 'A'},
    {"Y46", &zefYRecord::GetY46, &zefYRecord::SetY46, 764, 50, 'A'},
};

// Starts at position 38, behind the header. Z1 and Z13 are single raw bytes that are NUL until
// they are set, and the last pair ends at 302, with blanks from there to 512.
const std::vector<FieldPair<zefZRecord>> kZRecordPairs = {
    {"Z1", &zefZRecord::GetZ1, &zefZRecord::SetZ1, 38, 1, 'B'},
    {"Z2", &zefZRecord::GetZ2, &zefZRecord::SetZ2, 39, 35, 'A'},
    {"Z3", &zefZRecord::GetZ3, &zefZRecord::SetZ3, 74, 20, 'A'},
    {"Z4", &zefZRecord::GetZ4, &zefZRecord::SetZ4, 94, 20, 'A'},
    {"Z5", &zefZRecord::GetZ5, &zefZRecord::SetZ5, 114, 40, 'A'},
    {"Z6", &zefZRecord::GetZ6, &zefZRecord::SetZ6, 154, 22, 'A'},
    {"Z7", &zefZRecord::GetZ7, &zefZRecord::SetZ7, 176, 2, 'A'},
    {"Z8", &zefZRecord::GetZ8, &zefZRecord::SetZ8, 178, 9, 'Z'},
    {"Z9", &zefZRecord::GetZ9, &zefZRecord::SetZ9, 187, 10, 'A'},
    {"Z10", &zefZRecord::GetZ10, &zefZRecord::SetZ10, 197, 10, 'A'},
    {"Z11", &zefZRecord::GetZ11, &zefZRecord::SetZ11, 207, 9, 'A'},
    {"Z12", &zefZRecord::GetZ12, &zefZRecord::SetZ12, 216, 17, 'A'},
    {"Z13", &zefZRecord::GetZ13, &zefZRecord::SetZ13, 233, 1, 'B'},
    {"Z14", &zefZRecord::GetZ14, &zefZRecord::SetZ14, 234, 10, 'A'},
    {"Z15", &zefZRecord::GetZ15, &zefZRecord::SetZ15, 244, 9, 'A'},
    {"Z16", &zefZRecord::GetZ16, &zefZRecord::SetZ16, 253, 50, 'A'},
};

TEST(BankRecordFields, EachNamedPairReadsBackAndWritesAtItsPositions)
{
    // The alternative field at 244 is written for the kinds without entry 23.
    std::vector<FieldPair<zefRRecord>> alternative, others;
    // The conditional chooses one of the two vectors, and push_back then works on the chosen one.
    // The name is wrapped in a string because comparing two character pointers would compare
    // addresses, not text.
    for (const auto& pair : kRRecordPairs)
        (std::string(pair.name) == "AlternativeField244" ? alternative : others).push_back(pair);
    CheckPairs(others, zefRRecord('T'));
    // Under the default kind 7 the record writes the regular field at 244. The alternative would
    // not show in the output, and its pair would fail, so it is checked with kind 1.
    CheckPairs(alternative, zefRRecord('T'), 1);
    CheckPairs(kWIRecordPairs, zefWIRecord());
    CheckPairs(kORecordPairs, zefORecord());
    CheckPairs(kYRecordPairs, zefYRecord());
    CheckPairs(kZRecordPairs, zefZRecord());
    // Each named setter stores where the fills' access by slot reads.
    zefRRecord r('T');
    r.SetField164(zpString("12345-"));
    // The dash is removed when the value is set, but the zeros that fill it to nine are added only
    // when it is written, so the getter gives five digits.
    EXPECT_STREQ(r.GetFieldAt(164).GetText(), "12345");
    zefORecord o;
    o.SetEntry23(zpString("x"));
    // Entry 23 is an A field, so the letter is kept as it was given.
    EXPECT_STREQ(o.GetEntry(23).GetText(), "x");
    zefZRecord z;
    z.SetZ2(zpString("low"));
    // The capitals are made when the value is set, not during the write, so the getter shows them
    // at once.
    EXPECT_STREQ(z.GetField(2).GetText(), "LOW");
}

}  // namespace
