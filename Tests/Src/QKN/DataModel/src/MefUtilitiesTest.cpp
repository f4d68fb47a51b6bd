// MeF XML written from instance values and read back, the absolute-path
// check, UUID predicates and the tree of repeating groups. Written documents
// are checked by an independent reader (xmllint, no network).
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "Src/QKN/DataModel/src/MultiCopyInstanceNode.h"

#include "Src/QKN/DataModel/src/QknException.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace qkn;
using data::InstanceValue;

// The value is set through SetValue even when the text is empty, unlike a bare
// InstanceValue(path), which holds none. The writer treats the two differently: without a value an
// attribute is not written at all.
InstanceValue Value(const std::string& path, const std::string& text)
{
    InstanceValue value(path);
    value.SetValue(text);
    return value;
}

// Whether xmllint reads the document without a complaint.
bool WellFormed(const std::string& xml)
{
    // mkdtemp writes the folder's real name into the pattern itself, so it needs a writable
    // string. dir points into dirText, which therefore has to stay alive and unchanged until the
    // folder is removed.
    std::string dirText = fvtest::TempPattern("fvqknxml");
    char* dir = dirText.data();
    if (mkdtemp(dir) == nullptr)
        return false;
    const std::string file = std::string(dir) + "/mef.xml";
    // The stream is a temporary, flushed and closed at the end of this statement, so the whole
    // text is in the file before xmllint opens it.
    std::ofstream(file, std::ios::binary) << xml;
    const std::string command = "xmllint --nonet --noout '" + file + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    unlink(file.c_str());
    rmdir(dir);
    // system gives a wait status, not an exit code: -1 when no child could be started, otherwise a
    // value to unpack. A shell that cannot find xmllint exits with 127, so a machine without the
    // tool fails these checks instead of passing them.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Keeps the order of the list, so comparing two results compares the order of the values too.
// EXPECT is used because ASSERT works only in functions that return void.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<InstanceValue>& values)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const InstanceValue& v : values) {
        EXPECT_TRUE(v.HasValue()) << v.GetXPath();
        out.emplace_back(v.GetXPath(), v.GetValue());
    }
    return out;
}

TEST(MefUtilitiesTest, ValuesOfOneStepShareItsElement)
{
    // Both paths go through the step W2[u], so one W2 element has to carry both values. Amt is
    // given first, but an attribute stands in the opening tag, so reading the text back turns the
    // order round.
    const std::string xml =
        MefUtilities::InstanceValuesToXml({Value("/Return/W2[u]/Amt", "10"), Value("/Return/W2[u]/@code", "A")});
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Return>\n"
                   "\t<W2 uuid=\"u\" code=\"A\">\n"
                   "\t\t<Amt>10</Amt>\n"
                   "\t</W2>\n"
                   "</Return>\n");
    EXPECT_TRUE(WellFormed(xml));

    // Code first, then Amt; the uuid attribute is no value of its own.
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(Pairs(MefUtilities::XmlToInstanceValues(xml)),
              (std::vector<P>{P{"/Return/W2[u]/@code", "A"}, P{"/Return/W2[u]/Amt", "10"}}));
    EXPECT_EQ(MefUtilities::GetRootElementName(xml), "Return");
}

TEST(MefUtilitiesTest, CopiesByUuidAndLaterValuesReplaceEarlierOnes)
{
    // The third value names the same element as the first, so 3 takes the place of 1 where it
    // stands: W2[a] still comes before W2[b] and no third W2 appears. The name holds the
    // characters that need escaping and must come back unescaped.
    const std::string xml = MefUtilities::InstanceValuesToXml({
        Value("/R/W2[a]/Amt", "1"),
        Value("/R/W2[b]/Amt", "2"),
        Value("/R/W2[a]/Amt", "3"),
        Value("/R/Name", "Tom & <Jerry> \"q\""),
    });
    EXPECT_TRUE(WellFormed(xml));
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(Pairs(MefUtilities::XmlToInstanceValues(xml)),
              (std::vector<P>{P{"/R/W2[a]/Amt", "3"}, P{"/R/W2[b]/Amt", "2"}, P{"/R/Name", "Tom & <Jerry> \"q\""}}));
}

