// Conversion sources beside open form sets: an intermediate file through a
// reader double, the counted maps of the conversion form set, and the text filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvIntFile.h"
#include "Src/High/SS/ConvX/cxIntRdr.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvFixture.h"

namespace {

using cvtest::Text;
using cvtest::TextOf;

// Lines of an intermediate file: a form (with parent and grandparent) and a field.
std::string H(const std::string& id, uint16_t copy, const std::string& parent = "", const std::string& grandparent = "")
{
    // Gives 13 characters: the name padded or cut to 8, two spaces and a number of three digits,
    // so 0 becomes 000. The number must stay below 1000, or the subtraction from 3 wraps around.
    auto pair = [](const std::string& form, uint16_t number) {
        std::string n = std::to_string(number);
        std::string out = form;
        out.resize(8, ' ');
        return out + "  " + std::string(3 - n.size(), '0') + n;
    };
    // An empty parent or grandparent still fills its columns with spaces and 000, which keeps the
    // line at 40 characters.
    return "H" + pair(id, copy) + pair(parent, 0) + pair(grandparent, 0) + "\n";
}

std::string D(const std::string& id, uint16_t index, const std::string& value)
{
    // Here 14 characters stand before the value: D, the name in 8, two spaces and three digits.
    // The value runs unpadded to the end of the line.
    std::string out = id;
    out.resize(8, ' ');
    std::string n = std::to_string(index);
    return "D" + out + "  " + std::string(3 - n.size(), '0') + n + value + "\n";
}

// The text as a stream the reader reads.
class FileText {
public:
    explicit FileText(std::string text)
        : mText(std::move(text)), mStream(mText.data(), uint32_t(mText.size()), zosStream::kBinary | zosStream::kInput)
    {
    }
    zosStream& Stream() { return mStream; }

private:
    // Declared before the stream, which reads from this text's own buffer: members are built in
    // this order, so the text must be there first and must live as long as the stream.
    std::string mText;
    zosIMStream mStream;
};

// Adds nothing to the shared fixture. A reading test calls Open, builds a small file with H and D,
// and gives it with mTemplate to zcvReadIntermediateFile. The last two arguments are the message
// list and the stop callback, and both may be null.
class IntermediateFile : public cvtest::ConvFormSetTest {};

TEST_F(IntermediateFile, AnUnmappedFormGivesOneMessageAndTheNextFormIsRead)
{
    Open();
    // The ids are in lower case, yet the message names NOPE and the name is found in S1, so the
    // case of an id does not matter. The E line is the third one, which gives Line#3 below.
    FileText file(H("nope", 0) + D("X", 0, "1") + "E7                   Value refused\n" + H("s1", 0) +
                  D("name", 0, "Ann") + D("wages", 0, "1200"));
    zcxIntermediateFileReader reader;
    std::vector<std::string> messages;
    zpError err(0);
    std::unique_ptr<zcvFormSet> set(zcvReadIntermediateFile(err, reader, file.Stream(), mTemplate.get(), 0, 0,
                                                            zpString("S2025SRC"), &messages, nullptr));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(set, nullptr);
    // The reader counts the form without a template too; its field X adds no message.
    EXPECT_EQ(reader.GetFormCount(), 2);
    // The file's own messages come first: it is read whole before the forms are made.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "File:; Line#3; Value refused; <7>");
    EXPECT_EQ(messages[1], "Couldn't find Form Template for form  [NOPE]");
    auto* s1 = dynamic_cast<zcvForm*>(set->FindForm(zctFormID("S1").GetChars(), 0));
    ASSERT_NE(s1, nullptr);
    std::unique_ptr<zccValue> name(s1->GetValueCopy(err, 1, 0, false));
    EXPECT_EQ(TextOf(name.get()), "Ann");
    EXPECT_EQ(set->GetFormSetID().GetText(), std::string("S2025SRC"));
    // The maps stay loaded for the forms: the reader's own load is given back.
    EXPECT_EQ(set->GetMapLoadCount(), 1);
}

TEST_F(IntermediateFile, ARefusedFieldAddsAMessageAndTheFollowingFieldsAreRead)
{
    Open();
    // TAX takes no text, UNKNOWN is no field of S1, and C1 has no row 9. NAME comes last to show
    // that the five refusals do not end the form.
    FileText file(H("S1", 0) + D("TAX", 0, "not a number") + D("UNKNOWN", 0, "x") + D("C1", 9, "past the rows") +
                  D("TAX", 0, "id 123-45-6789") + D("TAX", 0, "line 12345") + D("NAME", 0, "Bo"));
    zcxIntermediateFileReader reader;
    std::vector<std::string> messages;
    zpError err(0);
    std::unique_ptr<zcvFormSet> set(zcvReadIntermediateFile(err, reader, file.Stream(), mTemplate.get(), 0, 0,
                                                            zpString("S2025SRC"), &messages, nullptr));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], "Couldn't make field value for field TAX [not a number]");
    EXPECT_EQ(messages[1], "Couldn't make field value for field UNKNOWN [x]");
    // The text differs from the two above: here the value could be made, and the form refused its
    // row.
    EXPECT_EQ(messages[2], "Couldn't add field to form/field S1/C1 [past the rows]");
    // A number that could be an SSN shows its last four digits only.
    EXPECT_EQ(messages[3].find("123-45"), std::string::npos) << messages[3];
    EXPECT_NE(messages[3].find("6789"), std::string::npos) << messages[3];
    // Issue #235: only what is an SSN, an EIN or an account number is masked; other numbers stay.
    EXPECT_EQ(messages[4], "Couldn't make field value for field TAX [line 12345]");
    auto* s1 = dynamic_cast<zcvForm*>(set->FindForm(zctFormID("S1").GetChars(), 0));
    ASSERT_NE(s1, nullptr);
    std::unique_ptr<zccValue> name(s1->GetValueCopy(err, 1, 0, false));
    EXPECT_EQ(TextOf(name.get()), "Bo");
}

