// Outside documents that nest deeper than the shared limit: every Xerces-C
// road refuses them as the limit is passed, and takes the limit itself.
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"
#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"

#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesHelpers.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMInputStream.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Support/DeepXml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using rdlm::XMLDOMParserWrapper;

namespace {

// The context text of the 7000 that f throws; "" when it throws none.
template <typename F>
std::string RefusalText(F f)
{
    try {
        f();
    } catch (const rdlm::ExceptionBase& e) {
        EXPECT_EQ(e.GetCode(), 7000u);
        std::ostringstream out;
        e.PrintAll(out, "\n");
        return out.str();
    }
    return "";
}

std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

class DeepXml : public ::testing::Test {
protected:
    void SetUp() override { rdlm::InitializeXercesPlatform(); }
    void TearDown() override { rdlm::TerminateXercesPlatform(); }
};

TEST_F(DeepXml, TheDomParserRefusesNestingPastTheLimit)
{
    for (size_t depth : {kXmlDepthLimit + 1, size_t(100000)}) {
        const std::string doc = fvtest::NestedXml(depth);
        for (bool validate : {false, true}) {
            XMLDOMParserWrapper parser(validate);
            EXPECT_NE(RefusalText([&] { parser.ParseBuffer(doc, true); }).find(kXmlTooDeepText), std::string::npos)
                << depth << " " << validate;
            std::istringstream in(doc);
            EXPECT_NE(RefusalText([&] { parser.ParseStream(in, nullptr); }).find(kXmlTooDeepText), std::string::npos)
                << depth;
        }
    }
    // At the limit, and with empty elements as deep as it allows, the document is read; the same
    // parser refuses nothing left over from the refusals before.
    XMLDOMParserWrapper parser(false);
    EXPECT_FALSE(RefusalText([&] { parser.ParseBuffer(fvtest::NestedXml(kXmlDepthLimit + 1), true); }).empty());
    for (const std::string& doc : {fvtest::NestedXml(kXmlDepthLimit),
                                   fvtest::NestedXml(kXmlDepthLimit - 1, "r", "e", "<x/><x/><x/>")}) {
        parser.ParseBuffer(doc, true);
        xercesc::DOMDocument* document = nullptr;
        EXPECT_TRUE(parser.GetDocument(document));
    }
}

TEST_F(DeepXml, TheFrameworksTreeAndTheValidatorRefuseIt)
{
    const std::string doc = fvtest::NestedXml(100000);
    std::istringstream in(doc);
    zpXMLDOMInputStream input;
    input.SetStream(in);
    zpXMLParserXerces tree(0);
    zpError error(0);
    EXPECT_EQ(tree.Parse(error, 0, input), nullptr);
    EXPECT_EQ(error.GetCode(), 7000);
    EXPECT_NE(Printed(error).find(kXmlTooDeepText), std::string::npos) << Printed(error);

    const std::string schema = ::testing::TempDir() + "deep_any.xsd";
    {
        std::ofstream out(schema);
        out << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"r\"/></xs:schema>";
    }
    error = zpError(0);
    zpXercesValidateText(error, doc, schema.c_str());
    EXPECT_EQ(error.GetCode(), kXercesValidationError);
    EXPECT_NE(Printed(error).find(kXmlTooDeepText), std::string::npos) << Printed(error);
    std::remove(schema.c_str());
}

} // namespace