TEST(MefUtilitiesTest, AValuelessInstanceStillCreatesItsElements)
{
    // Neither value was set. The elements R, A and B must still exist, while the attribute x must
    // not, since an attribute cannot be there without a value. The nodes are looked at directly
    // because the reader would only report B as an empty text.
    const std::string xml = MefUtilities::InstanceValuesToXml({InstanceValue("/R/A/B"), InstanceValue("/R/A/@x")});
    EXPECT_TRUE(WellFormed(xml));
    pugi::xml_document document;
    MefUtilities::ParseXml(xml, document);
    const pugi::xml_node a = document.child("R").child("A");
    ASSERT_TRUE(a.child("B"));
    EXPECT_FALSE(a.attribute("x"));

    // Paths get their elements and an empty text or attribute.
    const std::string paths = MefUtilities::PathsToXml({"/R/A/B", "/R/A/@x"});
    EXPECT_TRUE(WellFormed(paths));
    using P = std::pair<std::string, std::string>;
    // B was listed first, but the attribute of A is read before A's children.
    EXPECT_EQ(Pairs(MefUtilities::XmlToInstanceValues(paths)), (std::vector<P>{P{"/R/A/@x", ""}, P{"/R/A/B", ""}}));
    EXPECT_EQ(MefUtilities::PathValueMapToXml({{"/R/A/B", "1"}}), MefUtilities::InstanceValuesToXml({Value("/R/A/B", "1")}));
}

TEST(MefUtilitiesTest, ReadingAnEmptyElementAndTextBesideChildren)
{
    using P = std::pair<std::string, std::string>;
    // Three rules at once: A has no content and reads as an empty text; B has a text of its own,
    // so its child C gives no value; the CDATA of D is taken literally, without any unescaping of
    // <z>.
    EXPECT_EQ(Pairs(MefUtilities::XmlToInstanceValues("<R><A/><B>x<C>y</C></B><D><![CDATA[<z>]]></D></R>")),
              (std::vector<P>{P{"/R/A", ""}, P{"/R/B", "x"}, P{"/R/D", "<z>"}}));
}

TEST(MefUtilitiesTest, DamagedDocumentsAreRefused)
{
    // An empty text and a lone declaration count as damaged as well: neither holds a root element.
    const char* const damaged[] = {
        "", "<R>", "<R><A></R>", "not xml", "<R a=1/>", "<?xml version=\"1.0\"?>",
    };
    for (const char* text : damaged) {
        try {
            MefUtilities::XmlToInstanceValues(text);
            ADD_FAILURE() << "read: " << text;
        } catch (const MefXMLDataModelException& e) {
            // rfind with position 0 can match only at the very start, so this asks whether the
            // message begins with the prefix. What follows depends on the kind of damage.
            EXPECT_EQ(std::string(e.what()).rfind("Error parsing xml: ", 0), 0u) << text;
        }
    }
    // Asking for the root's name alone does not get round the parse: a tag cut off before its end
    // is refused here too.
    EXPECT_THROW(MefUtilities::GetRootElementName("<R"), MefXMLDataModelException);
}

TEST(MefUtilitiesTest, NoDtdOrExternalEntityIsRead)
{
    std::string dirText = fvtest::TempPattern("fvqkndtd");
    char* dir = dirText.data();
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string secret = std::string(dir) + "/secret.txt";
    std::ofstream(secret) << "SECRET";
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY e SYSTEM \"file://" + secret +
                            "\">]><R><A>&e;</A></R>";
    // Two results are accepted: the document is refused, or it is read with the entity unresolved.
    // The one thing that must not happen is that the content of the file turns up in a value.
    try {
        for (const InstanceValue& v : MefUtilities::XmlToInstanceValues(xml))
            EXPECT_EQ(v.GetValue().find("SECRET"), std::string::npos);
    } catch (const MefXMLDataModelException&) {
    }
    unlink(secret.c_str());
    rmdir(dir);
}

