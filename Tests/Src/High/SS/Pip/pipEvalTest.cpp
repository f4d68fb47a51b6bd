#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Pip/pipEval.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

class PipEvaluatorTest : public imtest::EvaluatorTest {
protected:
    // Evaluates xml over the record of text in mode.
    std::string Run(uint32_t mode, const char* record, const std::string& xml, zpError& e,
                    zpipExpressionEvaluator** keep = nullptr)
    {
        mParser = piptest::ParseText(record);
        if (mParser == nullptr)
            return "<no parser>";
        mParser->SetCurrentRecord(mParser->GetRootElement());
        mEvaluator = std::make_unique<zpipExpressionEvaluator>(mode, mFactory.get(), 0);
        mEvaluator->SetXMLParser(mParser.get());
        mEvaluator->SetOccurrence(1);
        if (keep != nullptr)
            *keep = mEvaluator.get();
        std::unique_ptr<zccValue> value = Eval(*mEvaluator, xml, e);
        if (value != nullptr && value->GetType() == 3)
            return value->GetData() ? "true" : "false";
        return Holds(value.get());
    }
    std::unique_ptr<zpipXMLParser> mParser;
    std::unique_ptr<zpipExpressionEvaluator> mEvaluator;
};

TEST_F(PipEvaluatorTest, ConcatenationAndHasValue)
{
    Typed();
    struct {
        const char* record;
        const char* xml;
        const char* expected;
    } cases[] = {
        {"<r><A>left</A></r>",
         R"(<concat type="text"><ofxTagRef type="text" tag="A" number="16"/><ofxTagRef type="text" tag="B" number="16"/></concat>)",
         "left"},
        {"<r><A>a</A><B>b</B></r>",
         R"(<concat type="text"><ofxTagRef tag="A" number="16"/><literal type="text">-</literal><ofxTagRef tag="B" number="16"/></concat>)",
         "a-b"},
        {"<r><T></T></r>", R"(<hasValue type="checkbox" tag="T" number="16"/>)", "false"},
        {"<r><T>x</T></r>", R"(<hasValue type="checkbox" tag="T" number="16"/>)", "true"},
        {"<r><F>F</F></r>", R"(<hasValue type="checkbox" tag="F" number="1"/>)", "true"},
        {"<r/>", R"(<hasValue type="checkbox" tag="F" number="1"/>)", "false"},
        {"<r/>", R"(<ofxTagRef type="text" tag="Missing" number="16"/>)", ""},
        {"<r><W>12.5</W></r>", R"(<binary op="add" type="amount"><ofxTagRef tag="W" number="4"/><literal type="amount">1</literal></binary>)",
         "13.50"},
    };
    for (const auto& c : cases) {
        zpError e(0);
        EXPECT_EQ(Run(zpipExpressionEvaluator::kModeXML, c.record, c.xml, e), c.expected) << c.xml;
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
    }
}

TEST_F(PipEvaluatorTest, ARequiredTagIsCheckedInOFXModeOnly)
{
    Typed();
    const char* xml = R"(<ofxTagRef type="text" tag="NAME" number="16" flag2="1"/>)";
    zpError e(0);
    zpipExpressionEvaluator* evaluator = nullptr;
    Run(zpipExpressionEvaluator::kModeXML, "<r/>", xml, e, &evaluator);
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(evaluator->HasReportedProblem());
    Run(zpipExpressionEvaluator::kModeOFX, "<r/>", xml, e, &evaluator);
    EXPECT_EQ(Log(), "\"OFX Tag=NAME\" is missing a required value and cannot be imported.\n");
    EXPECT_TRUE(evaluator->HasReportedProblem());
    EXPECT_TRUE(e.IsOK());
}

TEST_F(PipEvaluatorTest, ATextOutOfBoundsIsLoggedAndStillReturned)
{
    Typed();
    zpError e(0);
    zpipExpressionEvaluator* evaluator = nullptr;
    const std::string value = Run(zpipExpressionEvaluator::kModeOFX, "<r><CODE>ABCDE</CODE></r>",
                                  R"(<ofxTagRef type="text" tag="CODE" number="16" min="2" max="4"/>)", e, &evaluator);
    EXPECT_EQ(value, "ABCDE");
    EXPECT_EQ(Log(), "The import value \"CODE\" cannot be imported because the number of characters is out of range "
                     "in the value:ABCDE.\n");
    EXPECT_TRUE(evaluator->HasReportedProblem());
    // Inside the bounds, and in XML mode, nothing is logged.
    mFactory->GetErrorLog().Clear();
    Run(zpipExpressionEvaluator::kModeOFX, "<r><CODE>ABC</CODE></r>",
        R"(<ofxTagRef type="text" tag="CODE" number="16" min="2" max="4"/>)", e);
    Run(zpipExpressionEvaluator::kModeXML, "<r><CODE>ABCDE</CODE></r>",
        R"(<ofxTagRef type="text" tag="CODE" number="16" min="2" max="4"/>)", e);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(e.IsOK());
}

