// The forms-print service's readers on their own: the FormML tree as the read
// sees it, texts in Windows-1252 and masked fields, and the PrintListML order with
// nested entries after their parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "App/FormsPrint/FormsPrintReaders.h"
#include "System/src/ComponentFrameworkException.h"

using Velanor::Osk::Vmo::InvalidOperationException;

namespace {

// The index-th child the read sees.
using Node = PrintFormsFormML::Node;

Node Child(Node element, uint32_t index)
{
    Node child = PrintFormsFormML::FirstChild(element);
    for (uint32_t i = 0; i < index && child; ++i)
        child = PrintFormsFormML::NextSibling(child);
    return child;
}

uint32_t ChildCount(Node element)
{
    uint32_t count = 0;
    for (Node child = PrintFormsFormML::FirstChild(element); child;
         child = PrintFormsFormML::NextSibling(child))
        ++count;
    return count;
}

TEST(PrintFormsFormML, TextsBecomeWindows1252AndMaskedValuesKeepTheirLastFour)
{
    const std::string text = "<FormML><formset id=\"S\"><form id=\"W2\" copy=\"1\">"
                             "<field id=\"NAME\"><value>Ren\xC3\xA9</value></field>"
                             "<field id=\"EMPSSN\" piiMaskType=\"SSNLast4\"><value>123456789</value></field>"
                             "</form></formset></FormML>";
    const PrintFormsFormML document(text);
    Node form = Child(Child(document.GetRoot(), 0), 0);
    ASSERT_EQ(ChildCount(form), 2u);
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(form, 0), 0), 0)), "Ren\xE9");
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(form, 1), 0), 0)), "XXX-XX-6789");
    EXPECT_EQ(document.GetFormCount(), 1u);
}

TEST(PrintFormsFormML, IndentationIsDroppedAndValuesAndAttributesKeptWhole)
{
    // Laid out as a person writes it: the blanks between elements are no values.
    const std::string text = "<FormML>\n  <formset id=\"S\">\n    <form id=\"W2\" copy=\"1\">\n"
                             "      <field id=\"ER&amp;NAME\" note=\"\">\n        <value>  Smith &amp; Sons\t</value>\n"
                             "      </field>\n      <field id=\"EMPSSN\" piiMaskType=\"SSNLast4\">\n"
                             "        <value>\n123456789\n</value>\n      </field>\n    </form>\n  </formset>\n</FormML>\n";
    const PrintFormsFormML document(text);
    Node root = document.GetRoot();
    ASSERT_EQ(ChildCount(root), 1u);
    Node form = Child(Child(root, 0), 0);
    ASSERT_EQ(ChildCount(form), 2u);
    Node field = Child(form, 0);
    ASSERT_EQ(ChildCount(field), 1u);
    EXPECT_EQ(PrintFormsFormML::Attribute(field, "id"), "ER&NAME");
    EXPECT_EQ(PrintFormsFormML::Attribute(field, "note"), "");
    EXPECT_EQ(PrintFormsFormML::Attribute(field, "absent"), "");
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(field, 0), 0)), "Smith & Sons");
    // The mask of the field reaches the value inside it.
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(form, 1), 0), 0)), "XXXXX6789");
}

TEST(PrintFormsFormML, ATextWindows1252CannotHoldIsRefusedWithoutQuotingIt)
{
    // U+0081, which Windows-1252 leaves undefined, in a value, in an attribute and in a name:
    // refused as the reader's own error before anything is read, the value not named.
    for (const std::string text : {"<FormML><v>123-45-6789 \xC2\x81</v></FormML>",
                                   "<FormML><v a=\"123-45-6789 \xC2\x81\">x</v></FormML>",
                                   "<FormML><v\xC2\x81>x</v\xC2\x81></FormML>"}) {
        try {
            const PrintFormsFormML document(text);
            ADD_FAILURE() << "no error: " << text;
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(e.ToJsonText().find("6789"), std::string::npos) << e.GetMessage();
        }
    }
}

