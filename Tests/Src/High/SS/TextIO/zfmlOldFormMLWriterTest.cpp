// The older FormML and FormValueML: the document, the walk, form content, values and the output filter.
#include <libxml/parser.h>
#include <sys/stat.h>

#include <sstream>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/_h/zfmlOldFormMLWriter.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlTestTemplate.h"
#include "Tests/Support/TempFolder.h"

namespace {

using fvtest::FormMLWorld;
using formml::zfmlOldFormMLWriter;

// OLD: components B and A met in that order, and a table with a mapped and an
// unmapped column. BL: a form the print service refuses (capability word 3).
// DTS: dates, an SSN, a date mapped as Money, a barcode and a percentage.
const char kOldTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026OLD" number="4" flags="0" lname="Older FormML set" sname="OLD"/>
    <strings id="7000">
      <s>OLD</s><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/>
      <s/><s>2.10</s><s/><s/><s>1.5</s>
    </strings>
  </home>
  <home group="2">
    <form id="18000" form="OLDA" set="S2026OLD" number="1" setNumber="4" flags="0" copyType="1"
          sname="Old" lname="Older form"/>
    <fields id="1900">
      <field id="U1" kind="7"/>
      <field id="FB" kind="7"/>
      <field id="FA" kind="11"/>
      <field id="T1" kind="7" flags="0x40"/>
      <field id="T2" kind="7" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="MT" first="4" last="5" rows="5" label="1"/></tables>
    <formmlFieldMap id="2310">
      <entry field="2" cid="B" mapped="TxtB"/>
      <entry field="3" cid="A" mapped="AmtA"/>
      <entry field="4" cid="A" table="MTab" mapped="Col1"/>
    </formmlFieldMap>
  </home>
  <home group="3">
    <form id="18000" form="BL" set="S2026OLD" number="2" setNumber="4" flags="0" copyType="1"
          sname="Refused" lname="Refused form"/>
    <bytes id="4135">03 00 00 00</bytes>
    <fields id="1900"><field id="X" kind="7"/></fields>
  </home>
  <home group="4">
    <form id="18000" form="DTS" set="S2026OLD" number="3" setNumber="4" flags="0" copyType="1"
          sname="Values" lname="Value form"/>
    <fields id="1900">
      <field id="DATE" kind="4"/>
      <field id="DAY" kind="5"/>
      <field id="MON" kind="6"/>
      <field id="SSN" kind="8"/>
      <field id="MD" kind="4"/>
      <field id="BC" kind="7" format="8"/>
      <field id="AMP" kind="7"/>
      <field id="PCT" kind="11"/>
      <field id="LINK" kind="22"/>
      <field id="ODD" kind="25"/>
    </fields>
    <formmlFieldMap id="2310">
      <entry field="5" cid="D" mapped="Md" type="Money"/>
      <entry field="8" cid="D" mapped="Pct" flag="1"/>
    </formmlFieldMap>
  </home>
</template>)";

// Builds small entities from two templates, writes them with zfmlOldFormMLWriter and compares the
// text, mostly as exact substrings. A document takes two steps: WriteFormSets, WriteFormSet or
// WriteFieldSelection builds the DOM, then Serialize sends it to the target stream or file. SetUp
// gives each test a new entity with an empty S2026OLD set. Write runs both steps and Body cuts out
// the form elements, while tests of errors and options drive the writer themselves. The
// FormValueML tests reuse this fixture under an alias, so they run as a suite of their own.
class OldFormML : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({fvtest::kFormMLTestTemplate, kOldTemplate}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026OLD");
    }

    // The older FormML of the whole entity; the status must stay clean.
    std::string Write(bool unmapped = false)
    {
        std::ostringstream out;
        {
            // The writer holds a pointer to out, so it lives in this inner scope and is gone
            // before the text is read.
            zfmlWriteOptions options(nullptr);
            options.SetUnmapped(unmapped);
            zfmlOldFormMLWriter writer(&out);
            zpError status(0);
            writer.WriteFormSets(status, entity.get(), options);
            EXPECT_TRUE(status.IsOK()) << status.GetCode();
            writer.Serialize(status);
            EXPECT_TRUE(status.IsOK()) << status.GetCode();
        }
        const std::string text = out.str();
        // Parsing with a second XML library proves the text well-formed, without network access. A
        // failed parse does not end the helper: xmlFreeDoc accepts null, and the caller still gets
        // the text for its own checks.
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "old.xml", nullptr, XML_PARSE_NONET);
        EXPECT_NE(doc, nullptr) << text;
        xmlFreeDoc(doc);
        return text;
    }
    // The bytes from the first "<form" to the end of the last form set's content.
    static std::string Body(const std::string& text)
    {
        // The blank after "form" keeps the search from stopping at the formset element. Since the
        // end is searched from the back, a document with several form sets gives one span over all
        // of them, including the formset tags between. A document with only a root gives an empty
        // string.
        const size_t from = text.find("<form ");
        const size_t to = text.rfind("</formset>");
        return from == std::string::npos || to == std::string::npos ? "" : text.substr(from, to - from);
    }
    static std::string Contexts(const zpError& error)
    {
        // Prints the error into a string, so a test can search the message texts it carries and
        // not just compare the code.
        std::ostringstream out;
        error.Print(out, "|");
        return out.str();
    }

    zccValueFormSet* set = nullptr;
};