// A number is held to a minimum only when one is set, as a text is.
TEST_F(PipEvaluatorTest, ANumberIsCheckedAgainstTheBoundsThatAreSet)
{
    Typed();
    struct {
        const char* text;
        const char* bounds;
        bool logged;
    } cases[] = {
        {"12", R"(max="4")", false},
        {"12345", R"(max="4")", true},
        {"1", R"(min="2" max="4")", true},
        {"123", R"(min="2" max="4")", false},
        {"123456", "", false},
    };
    for (const auto& c : cases) {
        mFactory->GetErrorLog().Clear();
        zpError e(0);
        zpipExpressionEvaluator* evaluator = nullptr;
        const std::string record = std::string("<r><N>") + c.text + "</N></r>";
        const std::string xml = std::string(R"(<ofxTagRef type="integer" tag="N" number="8" )") + c.bounds + "/>";
        // The value is returned whether or not it is in range.
        EXPECT_FALSE(Run(zpipExpressionEvaluator::kModeOFX, record.c_str(), xml, e, &evaluator).empty()) << xml;
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        EXPECT_EQ(evaluator->HasReportedProblem(), c.logged) << c.text << " " << c.bounds;
        EXPECT_EQ(!Log().empty(), c.logged) << c.text << " " << c.bounds;
    }
}

TEST_F(PipEvaluatorTest, AnAmountTooLargeIsLoggedAndGivesNoValue)
{
    Typed();
    zpError e(0);
    const std::string value = Run(zpipExpressionEvaluator::kModeXML, "<r><WAGES>99999999999.99</WAGES></r>",
                                  R"(<ofxTagRef type="amount" tag="WAGES" number="4"/>)", e);
    EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
    EXPECT_EQ(value, "");
    EXPECT_EQ(Log(), std::string("The import value \"WAGES\" cannot be imported because ") +
                         zpipExpressionEvaluator::kAmountTooLarge + ".\n");
}

// The cleared error leaves no value behind, so in OFX mode a required tag still finds it missing.
TEST_F(PipEvaluatorTest, AnAmountTooLargeOnARequiredOfxTagIsAlsoMissing)
{
    Typed();
    for (const uint32_t mode : {zpipExpressionEvaluator::kModeXML, zpipExpressionEvaluator::kModeOFX}) {
        mFactory->GetErrorLog().Clear();
        zpError e(0);
        zpipExpressionEvaluator* evaluator = nullptr;
        const std::string value = Run(mode, "<r><WAGES>99999999999.99</WAGES></r>",
                                      R"(<ofxTagRef type="amount" tag="WAGES" number="4" flag2="1"/>)", e, &evaluator);
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        EXPECT_EQ(value, "") << mode;
        std::string expected = std::string("The import value \"WAGES\" cannot be imported because ") +
                               zpipExpressionEvaluator::kAmountTooLarge + ".\n";
        if (mode == zpipExpressionEvaluator::kModeOFX)
            expected += "\"OFX Tag=WAGES\" is missing a required value and cannot be imported.\n";
        EXPECT_EQ(Log(), expected) << mode;
        EXPECT_EQ(evaluator->HasReportedProblem(), mode == zpipExpressionEvaluator::kModeOFX) << mode;
    }
}

// Markup where a value belongs is named in the log and gives no value; for OFX it is a value
// problem, so a strict parse fails on it.
TEST_F(PipEvaluatorTest, MarkupWhereAValueBelongsIsAValueProblemInOFXMode)
{
    Typed();
    for (const uint32_t mode : {zpipExpressionEvaluator::kModeXML, zpipExpressionEvaluator::kModeOFX}) {
        mFactory->GetErrorLog().Clear();
        zpError e(0);
        zpipExpressionEvaluator* evaluator = nullptr;
        const std::string value = Run(mode, "<r><CODE>AB<X>5</X></CODE></r>",
                                      R"(<ofxTagRef type="text" tag="CODE" number="16" min="1"/>)", e, &evaluator);
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        EXPECT_EQ(value, "") << mode;
        EXPECT_EQ(Log(), std::string("The import value \"CODE\" cannot be imported because ") +
                             zpipExpressionEvaluator::kValueUnreadable + ".\n")
            << mode;
        EXPECT_EQ(evaluator->HasReportedProblem(), mode == zpipExpressionEvaluator::kModeOFX) << mode;
    }
}

TEST_F(PipEvaluatorTest, OccurrenceAndLookupStateComeFromTheExtractor)
{
    Typed();
    zpError e(0);
    zpipExpressionEvaluator* evaluator = nullptr;
    Run(zpipExpressionEvaluator::kModeXML, "<r><B><C>1</C></B><B><C>2</C></B></r>",
        R"(<ofxTagRef tag="C" number="16"><part name="B"/></ofxTagRef>)", e, &evaluator);
    EXPECT_EQ(evaluator->GetLookupState(), 1);
    EXPECT_EQ(evaluator->GetProgressPercent(), 50);
    evaluator->ResetLookupState();
    EXPECT_EQ(evaluator->GetLookupState(), 0);
    EXPECT_EQ(evaluator->GetOccurrence(), 1);
}

}  // namespace