TEST(PrintFormsFormML, RefusesWhatIsNoWellFormedXmlAndExpandsNoOutsideEntity)
{
    const char* bad[] = {"", "<FormML>", "<FormML></formml>", "no xml at all", "<a><b></a>"};
    for (const char* text : bad)
        EXPECT_THROW(PrintFormsFormML{text}, InvalidOperationException) << text;
    // The outside entity is neither fetched nor expanded.
    const std::string outside = "<!DOCTYPE FormML [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                                "<FormML><v>a&x;b</v></FormML>";
    try {
        const PrintFormsFormML document(outside);
        Node v = Child(document.GetRoot(), 0);
        for (Node child = PrintFormsFormML::FirstChild(v); child;
             child = PrintFormsFormML::NextSibling(child)) {
            const std::string value = PrintFormsFormML::Text(child);
            EXPECT_TRUE(value == "a" || value == "b" || value == "ab") << value;
        }
    } catch (const InvalidOperationException&) {
        SUCCEED();
    }
}

// The characters between two tags are one text, references and all; a CDATA section is a text of
// its own and a comment ends the text before it. A declared encoding is read as declared.
TEST(PrintFormsFormML, TextsAreJoinedAndSplitAsTheParserMeetsThem)
{
    const PrintFormsFormML document("<F><v>a&#x41;&amp;b&lt;</v><w><![CDATA[ <x> ]]></w><c>one<!--n-->two</c></F>");
    const Node root = document.GetRoot();
    ASSERT_EQ(ChildCount(Child(root, 0)), 1u);
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(root, 0), 0)), "aA&b<");
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(root, 1), 0)), "<x>");
    ASSERT_EQ(ChildCount(Child(root, 2)), 2u);
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(root, 2), 1)), "two");
    const PrintFormsFormML latin("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><F n=\"\xE9\">Jos\xE9</F>");
    EXPECT_EQ(PrintFormsFormML::Text(Child(latin.GetRoot(), 0)), "Jos\xE9");
    EXPECT_EQ(PrintFormsFormML::Attribute(latin.GetRoot(), "n"), "\xE9");
}

TEST(PrintFormsFormML, DeepNestingIsRefused)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "<a>";
    for (int i = 0; i < 300; ++i)
        text += "</a>";
    EXPECT_THROW(PrintFormsFormML{text}, InvalidOperationException);
}

// Names of plain ASCII are checked once each and kept as the parse's own; others become
// Windows-1252. Generated documents of more names than that check remembers at once, some with
// an accent, each in many places: every element's and attribute's name as the plain conversion
// gives it, and the read's known names found exactly where their text is.
TEST(PrintFormsFormML, GeneratedNamesAreKeptAsTheirText)
{
    std::mt19937 random(234);
    std::vector<std::pair<std::string, std::string>> names;  // in UTF-8, in Windows-1252
    for (int i = 0; i < 150; ++i) {
        const std::string plain = "n" + std::to_string(i);
        names.push_back(i % 7 == 3 ? std::pair{plain + "\xC3\xA9", plain + "\xE9"} : std::pair{plain, plain});
    }
    for (const char* known : {"field", "value", "form", "row"})
        names.push_back({known, known});
    for (int round = 0; round < 20; ++round) {
        std::string text = "<r>";
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;  // element, attributes
        for (int element = 0; element < 300; ++element) {
            const auto& name = names[random() % names.size()];
            text += "<" + name.first;
            std::vector<std::string> attributes;
            for (size_t count = random() % 3; count > 0; --count) {
                const auto& attribute = names[random() % names.size()];
                if (std::find(attributes.begin(), attributes.end(), attribute.second) != attributes.end())
                    continue;
                text += " " + attribute.first + "='v'";
                attributes.push_back(attribute.second);
            }
            text += "/>";
            expected.push_back({name.second, attributes});
        }
        text += "</r>";
        const PrintFormsFormML document(text);
        const PrintFormsFormML::Names& known = document.GetNames();
        size_t at = 0;
        for (Node child = PrintFormsFormML::FirstChild(document.GetRoot()); child;
             child = PrintFormsFormML::NextSibling(child), ++at) {
            ASSERT_LT(at, expected.size());
            EXPECT_EQ(std::string(child->mName), expected[at].first) << round << " " << at;
            EXPECT_EQ(child->mName == known.mField, expected[at].first == "field");
            EXPECT_EQ(child->mName == known.mForm, expected[at].first == "form");
            ASSERT_EQ(child->mAttributeCount, expected[at].second.size());
            for (uint32_t i = 0; i < child->mAttributeCount; ++i)
                EXPECT_EQ(std::string(child->mAttributes[i].mName), expected[at].second[i]) << round << " " << at;
        }
        EXPECT_EQ(at, expected.size());
    }
}

