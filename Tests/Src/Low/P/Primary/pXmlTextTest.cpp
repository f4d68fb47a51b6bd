// XML escaping, unescaping and code-page recoding.
#include "Src/Low/P/Primary/pXmlText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Tests/Support/TempFolder.h"

TEST(XmlText, EscapesTheFiveCharactersInOrder)
{
    EXPECT_EQ(EscapeXmlText("<a & 'b'>\"c\""), "&lt;a &amp; &apos;b&apos;&gt;&quot;c&quot;");
    EXPECT_EQ(EscapeXmlText("plain \xE9"), "plain \xE9");
    std::string out = "old";
    EXPECT_EQ(zipEscapeXmlText(out, "x<y"), "x&lt;y");
    EXPECT_EQ(out, "x&lt;y");
}

TEST(XmlText, EscapeTable)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<&''", "&lt;&amp;&apos;&apos;"}, // in the same order, apostrophes each
        {"", ""},
        {"&amp;", "&amp;amp;"},            // an entity is escaped again, not kept
        {">>\"", "&gt;&gt;&quot;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeXmlText(c.in), c.out) << c.in;
    // Embedded zero bytes are characters like any other.
    EXPECT_EQ(EscapeXmlText(std::string("a\0<", 3)), std::string("a\0&lt;", 6));
    // Escaping and unescaping give the text back.
    const std::string mixed = "x<y & \"q\" 'z'>&lt;";
    EXPECT_EQ(UnescapeXmlText(EscapeXmlText(mixed)), mixed);
}

TEST(XmlText, UnescapeTable)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&amp;lt;", "&lt;"},          // escaped once more comes back one level
        {"&nbsp; &#65; &", "&nbsp; &#65; &"},  // not one of the five
        {"a&&amp;b", "a&&b"},
        {"&am", "&am"},
        {"&lt", "&lt"},                // no semicolon: not an entity
        {"&quot;&apos;x&gt;", "\"'x>"},
        {"&&lt;", "&<"},               // the search goes on after a lone ampersand
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeXmlText(c.in), c.out) << c.in;
    EXPECT_EQ(zipUnescapeXmlText("&gt;"), ">");
}

TEST(XmlText, RecodesThroughUtf16)
{
    EXPECT_EQ(zpRecodeText("Caf\xC3\xA9", 65001, 0), "Caf\xE9");
    EXPECT_EQ(zpRecodeText("Caf\xE9", 1252, 65001), "Caf\xC3\xA9");
    EXPECT_EQ(zpRecodeText("\xE4\xB8\xAD", 65001, 1252), "?");
    EXPECT_EQ(zpRecodeText("", 65001, 0), "");
    EXPECT_EQ(zpRecodeText(nullptr, 65001, 0), "");
    std::string out = "stale";
    ConvertCodePage(out, "abc", 0, 65001);
    EXPECT_EQ(out, "abc");
    ConvertCodePage(out, "abc", 437, 65001);  // a code page we do not know gives nothing
    EXPECT_EQ(out, "");
}

namespace {

// A private folder for the writer's file, removed with what is in it.
class XmlWriterFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fvtest::TempPattern("xmlwriter");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        mPath = mFolder + "/out.xml";
    }
    void TearDown() override
    {
        ::unlink(mPath.c_str());
        ::rmdir(mFolder.c_str());
    }
    std::string mFolder, mPath;
};

TEST_F(XmlWriterFile, WritesElementsAttributesTextsAndCommentsInOrder)
{
    {
        zXmlStreamWriter w(mPath.c_str());
        w.StartElement("list");
        EXPECT_TRUE(w.IsStartTagOpen());
        w.WriteAttribute("name", "a<b");
        w.WriteAttribute("count", 3u);
        w.WriteAttributeIfPresent("skip", "");
        w.WriteAttributeIfPresent("zero", 0u);
        w.WriteElement("item", "x & y");
        EXPECT_FALSE(w.IsStartTagOpen());
        w.WriteElement("empty", "");
        w.WriteElementIfPresent("none", "");
        w.WriteElementIfPresent("nil", 0u);
        w.WriteElement("n", 42u);
        w.WriteComment("done");
        w.EndElement();
    }
    EXPECT_EQ(fvtest::ReadAll(mPath), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<list name=\"a&lt;b\" count=\"3\"><item>x &amp; y</item>\n"
                                      "<empty></empty>\n"
                                      "<n>42</n>\n"
                                      "<!--done-->\n"
                                      "</list>\n");
    struct stat info {};
    ASSERT_EQ(::stat(mPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A comment's text cannot end the comment: "--" is broken, and a last "-" kept off the "-->".
TEST_F(XmlWriterFile, ACommentsTextCannotCloseItEarly)
{
    {
        zXmlStreamWriter w(mPath.c_str());
        w.WriteComment("a-->b<x/>--");
        w.WriteComment("end-");
    }
    EXPECT_EQ(fvtest::ReadAll(mPath), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<!--a- ->b<x/>- - -->\n"
                                      "<!--end- -->\n");
}

TEST_F(XmlWriterFile, AnElementsOwnTextStandsOnItsLineBesideChildren)
{
    zXmlStreamWriter w(mPath.c_str());
    w.StartElement("a", "t");
    EXPECT_TRUE(w.HasPendingText());
    w.StartElement("b");
    // The parent's start tag closed before it had children: its text follows inline.
    EXPECT_FALSE(w.IsStartTagOpen() && w.HasPendingText());
    w.EndElement();
    w.EndElement();
    // Left open: not closed by the save.
    w.StartElement("c");
    EXPECT_TRUE(w.Close());
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(fvtest::ReadAll(mPath), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>t<b></b>\n</a>\n<c");
}

TEST_F(XmlWriterFile, AFileThatCannotBeWrittenFailsAtClose)
{
    zXmlStreamWriter w((mFolder + "/missing/out.xml").c_str());
    w.WriteElement("x", "1");
    EXPECT_FALSE(w.Close());
    EXPECT_TRUE(w.IsFailed());
}

}  // namespace