TEST_F(OldFormML, RootOnlyHasTheSchemaLocationVersionsAndCompatibility)
{
    // The S2026OLD set from SetUp has no forms and is dropped, which is why the expected root
    // closes itself. The 3.0 shows up although this entity has no S2026TEST set.
    const std::string text = Write();
    EXPECT_NE(text.find(R"(<FormML xmlns="http://www.formovar.example/formml/services/filing" )"
                        R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                        R"(xsi:schemaLocation="http://www.formovar.example/formml/services/filing FormML.xsd" )"
                        R"(serviceImplementationVersion="2017.2.1" compatibilityVersion="3.0"/>)"),
              std::string::npos)
        << text;
    // Byte order: "3.0" of the test set beats "2.10"; unmapped collects none.
    EXPECT_EQ(Write(true).find("compatibilityVersion"), std::string::npos);
    // With position 0, rfind can match only at the very start, so nothing may come before the XML
    // declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << text;
}

TEST_F(OldFormML, ComponentsSpreadTheLastIntoTheOwnElementAndCopiesTheOthers)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "OLDA", 0);
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Text(7, "plain"));
    FormMLWorld::Set(form, 2, 0, FormMLWorld::Text(7, "for b"));
    FormMLWorld::Set(form, 3, 0, FormMLWorld::Number(11, 12345));
    const std::string body = Body(Write());
    // U1 has no map entry and belongs to no component, so the same element is expected in both
    // form elements below.
    const std::string unmapped = R"(<field xsi:type="Text" id="U1"><value>plain</value></field>)";
    // The map gives field 2 to component B and field 3 to A, so one form turns into two elements,
    // B first. The blank at the end of "mapped " is part of the written attribute, and trimming it
    // here would break the match. 12345 hundredths give 123.45.
    EXPECT_EQ(body, R"(<form status="hasData" version="1" id="OLDA" cid="B">)" + unmapped +
                        R"(<field xsi:type="Text" vkrid="FB" status="mapped " id="TxtB"><value>for b</value></field>)"
                        R"(</form><form status="hasData" version="1" id="OLDA" cid="A">)" + unmapped +
                        R"(<field xsi:type="Money" vkrid="FA" status="mapped " id="AmtA"><value>123.45</value>)"
                        R"(</field></form>)");
    // Without mapping: every field under its own id, one element, no "cid".
    EXPECT_EQ(Body(Write(true)).find("cid="), std::string::npos);
}

TEST_F(OldFormML, TablesSplitIntoPlainAndMappedWithEmptyMappedRows)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "OLDA", 0);
    // T1 (field 4) is mapped to Col1 of MTab and T2 (field 5) is not, so one template table is
    // written as two. T1 has no value in row 2, yet MTab still gets an empty row there, which
    // keeps the copy numbers of both tables in step. Rows 3 to 5 hold nothing and are not written.
    // No field of component B is filled, so A is the only element.
    FormMLWorld::Set(form, 4, 1, FormMLWorld::Text(7, "m1"));
    FormMLWorld::Set(form, 5, 1, FormMLWorld::Text(7, "u1"));
    FormMLWorld::Set(form, 5, 2, FormMLWorld::Text(7, "u2"));
    EXPECT_EQ(Body(Write()),
              R"(<form status="hasData" version="1" id="OLDA" cid="A"><table id="MT"><row copy="1">)"
              R"(<field xsi:type="Text" id="T2"><value>u1</value></field></row><row copy="2">)"
              R"(<field xsi:type="Text" id="T2"><value>u2</value></field></row></table>)"
              R"(<table id="MTab" vkrid="MT" status="mapped "><row copy="1">)"
              R"(<field xsi:type="Text" vkrid="T1" status="mapped " id="Col1"><value>m1</value></field></row>)"
              R"(<row copy="2"/></table></form>)");
}