// Every element, attribute and text of a tree, in order.
void DumpTree(Node node, std::string& out)
{
    if (PrintFormsFormML::IsText(node)) {
        out += "\"" + std::string(node->mValue) + "\"";
        return;
    }
    out += "<" + std::string(node->mName);
    for (uint32_t i = 0; i < node->mAttributeCount; ++i)
        out += " " + std::string(node->mAttributes[i].mName) + "=" + node->mAttributes[i].mValue;
    out += ">";
    for (Node child = PrintFormsFormML::FirstChild(node); child; child = PrintFormsFormML::NextSibling(child))
        DumpTree(child, out);
    out += "</>";
}

// Trees on blocks other trees gave back, beside trees on blocks of their own: generated texts of
// many sizes (from less than a block to more than the blocks kept, texts longer than a block),
// two trees alive at once from the same blocks, each the same tree as the plain one.
TEST(PrintFormsFormML, TreesOnKeptBlocksAreThePlainTrees)
{
    std::mt19937 random(234);
    PrintFormsFormMLBlocks blocks;
    std::unique_ptr<PrintFormsFormML> alive;
    std::string aliveDump;
    for (int round = 0; round < 40; ++round) {
        std::string text = "<FormML><formset id=\"S\">";
        const size_t forms = random() % 4 == 0 ? 3000 + random() % 3000 : 1 + random() % 200;
        for (size_t form = 0; form < forms; ++form) {
            text += "<form id=\"W2\" copy=\"" + std::to_string(form + 1) + "\">";
            for (size_t field = random() % 6; field > 0; --field)
                text += "<field id=\"F" + std::to_string(random() % 50) + "\"><value>" +
                        std::string(random() % 50 == 0 ? 70000 : 1 + random() % 20, char('a' + random() % 26)) +
                        "</value></field>";
            text += "</form>";
        }
        text += "</formset></FormML>";
        std::string plain;
        DumpTree(PrintFormsFormML(text).GetRoot(), plain);
        PrintFormsFormMLIndex index;
        auto kept = std::make_unique<PrintFormsFormML>(text, index, true, &blocks);
        std::string onKept;
        DumpTree(kept->GetRoot(), onKept);
        ASSERT_EQ(onKept, plain) << round;
        EXPECT_LE(blocks.GetKeptCount(), PrintFormsFormMLBlocks::kMaxKept);
        // Now and then the tree stays while the next ones take blocks; the one it replaces goes.
        if (random() % 3 == 0) {
            if (alive != nullptr) {
                std::string still;
                DumpTree(alive->GetRoot(), still);
                ASSERT_EQ(still, aliveDump) << round;
            }
            alive = std::move(kept);
            aliveDump = onKept;
        }
    }
    // A text that is no XML gives its blocks back too.
    EXPECT_THROW(PrintFormsFormMLIndex index; PrintFormsFormML(std::string(200000, ' ') + "<a><b></a>", index, true, &blocks),
                 InvalidOperationException);
}