TEST_F(IntermediateFile, ChildFormsAndAGrandparentWithoutParent)
{
    Open();
    // The file has no line for S1 itself, yet S1 must be there afterwards with KID below it. The
    // second KID names a grandparent without a parent, so it is skipped together with its field,
    // for one message in all.
    FileText file(H("KID", 0, "S1") + D("X", 0, "under s1") + H("KID", 1, "", "S1") + D("X", 0, "lost"));
    zcxIntermediateFileReader reader;
    std::vector<std::string> messages;
    zpError err(0);
    std::unique_ptr<zcvFormSet> set(zcvReadIntermediateFile(err, reader, file.Stream(), mTemplate.get(), 0, 0,
                                                            zpString("S2025SRC"), &messages, nullptr));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Grandparent Form but no Parent Form specified [S1]");
    auto* s1 = dynamic_cast<zcvForm*>(set->FindForm(zctFormID("S1").GetChars(), 0));
    ASSERT_NE(s1, nullptr);
    zcvForm* kid = s1->FindChildByID(zctFormID("KID"), 0);
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(s1->FindChildByID(zctFormID("KID"), 1), nullptr);
}

// A form whose parent the maps do not know cannot be made: the reading ends with error 3.
TEST_F(IntermediateFile, AFormThatCannotBeMadeEndsTheReadingWithErrorThree)
{
    Open();
    // An unknown form by itself costs only a message, as NOPE does in the first test. An unknown
    // parent ends the whole reading, and no form set is returned.
    FileText file(H("KID", 0, "NOPE") + D("X", 0, "under nothing"));
    zcxIntermediateFileReader reader;
    std::vector<std::string> messages;
    zpError err(0);
    std::unique_ptr<zcvFormSet> set(zcvReadIntermediateFile(err, reader, file.Stream(), mTemplate.get(), 0, 0,
                                                            zpString("S2025SRC"), &messages, nullptr));
    EXPECT_EQ(err.GetCode(), 3);
    EXPECT_EQ(set, nullptr);
}

