// The intermediate conversion file reader over the files in Fixtures/ConvX
// and over small texts written inline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/ConvX/cxIntRdr.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"

namespace {

std::string FixturePath(const std::string& name)
{
    // The framework's paths: drive C: is the root, backslashes separate.
    std::string path = "C:" + std::string(FV_FIXTURES_DIR) + "/ConvX/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

struct Form {
    std::string id1, id2, id3;
    uint16_t n1 = 0, n2 = 0, n3 = 0, stateStarts = 0;
    std::vector<std::string> fields;  // "id[index]=value"
};

std::vector<Form> Walk(zcxFileReaderBase& reader)
{
    std::vector<Form> forms;
    Form form;
    zpString a, b, c;
    while (reader.NextForm(a, form.n1, b, form.n2, c, form.n3, form.stateStarts)) {
        form.id1 = a.GetText();
        form.id2 = b.GetText();
        form.id3 = c.GetText();
        form.fields.clear();
        zpString id, value;
        uint16_t index = 0;
        while (reader.NextField(id, index, value))
            form.fields.push_back(std::string(id.GetText()) + "[" + std::to_string(index) + "]=" + value.GetText());
        forms.push_back(form);
    }
    return forms;
}

zpError ReadFixture(zcxIntermediateFileReader& reader, const std::string& name, std::vector<std::string>* messages)
{
    reader.SetMessageList(messages);
    zpError e(0);
    reader.ReadFile(e, FixturePath(name).c_str());
    return e;
}

// Reads text handed in as a stream; the stream outlives the reader's walk.
struct TextRead {
    explicit TextRead(std::string content)
        : text(std::move(content)), stream(text.data(), uint32_t(text.size()), zosStream::kBinary | zosStream::kInput)
    {
        reader.SetMessageList(&messages);
        reader.ReadStream(error, stream);
    }
    std::string text;
    zosIMStream stream;
    zcxIntermediateFileReader reader;
    std::vector<std::string> messages;
    zpError error = zpError(0);
};

TEST(IntermediateFile, FormsFieldsAndTheStateStart)
{
    zcxIntermediateFileReader reader;
    std::vector<std::string> messages;
    ASSERT_EQ(ReadFixture(reader, "TwoForms.txt", &messages).GetCode(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(reader.GetLastFormIndex(), 1);
    EXPECT_STREQ(reader.GetState().GetText(), "NY");
    const std::vector<Form> forms = Walk(reader);
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].id1, "S1");
    EXPECT_EQ(forms[0].stateStarts, 0);
    EXPECT_EQ(forms[0].fields, (std::vector<std::string>{"NAME[0]=Ann", "WAGES[0]=1200.00"}));
    EXPECT_EQ(forms[1].id1, "KID");
    EXPECT_EQ(forms[1].n1, 1);
    EXPECT_EQ(forms[1].id2, "S1");
    EXPECT_EQ(forms[1].id3, "");
    EXPECT_EQ(forms[1].stateStarts, 1);
    EXPECT_EQ(forms[1].fields, (std::vector<std::string>{"X[2]=under s1"}));
    // Past the last form there is no field either.
    zpString id, value;
    uint16_t index = 0;
    EXPECT_FALSE(reader.NextField(id, index, value));
}

TEST(IntermediateFile, MessagesOfErrorAndUnknownLines)
{
    struct Case {
        const char* file;
        std::vector<std::string> messages;
    } cases[] = {
        {"BlankCode.txt", {"File:BlankCode.txt; Line#2; Missing return data"}},
        {"conv.txt", {"File:conv.txt; Line#4; Bad date; <W-7>", "File:conv.txt; Line#7; Error - Bad line in file; <X>"}},
        {"EmptyDescription.txt", {"File:EmptyDescription.txt; Line#1; *?Empty Description?*; <E12>"}},
    };
    for (const Case& c : cases) {
        zcxIntermediateFileReader reader;
        std::vector<std::string> messages;
        EXPECT_EQ(ReadFixture(reader, c.file, &messages).GetCode(), 0) << c.file;
        EXPECT_EQ(messages, c.messages) << c.file;
    }
    // Without a list the messages are not kept, and the reading is the same.
    zcxIntermediateFileReader quiet;
    ASSERT_EQ(ReadFixture(quiet, "conv.txt", nullptr).GetCode(), 0);
    EXPECT_EQ(Walk(quiet).size(), 1u);
}

TEST(IntermediateFile, AValuePastPosition93IsCut)
{
    zcxIntermediateFileReader reader;
    ASSERT_EQ(ReadFixture(reader, "LongValue.txt", nullptr).GetCode(), 0);
    const std::vector<Form> forms = Walk(reader);
    ASSERT_EQ(forms.size(), 1u);
    ASSERT_EQ(forms[0].fields.size(), 1u);
    EXPECT_EQ(forms[0].fields[0], "NAME[0]=" + std::string(79, 'A') + "B");
}

TEST(IntermediateFile, AFieldBeforeAnyFormIsError1)
{
    zcxIntermediateFileReader reader;
    EXPECT_EQ(ReadFixture(reader, "FieldFirst.txt", nullptr).GetCode(), zcxFileReaderBase::kErrFieldBeforeForm);
    EXPECT_EQ(reader.GetFormCount(), 0);
}

TEST(IntermediateFile, AMissingFileIsAnErrorAndNothingIsRead)
{
    zcxIntermediateFileReader reader;
    EXPECT_TRUE(ReadFixture(reader, "NoSuchFile.txt", nullptr).IsError());
    EXPECT_TRUE(Walk(reader).empty());
}

// A stream the caller hands in stays the caller's: read, not closed or deleted.
TEST(IntermediateFile, AStreamHandedInStaysTheCallers)
{
    TextRead read("HS1        000\r\nDNAME      000Ann\r\n\r\nDCITY      001Bern");
    ASSERT_EQ(read.error.GetCode(), 0);
    // CR LF ends one line: no empty line between the first two.
    const std::vector<Form> forms = Walk(read.reader);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].fields, (std::vector<std::string>{"NAME[0]=Ann", "CITY[1]=Bern"}));
    EXPECT_TRUE(read.messages.empty());
    // Still usable: positioned back and read again.
    ASSERT_EQ(read.stream.SetPosition(0).GetCode(), 0);
    EXPECT_EQ(read.stream.GetByte(), 'H');
}