TEST(PrintFormsFormML, NamesAreMatchedWithoutTheirNamespacePrefix)
{
    const PrintFormsFormML document("<f:FormML xmlns:f='urn:f' xmlns:x='urn:x'><f:formset x:id='S'>"
                                    "<f:form id='W2'/></f:formset></f:FormML>");
    const Node formSet = Child(document.GetRoot(), 0);
    EXPECT_TRUE(PrintFormsFormML::IsElement(formSet, "formset"));
    EXPECT_EQ(PrintFormsFormML::Attribute(formSet, "id"), "S");
    EXPECT_EQ(PrintFormsFormML::Attribute(document.GetRoot(), "f"), "");
    EXPECT_EQ(document.GetFormCount(), 1u);
}

// Names are kept without their prefix, so two attributes of one local name on a form would leave
// its id or copy to whichever one a read looked at: refused in the index's pass as in the whole.
TEST(PrintFormsFormML, AFormNamingAnAttributeTwiceInTwoNamespacesIsRefused)
{
    const char* refused[] = {
        "<FormML><formset id='S'><form id='W2' copy='61' xmlns:f='urn:x' f:copy='1'/></formset></FormML>",
        "<FormML xmlns:f='urn:x'><formset id='S'><form f:copy='1' id='W2' copy='2'/></formset></FormML>",
        "<FormML xmlns:f='urn:x'><formset id='S'><form id='W2' f:id='W3'/></formset></FormML>",
        "<FormML xmlns:f='urn:x' xmlns:g='urn:y'><formset id='S'><form f:id='W2' g:id='W3'/></formset></FormML>",
        // below a top-level form, where the index's pass keeps nothing
        ("<FormML xmlns:f='urn:x'><formset id='S'><form id='W2'><form id='K' copy='1' f:copy='2'/></form>"
         "</formset></FormML>"),
    };
    for (const char* text : refused) {
        EXPECT_THROW(PrintFormsFormML{text}, InvalidOperationException) << text;
        PrintFormsFormMLIndex index;
        EXPECT_THROW(PrintFormsFormML(text, index, false), InvalidOperationException) << text;
    }
    // One name in one namespace, and other elements, stay as they were.
    const PrintFormsFormML kept("<FormML xmlns:f='urn:x'><formset id='S' f:id='T'><form id='W2' f:note='n'>"
                                "<field id='A' f:id='B'/></form></formset></FormML>");
    const Node formSet = Child(kept.GetRoot(), 0);
    EXPECT_EQ(PrintFormsFormML::Attribute(formSet, "id"), "S");
    EXPECT_EQ(PrintFormsFormML::Attribute(Child(Child(formSet, 0), 0), "id"), "A");
}

TEST(PrintFormsFormML, CountsEveryFormNestedOrNot)
{
    const PrintFormsFormML document("<FormML><formset id='S'><form id='A'><field id='x'><value>1</value></field>"
                                    "<form id='B'><field id='y'><value>2</value></field></form></form>"
                                    "<form id='C' copy='2'/></formset><form id='D'/></FormML>");
    EXPECT_EQ(document.GetFormCount(), 4u);
    EXPECT_EQ(PrintFormsFormML::FormsIn(Child(Child(document.GetRoot(), 0), 0)), 2u);
}

