// The forms-print service's readers on their own: the FormML tree with its
// texts in Windows-1252 and masked fields, and the PrintListML order with
// nested entries after their parent.
#include <gtest/gtest.h>

#include <string>

#include "App/FormsPrint/FormsPrintReaders.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"
#include "System/src/ComponentFrameworkException.h"

using Velanor::Osk::Vmo::InvalidOperationException;

namespace {

zpXMLDOMElement* Child(zpXMLDOMElement* element, uint32_t index)
{
    return static_cast<zpXMLDOMElement*>(element->GetChildren().GetAt(index));
}

TEST(PrintFormsFormML, TextsBecomeWindows1252AndMaskedValuesKeepTheirLastFour)
{
    const std::string text = "<FormML><formset id=\"S\"><form id=\"W2\" copy=\"1\">"
                             "<field id=\"NAME\"><value>Ren\xC3\xA9</value></field>"
                             "<field id=\"EMPSSN\" piiMaskType=\"SSNLast4\"><value>123456789</value></field>"
                             "</form></formset></FormML>";
    auto document = PrintFormsReadFormML(text);
    zpXMLDOMElement* form = Child(Child(document->GetRoot(), 0), 0);
    ASSERT_EQ(form->GetChildren().GetCount(), 2u);
    zpXMLDOMNode* name = Child(Child(form, 0), 0)->GetChildren().GetAt(0);
    EXPECT_STREQ(name->GetValue().GetText(), "Ren\xE9");
    zpXMLDOMNode* ssn = Child(Child(form, 1), 0)->GetChildren().GetAt(0);
    EXPECT_STREQ(ssn->GetValue().GetText(), "XXX-XX-6789");
}

TEST(PrintFormsFormML, IndentationIsDroppedAndValuesAndAttributesKeptWhole)
{
    // Laid out as a person writes it: the blanks between elements are no values.
    const std::string text = "<FormML>\n  <formset id=\"S\">\n    <form id=\"W2\" copy=\"1\">\n"
                             "      <field id=\"ER&amp;NAME\" note=\"\">\n        <value>  Smith &amp; Sons\t</value>\n"
                             "      </field>\n      <field id=\"EMPSSN\" piiMaskType=\"SSNLast4\">\n"
                             "        <value>\n123456789\n</value>\n      </field>\n    </form>\n  </formset>\n</FormML>\n";
    auto document = PrintFormsReadFormML(text);
    zpXMLDOMElement* root = document->GetRoot();
    ASSERT_EQ(root->GetChildren().GetCount(), 1u);
    zpXMLDOMElement* form = Child(Child(root, 0), 0);
    ASSERT_EQ(form->GetChildren().GetCount(), 2u);
    zpXMLDOMElement* field = Child(form, 0);
    ASSERT_EQ(field->GetChildren().GetCount(), 1u);
    const zpXMLDOMAttribute* id = field->GetAttributes().Find(zpString("id"));
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id->GetValue().GetText(), "ER&NAME");
    const zpXMLDOMAttribute* note = field->GetAttributes().Find(zpString("note"));
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->GetValue().GetText(), "");
    EXPECT_STREQ(Child(field, 0)->GetChildren().GetAt(0)->GetValue().GetText(), "Smith & Sons");
    // The mask of the field reaches the value inside it.
    EXPECT_STREQ(Child(Child(form, 1), 0)->GetChildren().GetAt(0)->GetValue().GetText(), "XXXXX6789");
}

TEST(PrintFormsFormML, ATextWindows1252CannotHoldIsRefusedWithoutQuotingIt)
{
    // U+0081, which Windows-1252 leaves undefined, in a value and in an attribute:
    // refused as the reader's own error, the value not named.
    for (const std::string text : {"<FormML><v>123-45-6789 \xC2\x81</v></FormML>",
                                   "<FormML><v a=\"123-45-6789 \xC2\x81\">x</v></FormML>"}) {
        try {
            PrintFormsReadFormML(text);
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
        EXPECT_THROW(PrintFormsReadFormML(text), InvalidOperationException) << text;
    // The outside entity is neither fetched nor expanded.
    const std::string outside = "<!DOCTYPE FormML [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                                "<FormML><v>a&x;b</v></FormML>";
    try {
        auto document = PrintFormsReadFormML(outside);
        const zpXMLDOMElement* v = Child(document->GetRoot(), 0);
        for (uint32_t i = 0; i < v->GetChildren().GetCount(); ++i) {
            const std::string value = v->GetChildren().GetAt(i)->GetValue().GetText();
            EXPECT_TRUE(value == "a" || value == "b" || value == "ab") << value;
        }
    } catch (const InvalidOperationException&) {
        SUCCEED();
    }
}

TEST(PrintFormsFormML, DeepNestingIsRefused)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "<a>";
    for (int i = 0; i < 300; ++i)
        text += "</a>";
    EXPECT_THROW(PrintFormsReadFormML(text), InvalidOperationException);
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
    };
    for (const std::string& text : bad)
        EXPECT_THROW(PrintFormsReadPrintListML(text), InvalidOperationException) << text;
}

} // namespace
