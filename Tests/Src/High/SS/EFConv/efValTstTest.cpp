// The e-file value test: failing values of a form's fields with e-file limits.
#include "Src/High/SS/EFConv/efValTst.h"

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Tests/Src/High/SS/EFConv/efCodeWorld.h"

namespace {

class EFileValueTest : public eftest::EFileProgramWorld {
protected:
    // Reads mSet, so Build has to run first. The cast gives null for a form of another type as
    // well as for a missing one, and the expectation reports that without stopping the test.
    zccForm* FormW()
    {
        auto* form = dynamic_cast<zccForm*>(mSet->FindFormByFormID(zctFormID("W")));
        EXPECT_NE(form, nullptr);
        return form;
    }
    struct Failure {
        std::string field;
        uint16_t row;
        zefTestResults results;
    };
    std::vector<Failure> Failures(uint16_t direct = 0)
    {
        zpError err(0);
        zefValueFormIterator it(err, FormW(), direct);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        std::vector<Failure> out;
        zctFormID form, field;
        uint16_t row = 0;
        zefTestResults results;
        // The same variables are filled on each call, so a failure is copied out before the next
        // one is sought. A false return does not tell the end from an error, hence the check of
        // err after the loop.
        while (it.NextFailure(err, form, field, row, results))
            out.push_back({std::string(field.GetChars(), 8), row, results});
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return out;
    }
};

// In form W field 1 is NAME, held to ten characters, and field 2 is AMT, held to two.
const char kLimits[] = R"(<efileLimits id="2180"><entry field="1" maxLength="10" classes="7" mode="1"/>
    <entry field="2" maxLength="2" classes="2" mode="1"/></efileLimits>)";

TEST_F(EFileValueTest, AFormWithoutLimitsIsFinishedAtOnce)
{
    Build("<section>\nEfCallProcedure 65535\n</section>");
    zpError err(0);
    zefValueFormIterator it(err, FormW(), 0);
    EXPECT_TRUE(err.IsOK());
    EXPECT_TRUE(it.IsFinished());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(EFileValueTest, TooLongTextFailsWithItsLengthAndTheLimit)
{
    mFormBlocks = kLimits;
    Build("<section>\nEfCallProcedure 65535\n</section>");
    // Twelve characters with the blanks, two over the limit. Letters and blanks are valid here, so
    // the length failure stands alone.
    Put("NAME", "Pat Q Public", 0);
    auto failures = Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].field.substr(0, 4), "NAME");
    uint16_t length = 0, limit = 0;
    EXPECT_EQ(failures[0].results.GetLengthFailure(length, limit), 1);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(limit, 10);
    zpString chars;
    EXPECT_EQ(failures[0].results.GetCharacterFailure(chars), 0);
}

TEST_F(EFileValueTest, TableRowsAreTestedInOrderAndEachFailureComesFromItsOwnCall)
{
    mFormBlocks = kLimits;
    Build("<section>\nEfCallProcedure 65535\n</section>");
    Put("AMT", "123", 2);
    Put("AMT", "4567", 5);
    auto failures = Failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].field.substr(0, 3), "AMT");
    EXPECT_EQ(failures[0].row, 2);
    EXPECT_EQ(failures[1].row, 5);
    // 123 and 4567 both exceed AMT's two characters. The length 4 has to come from the second
    // failure's own results; a 3 here would be left over from row 2.
    uint16_t length = 0, limit = 0;
    failures[1].results.GetLengthFailure(length, limit);
    EXPECT_EQ(length, 4);
}

TEST_F(EFileValueTest, TestValueCollectsRefusedCharactersOnce)
{
    // TestValue is static and needs no form. The test calls no Build, so it registers the default
    // table itself before making a text value.
    zpError err(0);
    zccValue::RegisterDefaultTable(err);
    zccValue value(err, 7, "a#b#c!", 0);
    ASSERT_TRUE(err.IsOK());
    zefTestResults results;
    EXPECT_EQ(zefValueFormIterator::TestValue(err, &value, 0, zpString(""), 1, 1, results), 1);
    // The # occurs twice and is collected once, and the characters stand in the order they first
    // appear, which gives #!.
    zpString chars;
    EXPECT_EQ(results.GetCharacterFailure(chars), 1);
    EXPECT_EQ(chars, std::string("#!"));
    uint16_t length = 0, limit = 0;
    EXPECT_EQ(results.GetLengthFailure(length, limit), 0);
}

// The character test in each mode: an empty text passes in all of them; in mode 1 one refused
// character fails, in the others only a text without a single valid character does.
TEST_F(EFileValueTest, TheCharacterTestByModeAndForAnEmptyText)
{
    zpError err(0);
    zccValue::RegisterDefaultTable(err);
    struct Case {
        const char* text;
        uint16_t mode;
        uint16_t failed;
    };
    // Mode 0 is tried with the empty text alone. In mode 1 a# fails because of the #, and in mode
    // 2 it passes because of the a; ## has no valid character and fails there.
    for (const Case& c : {Case{"", 0, 0}, Case{"", 1, 0}, Case{"", 2, 0}, Case{"a#", 1, 1}, Case{"a#", 2, 0},
                          Case{"##", 2, 1}, Case{"ab", 1, 0}}) {
        zccValue value(err, 7, c.text, 0);
        ASSERT_TRUE(err.IsOK());
        zefTestResults results;
        EXPECT_EQ(zefValueFormIterator::TestValue(err, &value, 0, zpString(""), 1, c.mode, results), c.failed)
            << "'" << c.text << "' mode " << c.mode;
    }
}

TEST_F(EFileValueTest, APendingErrorLeavesResultsAndPositionAlone)
{
    mFormBlocks = kLimits;
    Build("<section>\nEfCallProcedure 65535\n</section>");
    zpError err(0);
    zccValue::RegisterDefaultTable(err);
    zccValue value(err, 7, "a#b#c!", 0);
    zefTestResults results;
    ASSERT_EQ(zefValueFormIterator::TestValue(err, &value, 0, zpString(""), 1, 1, results), 1);
    // The same call gave 1 before, so the 0 means that nothing was tested, not that the value
    // passed. The earlier failure stays in results.
    zpError pending(5);
    EXPECT_EQ(zefValueFormIterator::TestValue(pending, &value, 0, zpString(""), 1, 1, results), 0);
    EXPECT_TRUE(results.HasFailure());
    zefValueFormIterator it(err, FormW(), 0);
    ASSERT_TRUE(err.IsOK());
    // The iterator is taken to its end first; NextField with error 5 set must then neither restart
    // it nor replace the error.
    while (!it.IsFinished())
        it.NextField(err);
    it.NextField(pending);
    EXPECT_TRUE(it.IsFinished());
    EXPECT_EQ(pending.GetCode(), 5);
}

}  // namespace