TEST_F(OldFormML, RowFormsContinueTheirTemplatesCounterOverTheDocument)
{
    zccValueFormSet* test = world->AddFormSet(*entity, "S2026TEST");
    zccValueForm* first = FormMLWorld::AddForm(test, "ROW", 1);
    // Added as copy 2 but written as copy 4: each filled row becomes a form element of its own,
    // and the three rows of the first form have already used 1 to 3. A copy 5 would mean that an
    // empty row was counted.
    zccValueForm* second = FormMLWorld::AddForm(test, "ROW", 2);
    // The rows hold 100, 200 and 300. The first is 1.00 as money, and the percentage mapping
    // divides it by 100 once more, hence the 0.01 expected below.
    for (uint16_t r = 1; r <= 3; ++r)
        FormMLWorld::Set(first, 3, r, FormMLWorld::Number(11, 100 * r));
    FormMLWorld::Set(second, 2, 1, FormMLWorld::Text(7, "only"));
    const std::string text = Write();
    // The template's maps: field 3 is mapped (in "Amounts", a percentage), field 2 is not.
    for (const char* expected :
         {R"(<form status="hasData" version="3" copy="1" id="ROW" cid="R"><table id="Amounts" vkrid="RT" status="mapped ">)"
          R"(<row copy="1"><field xsi:type="Money" vkrid="R2" status="mapped " id="Amount"><value>0.01</value>)",
          R"(<form status="hasData" version="3" copy="3" id="ROW" cid="R">)", R"(<form status="hasData" version="3" copy="4" id="ROW">)"
          R"(<field xsi:type="Text" id="R1"><value>only</value></field></form>)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find(R"(copy="5" id="ROW")"), std::string::npos) << text;
    // The empty form set before it is dropped; this one keeps its attributes in their order.
    EXPECT_NE(text.find(R"(<formset interfaceVersion="3.0" cidImplementationVersion="2.5" vkrid="S2026TEST" )"
                        R"(id="FMLTEST" implementationVersion="7">)"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("S2026OLD"), std::string::npos);
}

TEST_F(OldFormML, ExplanationStatementsTakeTheSourceFormsTextAndTable)
{
    zccValueFormSet* test = world->AddFormSet(*entity, "S2026TEST");
    zccValueForm* explained = FormMLWorld::AddForm(test, "EXP", 0);
    zccValueForm* source = FormMLWorld::AddForm(test, "SRC", 0);
    FormMLWorld::Set(explained, 1, 0, FormMLWorld::Text(7, "see"));
    FormMLWorld::Set(explained, 2, 0, FormMLWorld::Number(11, 500));
    FormMLWorld::Set(source, 1, 0, FormMLWorld::Number(3, 1));
    // Row 1 of the source stays empty on purpose. The plain explanation then holds the text of row
    // 2 alone, while the table keeps an empty row 1 so that the second row is still copy 2.
    FormMLWorld::Set(source, 2, 2, FormMLWorld::Text(7, "second"));
    FormMLWorld::Set(source, 3, 2, FormMLWorld::Number(11, 700));
    const std::string text = Write();
    EXPECT_NE(text.find(R"(<value>see</value><explanationStatement><explanation>second</explanation></explanationStatement>)"),
              std::string::npos)
        << text;
    // AMT is mapped to Amt and LINE is not, yet both stand in the one mapped table. That differs
    // from a form's own table, which is split into a plain and a mapped one.
    EXPECT_NE(text.find(R"(<explanationStatement><table vkrid="LINES" status="mapped " id="SrcTab"><row copy="1"/>)"
                        R"(<row copy="2"><field xsi:type="Text" id="LINE"><value>second</value></field>)"
                        R"(<field xsi:type="Money" vkrid="AMT" status="mapped " id="Amt"><value>7.00</value>)"),
              std::string::npos)
        << text;
    // Only child forms with the source's id are skipped: a top-level source keeps its own element.
    EXPECT_NE(text.find(R"(id="SRC")"), std::string::npos);
}

TEST_F(OldFormML, BrokenExplanationInformationIsThrownWithItsCode)
{
    for (const auto& [formId, code] : {std::pair{"BAD1", 516}, std::pair{"BAD2", 521}}) {
        // Each pass needs a new entity; otherwise BAD1 would still be there in the second pass and
        // throw its 516 before BAD2 is reached.
        entity = world->NewEntity();
        zccValueFormSet* test = world->AddFormSet(*entity, "S2026TEST");
        zccValueForm* form = FormMLWorld::AddForm(test, formId, 0);
        FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(3, 1));
        FormMLWorld::Set(form, 2, 0, FormMLWorld::Text(7, "x"));
        std::ostringstream out;
        zfmlOldFormMLWriter writer(&out);
        zfmlWriteOptions options(nullptr);
        zpError status(0);
        // These errors leave WriteFormSets as an exception and not through status, so a normal
        // return is itself the failure. The code is read from the exception.
        try {
            writer.WriteFormSets(status, entity.get(), options);
            ADD_FAILURE() << formId << " wrote without error";
        } catch (const zpExceptionBase& e) {
            EXPECT_EQ(e.GetErrorCode(), Error_t_t(code)) << formId;
        }
    }
}

TEST_F(OldFormML, BarcodeReturnsBecomeReferencesAndAmpersandsAreEscapedText)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "DTS", 0);
    // BC is the field with format 8 in the template. Its return is written as a character
    // reference because an XML parser would turn a bare one into a line feed. A further reference
    // is added at the end, which the print texts of FormValueML do not get.
    FormMLWorld::Set(form, 6, 0, FormMLWorld::Text(7, "A\rB"));
    FormMLWorld::Set(form, 7, 0, FormMLWorld::Text(7, "Smith & Sons"));
    const std::string text = Write();
    EXPECT_NE(text.find(R"(<field xsi:type="Text" id="BC"><value status="barcode">A&#xD;B&#xD;</value></field>)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<field xsi:type="Text" id="AMP"><value>Smith &amp; Sons</value></field>)"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("CDATA"), std::string::npos);
}

TEST_F(OldFormML, DisplayTextsByValueType)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "DTS", 0);
    // Dates are rearranged by kind: 03/05/2017 gives 20170305, 03/05 gives 0305 and 03/2017 gives
    // 201703.
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Text(4, "03/05/2017"));
    FormMLWorld::Set(form, 2, 0, FormMLWorld::Text(5, "03/05"));
    FormMLWorld::Set(form, 3, 0, FormMLWorld::Text(6, "03/2017"));
    // The letter at the end makes this no valid SSN. The text is still written unchanged, but in
    // valueOutOfDomain and not in value.
    FormMLWorld::Set(form, 4, 0, FormMLWorld::Text(8, "12345678X"));
    // The map declares this date field as Money, so the element takes the mapped type and a date
    // text falls outside its domain.
    FormMLWorld::Set(form, 5, 0, FormMLWorld::Text(4, "03/05/2017"));
    // 1250 is 12.50, and flag 1 of the map entry makes it a percentage, so 12.50 / 100 is written
    // as 0.125. The type stays Money.
    FormMLWorld::Set(form, 8, 0, FormMLWorld::Number(11, 1250));
    const std::string text = Write();
    for (const char* expected :
         {R"(<field xsi:type="Date" id="DATE"><value>20170305</value></field>)",
          R"(<field xsi:type="Day" id="DAY"><value>0305</value></field>)",
          R"(<field xsi:type="Month" id="MON"><value>201703</value></field>)",
          R"(<field xsi:type="SSN" id="SSN"><valueOutOfDomain status="tainted">12345678X</valueOutOfDomain></field>)",
          R"(<field xsi:type="Money" vkrid="MD" status="mapped " id="Md"><valueOutOfDomain>)",
          R"(<field xsi:type="Money" vkrid="PCT" status="mapped " id="Pct"><value>0.125</value></field>)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(OldFormML, ADisplayTextThatCannotBeFormedIsMarkedWhileTheDocumentGoesOn)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "DTS", 0);
    zccValueForm* other = FormMLWorld::AddForm(set, "OLDA", 0);
    // A link whose form is gone cannot give a title.
    FormMLWorld::Set(form, 9, 0, FormMLWorld::Number(22, 4242));
    // OLDA was added after DTS, so finding this text proves that the walk went on past the failed
    // link. Write also checks that the status stays OK, so the failure shows only in the element's
    // own status.
    FormMLWorld::Set(other, 1, 0, FormMLWorld::Text(7, "after"));
    const std::string text = Write();
    EXPECT_NE(text.find(R"(<field xsi:type="Text" id="LINK"><valueOutOfDomain status="Error")"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<value>after</value>"), std::string::npos) << text;
}

TEST_F(OldFormML, ItemizationsListTheItemsLastFieldFirst)
{
    zccValueFormSet* test = world->AddFormSet(*entity, "S2026TEST");
    zccValueForm* form = FormMLWorld::AddForm(test, "ITM", 0);
    zpError error(0);
    zctForm* itemTemplate = test->GetFormSetTemplate()->FindForm(zctFormID("ITEM"));
    zccForm* items = form->CreateChildForm(error, zctFormID("ITEM"), 0, 1, 0, itemTemplate, 0);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    FormMLWorld::Set(items, 2, 1, FormMLWorld::Text(7, "Caf\xe9"));
    FormMLWorld::Set(items, 3, 1, FormMLWorld::Number(11, 1250));
    FormMLWorld::Set(items, 3, 2, FormMLWorld::Number(11, 300));
    // The three flag bits give the three words of the source attribute. Their order in the text is
    // the writer's and does not follow the order in this expression.
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(11, 1550), 16 | 2 | 16384);
    const std::string text = Write();
    EXPECT_NE(text.find(R"(<field xsi:type="Money" id="TOTAL"><value source="computed itemized jountAmount">)"
                        R"(15.50</value><itemization description="Total of the items"><item copy="1">)"
                        "<value>12.50</value><description>Caf\xc3\xa9</description></item><item copy=\"2\">"
                        "<value>3.00</value></item></itemization></field>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(R"(id="ITEM")"), std::string::npos);
}

TEST_F(OldFormML, ChildFormsNestUnlessFlattened)
{
    zccValueFormSet* test = world->AddFormSet(*entity, "S2026TEST");
    zccValueForm* parent = FormMLWorld::AddForm(test, "PAR", 0);
    zpError error(0);
    zctForm* childTemplate = test->GetFormSetTemplate()->FindForm(zctFormID("CHD"));
    // The child hangs below the form PAR and is not added to the form set. PAR has no field values
    // of its own, so its element has no hasData status, but it is written all the same to hold the
    // child.
    zccForm* child = parent->CreateChildForm(error, zctFormID("CHD"), 1, 0, 0, childTemplate, 0);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    FormMLWorld::Set(child, 1, 0, FormMLWorld::Text(7, "c"));
    EXPECT_NE(Body(Write()).find(R"(<form version="8" id="PAR"><form status="hasData" version="9" copy="1" id="CHD">)"), std::string::npos)
        << Write();
    std::ostringstream out;
    {
        zfmlWriteOptions options(nullptr);
        // Write has no parameter for this option, so the two steps are repeated here. Flattened,
        // the parent closes itself and the child follows it as a sibling, with the same attributes
        // as when nested.
        options.SetFlattenChildForms(true);
        zfmlOldFormMLWriter writer(&out);
        zpError status(0);
        writer.WriteFormSets(status, entity.get(), options);
        writer.Serialize(status);
    }
    EXPECT_NE(out.str().find(R"(<form version="8" id="PAR"/><form status="hasData" version="9" copy="1" id="CHD">)"), std::string::npos)
        << out.str();
}

TEST_F(OldFormML, AListNamingAFormTwiceWritesItTwice)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "OLDA", 0);
    FormMLWorld::AddForm(set, "DTS", 0);
    std::ostringstream out;
    {
        zfmlWriteOptions options(nullptr);
        zfmlOldFormMLWriter writer(&out);
        zpError status(0);
        // The list decides what is written: it is neither cleared of duplicates nor filled up from
        // the set, so DTS stays out although it belongs to the same set.
        writer.WriteFormSet(status, entity.get(), options, {form, form});
        writer.Serialize(status);
        EXPECT_TRUE(status.IsOK());
    }
    EXPECT_NE(out.str().find(R"(<form version="1" id="OLDA"/><form version="1" id="OLDA"/></formset>)"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("DTS"), std::string::npos);
    // WriteFormSet takes the version from the set it is given, here 2.10, whereas WriteFormSets
    // gives 3.0 for an entity with this same set.
    EXPECT_NE(out.str().find(R"(compatibilityVersion="2.10")"), std::string::npos) << out.str();
}

TEST(OldFormMLPercent, DividesExactlyFromTheDigits)
{
    // The text is changed in place by moving the decimal point two digits to the left, with no
    // floating-point rounding. The cases cover zeros put in front (-3 gives -0.03), zeros dropped
    // at the end (100 gives 1, 50 gives 0.5) and text that is no number, which gives 0.
    for (const auto& [in, out] : {std::pair{"12.5", "0.125"}, std::pair{"1234567", "12345.67"},
                                  std::pair{"50", "0.5"}, std::pair{"-3", "-0.03"}, std::pair{"abc", "0"},
                                  std::pair{"100", "1"}, std::pair{"0.01", "0.0001"}}) {
        zpString text;
        text.Assign(in);
        zfmlOldFormMLWriter::ConvertPercentText(text);
        EXPECT_STREQ(text.GetText(), out) << in;
    }
}

TEST(OldFormMLOutputFilter, ControlBytesGoUtf8StaysBarcodeReturnsBecomeReferences)
{
    std::ostringstream out;
    // The bytes 07 and 01 stand before a closing tag and are dropped, while 02 after the last tag
    // comes through. The same return is put in a barcode value and in a plain one, and only the
    // barcode one becomes a reference.
    const std::string bytes = std::string("<a>Jos\xc3\xa9\x07\x01</a><value status=\"barcode\">A\rB</value>") +
                              "<value>C\rD</value>tail\x02";
    zfmlOldFormMLWriter::FilterOutput(bytes.data(), bytes.size(), out);
    EXPECT_EQ(out.str(), "<a>Jos\xc3\xa9</a><value status=\"barcode\">A&#xD;B</value><value>C\rD</value>tail\x02");
}

TEST(OldFormMLWords, OneBlankBetweenWordsNoneAfterTheLast)
{
    std::string text;
    // The first word meets an empty string, so no blank may be put in front of it.
    zfmlOldFormMLWriter::AppendWord(text, "por");
    zfmlOldFormMLWriter::AppendWord(text, "hasData");
    EXPECT_EQ(text, "por hasData");
}

TEST_F(OldFormML, SerializeWithoutATargetFailsInsteadOfWritingToStandardOutput)
{
    // The cast picks the stream constructor, since the writer can also be built from a file path.
    zfmlOldFormMLWriter writer(static_cast<std::ostream*>(nullptr));
    zfmlWriteOptions options(nullptr);
    zpError status(0);
    writer.WriteFormSets(status, entity.get(), options);
    writer.Serialize(status);
    EXPECT_EQ(status.GetCode(), 6u);
    EXPECT_NE(Contexts(status).find("An error occurred creating the FormML output stream."), std::string::npos);
}

TEST_F(OldFormML, SerializeToAFileReplacesItWholeAndPrivate)
{
    FormMLWorld::AddForm(set, "OLDA", 0);
    // mkdtemp writes the final name into this buffer, and folder points into it, so the string
    // must stay alive and unchanged until the folder is removed.
    std::string folderText = fvtest::TempPattern("OldFormML");
    char* folder = folderText.data();
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/out.xml";
    {
        zfmlOldFormMLWriter writer(path.c_str());
        zfmlWriteOptions options(nullptr);
        zpError status(0);
        writer.WriteFormSets(status, entity.get(), options);
        writer.Serialize(status);
        EXPECT_TRUE(status.IsOK()) << status.GetCode();
    }
    const std::string text = fvtest::ReadTextFile(path);
    EXPECT_NE(text.find(R"(<form version="1" id="OLDA"/>)"), std::string::npos) << text;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. 0600 lets only the owner read and write, which matters
    // because the document holds tax data.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // An unwritable target: error 22, nothing left behind.
    zfmlOldFormMLWriter writer((std::string(folder) + "/missing/out.xml").c_str());
    zfmlWriteOptions options(nullptr);
    zpError status(0);
    writer.WriteFormSets(status, entity.get(), options);
    writer.Serialize(status);
    EXPECT_EQ(status.GetCode(), 22u);
    std::filesystem::remove_all(folder);
}

// FormValueML selections built from field addresses and print texts, written as the print-data paths do.
zfmlOldFormMLWriter::FieldEntry Entry(zccValueFormSet* formSet, const char* address, const char* text)
{
    // An address names the form, its copy in brackets where there is one, and the field, as in
    // W2[2].WAGES, and is resolved within formSet. The print text is kept apart from the value
    // stored in the field, so a test can make the two differ.
    zpError error(0);
    zfmlOldFormMLWriter::FieldEntry entry{zccFormFieldAddress(error, formSet, address, 0), zpString()};
    EXPECT_TRUE(error.IsOK()) << address;
    entry.printText.Assign(text);
    return entry;
}

// Runs both steps for a selection with child forms flattened. Serialize is skipped after a failed
// build, so status still carries the code of the step that went wrong when the caller checks it.
std::string WriteSelection(zpError& status, const zfmlOldFormMLWriter::FieldSelection& selection)
{
    std::ostringstream out;
    zfmlWriteOptions options(nullptr);
    options.SetFlattenChildForms(true);
    zfmlOldFormMLWriter writer(&out);
    writer.WriteFieldSelection(status, selection, options);
    if (status.IsOK())
        writer.Serialize(status);
    return out.str();
}

using FormValueML = OldFormML;

// Needs a world of its own because its template is read from a file and not from the strings
// above. There is no SetUp here, so the test creates its entity itself.
class SampleFormValueML : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)}); }
};

