#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::ParseText;
using piptest::S;

TEST(XMLParserTest, ElementTextIsTheFirstChildsValue)
{
    auto parser = ParseText("<r><c><!--note--></c><e/><t>12AB</t><n><x>7</x></n></r>");
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    xercesc::DOMNode* root = parser->GetRootElement();
    EXPECT_EQ(S(parser->GetElementText(e, parser->GetChildElement(root, 0))), "note");
    EXPECT_EQ(S(parser->GetElementText(e, parser->GetChildElement(root, 1))), "");
    EXPECT_EQ(S(parser->GetNodeName(e, root)), "r");
    EXPECT_EQ(S(parser->GetNodeName(e, nullptr)), "");
    EXPECT_EQ(parser->GetDescendantNumber(e, "t", root), 12);
    EXPECT_EQ(parser->GetDescendantNumber(e, "x", root), 7);
    EXPECT_EQ(parser->GetDescendantNumber(e, "missing", root), 0);
    EXPECT_EQ(S(parser->GetDescendantText(e, "missing", root)), "");
    EXPECT_TRUE(e.IsOK());
}

TEST(XMLParserTest, CountsAndFetchesElementChildrenOnly)
{
    auto parser = ParseText("<r><a/>text<b/><!--c--><?pi x?><c/></r>");
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    xercesc::DOMNode* root = parser->GetRootElement();
    EXPECT_EQ(parser->CountChildElements(root), 3);
    EXPECT_EQ(S(parser->GetNodeName(e, parser->GetChildElement(root, 2))), "c");
    EXPECT_EQ(parser->GetChildElement(root, 3), nullptr);
    parser->SelectRecord(1);
    EXPECT_EQ(S(parser->GetNodeName(e, parser->GetCurrentRecord())), "b");
}

TEST(XMLParserTest, ACacheStillBeingReadIsKeptAndAnotherParentWalkedDirectly)
{
    auto parser = ParseText("<r><rec><x/><y/><z/></rec><rec><p/><q/></rec></r>");
    ASSERT_NE(parser, nullptr);
    xercesc::DOMNode* root = parser->GetRootElement();
    xercesc::DOMNode* first = parser->GetChildElement(root, 0);
    xercesc::DOMNode* second = parser->GetChildElement(root, 1);
    // The root's cache was read to its end; record 0's now takes its place.
    EXPECT_EQ(parser->CountChildElements(first), 3);
    ASSERT_NE(parser->GetChildElement(first, 0), nullptr);
    EXPECT_EQ(parser->GetCacheParent(), first);
    EXPECT_EQ(parser->CountChildElements(second), 2);
    EXPECT_NE(parser->GetChildElement(second, 1), nullptr);
    EXPECT_EQ(parser->GetCacheParent(), first);
    // Once record 0's last child was fetched, record 1 may take the cache.
    ASSERT_NE(parser->GetChildElement(first, 2), nullptr);
    EXPECT_EQ(parser->CountChildElements(second), 2);
    EXPECT_EQ(parser->GetCacheParent(), second);
}

TEST(XMLParserTest, NamesAreConvertedToTheCodePage)
{
    auto parser = ParseText("<r><n>\xC5\xA0imon \xC5\x81uk \xC3\xA9</n></r>");
    ASSERT_NE(parser, nullptr);
    zpError e(0);
    // U+0160 is 0x8A in the code page; U+0141 is not in it.
    EXPECT_EQ(S(parser->GetElementText(e, parser->GetChildElement(parser->GetRootElement(), 0))),
              "\x8A" "imon ?uk \xE9");
}

TEST(XMLParserTest, BadTextsAreCodedErrors)
{
    for (const char* text : {"", "<r>", "<r></s>", "not xml", "<r a='1' a='2'/>"}) {
        zpError e(0);
        bool thrown = false;
        try {
            zpipXMLParser parser(e, text);
        } catch (const zpExceptionBase&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << text;
        EXPECT_EQ(e.GetCode(), kpipErrXml) << text;
    }
}

class XMLFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = std::filesystem::temp_directory_path() / ("pipxml" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }
    static std::string Framework(std::string path)
    {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    std::filesystem::path mFolder;
};

TEST_F(XMLFileTest, AFileIsParsedAndAMissingFileOrAFolderIs141)
{
    std::ofstream(mFolder / "p.xml") << "<Payroll><Employee/></Payroll>";
    zpError e(0);
    zosPath path(e, Framework((mFolder / "p.xml").string()).c_str());
    zpipXMLParser parser(e, path);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    EXPECT_EQ(piptest::S(parser.GetNodeName(e, parser.GetRootElement())), "Payroll");
    EXPECT_EQ(parser.CountChildElements(parser.GetRootElement()), 1);

    for (const std::string& name : {(mFolder / "none.xml").string(), mFolder.string()}) {
        zpError missing(0);
        zosPath other(missing, Framework(name).c_str());
        zpipXMLParser failed(missing, other);
        EXPECT_EQ(missing.GetCode(), kpipErrNoFile) << name;
        EXPECT_EQ(failed.GetRootElement(), nullptr);
    }
}

}  // namespace