TEST(IntermediateFile, LinesOfAnyLengthAndOddNumbers)
{
    // A long error line keeps its description; a number that is not one reads 0;
    // a line far longer than any buffer is one line.
    TextRead read("HS1        0x1W2        7x\n" + std::string("Z") + std::string(5000, 'z') + "\nDA          7" +
                  std::string(2000, ' ') + "\n");
    ASSERT_EQ(read.error.GetCode(), 0);
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.messages[0], "File:; Line#2; Error - Bad line in file; <Z>");
    const std::vector<Form> forms = Walk(read.reader);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].n1, 0);
    EXPECT_EQ(forms[0].id2, "W2");
    EXPECT_EQ(forms[0].n2, 0);
    EXPECT_EQ(forms[0].fields, (std::vector<std::string>{"A[7]="}));
}

TEST(IntermediateFile, LongNumbersInMessagesShowTheirLastFourDigits)
{
    TextRead read("E123456789           SSN 123-45-6789 refused\n");
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.messages[0], "File:; Line#1; SSN XXX-XX-6789 refused; <XXXXX6789>");
    EXPECT_EQ(zcxMaskedText("1234"), "1234");
}

// Only SSNs, EINs, card and account numbers are masked in a message: other numbers of another
// program's description or code stay as written.
TEST(IntermediateFile, MessagesMaskSsnsEinsAndAccountNumbersOnly)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Form 1040 line 12", "Form 1040 line 12"},
        {"10265", "10265"},
        {"Date 01/15/2027 amount 12345.67", "Date 01/15/2027 amount 12345.67"},
        {"SSN 123-45-6789", "SSN XXX-XX-6789"},
        {"SSN 123456789", "SSN XXXXX6789"},
        {"EIN 98-7654321 unknown", "EIN XX-XXX4321 unknown"},
        {"card 4111 1111 1111 1111", "card XXXX XXXX XXXX 1111"},
        {"Account 12345678 closed", "Account XXXX5678 closed"},
        {"acct# 55512", "acct# X5512"},
        {"A/C no. 123-4567", "A/C no. XXX-4567"},
        {"account number: 98765", "account number: X8765"},
        {"Account 2 of 3", "Account 2 of 3"},
        {"accountant 123456", "accountant 123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zcxMaskedMessageText(c.text), c.shown) << c.text;
    // Description and code of an E line alike.
    TextRead read("E10265               Form 1040 line 12, account 7654321\n");
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.messages[0], "File:; Line#1; Form 1040 line 12, account XXX4321; <10265>");
    // A field's value in the conversion's messages keeps the strict mask.
    EXPECT_EQ(zcxMaskedText("12345"), "X2345");
}

TEST(IntermediateFile, ResetForgetsEverything)
{
    zcxIntermediateFileReader reader;
    std::vector<std::string> messages;
    ASSERT_EQ(ReadFixture(reader, "TwoForms.txt", &messages).GetCode(), 0);
    reader.Reset();
    EXPECT_EQ(reader.GetLastFormIndex(), -1);
    EXPECT_EQ(reader.GetStateStart(), -100);
    EXPECT_TRUE(Walk(reader).empty());
    // The message list was forgotten too.
    zpError e(0);
    reader.ReadFile(e, FixturePath("conv.txt").c_str());
    ASSERT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Walk(reader).size(), 1u);
}

}  // namespace