// A large job is read a few forms at a time, each time from an excerpt of the text's own bytes:
// the forms of the excerpt read as they do in the whole, under the root's and the form set's tags
// (their namespaces and masks), in the order asked, the forms of one form set under one copy of
// its tags; the forms below a top-level form come along, and no tree is kept below the form sets.
TEST(PrintFormsFormMLIndex, AnExcerptReadsItsFormsAsTheWholeDoes)
{
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a job -->\n"
        "<f:FormML xmlns:f=\"urn:f\" v=\"2\">\n"
        " <f:formset id=\"A\" piiMaskType=\"SSNLast4\">\n"
        "  <f:form id=\"W3\"><f:field id=\"T\"><f:value>100</f:value></f:field></f:form>\n"
        "  <f:form id=\"W2\" copy=\"1\"><f:field id=\"S\"><f:value>123456789</f:value></f:field>"
        "<f:form id=\"K\" copy=\"1\"><f:field id=\"N\"><f:value><![CDATA[a<b]]></f:value></f:field></f:form></f:form>\n"
        "  <f:form id=\"W2\" copy=\"2\"/>\n"
        " </f:formset>\n"
        " <f:other>text</f:other>\n"
        " <f:formset id=\"B\"><f:form id=\"X\" copy=\"7\"><f:field id=\"R\"><f:value>Ren\xC3\xA9</f:value></f:field></f:form></f:formset>\n"
        "</f:FormML>\n";
    const PrintFormsFormML whole(text);
    PrintFormsFormMLIndex index;
    const PrintFormsFormML top(text, index, false);
    ASSERT_TRUE(index.mUsable);
    EXPECT_EQ(top.GetFormCount(), whole.GetFormCount());
    ASSERT_EQ(index.mFormSets.size(), 2u);
    ASSERT_EQ(index.mForms.size(), 4u);
    const struct {
        uint32_t formSet;
        const char* id;
        uint32_t copy;
        uint32_t forms;
    } expected[] = {{0, "W3", 0, 1}, {0, "W2", 1, 2}, {0, "W2", 2, 1}, {1, "X", 7, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(index.mForms[i].mFormSet, expected[i].formSet) << i;
        EXPECT_EQ(index.mForms[i].mId, expected[i].id) << i;
        EXPECT_EQ(index.mForms[i].mCopy, expected[i].copy) << i;
        EXPECT_EQ(index.mForms[i].mForms, expected[i].forms) << i;
    }
    // Nothing below the form sets is kept by the index's own pass.
    EXPECT_EQ(ChildCount(Child(top.GetRoot(), 0)), 0u);

    // The second form set's form, then two of the first's out of their order.
    const PrintFormsFormML excerpt(index.Excerpt(text, {3, 1, 0}));
    Node root = excerpt.GetRoot();
    ASSERT_EQ(ChildCount(root), 2u);
    EXPECT_EQ(PrintFormsFormML::Attribute(root, "v"), "2");
    Node b = Child(root, 0);
    Node a = Child(root, 1);
    EXPECT_EQ(PrintFormsFormML::Attribute(b, "id"), "B");
    EXPECT_EQ(PrintFormsFormML::Attribute(a, "id"), "A");
    ASSERT_EQ(ChildCount(a), 2u);
    EXPECT_EQ(PrintFormsFormML::Attribute(Child(a, 0), "copy"), "1");
    EXPECT_EQ(PrintFormsFormML::Attribute(Child(a, 1), "id"), "W3");
    // The value texts as the whole gives them: the form set's mask, the nested form's CDATA, Windows-1252.
    Node wholeA = Child(whole.GetRoot(), 0);
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(Child(a, 0), 0), 0), 0)),
              PrintFormsFormML::Text(Child(Child(Child(Child(wholeA, 1), 0), 0), 0)));
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(Child(a, 0), 0), 0), 0)), "XXX-XX-6789");
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(Child(Child(a, 0), 1), 0), 0), 0)), "a<b");
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(Child(b, 0), 0), 0), 0)), "Ren\xE9");
    EXPECT_EQ(excerpt.GetFormCount(), 4u);
    // The empty form alone.
    const PrintFormsFormML empty(index.Excerpt(text, {2}));
    EXPECT_EQ(PrintFormsFormML::Attribute(Child(Child(empty.GetRoot(), 0), 0), "copy"), "2");
}

