// The nesting check of pugixml documents: how deep counts, and where a walk without recursion ends.
#include "System/XML/src/XmlDepth.h"

#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/DeepXml.h"

namespace {

bool TooDeep(const std::string& xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(xml.data(), xml.size())) << xml.substr(0, 80);
    return XmlNestsTooDeep(document);
}

TEST(XmlDepth, ElementsPastTheLimitAreTooDeepAndNothingElseIs)
{
    struct Case {
        std::string xml;
        bool tooDeep;
    } cases[] = {
        {fvtest::NestedXml(kXmlDepthLimit), false},
        {fvtest::NestedXml(kXmlDepthLimit + 1), true},
        {fvtest::NestedXml(100000), true},
        // Text, a comment and an empty element just inside the limit count as no level.
        {fvtest::NestedXml(kXmlDepthLimit, "r", "e", "text<!-- c --><?p x?>"), false},
        {fvtest::NestedXml(kXmlDepthLimit - 1, "r", "e", "<x/>"), false},
        {fvtest::NestedXml(kXmlDepthLimit, "r", "e", "<x/>"), true},
        // Wide and deep in a later branch: the walk climbs back and goes on.
        {"<r><a/><b><c/></b>" + fvtest::NestedXml(kXmlDepthLimit, "d") + "</r>", true},
        {"<r><a/><b><c/></b>" + fvtest::NestedXml(kXmlDepthLimit - 1, "d") + "<z/></r>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TooDeep(c.xml), c.tooDeep) << c.xml.size() << " " << c.xml.substr(0, 60);
    pugi::xml_document empty;
    EXPECT_FALSE(XmlNestsTooDeep(empty));
}

// A node below the document counts its own descendants only.
TEST(XmlDepth, ASubtreeIsMeasuredFromItsTop)
{
    pugi::xml_document document;
    const std::string xml = fvtest::NestedXml(kXmlDepthLimit + 1);
    ASSERT_TRUE(document.load_buffer(xml.data(), xml.size()));
    EXPECT_TRUE(XmlNestsTooDeep(document));
    EXPECT_FALSE(XmlNestsTooDeep(document.document_element()));
}

}  // namespace
