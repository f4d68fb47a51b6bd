// The interview's import helpers: table rows and value texts.
#include "Src/High/SS/Intrview/inImpUt.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Tests/Src/High/CC/CoreCopy/formFixture.h"

using fvtest::ErrorText;

namespace {

// SetUp puts a MAIN form in main for each test. Field 4 in the Put calls and the name NUM in the
// lookups are the same field.
class ImportRowsTest : public fvtest::FormFixture {
protected:
    void SetUp() override
    {
        fvtest::FormFixture::SetUp();
        zpError err(0);
        main = Top(err, "MAIN");
        ASSERT_NE(main, nullptr) << ErrorText(err);
    }
    // The texts of NUM (field 4, table T2 of 4 rows), "-" for an empty row.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        // Rows count from 1, so entry 0 of the result is row 1. A row without a value still adds
        // an entry, which keeps the result at four.
        for (uint16_t row = 1; row <= 4; ++row) {
            zpError err(0);
            zccFormValue* value = main->GetFieldValue(err, zctFormID("NUM"), row, false);
            if (value == nullptr) {
                out.push_back("-");
                continue;
            }
            zpString text;
            static_cast<const zccValue*>(value)->GetText(err, text, 1);
            out.push_back(text.GetText());
        }
        return out;
    }
    fvtest::MemoryForm* main = nullptr;
};

TEST_F(ImportRowsTest, FirstEmptyRowAcrossFields)
{
    main->Put(4, 1, zccValue::kNumber, "10", 1);
    main->Put(4, 3, zccValue::kNumber, "30", 1);
    main->Put(4, 4, zccValue::kNumber, "40", 1);
    zpError err(0);
    // Rows 1, 3 and 4 are filled, so the first gap is 2. Because rows start at 1, the answer 0 is
    // free to mean that no row is empty.
    EXPECT_EQ(zimFindFirstEmptyRow(err, main, {zctFormID("NUM")}), 2);
    main->Put(4, 2, zccValue::kNumber, "20", 1);
    EXPECT_EQ(zimFindFirstEmptyRow(err, main, {zctFormID("NUM")}), 0) << "every row holds a value";
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"10", "20", "30", "40"}));
}

TEST_F(ImportRowsTest, AnEmptyTableAndUnknownNames)
{
    zpError err(0);
    zimDeleteUnusedRows(err, main, zctFormID("T2"));
    EXPECT_TRUE(err.IsOK()) << "nothing to delete";
    EXPECT_EQ(zimFindFirstEmptyRow(err, main, {zctFormID("NUM")}), 1);
    // With no fields to look at the answer is 0, as for a full table, although NUM holds nothing
    // here.
    EXPECT_EQ(zimFindFirstEmptyRow(err, main, {}), 0);
    // This call comes last because it leaves err set, and the calls above share err.
    zimDeleteUnusedRows(err, main, zctFormID("TX"));
    EXPECT_TRUE(err.IsError()) << "an unknown table is the form's error";
}

TEST(ImportValueTextTest, NormalisedTexts)
{
    const struct {
        const char* in;
        uint8_t type;
        const char* out;
    } cases[] = {
        {"$1,234.50", zccValue::kMoney, nullptr},
        {"$$12", zccValue::kMoney, nullptr},
        {"abc", zccValue::kMoney, "abc"},
        {"", zccValue::kMoney, ""},
    };
    for (const auto& c : cases) {
        zpString text;
        text.Assign(c.in);
        zpError err(0);
        zimNormalizeValueText(err, text, c.type);
        EXPECT_TRUE(err.IsOK()) << c.in;
        // A null out leaves the exact text open and checks the dollar sign alone: "$1,234.50" must
        // lose it, while for "$$12" the right side is false, so a dollar sign must remain.
        if (c.out != nullptr)
            EXPECT_STREQ(text.GetText(), c.out) << c.in;
        else
            EXPECT_EQ(std::string(text.GetText()).find('$') == std::string::npos, std::string(c.in) != "$$12")
                << c.in << " -> " << text.GetText();
    }
}

TEST(ImportTextPairTest, ResetGoesBackToTheBaseText)
{
    zimTextPair pair;
    EXPECT_EQ(pair.IsChanged(), 0);
    pair.SetBoth(zpString("base"));
    EXPECT_STREQ(pair.GetBase().GetText(), "base");
    EXPECT_STREQ(pair.GetCurrent().GetText(), "base");
    // The flag says that a text was set, not that the two differ: it is 1 here although base and
    // current are equal.
    EXPECT_EQ(pair.IsChanged(), 1);
    pair.SetCurrent(zpString("now"));
    EXPECT_STREQ(pair.GetBase().GetText(), "base") << "the base stays";
    EXPECT_STREQ(pair.GetCurrent().GetText(), "now");
    pair.Reset();
    EXPECT_STREQ(pair.GetCurrent().GetText(), "base");
    EXPECT_EQ(pair.IsChanged(), 1) << "a reset leaves the flag";

    // The process-wide pair answers the same operations.
    zimSetSharedTexts(zpString("shared"));
    zimSetSharedCurrentText(zpString("edited"));
    EXPECT_STREQ(zimSharedTextPair().GetCurrent().GetText(), "edited");
    zimResetSharedText();
    EXPECT_STREQ(zimSharedTextPair().GetCurrent().GetText(), "shared");
    // The shared pair outlives the test, so its texts are replaced here and later tests in the
    // process do not find "shared".
    zimSetSharedTexts(zpString(""));
}

} // namespace
