// Conversion sources beside open form sets: an intermediate file through a
// reader double, the counted maps of the conversion form set, and the text filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvIntFile.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvFixture.h"

namespace {

using cvtest::Text;
using cvtest::TextOf;

// The forms and fields an intermediate file would yield.
class FileDouble : public zcvIntermediateSource {
public:
    struct Entry {
        Form form;
        std::vector<Field> fields;
    };
    explicit FileDouble(std::vector<Entry> entries) : mEntries(std::move(entries)) {}
    zpError Open() override
    {
        opened = true;
        return zpError(0);
    }
    bool NextForm(zpError&, Form& out) override
    {
        if (mNext >= mEntries.size())
            return false;
        out = mEntries[mNext].form;
        mField = 0;
        ++mNext;
        return true;
    }
    bool NextField(zpError&, Field& out) override
    {
        const Entry& e = mEntries[mNext - 1];
        if (mField >= e.fields.size())
            return false;
        out = e.fields[mField++];
        return true;
    }
    bool opened = false;

private:
    std::vector<Entry> mEntries;
    size_t mNext = 0;
    size_t mField = 0;
};

zcvIntermediateSource::Form F(const char* id, uint16_t copy, const char* parent = "", const char* grandparent = "")
{
    zcvIntermediateSource::Form form;
    form.id = id;
    form.copy = copy;
    form.parent = parent;
    form.grandparent = grandparent;
    return form;
}

class IntermediateFile : public cvtest::ConvFormSetTest {};

TEST_F(IntermediateFile, AnUnmappedFormGivesOneMessageAndTheNextFormIsRead)
{
    Open();
    FileDouble file({{F("nope", 0), {{"X", 0, "1"}}}, {F("s1", 0), {{"name", 0, "Ann"}, {"wages", 0, "1200"}}}});
    std::vector<std::string> messages;
    zpError err(0);
    std::unique_ptr<zcvFormSet> set(
        zcvReadIntermediateFile(err, file, mTemplate.get(), 0, 0, zpString("S2025SRC"), &messages, nullptr));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(file.opened);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Couldn't find Form Template for form  [NOPE]");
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
    FileDouble file({{F("S1", 0),
                      {{"TAX", 0, "not a number"}, {"UNKNOWN", 0, "x"}, {"C1", 9, "past the rows"},
                       {"TAX", 0, "id 123-45-6789"}, {"NAME", 0, "Bo"}}}});
    std::vector<std::string> messages;
    zpError err(0);
    std::unique_ptr<zcvFormSet> set(
        zcvReadIntermediateFile(err, file, mTemplate.get(), 0, 0, zpString("S2025SRC"), &messages, nullptr));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "Couldn't make field value for field TAX [not a number]");
    EXPECT_EQ(messages[1], "Couldn't make field value for field UNKNOWN [x]");
    EXPECT_EQ(messages[2], "Couldn't add field to form/field S1/C1 [past the rows]");
    // A number that could be an SSN shows its last four digits only.
    EXPECT_EQ(messages[3].find("123-45"), std::string::npos) << messages[3];
    auto* s1 = dynamic_cast<zcvForm*>(set->FindForm(zctFormID("S1").GetChars(), 0));
    ASSERT_NE(s1, nullptr);
    std::unique_ptr<zccValue> name(s1->GetValueCopy(err, 1, 0, false));
    EXPECT_EQ(TextOf(name.get()), "Bo");
}

TEST_F(IntermediateFile, ChildFormsAndAGrandparentWithoutParent)
{
    Open();
    FileDouble file({{F("KID", 0, "S1"), {{"X", 0, "under s1"}}}, {F("KID", 1, "", "S1"), {{"X", 0, "lost"}}}});
    std::vector<std::string> messages;
    zpError err(0);
    std::unique_ptr<zcvFormSet> set(
        zcvReadIntermediateFile(err, file, mTemplate.get(), 0, 0, zpString("S2025SRC"), &messages, nullptr));
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Grandparent Form but no Parent Form specified [S1]");
    auto* s1 = dynamic_cast<zcvForm*>(set->FindForm(zctFormID("S1").GetChars(), 0));
    ASSERT_NE(s1, nullptr);
    zcvForm* kid = s1->FindChildByID(zctFormID("KID"), 0);
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(s1->FindChildByID(zctFormID("KID"), 1), nullptr);
}

TEST_F(IntermediateFile, AStopBeforeReadingGivesTheInterruption)
{
    Open();
    FileDouble file({});
    zpError err(0);
    zcvFormSet* set = zcvReadIntermediateFile(err, file, mTemplate.get(), 0, 0, zpString("S2025SRC"), nullptr,
                                              [] { return uint16_t(1); });
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(err.GetCode(), 10108);
    EXPECT_FALSE(file.opened);
}

TEST_F(IntermediateFile, MapsLoadedTwiceUnloadOnlyWhenTheCountReturnsToZero)
{
    Open();
    ASSERT_TRUE(mSource->AreMapsLoaded());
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
    cvtest::RegisterValueTable();
    struct Case {
        uint16_t mode;
        const char* expected;
    } cases[] = {{0, "ab-1 c"}, {1, "ab c"}, {2, "AB-1 C"}, {3, "AB C"}, {4, "AB1 C"},
                 {5, "abc"},    {6, "ABC"},  {7, ""}};
    for (const Case& c : cases) {
        std::unique_ptr<zccValue> value(Text("ab-1 c"));
        zpError err(0);
        zcvConversion::FilterText(err, *value, zccValue::kText, c.mode);
        EXPECT_TRUE(err.IsOK());
        EXPECT_EQ(TextOf(value.get()), c.expected) << c.mode;
    }
    std::unique_ptr<zccValue> number(cvtest::Number(10, 12));
    zpError err(0);
    zcvConversion::FilterText(err, *number, 10, 6);
    EXPECT_EQ(TextOf(number.get()), "12");
}

}  // namespace