// The text is read a window at a time: positions, texts, CDATA sections and a damage late in
// the text come out as they do for a short text.
TEST(PrintFormsFormMLIndex, ALongTextIsIndexedAndReadWholeAcrossItsReadWindows)
{
    const std::string longText(20000, 'n');
    const std::string longCData(9000, 'c');
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FormML><formset id=\"S\">\n";
    constexpr uint32_t kForms = 3000;
    for (uint32_t copy = 1; copy <= kForms; ++copy)
        text += "  <form id=\"W2\" copy=\"" + std::to_string(copy) + "\"><field id=\"N\"><value>" +
                (copy == 1500 ? longText : "v" + std::to_string(copy)) + "</value></field>" +
                (copy == 2000 ? "<field id=\"C\"><value><![CDATA[" + longCData + "]]></value></field>" : "") +
                "</form>\n";
    text += "</formset></FormML>\n";
    ASSERT_GT(text.size(), size_t(200000));
    PrintFormsFormMLIndex index;
    const PrintFormsFormML top(text, index, false);
    ASSERT_TRUE(index.mUsable);
    ASSERT_EQ(index.mForms.size(), size_t(kForms));
    for (uint32_t i = 0; i < kForms; ++i) {
        const PrintFormsFormMLIndex::Range& range = index.mForms[i].mText;
        const std::string form = text.substr(range.mBegin, range.mEnd - range.mBegin);
        ASSERT_EQ(form.rfind("<form id=\"W2\" copy=\"" + std::to_string(i + 1) + "\">", 0), 0u) << i;
        ASSERT_EQ(form.substr(form.size() - 7), "</form>") << i;
    }
    const PrintFormsFormML whole(text);
    const Node formSet = Child(whole.GetRoot(), 0);
    EXPECT_EQ(ChildCount(formSet), kForms);
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(Child(formSet, 1499), 0), 0), 0)), longText);
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(Child(formSet, 1999), 1), 0), 0)), longCData);
    EXPECT_EQ(PrintFormsFormML::Text(Child(Child(Child(Child(formSet, kForms - 1), 0), 0), 0)), "v3000");
    std::string damaged = text;
    damaged.replace(damaged.rfind("</form>"), 7, "</from>");
    EXPECT_THROW(PrintFormsFormML{damaged}, InvalidOperationException);
}

// An id the read refuses, at the top or below, makes the index unusable: such a text is read
// whole, where the read refuses it as in a small FormML.
TEST(PrintFormsFormMLIndex, AFormIdHoldingAnAddressIsReadOnlyWhole)
{
    const struct {
        const char* forms;
        bool refused;
    } cases[] = {
        {"<form id='W2[1]'/>", true},
        {"<form id='W2[00001]'/>", true},
        {"<form id='W2[1]:W2'/>", true},
        {"<form id='W2]'/>", true},
        {"<form id='W2' copy='1]:X[1'/>", true},
        {"<form id='W2' copy='1'><form id='K:X'/></form>", true},
        {"<form id='W2' copy='1'><form id='K' copy='1]:X[1'/></form>", true},
        {"<form id='W2' copy='1'><form id='K' copy='1'/></form><form id='W3'/>", false},
        // not read: outside a form set
        {"</formset><other><form id='W2[1]'/></other><formset id='T'>", false},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("<FormML><formset id='S'>") + c.forms + "</formset></FormML>";
        PrintFormsFormMLIndex index;
        const PrintFormsFormML top(text, index, false);
        EXPECT_EQ(index.mIdRefused, c.refused) << text;
        EXPECT_EQ(index.mUsable, !c.refused) << text;
    }
}

// Byte positions are known only in a text libxml2 reads as it is; any other is read whole.
TEST(PrintFormsFormMLIndex, ATextInAnotherEncodingHasNoUsableIndex)
{
    PrintFormsFormMLIndex index;
    const PrintFormsFormML latin("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                 "<FormML><formset id=\"S\"><form id=\"W2\" copy=\"1\"><field id=\"N\"><value>Jos\xE9</value>"
                                 "</field></form></formset></FormML>",
                                 index, true);
    EXPECT_FALSE(index.mUsable);
    EXPECT_EQ(latin.GetFormCount(), 1u);
    // A refused text is refused in the index's pass as in the whole read.
    PrintFormsFormMLIndex refused;
    EXPECT_THROW(PrintFormsFormML("<FormML><formset><form id=\"W2\"><value>\xC2\x81</value></form></formset></FormML>",
                                  refused, false),
                 InvalidOperationException);
}