TEST_F(SampleFormValueML, SelectionOfTwoCopiesIsASmallGoldenFile)
{
    entity = world->NewEntity();
    zccValueFormSet* pay = world->AddFormSet(*entity, "S2026USW2PAY");
    zccValueForm* first = FormMLWorld::AddForm(pay, "W2", 1);
    FormMLWorld::Set(first, 1, 0, FormMLWorld::Text(8, "123456789"));
    // Stored amounts are in hundredths, so 5234500 matches the print text 52345.00 given below.
    // The writer takes the print text, not this number.
    FormMLWorld::Set(first, 12, 0, FormMLWorld::Number(11, 5234500));
    FormMLWorld::Set(first, 13, 0, FormMLWorld::Number(11, 612000));
    zccValueForm* second = FormMLWorld::AddForm(pay, "W2", 2);
    FormMLWorld::Set(second, 1, 0, FormMLWorld::Text(8, "987654321"));
    FormMLWorld::Set(second, 7, 0, FormMLWorld::Text(7, "Jos\xe9"));
    FormMLWorld::Set(second, 12, 0, FormMLWorld::Number(11, 3000000));
    zpError status(0);
    // A selection nests three levels: form set, forms in that set, and the field entries of each
    // form with their print texts.
    const std::string text =
        WriteSelection(status, {{pay,
                        {{first,
                          {Entry(pay, "W2[1].EMPSSN", "123-45-6789"), Entry(pay, "W2[1].WAGES", "52345.00"),
                           Entry(pay, "W2[1].FEDWH", "")}},
                         {second,
                          {Entry(pay, "W2[2].EMPSSN", "987-65-4321"), Entry(pay, "W2[2].EEFNAME", "Jos\xe9"),
                           Entry(pay, "W2[2].WAGES", "30000.00")}}}}});
    // Must end the test on an error, since the code below may replace the golden file with this
    // text.
    ASSERT_TRUE(status.IsOK()) << status.GetCode();
    const std::string path = std::string(FV_FIXTURES_DIR) + "/FormML/SampleEmployerFormValueML.xml";
    // Setting the variable to any value, even an empty one, rewrites the golden file in the
    // fixtures folder. The comparison then reads back what was just written, so such a run passes
    // whatever the text is; compare the changed file by eye before keeping it. The stream is a
    // temporary and closes at the end of its statement, before the file is read.
    if (std::getenv("FV_WRITE_GOLDEN") != nullptr)
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, fvtest::ReadTextFile(path));
    // An empty print text writes no field.
    EXPECT_EQ(text.find("FEDWH"), std::string::npos);
}

