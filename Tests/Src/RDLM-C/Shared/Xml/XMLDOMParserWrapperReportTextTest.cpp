// The exact form of the collected parser reports in the wrapper's 7000.
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

class WrapperReportText : public ::testing::Test {
protected:
    void SetUp() override { rdlm::InitializeXercesPlatform(); }
    void TearDown() override { rdlm::TerminateXercesPlatform(); }
};

TEST_F(WrapperReportText, EachReportIsLineColumnAndQuotedMessage)
{
    // Two elements lacking a required attribute, on lines 3 and 4.
    const char text[] =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE r [<!ELEMENT r (a*)><!ELEMENT a EMPTY><!ATTLIST a x CDATA #REQUIRED>]>\n"
        "<r><a/>\n<a/></r>";
    rdlm::XMLDOMParserWrapper parser(true);
    std::string message;
    try {
        parser.ParseBuffer(text, true);
        ADD_FAILURE() << "no exception";
    } catch (const rdlm::ExceptionBase& e) {
        EXPECT_EQ(e.GetCode(), 7000u);
        auto* c = static_cast<const rdlm::CStringContext*>(e.GetContexts());
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->GetText(), nullptr);
        message = c->GetText();
    }
    // "Parsing Errors: ", then each report starting with its own blank.
    const std::regex form(R"(Parsing Errors:  \(L:3,C:\d+\) = "[^"]+"; \(L:4,C:\d+\) = "[^"]+";)");
    EXPECT_TRUE(std::regex_match(message, form)) << message;
}

}  // namespace