TEST(MefUtilitiesTest, NestingBeyondTheLimitIsRefused)
{
    // One level more than the limit, with a text in the innermost element, so the walk along the
    // values itself runs into the limit.
    std::string deep;
    for (size_t i = 0; i < MefUtilities::MAX_READ_DEPTH + 1; ++i)
        deep += "<A>";
    deep += "x";
    for (size_t i = 0; i < MefUtilities::MAX_READ_DEPTH + 1; ++i)
        deep += "</A>";
    EXPECT_THROW(MefUtilities::XmlToInstanceValues(deep), MefXMLDataModelException);
    // An opening tag is 3 characters and a closing tag 4. Taking 2 of each away, 6 characters in
    // front and 8 at the end, leaves MAX_READ_DEPTH - 1 levels around the same x.
    const std::string shallow = deep.substr(3 * 2, deep.size() - 3 * 2 - 4 * 2);
    // The outer elements hold only elements and give no value, so the innermost text is the single
    // one.
    EXPECT_EQ(MefUtilities::XmlToInstanceValues(shallow).size(), 1u);
}

// The value walk does not enter the elements beside a text: their depth is checked all the same,
// with the same words as a document that nests too deep along its values.
TEST(MefUtilitiesTest, NestingBelowAnElementWithTextIsRefusedToo)
{
    // MAX_READ_DEPTH + 1 nested elements without a text. The first document adds R around them.
    // The second drops two of them and adds R and T, which makes MAX_READ_DEPTH + 1 levels in all:
    // exactly one too many, and below a text the value walk stops at.
    std::string deep;
    for (size_t i = 0; i < MefUtilities::MAX_READ_DEPTH + 1; ++i)
        deep += "<A>";
    for (size_t i = 0; i < MefUtilities::MAX_READ_DEPTH + 1; ++i)
        deep += "</A>";
    std::string words;
    for (const std::string& xml : {"<R>" + deep + "</R>", "<R><T>text" + deep.substr(3 * 2, deep.size() - 3 * 2 - 4 * 2) +
                                                              "</T></R>"}) {
        try {
            MefUtilities::XmlToInstanceValues(xml);
            ADD_FAILURE() << "read";
        } catch (const MefXMLDataModelException& e) {
            // The first document's message is kept and the second one's is compared with it.
            if (words.empty())
                words = e.what();
            EXPECT_EQ(std::string(e.what()), words);
        }
    }
    EXPECT_NE(words.find("nest deeper than 256 levels"), std::string::npos) << words;
    // One level less below the text is read: the text only, as before.
    const std::string fits = "<R><T>text" + deep.substr(3 * 3, deep.size() - 3 * 3 - 4 * 3) + "</T></R>";
    // Three levels dropped and R and T added give exactly MAX_READ_DEPTH levels, the deepest
    // nesting that is read. T has a text, so the elements below it add no value.
    const auto values = MefUtilities::XmlToInstanceValues(fits);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].GetXPath(), "/R/T");
    EXPECT_EQ(values[0].GetValue(), "text");
}

// The list is sized from the text; a document denser than that grows it and loses nothing.
TEST(MefUtilitiesTest, ADenseDocumentReadsEveryValue)
{
    // Each element takes about a dozen characters and gives two values, its attribute and its own
    // empty text. Element i therefore fills places 2i and 2i + 1: 3000 elements make 6000 values,
    // and place 5998 is the attribute of element 2999.
    std::string xml = "<R>";
    for (int i = 0; i < 3000; ++i)
        xml += "<a b=\"" + std::to_string(i) + "\"/>";
    xml += "</R>";
    const auto values = MefUtilities::XmlToInstanceValues(xml);
    ASSERT_EQ(values.size(), 6000u);
    EXPECT_EQ(values[0].GetXPath(), "/R/a/@b");
    EXPECT_EQ(values[0].GetValue(), "0");
    EXPECT_EQ(values[1].GetXPath(), "/R/a");
    EXPECT_EQ(values[5998].GetValue(), "2999");
}

// Values read keep their paths and texts (short, long, past a block of texts) after the
// document and the XML text are gone, and write the same document again.
TEST(MefUtilitiesTest, ValuesReadOutliveTheDocument)
{
    // Texts grow and shrink with i % 40, and one of 70000 characters follows, so short and long
    // texts are stored side by side. Both values of one uuid come together, which lets the reading
    // order equal the written order.
    std::vector<InstanceValue> written;
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(i);
        written.push_back(Value("/R/W2[" + n + "]/Name", "Name of employee " + n + std::string(i % 40, 'z')));
        written.push_back(Value("/R/W2[" + n + "]/Amt", n + ".25"));
    }
    written.push_back(Value("/R/Long", std::string(70000, 'q')));
    std::vector<InstanceValue> read;
    {
        std::string xml = MefUtilities::InstanceValuesToXml(written);
        read = MefUtilities::XmlToInstanceValues(xml);
        // Blanks of the same length overwrite the text's own buffer, so a value that still pointed
        // into it would read as blanks; the end of the scope then frees it.
        xml.assign(xml.size(), ' ');
    }
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].GetXPath(), written[i].GetXPath());
        EXPECT_EQ(read[i].GetValue(), written[i].GetValue());
    }
    EXPECT_EQ(MefUtilities::InstanceValuesToXml(read), MefUtilities::InstanceValuesToXml(written));
}