TEST_F(FormValueML, ARefusedFormStopsTheDocumentAfterTheFormBefore)
{
    zccValueForm* allowed = FormMLWorld::AddForm(set, "OLDA", 0);
    zccValueForm* refused = FormMLWorld::AddForm(set, "BL", 0);
    FormMLWorld::Set(allowed, 1, 0, FormMLWorld::Text(7, "x"));
    std::ostringstream out;
    zfmlOldFormMLWriter writer(&out);
    zfmlWriteOptions options(nullptr);
    zpError status(0);
    // OLDA comes first and is complete before BL is refused, so it stays in the DOM, while BL
    // leaves no element at all.
    writer.WriteFieldSelection(status,
                               {{set, {{allowed, {Entry(set, "OLDA.U1", "printed")}}, {refused, {}}}}}, options);
    EXPECT_EQ(status.GetCode(), 10278u);
    EXPECT_NE(Contexts(status).find("Blacklisted Form: S2026OLD:BL"), std::string::npos) << Contexts(status);
    // Looks at the DOM because the failed document is never serialized. The missing
    // compatibilityVersion shows that the build stopped early; a finished selection from this set
    // carries 2.10.
    xercesc::DOMElement* root = writer.GetDocument()->getDocumentElement();
    EXPECT_FALSE(root->hasAttribute(u"compatibilityVersion"));
    const xercesc::DOMNodeList* forms = root->getElementsByTagNameNS(u"*", u"form");
    // Must be an ASSERT, because item(0) is null for an empty list and is used right below.
    ASSERT_EQ(forms->getLength(), 1u);
    EXPECT_EQ(zpXercesToStdString(static_cast<xercesc::DOMElement*>(forms->item(0))->getAttribute(u"id")), "OLDA");
}

