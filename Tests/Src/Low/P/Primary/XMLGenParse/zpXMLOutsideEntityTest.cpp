// Documents from outside may name local files as entities or DTDs: neither the
// framework's XML tree parser nor schema validation may read them in.
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesHelpers.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"

#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The stream is closed by its destructor on return, so the whole text is on disk before a parser
// opens the path. Binary mode keeps the bytes as given.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

// Every text of the tree, attribute values included, joined.
void Collect(const zpXMLDOMNode* node, std::string& out)
{
    if (node == nullptr)
        return;
    out += node->GetValue().GetText();
    out += " ";
    // A node has to be of element type before it may be cast to zpXMLDOMElement below; other nodes
    // end the recursion with their value taken.
    if (node->GetType() != kXMLDOMElement)
        return;
    auto* e = static_cast<const zpXMLDOMElement*>(node);
    for (uint16_t i = 0; i < e->GetAttributes().GetCount(); ++i)
        Collect(e->GetAttributes().GetAt(i), out);
    for (uint16_t i = 0; i < e->GetChildren().GetCount(); ++i)
        Collect(e->GetChildren().GetAt(i), out);
}

class OutsideEntities : public ::testing::Test {
protected:
    void SetUp() override
    {
        secret = WriteFile("outside_secret.txt", "SECRET");
        // The file offers two ways in: entity e, which a document has to refer to, and a default
        // value for attribute leak of r, which a parser adds to the tree with no reference at all.
        // That is why Collect takes attribute values too.
        dtd = WriteFile("outside_secret.dtd", "<!ENTITY e \"SECRET\"><!ATTLIST r leak CDATA \"SECRET\">");
    }
    void TearDown() override
    {
        std::remove(secret.c_str());
        std::remove(dtd.c_str());
    }
    std::string secret, dtd;
};

TEST_F(OutsideEntities, TreeParserReadsNoLocalFile)
{
    zpXMLParserXerces parser(1);
    const std::vector<std::string> docs = {
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret + "\">]><r>&e;</r>",
        "<!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r>x</r>",  // a default attribute would leak
        "<!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd + "\"> %p;]><r>x</r>",
    };
    // Eight parses in all: four documents, with validation off and on, since a parser may treat a
    // DTD differently in the two modes.
    for (const std::string& text : docs)
        for (uint8_t validate : {uint8_t(0), uint8_t(1)}) {
            std::istringstream in(text);
            zpXMLDOMInputStream input;
            input.SetStream(in);
            zpError error(0);
            std::unique_ptr<zpXMLDOMDocument> doc(parser.Parse(error, validate, input));
            std::string seen;
            if (doc)
                Collect(doc->GetRoot(), seen);
            // With no document, seen is empty and this holds by itself; the check after it then
            // demands an error code, so an empty result does not pass silently.
            EXPECT_EQ(seen.find("SECRET"), std::string::npos) << int(validate) << " " << text;
            if (!doc) {
                EXPECT_NE(error.GetCode(), 0) << text;  // refused, and said so
            }
        }
}

// The entity's file holds a valid quantity: only a fetched entity would make the document valid.
TEST_F(OutsideEntities, ValidationReadsNoLocalFile)
{
    // This test has no zpXMLParserXerces object, so it starts the platform itself and ends it
    // again on the last line.
    rdlm::InitializeXercesPlatform();
    const std::string five = WriteFile("outside_five.txt", "5");
    const std::string qtyDtd = WriteFile("outside_qty.dtd", "<!ENTITY q \"5\">");
    const std::string schema = WriteFile(
        "outside_order.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"order\"><xs:complexType><xs:sequence>"
        "<xs:element name=\"qty\" type=\"xs:integer\" maxOccurs=\"unbounded\"/>"
        "</xs:sequence></xs:complexType></xs:element></xs:schema>");
    // The quantity must be an xs:integer. With &q; left unresolved the element has no number and
    // fails the schema; with the file read it would become 5 and pass.
    const std::vector<std::string> docs = {
        "<!DOCTYPE order [<!ENTITY q SYSTEM \"file://" + five + "\">]><order><qty>&q;</qty></order>",
        "<!DOCTYPE order SYSTEM \"file://" + qtyDtd + "\"><order><qty>&q;</qty></order>",
    };
    for (const std::string& text : docs) {
        // A fresh error for each document, so a code left by the first cannot pass for a failure
        // of the second.
        zpError error(0);
        zpXercesValidateText(error, text, schema.c_str());
        EXPECT_NE(error.GetCode(), 0) << text;
    }
    // The same document with the quantity written in is valid: the schema is not the cause.
    zpError error(0);
    zpXercesValidateText(error, "<order><qty>5</qty></order>", schema.c_str());
    EXPECT_EQ(error.GetCode(), 0);
    std::remove(five.c_str());
    std::remove(qtyDtd.c_str());
    std::remove(schema.c_str());
    rdlm::TerminateXercesPlatform();
}

}  // namespace