TEST(PrintFormsPrintList, FormsInListOrderWithNestedEntriesAfterTheirParent)
{
    const std::string text = "<PrintListML><formset id='S2026USW2PAY'>"
                             "<form id='W2' copy='2' pageCount='2'><form id='KID' pageCount='1'/></form>"
                             "<form id='W3' pageCount='1'/></formset><formset id='OTHER'>"
                             "<form id='A' copy='65535'/></formset></PrintListML>";
    const auto list = PrintFormsReadPrintListML(text);
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(list[0].mForms.size(), 3u);
    EXPECT_EQ(list[0].mForms[0].mFormId, "W2");
    EXPECT_EQ(list[0].mForms[0].mCopy, 2u);
    EXPECT_EQ(list[0].mForms[0].mPageCount, 2u);
    EXPECT_EQ(list[0].mForms[1].mFormId, "KID");
    EXPECT_EQ(list[0].mForms[1].mDepth, 2u);
    EXPECT_EQ(list[0].mForms[2].mFormId, "W3");
    EXPECT_EQ(list[0].mForms[2].mDepth, 1u);
    // A form without a copy names none; the highest copy reads whole.
    EXPECT_EQ(list[0].mForms[2].mCopy, 0u);
    EXPECT_EQ(list[1].mForms[0].mCopy, 65535u);
}

TEST(PrintFormsPrintList, RefusesDamagedLists)
{
    std::string deep = "<PrintListML><formset id='S'>";
    for (int i = 0; i < 40; ++i)
        deep += "<form id='F'>";
    for (int i = 0; i < 40; ++i)
        deep += "</form>";
    deep += "</formset></PrintListML>";
    const std::string bad[] = {
        "",
        "<PrintListML>",                                                  // cut short
        "<Other><formset id='S'><form id='W2'/></formset></Other>",       // wrong root
        "<PrintListML><formset><form id='W2'/></formset></PrintListML>",  // form set without id
        "<PrintListML><formset id='S'><form/></formset></PrintListML>",   // form without id
        "<PrintListML><formset id='S'><form id='TOOLONGID'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><page id='W2'/></formset></PrintListML>",  // no form element
        "<PrintListML><formset id='S'/></PrintListML>",                          // no form at all
        deep,
        // copies the form set can't hold, which must not fall back to the first copy
        "<PrintListML><formset id='S'><form id='W2' copy='99999999999'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2' copy='-2'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2' copy='0'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2' copy='65536'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2' copy='x'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2' copy=''/></formset></PrintListML>",
        // a NUL, where the value's text would end: copies 1 and 7, another form's id
        "<PrintListML><formset id='S'><form id='W2' copy='1&#0;7'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2' copy='7&#0;'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2' copy='1&#x00;7'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2' copy='1&#4294967296;7'/></formset></PrintListML>",
        "<PrintListML><formset id='S'><form id='W2&#0;X' copy='1'/></formset></PrintListML>",
        std::string("<PrintListML><formset id='S'><form id='W2' copy='1\0" "7'/></formset></PrintListML>", 79),
    };
    for (const std::string& text : bad)
        EXPECT_THROW(PrintFormsReadPrintListML(text), InvalidOperationException) << text;
    // A reference to a character is read as that character.
    const auto list = PrintFormsReadPrintListML("<PrintListML><formset id='S'><form id='W&#x32;' copy='&#50;'/>"
                                                "</formset></PrintListML>");
    EXPECT_EQ(list[0].mForms[0].mFormId, "W2");
    EXPECT_EQ(list[0].mForms[0].mCopy, 2u);
    EXPECT_THROW(PrintFormsReadPrintListML("<PrintListML><formset id='S'><form id='W&#x32;' copy='&#50;'/>"
                                           "<form id='W3' copy='&#x110000;'/></formset></PrintListML>"),
                 InvalidOperationException);
}

} // namespace