TEST_F(FormValueML, AFieldWithoutATypeNameStopsTheDocumentWith526)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "DTS", 0);
    zpError status(0);
    // ODD is of kind 25, which has no type name here. The build stops with 526, and the message
    // names the field, the form set and the form.
    WriteSelection(status, {{set, {{form, {Entry(set, "DTS.ODD", "odd")}}}}});
    EXPECT_EQ(status.GetCode(), 526u);
    EXPECT_NE(Contexts(status).find("Cannot determine the field type of the field ODD in the form S2026OLD$DTS"),
              std::string::npos)
        << Contexts(status);
}

TEST_F(FormValueML, PrintTextsAreWrittenAsGivenUnderInternalIds)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "DTS", 0);
    // The stored date has slashes and the print text below has blanks, so the output shows which
    // of the two was used. AMP has no stored value at all and is still written.
    FormMLWorld::Set(form, 5, 0, FormMLWorld::Text(4, "03/05/2017"));
    FormMLWorld::Set(form, 6, 0, FormMLWorld::Text(7, "A\rB"));
    zpError status(0);
    const std::string text =
        WriteSelection(status, {{set, {{form, {Entry(set, "DTS.MD", "03 05 2017"), Entry(set, "DTS.BC", "A\rB"),
                                      Entry(set, "DTS.AMP", "R&D")}}}}});
    ASSERT_TRUE(status.IsOK()) << status.GetCode();
    EXPECT_NE(text.find(R"(<FormValueML xmlns="http://www.formovar.example/formml/services/filing")"),
              std::string::npos);
    // The template maps MD to Md as Money, but a selection ignores the map: the field keeps its
    // own id and the type Date. The barcode text is A&#xD;B with no reference added at the end,
    // unlike in the older FormML.
    EXPECT_NE(text.find(R"(<formset interfaceVersion="2.10" cidImplementationVersion="1.5" vkrid="S2026OLD" )"
                        R"(id="S2026OLD"><form status="hasData" version="3" id="DTS"><field xsi:type="Date" id="MD">)"
                        R"(<value>03 05 2017</value></field><field xsi:type="Text" id="BC">)"
                        R"(<value status="barcode">A&#xD;B</value></field><field xsi:type="Text" id="AMP">)"
                        R"(<value>R&amp;D</value></field></form></formset>)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(compatibilityVersion="2.10")"), std::string::npos) << text;
}

}  // namespace