// The reader parses its own copy of the text in place: every prefix of a document, and
// damaged or re-encoded ones, read as pugixml's own load of the text reads them, and
// a failed load is refused with that load's words.
TEST(MefUtilitiesTest, EveryCutOfADocumentFailsAsItsLoadFails)
{
    const std::string whole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Return><ReturnData>"
                              "<IRSW2 uuid=\"u-1\" kind=\"a&amp;b\"><EmployeeSSN>101111001</EmployeeSSN>"
                              "<EmployeeNm>Pat &lt;Employee&gt; Number One</EmployeeNm><Empty/>"
                              "<Data><![CDATA[x<y]]></Data></IRSW2></ReturnData></Return>\n";
    std::vector<std::string> texts;
    // The bound is inclusive: cut 0 is the empty text, and the last one is the whole document,
    // which must read.
    for (size_t cut = 0; cut <= whole.size(); ++cut)
        texts.push_back(whole.substr(0, cut));
    // Not all of these fail: pugixml accepts a repeated attribute, for instance. The list need not
    // say which do, because the expected result comes from pugixml's own load below.
    for (const char* damaged : {"<R><A></B></R>", "<R a=\"1\" a=\"2\"/>", "<R><!-- open</R>", "<R>&bad;</R>",
                                "<R><A x=1/></R>", "<R>\x01</R>", "<1R/>",
                                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>\xE9</R>", "\xEF\xBB\xBF<R>x</R>"})
        texts.push_back(damaged);
    // UTF-16 with its byte-order mark: converted by pugixml, not parsed in place.
    std::string wide = "\xFF\xFE";
    // Each ASCII character followed by a zero byte is its UTF-16 little-endian form, which the
    // mark FF FE announces. The zero is appended as a char; as a C string it would add nothing.
    for (char c : std::string("<R><A b=\"1\">text</A></R>"))
        wide += c, wide += '\0';
    texts.push_back(wide);
    // Six bytes are three whole characters, so the text ends after the "<" of "</R>" and not in
    // the middle of a character.
    texts.push_back(wide.substr(0, wide.size() - 6));
    size_t refused = 0;
    for (const std::string& text : texts) {
        pugi::xml_document load;
        // This load decides what is expected: whether the text is refused, with which words, and
        // which values it holds.
        const pugi::xml_parse_result result = load.load_buffer(text.data(), text.size(), pugi::parse_default);
        try {
            const auto values = MefUtilities::XmlToInstanceValues(text);
            EXPECT_TRUE(result) << "read although its load fails: " << text;
            std::vector<InstanceValue> loaded;
            // Walks the nodes of the load with an empty path in front, so its paths start at the
            // root as the reader's do.
            MefUtilities::AppendElementInstanceValues("", load, loaded);
            EXPECT_EQ(Pairs(values), Pairs(loaded)) << text;
        } catch (const MefXMLDataModelException& e) {
            ++refused;
            EXPECT_FALSE(result) << "refused although it loads: " << text;
            EXPECT_EQ(std::string(e.what()), std::string("Error parsing xml: ") + result.description()) << text;
        }
    }
    // Most cuts end inside an open element. The count makes sure the refusing branch really ran
    // and the loop did not pass on readable texts alone.
    EXPECT_GT(refused, whole.size() / 2);
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(Pairs(MefUtilities::XmlToInstanceValues(wide)), (std::vector<P>{P{"/R/A/@b", "1"}, P{"/R/A", "text"}}));
}

// A document past the size from which the text's copy and the list take large pages
// (32 MB): values and attributes of every length from 0 to past a block of texts, in
// a list sized from the text larger than they need, read back whole; and a dense one
// of the same size, whose list outgrows its estimate.
TEST(MefUtilitiesTest, ALargeDocumentReadsEveryValueOfEveryLength)
{
    // Every 997th text is 16383 to 16385 characters long: i = 0 gives 16383, i = 997 gives 16384,
    // i = 1994 gives 16385. The others have 0 to 70. The letters start at i % 26, so neighbouring
    // values differ, and the check can make each text again from its index instead of storing it.
    const auto text = [](size_t i) {
        const size_t length = i % 997 == 0 ? 16383 + i % 3 : i % 71;
        std::string made;
        for (size_t k = 0; k < length; ++k)
            made += static_cast<char>('a' + (i + k) % 26);
        return made;
    };
    std::string xml = "<Return><ReturnData>";
    size_t count = 0;
    // Values come in groups of 20: number 0 of a group is the copy attribute on the IRSW2 that
    // opens it, numbers 1 to 19 are its Amt elements. The count goes up before the closing test,
    // so the group closes after its twentieth value.
    while (xml.size() < (size_t(33) << 20)) {
        const std::string n = std::to_string(count / 20);
        if (count % 20 == 0)
            xml += "<IRSW2 uuid=\"" + n + "\" copy=\"" + text(count) + "\">";
        else
            xml += "<Amt" + std::to_string(count % 20) + ">" + text(count) + "</Amt" + std::to_string(count % 20) + ">";
        if (++count % 20 == 0)
            xml += "</IRSW2>";
    }
    // The elements added from here on are empty and only fill up the last group; the check below
    // expects an empty text from this index on.
    const size_t filled = count;
    while (count % 20 != 0)
        xml += "<Amt" + std::to_string(count % 20) + "/>", ++count;
    xml += "</IRSW2></ReturnData></Return>";
    {
        // Reading inside a scope of its own lets this large list go before the dense document is
        // made.
        const auto values = MefUtilities::XmlToInstanceValues(xml);
        ASSERT_EQ(values.size(), count);
        EXPECT_GT(values.capacity(), values.size());
        for (size_t i = 0; i < count; ++i) {
            // Index 45 is in group 45 / 20 = 2 at place 45 % 20 = 5, so its path is
            // /Return/ReturnData/IRSW2[2]/Amt5; index 40 is the attribute
            // /Return/ReturnData/IRSW2[2]/@copy. IRSW2 has child elements but no text and takes no
            // index.
            const std::string step = "/Return/ReturnData/IRSW2[" + std::to_string(i / 20) + "]";
            const std::string path = i % 20 == 0 ? step + "/@copy" : step + "/Amt" + std::to_string(i % 20);
            // ASSERT stops at the first wrong value; one lost value would shift all later ones and
            // report each of them.
            ASSERT_EQ(values[i].GetXPathView(), path) << i;
            ASSERT_EQ(values[i].GetValueView(), i >= filled ? "" : text(i)) << i;
        }
    }
    std::string dense = "<R>";
    while (dense.size() < (size_t(33) << 20))
        dense += "<a/>";
    dense += "</R>";
    const auto values = MefUtilities::XmlToInstanceValues(dense);
    // The tags of R take 3 + 4 = 7 characters and each element 4, one value for every 4
    // characters: 8650752 values here.
    ASSERT_EQ(values.size(), (dense.size() - 7) / 4);
    EXPECT_EQ(values.back().GetXPath(), "/R/a");
    EXPECT_TRUE(values.back().HasValue());
}

TEST(MefUtilitiesTest, OnlyAbsolutePathsAreWritten)
{
    // A first slash is not enough: "//A" starts with an empty step and is refused like the
    // relative paths. The good value in front shows that one bad path refuses the whole list.
    for (const char* path : {"//A", "A/B", "", "[x]/A"}) {
        try {
            MefUtilities::InstanceValuesToXml({Value("/R/A", "1"), Value(path, "1")});
            ADD_FAILURE() << "written: " << path;
        } catch (const NonAbsoluteXPathDataModelException& e) {
            EXPECT_EQ(std::string(e.what()), "Error: Expecting an absolute xpath, but got: '" + std::string(path) + "'\n");
        }
    }
    EXPECT_NO_THROW(MefUtilities::CheckAbsoluteXPath("/"));
    // The root path without a value is allowed and names no element, so the declaration is all
    // that is written.
    EXPECT_EQ(MefUtilities::InstanceValuesToXml({InstanceValue("/")}), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // A value there would be text outside any element.
    EXPECT_THROW(MefUtilities::InstanceValuesToXml({Value("/", "1")}), MefXMLDataModelException);
    // An attribute needs an element to stand on, and this path names none.
    EXPECT_THROW(MefUtilities::InstanceValuesToXml({Value("/@a", "1")}), MefXMLDataModelException);
}

TEST(MefUtilitiesTest, ValuesNoReaderWouldAcceptAreRefused)
{
    // Names that start with a digit or hold a space or a colon, a control character in a text and
    // in a uuid, and a lone first byte of a two-byte UTF-8 character. The last one is the form
    // ToUuidPredicateXPath makes, which the writer does not take as a step.
    const InstanceValue bad[] = {
        Value("/R/1A", "x"),         Value("/R/A B", "x"),   Value("/R/a:b", "x"),  Value("/R/A/@x y", "v"),
        Value("/R/A", "bell\x07"),   Value("/R/A", "\xC3"),  Value("/R/A[\x01]", "x"),
        Value("/R/A[@uuid='x']/C", "v"),
    };
    for (const InstanceValue& value : bad) {
        try {
            MefUtilities::InstanceValuesToXml({value});
            ADD_FAILURE() << "written: " << value.GetXPath();
        } catch (const MefXMLDataModelException& e) {
            // The path belongs to the compared beginning, so the message must name the value that
            // failed. The reason after it differs from case to case and is left open.
            EXPECT_EQ(std::string(e.what()).rfind("Error processing InstanceValue into xml: " + value.GetXPath() +
                                                      " error message: ",
                                                  0),
                      0u);
        }
    }
    // The other side of the line: dash, dot and underscore inside a name, tab and newline in text
    // and attribute, and complete two-byte characters are written. Only well-formedness is
    // checked, not that they read back the same.
    const std::string good = MefUtilities::InstanceValuesToXml(
        {Value("/R/A-b.c_d", "tab\tline\nr\xC3\xA9sum\xC3\xA9"), Value("/R/E/@f", "a\tb\nc")});
    EXPECT_TRUE(WellFormed(good));
}

TEST(MefUtilitiesTest, UuidStepsBecomePredicates)
{
    // The text in brackets becomes a quoted comparison with the uuid attribute, and steps without
    // brackets stay as they are. A path without a leading slash gains one, but an empty path stays
    // empty.
    EXPECT_EQ(MefUtilities::ToUuidPredicateXPath("/Return/W2[u]/Amt"), "/Return/W2[@uuid='u']/Amt");
    EXPECT_EQ(MefUtilities::ToUuidPredicateXPath("Return/W2"), "/Return/W2");
    EXPECT_EQ(MefUtilities::ToUuidPredicateXPath(""), "");
}

TEST(MefUtilitiesTest, RepeatingGroupsFormATree)
{
    // Only steps with brackets become nodes, each named by the whole path up to it. R and C have
    // none, so this path makes the root /R/A[1] with one child, /R/A[1]/B[2].
    data::MultiCopyInstanceNodeList list;
    MefUtilities::AddPathToInstanceTree("/R/A[1]/B[2]/C", &list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetName(), "/R/A[1]");
    ASSERT_EQ(list[0]->GetChildren().size(), 1u);
    EXPECT_EQ(list[0]->GetChildren()[0]->GetName(), "/R/A[1]/B[2]");

    // Adding the same path again finds both nodes by name and must not make second ones.
    MefUtilities::AddPathToInstanceTree("/R/A[1]/B[2]/C", &list);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetChildren().size(), 1u);
    EXPECT_TRUE(list[0]->GetChildren()[0]->GetChildren().empty());

    // B[3] goes under the root that is already there, while A[2] has no root of its name yet and
    // becomes the second one.
    MefUtilities::AddPathToInstanceTree("/R/A[1]/B[3]", &list);
    MefUtilities::AddPathToInstanceTree("/R/A[2]", &list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetChildren().size(), 2u);
    // The pointer is to the node the list owns, not to a copy, so it is valid only while the list
    // keeps that node.
    EXPECT_EQ(MefUtilities::FindRootNode("/R/A[2]", &list), list[1].get());

    // Paths it cannot use are ignored.
    for (const char* path : {"R/A[1]", "", "/R/A"})
        MefUtilities::AddPathToInstanceTree(path, &list);
    MefUtilities::AddPathToInstanceTree("/R/A[9]", nullptr);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(MefUtilities::FindRootNode("/R/A[1]", nullptr), nullptr);
    EXPECT_EQ(MefUtilities::FindRootNode("/R/A[3]", &list), nullptr);
}

// The tree as the steps split, their bracket texts listed and each prefix joined again would build
// it, the way the walk ran before it took views into the path (issue #234).
void PlainAddPathToInstanceTree(const std::string& path, data::MultiCopyInstanceNodeList* list)
{
    // The same paths AddPathToInstanceTree ignores: no list, an empty path or a relative one.
    if (list == nullptr || path.empty() || path[0] != '/')
        return;
    const std::vector<std::string> steps = SplitAtAnyOf(path, data::PATH_SEPARATOR);
    data::MultiCopyInstanceNode* previous = nullptr;
    for (const auto& entry : ExtractBracketIndexes(steps)) {
        // entry.first is the index of a step with brackets. One is added because JoinPath takes a
        // number of steps, and the step itself has to be part of the name.
        const std::string name = JoinPath(steps, static_cast<size_t>(entry.first) + 1);
        data::MultiCopyInstanceNode* node = nullptr;
        // Null until the first step with brackets is handled: that one is looked up among the
        // roots, each later one among the children of the node before it.
        if (previous == nullptr) {
            node = MefUtilities::FindRootNode(name, list);
            if (node == nullptr) {
                list->push_back(std::make_unique<data::MultiCopyInstanceNode>(name));
                node = list->back().get();
            }
        } else {
            node = previous->FindChild(name);
            if (node == nullptr) {
                previous->AddChild(std::make_unique<data::MultiCopyInstanceNode>(name));
                // Ownership went to the parent with the move, so the new node is fetched again by
                // its name.
                node = previous->FindChild(name);
            }
        }
        // Going down one level here is what makes the next step with brackets a child of this one.
        previous = node;
    }
}

void DumpNode(const data::MultiCopyInstanceNode& node, int depth, std::string& out)
{
    // One blank for each level keeps the shape in the text: a child and a root of the same name
    // give different lines.
    out.append(static_cast<size_t>(depth), ' ').append(node.GetName()).append("\n");
    for (const data::MultiCopyInstanceNode* child : node.GetChildren())
        DumpNode(*child, depth + 1, out);
}

std::string DumpTree(const data::MultiCopyInstanceNodeList& list)
{
    std::string out;
    // Roots and children are written in the order they are held, so two dumps are equal only if
    // names, nesting and order all agree.
    for (const auto& root : list)
        DumpNode(*root, 0, out);
    return out;
}

TEST(MefUtilitiesTest, TheTreeGrowsAsThePlainSplitAndJoinGrowIt)
{
    // Steps with one, several, empty or unmatched brackets, empty steps, doubled and trailing slashes.
    const std::vector<std::string> steps = {"R", "A", "B", "A[1]", "A[2]", "B[u-1]", "B[u-2]", "C[1][2]",
                                            "C[][x]", "[1]", "D[", "E]", "F[1]G", "", "H[1]]", "[a][b]"};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // A fixed seed gives mt19937 the same sequence in each run, so the seed in a failure
        // message is enough to build the same paths again.
        std::mt19937 random(seed);
        data::MultiCopyInstanceNodeList fast;
        data::MultiCopyInstanceNodeList plain;
        const int paths = 1 + static_cast<int>(random() % 40);
        for (int p = 0; p < paths; ++p) {
            // About one path in ten gets no slash in front; most of those are relative and must
            // leave both trees as they were.
            std::string path = random() % 10 == 0 ? "" : "/";
            const int count = static_cast<int>(random() % 6);
            for (int s = 0; s < count; ++s) {
                if (s > 0)
                    path += random() % 12 == 0 ? "//" : "/";
                path += steps[random() % steps.size()];
            }
            if (random() % 8 == 0)
                path += "/";
            MefUtilities::AddPathToInstanceTree(path, &fast);
            PlainAddPathToInstanceTree(path, &plain);
            // Both trees keep growing over the paths of a seed, so later paths meet nodes made by
            // earlier ones. Comparing after each path names the one that first made them differ.
            ASSERT_EQ(DumpTree(fast), DumpTree(plain)) << "seed " << seed << " after " << path;
        }
    }
}

} // namespace
