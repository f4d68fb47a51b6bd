// Help text values of dialog statements: help "markup" in the help compiler's
// markup, links included, written as an uncoded help content element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Src/Low/AT/Help/hhAtCont.h"
#include "Tools/TemplateBuilder/TemplateHelp.h"
#include "Tools/TemplateBuilder/TemplateInterview.h"

namespace {

// Encodes one element by itself and reads it back: first its sizes from the stored form, then its
// units after expanding and parsing.
TEST(DialogHelpText, AContentElementIsStoredAsItIsAndParsesIntoItsUnits)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<text>Read <link target="Wages" set="S2026">the rules</link> first.</text>)"));
    std::vector<uint8_t> bytes;
    std::string message;
    ASSERT_TRUE(tbHelp::EncodeContent(doc.child("text"), bytes, message)) << message;
    zhhAttContent content;
    content.SetData(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(content.FitsBlock());
    EXPECT_EQ(content.GetSize(), bytes.size());
    EXPECT_EQ(content.GetStoredLength(), content.GetExpandedLength()) << "no code";
    zpError e(0);
    // Expand comes before Parse, and both report into the same error object, so one check
    // afterwards covers the two steps. No decoder is passed because the text is stored uncoded.
    content.Expand(e, nullptr);
    content.Parse(e);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(content.GetUnitCount(), 3) << "text, link, text";
}

// Wraps one dialog statement in a topic and returns "ok" or the compiler's message. The CDATA
// section makes tags such as <link> reach the statement compiler as plain characters; without it
// pugixml would turn them into child elements of the body.
std::string CompileDialog(const std::string& dialog)
{
    const std::string xml = R"(<template byteOrder="0"><home group="1"><interview kind="INTERVIEW" root="Main">)"
                            R"(<topic name="Main"><body><![CDATA[)" +
                            dialog + R"(]]></body></topic></interview></home></template>)";
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    std::vector<std::pair<uint16_t, tbInterview::Bytes>> blocks;
    std::string message;
    return tbInterview::Compile(doc.child("template").child("home").child("interview"), blocks, message) ? "ok"
                                                                                                       : message;
}

TEST(DialogHelpText, ADialogTextTakesHelpMarkupAndRefusesBadMarkup)
{
    // The backslashes are part of the dialog source, because the raw C++ strings leave them alone,
    // so the statement compiler itself has to resolve \" inside a quoted text. An empty help text
    // is accepted, but help must be followed by a quoted text, and a lit value in that place is
    // refused.
    struct Case {
        std::string dialog, expected;
    } cases[] = {
        {R"(dialog "D" { text text help "See <link target=\"Wages\">wages</link>." })", "ok"},
        {R"(dialog "D" { text text help "Plain <s style=\"bold\">bold</s>", text text lit 2 "x" })", "ok"},
        {R"(dialog "D" { text text help "" })", "ok"},
        {R"(dialog "D" { text text help "<blink/>" })", "is no help markup"},
        {R"(dialog "D" { text text help "<link target=\"W\">open" })", "no well-formed markup"},
        {R"(dialog "D" { text text help lit 2 "x" })", "a \"text\" expected"},
    };
    for (const Case& c : cases) {
        const std::string got = CompileDialog(c.dialog);
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.dialog << "\n" << got;
    }
}

}  // namespace