TEST_F(IntermediateFile, AStopBeforeReadingGivesTheInterruption)
{
    Open();
    FileText file(H("S1", 0));
    zcxIntermediateFileReader reader;
    zpError err(0);
    // The callback answers 1 at once, and the reader has counted no form by then.
    zcvFormSet* set = zcvReadIntermediateFile(err, reader, file.Stream(), mTemplate.get(), 0, 0,
                                              zpString("S2025SRC"), nullptr, [] { return uint16_t(1); });
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(err.GetCode(), 10108);
    EXPECT_EQ(reader.GetFormCount(), 0);
}

TEST_F(IntermediateFile, TheReadersOwnErrorEndsTheRun)
{
    Open();
    // The field line has no form to belong to. The reader's error code comes through unchanged,
    // although a valid form follows.
    FileText file(D("NAME", 0, "before any form") + H("S1", 0));
    zcxIntermediateFileReader reader;
    zpError err(0);
    zcvFormSet* set = zcvReadIntermediateFile(err, reader, file.Stream(), mTemplate.get(), 0, 0,
                                              zpString("S2025SRC"), nullptr, nullptr);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(err.GetCode(), zcxFileReaderBase::kErrFieldBeforeForm);
}

TEST_F(IntermediateFile, MapsLoadedTwiceUnloadOnlyWhenTheCountReturnsToZero)
{
    Open();
    ASSERT_TRUE(mSource->AreMapsLoaded());
    // Open has loaded the maps once, so this makes 2. The first unload brings the count to 1 and
    // the maps stay; the second reaches 0 and unloads them.
    ASSERT_TRUE(mSource->LoadMaps().IsOK());
    EXPECT_EQ(mSource->GetMapLoadCount(), 2);
    mSource->UnloadMaps();
    EXPECT_TRUE(mSource->AreMapsLoaded());
    EXPECT_TRUE(mSource->GetMaps().IsLoaded());
    mSource->UnloadMaps();
    EXPECT_FALSE(mSource->AreMapsLoaded());
    EXPECT_FALSE(mSource->GetMaps().IsLoaded());
    mSource->UnloadMaps();  // no count below 0
    EXPECT_EQ(mSource->GetMapLoadCount(), 0);
}

TEST(ConversionText, FilterTextByMode)
{
    // A plain TEST has no fixture to prepare the values, so the value table is registered here.
    cvtest::RegisterValueTable();
    struct Case {
        uint16_t mode;
        const char* expected;
    } cases[] = {{0, "ab-1 c"}, {1, "ab c"}, {2, "AB-1 C"}, {3, "AB C"}, {4, "AB1 C"},
                 {5, "abc"},    {6, "ABC"},  {7, ""}};
    // Modes 2, 3 and 6 give the results of 0, 1 and 5 in capitals. Mode 1 drops the hyphen and the
    // digit, 4 drops the hyphen alone, 5 keeps the letters only, and 7 leaves nothing.
    for (const Case& c : cases) {
        // FilterText changes the value in place, so each mode needs a new one.
        std::unique_ptr<zccValue> value(Text("ab-1 c"));
        zpError err(0);
        zcvConversion::FilterText(err, *value, zccValue::kText, c.mode);
        EXPECT_TRUE(err.IsOK());
        EXPECT_EQ(TextOf(value.get()), c.expected) << c.mode;
    }
    std::unique_ptr<zccValue> number(cvtest::Number(10, 12));
    zpError err(0);
    // Mode 6 would take both digits out of a text; this value of type 10 is left as it is.
    zcvConversion::FilterText(err, *number, 10, 6);
    EXPECT_EQ(TextOf(number.get()), "12");
}

}  // namespace
