// Form content in the mapped way: components, tables, row forms, explanations, values.
#include <functional>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlTestTemplate.h"

namespace {

using fvtest::FormMLWorld;

// Gives each test an entity holding one empty form set of the test template, and turns what the
// writer makes of it into strings to compare. A test adds forms to set, fills their fields by
// number, calls Write, and checks either the raw text or the parts picked out by Forms and
// Elements.
class FormContent : public fvtest::FormMLSuite {
protected:
    // Runs once per suite. ValueForm inherits it and so builds a world of its own; the base's
    // TearDownTestSuite has to delete the previous world first, because StartWorld overwrites the
    // shared pointer without freeing it.
    static void SetUpTestSuite() { StartWorld({fvtest::kFormMLTestTemplate}); }
    void SetUp() override
    {
        // The entity comes first because the form set is built over it. Assigning here also
        // destroys an earlier entity, which lets a test call SetUp again to start afresh.
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026TEST");
    }

    // Unmapped output switches two things together: the writer's CID mapping goes off and the
    // unmapped option goes on. A test that needs another pairing calls WriteFormML itself. Several
    // tests write the same entity repeatedly with a change in between, so they depend on a write
    // leaving the entity's values as they were.
    std::string Write(bool unmapped = false)
    {
        zfmlWriteOptions options(nullptr);
        options.SetUnmapped(unmapped);
        return fvtest::WriteFormML(entity.get(), !unmapped, options);
    }
    // The forms of the first form set, as the document has them.
    std::string Forms(const std::string& text)
    {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(text.c_str()));
        std::ostringstream out;
        // A missing FormML or formset element yields a null node and no iterations, so a malformed
        // document shows up as an empty string in the comparison. Raw format adds no line breaks
        // or indentation, which lets the expected text be one unbroken string.
        for (pugi::xml_node form : doc.child("FormML").child("formset").children("form"))
            form.print(out, "", pugi::format_raw);
        return out.str();
    }

    // Not deleted by the fixture. It belongs with the current entity and is replaced whenever
    // SetUp makes a new one, so don't keep a copy across that call.
    zccValueFormSet* set = nullptr;
};

// The (cid, copy) of each form element with the id, in document order.
std::vector<std::string> Elements(const std::string& text, const char* id)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str()));
    std::vector<std::string> out;
    // A missing cid is shown as "-", while a missing copy is just empty. An element with cid A and
    // no copy gives "A/", and one with copy 2 and no cid gives "-/2".
    for (pugi::xml_node form : doc.child("FormML").child("formset").children("form"))
        if (std::string(form.attribute("id").value()) == id)
            out.push_back(std::string(form.attribute("cid") ? form.attribute("cid").value() : "-") + "/" +
                          form.attribute("copy").value());
    return out;
}

// The part of the return: forms marked for it and the form set's primary form (CMP), nothing else.
TEST_F(FormContent, PartOfReturnDocumentHoldsMarkedFormsAndThePrimaryForm)
{
    // CMP gets no mark at all; it must appear only because the form set names it as primary.
    FormMLWorld::Set(FormMLWorld::AddForm(set, "CMP", 0), 1, 0, FormMLWorld::Text(7, "plain"));
    zccValueForm* marked = FormMLWorld::AddForm(set, "SRC", 0);
    // Field 1 of SRC is __POR__, and the value 1 in it marks the form as part of the return. PAR
    // below has no such field and must be missing in both modes.
    FormMLWorld::Set(marked, 1, 0, FormMLWorld::Number(3, 1));
    FormMLWorld::Set(marked, 2, 1, FormMLWorld::Text(7, "kept"));
    FormMLWorld::Set(FormMLWorld::AddForm(set, "PAR", 0), 1, 0, FormMLWorld::Text(7, "left out"));
    for (bool unmapped : {false, true}) {
        std::ostringstream out;
        formml::WritePORFormML(out, entity.get(), unmapped);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(out.str().c_str()));
        std::vector<std::string> ids;
        // In mapped mode one form can give several elements with the same id. Only a change from
        // the previous id is recorded, so the list holds one name per run of elements and still
        // shows their order.
        for (pugi::xml_node form : doc.child("FormML").child("formset").children("form"))
            if (ids.empty() || ids.back() != form.attribute("id").value())
                ids.push_back(form.attribute("id").value());  // a form's components come one after another
        EXPECT_EQ(ids, (std::vector<std::string>{"CMP", "SRC"})) << unmapped;
        EXPECT_EQ(out.str().find("left out"), std::string::npos);
        EXPECT_EQ(std::string(doc.child("FormML").attribute("compatibilityVersion").value()),
                  unmapped ? "" : "3.0");
    }
}

// A form element names its template's version number.
TEST_F(FormContent, FormElementCarriesTheTemplateVersion)
{
    // LINE is a table column, so the index is its row, here 1; fields outside tables use index 0.
    // The version expected below is the number 5 that the template gives SRC.
    FormMLWorld::Set(FormMLWorld::AddForm(set, "SRC", 0), 2, 1, FormMLWorld::Text(7, "line"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Write().c_str()));
    pugi::xml_node form = doc.child("FormML").child("formset").child("form");
    ASSERT_TRUE(form);
    EXPECT_STREQ(form.attribute("version").value(), "5");
}

TEST_F(FormContent, ComponentsMetAsBACGoBeforeTheFormsOwnElement)
{
    // Fields 2, 3 and 4 belong to components B, A and C, so B is met first. The expected order is
    // A, C, B: the component met first takes the form's own element, which comes last, and the
    // others go before it in the order met.
    zccValueForm* cmp = FormMLWorld::AddForm(set, "CMP", 0);
    FormMLWorld::Set(cmp, 1, 0, FormMLWorld::Text(7, "plain"));
    FormMLWorld::Set(cmp, 2, 0, FormMLWorld::Number(11, 12345));
    FormMLWorld::Set(cmp, 3, 0, FormMLWorld::Text(7, "text a"));
    FormMLWorld::Set(cmp, 4, 0, FormMLWorld::Text(8, "123456789"));
    FormMLWorld::Set(cmp, 7, 2, FormMLWorld::Text(7, "row two"));
    // This value never reaches the document: the map entry for field 8 has a fixed text, which is
    // written in its place.
    FormMLWorld::Set(cmp, 8, 0, FormMLWorld::Text(7, "own"));
    const std::string text = Write();
    EXPECT_EQ(Elements(text, "CMP"), (std::vector<std::string>{"A/", "C/", "B/"}));
    // Content without a cid is repeated in each of the three elements. Loose is part of it because
    // its map entry has a name but no cid. Only row 2 of the table is filled: row 1 is written
    // empty to keep the numbering, and row 3, though the template allows it, is left out.
    const std::string unmappedPart =
        R"(<field id="PLAIN" xsi:type="Text"><value>plain</value></field>)"
        R"(<field id="Loose" status="mapped" vkrid="NOCID" xsi:type="Text"><value>fixed text</value></field>)"
        R"(<table id="PT"><row copy="1"/><row copy="2"><field id="TC" xsi:type="Text"><value>row two</value>)"
        R"(</field></row></table>)";
    EXPECT_EQ(Forms(text),
              R"(<form cid="A" id="CMP" status="hasData" version="1">)" + unmappedPart +
                  R"(<field id="TxtA" status="mapped" vkrid="FB" xsi:type="Text"><value>text a</value></field></form>)"
                  R"(<form cid="C" id="CMP" status="hasData" version="1">)" + unmappedPart +
                  R"(<field id="SsnC" status="mapped" vkrid="FC" xsi:type="TIN"><value>123-45-6789</value></field>)"
                  R"(</form><form cid="B" id="CMP" status="hasData" version="1">)" + unmappedPart +
                  R"(<field id="AmtB" status="mapped" vkrid="FA" xsi:type="Money"><value>123.45</value></field>)"
                  R"(</form>)");
}

TEST_F(FormContent, UnmappedWritesEveryFieldUnderItsOwnId)
{
    zccValueForm* cmp = FormMLWorld::AddForm(set, "CMP", 0);
    FormMLWorld::Set(cmp, 2, 0, FormMLWorld::Number(11, 12345));
    FormMLWorld::Set(cmp, 3, 0, FormMLWorld::Text(7, "text a"));
    // FA and FB belong to different components, yet here they share a single element without a
    // cid. The type names still follow the field kinds, and the amount 12345 is in hundredths,
    // giving 123.45.
    EXPECT_EQ(Forms(Write(true)), R"(<form id="CMP" status="hasData" version="1"><field id="FA" xsi:type="Money">)"
                                  R"(<value>123.45</value></field><field id="FB" xsi:type="Text"><value>text a)"
                                  R"(</value></field></form>)");
}

TEST_F(FormContent, MappedFieldsOnlyInTablesLeaveTheOwnElementWithoutCid)
{
    zccValueForm* tbl = FormMLWorld::AddForm(set, "TBL", 0);
    FormMLWorld::Set(tbl, 1, 1, FormMLWorld::Text(7, "x1"));
    FormMLWorld::Set(tbl, 2, 1, FormMLWorld::Number(11, 500));
    const std::string text = Write();
    // Both mapped fields sit in table TT, so components X and Y each get an element and the form's
    // own element stays without a cid. The element for X names the table TabX but holds both
    // columns, including Col2, whose entry belongs to Y.
    EXPECT_EQ(Elements(text, "TBL"), (std::vector<std::string>{"X/", "Y/", "-/"}));
    EXPECT_NE(text.find(R"(<form cid="X" id="TBL" status="hasData" version="2"><table id="TabX" status="mapped" vkrid="TT">)"
                        R"(<row copy="1"><field id="Col1" status="mapped" vkrid="T1" xsi:type="Text"><value>x1)"
                        R"(</value></field><field id="Col2" status="mapped" vkrid="T2" xsi:type="Money"><value>5.00)"),
              std::string::npos)
        << text;
}

TEST_F(FormContent, RowFormsAreNumberedPerTemplateAcrossTheDocument)
{
    for (uint16_t copy = 1; copy <= 2; ++copy) {
        zccValueForm* row = FormMLWorld::AddForm(set, "ROW", copy);
        FormMLWorld::Set(row, 1, 0, FormMLWorld::Text(7, "name"));
        FormMLWorld::Set(row, 2, 1, FormMLWorld::Text(7, "r1"));
        FormMLWorld::Set(row, 3, 1, FormMLWorld::Number(11, 100));
        FormMLWorld::Set(row, 2, 2, FormMLWorld::Text(7, "r2"));
        // Only the second form uses table RU. Its row 5 makes that form five rows long: the longer
        // table decides, and the two rows of RT are not added to it.
        if (copy == 2)
            FormMLWorld::Set(row, 4, 5, FormMLWorld::Text(7, "u5"));
    }
    const std::string text = Write();
    // Two rows give copies 1 and 2; the second form's tables of 2 and 5 rows give five more.
    EXPECT_EQ(Elements(text, "ROW"),
              (std::vector<std::string>{"R/1", "R/1", "-/2", "R/2", "R/3", "-/4", "-/5", "-/6", "-/7"}));
    // A row element shows R1 directly in the form, while the mapped column R2 is wrapped in its
    // mapped table with a row of its own. Rows where R2 has no value appear above without a cid.
    EXPECT_NE(text.find(R"(<form cid="R" id="ROW" copy="1" status="hasData" version="3"><field id="R1" xsi:type="Text">)"
                        R"(<value>r1</value></field><table id="Amounts" status="mapped" vkrid="RT"><row copy="1">)"
                        R"(<field id="Amount" status="mapped" vkrid="R2" xsi:type="Money"><value>1.00</value>)"),
              std::string::npos);
    // The number runs on from the first form: its two rows took copies 1 and 2, so row 5 of the
    // second form is 2 + 5 = 7.
    EXPECT_NE(text.find(R"(<form id="ROW" copy="7" status="hasData" version="3"><field id="R3" xsi:type="Text"><value>u5)"),
              std::string::npos);
}

TEST_F(FormContent, ExplanationsTakeTheSourceFormsTextAndTable)
{
    zccValueForm* exp = FormMLWorld::AddForm(set, "EXP", 0);
    FormMLWorld::Set(exp, 1, 0, FormMLWorld::Text(7, "see"));
    FormMLWorld::Set(exp, 2, 0, FormMLWorld::Number(11, 700));
    zccValueForm* src = FormMLWorld::AddForm(set, "SRC", 0);
    FormMLWorld::Set(src, 2, 1, FormMLWorld::Text(7, "first"));
    FormMLWorld::Set(src, 3, 1, FormMLWorld::Number(11, 300));
    // Row 2 is left empty on purpose. The explanation by field skips it and joins the two texts
    // with a blank line, whereas the explanation by table keeps it as an empty row.
    FormMLWorld::Set(src, 2, 3, FormMLWorld::Text(7, "third"));
    // Not part of the return yet: no statements.
    EXPECT_EQ(Write().find("explanationStatement"), std::string::npos);
    // Marks SRC through its __POR__ field. Nothing else changes between the two writes, so the
    // statements can only come from this mark.
    FormMLWorld::Set(src, 1, 0, FormMLWorld::Number(3, 1));
    const std::string text = Write();
    EXPECT_NE(text.find("<value>see</value><explanationStatement><explanation>first\n\nthird</explanation>"
                        "</explanationStatement>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<value>7.00</value><explanationStatement><table id="SrcTab" status="mapped" )"
                        R"(vkrid="LINES"><row copy="1"><field id="LINE" xsi:type="Text"><value>first</value>)"
                        R"(</field><field id="Amt" status="mapped" vkrid="AMT" xsi:type="Money"><value>3.00)"
                        R"(</value></field></row><row copy="2"/><row copy="3">)"),
              std::string::npos)
        << text;
}

// The error a write throws, with its context texts.
std::pair<int, std::string> Thrown(const std::function<void()>& write)
{
    // Only the framework's own exceptions are turned into a result; others pass through and fail
    // the test. A write that doesn't throw returns code 0 and an empty text, which matches none of
    // the expected errors.
    try {
        write();
    } catch (const zpExceptionBase& e) {
        std::ostringstream out;
        e.PrintAll(out, "|");
        return {e.GetErrorCode(), out.str()};
    }
    return {0, ""};
}

TEST_F(FormContent, BrokenFormDataStopsTheDocumentWithItsError)
{
    struct Case {
        const char* form;
        uint16_t field;
        int code;
        const char* text;
    } cases[] = {
        {"BAD1", 2, 516, "Explanation statement info cannot have both the Table ID and the Field ID attribute values."},
        {"BAD2", 2, 521, "Explanation statement info has to have either the Table ID or the Field ID attribute values.."},
    };
    for (const Case& c : cases) {
        // Starts each case with a new entity. Without it the BAD1 form would still be present in
        // the second round and its error 516 would stop the write before BAD2 was reached.
        SetUp();
        zccValueForm* form = FormMLWorld::AddForm(set, c.form, 0);
        FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(3, 1));
        FormMLWorld::Set(form, c.field, 0, FormMLWorld::Text(7, "x"));
        const auto [code, text] = Thrown([&] { Write(); });
        EXPECT_EQ(code, c.code) << c.form;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
}

TEST(FormMLFieldType, AKindWithoutATypeNameStopsTheDocument)
{
    EXPECT_STREQ(formml::RequireFieldTypeName(21, 3, "F", "S", "W2"), "Year");
    EXPECT_STREQ(formml::RequireFieldTypeName(24, 0, "F", "S", "W2"), "CreditCard");
    // Kind 25 has no type name, unlike 21 and 24 above. The arguments after the two numbers are
    // field, form set and form, and the message joins the last two with a dollar sign.
    const auto [code, text] = Thrown([] { formml::RequireFieldTypeName(25, 0, "WEIRD", "S2026TEST", "PAR"); });
    EXPECT_EQ(code, 526);
    EXPECT_NE(text.find("Cannot determine the field type of the field WEIRD in the form S2026TEST$PAR"),
              std::string::npos)
        << text;
}

class ValueForm : public FormContent {
protected:
    void SetUp() override
    {
        // The base must run first, since it creates the form set that the VAL form is added to.
        FormContent::SetUp();
        form = FormMLWorld::AddForm(set, "VAL", 0);
    }
    // The field element of the field id (its internal id) in the document.
    std::string Field(const std::string& text, const char* vkrid)
    {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(text.c_str()));
        // A mapped field carries its internal id in vkrid and the mapped name in id; an unmapped
        // one has only id. So "SSNT" finds the element whose id is Tin. The first match wins,
        // which matters for ids such as AMT that several forms share, and no match gives an empty
        // string.
        for (const pugi::xpath_node& f : doc.select_nodes("//field")) {
            pugi::xml_node node = f.node();
            const char* own = node.attribute("vkrid") ? node.attribute("vkrid").value() : node.attribute("id").value();
            if (std::string(own) == vkrid) {
                std::ostringstream out;
                node.print(out, "", pugi::format_raw);
                return out.str();
            }
        }
        return "";
    }
    zccValueForm* form = nullptr;
};

TEST_F(ValueForm, SourceAndStatusWordsInTheirOrder)
{
    // The words must come out in a fixed order, whatever order the flags are combined in here. The
    // comparison is exact, so the space that follows computedExternally counts, also when it is
    // the last word.
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(11, 100, 128 | 16 | 64 | 1 | 2), 2 | 16384 | 128 | 8);
    EXPECT_EQ(Field(Write(), "AMT"),
              R"(<field id="AMT" xsi:type="Money"><value source="computed override computedExternally  jountAmount")"
              R"( status="Error approx AliasChgOK" rounded="up">1.00</value></field>)");
    // Overwrites the same field with fewer flags, which also shows that no words from the first
    // value linger.
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(11, 100, 2), 128);
    EXPECT_EQ(Field(Write(), "AMT"),
              R"(<field id="AMT" xsi:type="Money"><value source="computedExternally " rounded="down">1.00</value>)"
              R"(</field>)");
}

TEST_F(ValueForm, IdentificationNumbersGetDashesOnlyForTin)
{
    // The three fields hold the same nine digits, so the differences come from the template. SSN
    // has no map entry and stays plain. The other two are mapped as TIN, and their kind decides
    // the grouping: 3-2-4 digits for kind 8 and 2-7 for kind 9.
    FormMLWorld::Set(form, 2, 0, FormMLWorld::Text(8, "123456789"));
    FormMLWorld::Set(form, 3, 0, FormMLWorld::Text(8, "123456789"));
    FormMLWorld::Set(form, 4, 0, FormMLWorld::Text(9, "123456789"));
    const std::string text = Write();
    EXPECT_EQ(Field(text, "SSN"), R"(<field id="SSN" xsi:type="SSN"><value>123456789</value></field>)");
    EXPECT_EQ(Field(text, "SSNT"),
              R"(<field id="Tin" status="mapped" vkrid="SSNT" xsi:type="TIN"><value>123-45-6789</value></field>)");
    EXPECT_EQ(Field(text, "EINT"),
              R"(<field id="Ein" status="mapped" vkrid="EINT" xsi:type="TIN"><value>12-3456789</value></field>)");
}

TEST_F(ValueForm, TokenizedCardPutsItsTypeLast)
{
    // Field and kind are the same for both numbers, so the type name has to come from the digits.
    // The closing bracket in the expected text checks that the type is the last attribute.
    FormMLWorld::Set(form, 5, 0, FormMLWorld::Text(24, "9412345678901234"));
    const std::string card = Field(Write(), "CARD");
    EXPECT_NE(card.find(R"(<field id="CARD" xsi:type="TokenizedCreditCard">)"), std::string::npos) << card;
    FormMLWorld::Set(form, 5, 0, FormMLWorld::Text(24, "4111111111111111"));
    EXPECT_NE(Field(Write(), "CARD").find(R"(xsi:type="CreditCard")"), std::string::npos);
}

TEST_F(ValueForm, DatesWithoutSeparatorsAndBooleans)
{
    // Read as month, day, year and written as year, month, day: 03/05/2016 becomes 20160305.
    FormMLWorld::Set(form, 6, 0, FormMLWorld::Text(4, "03/05/2016"));
    FormMLWorld::Set(form, 9, 0, FormMLWorld::Number(3, 1));
    FormMLWorld::Set(form, 10, 0, FormMLWorld::Number(10, 0));
    const std::string text = Write();
    EXPECT_EQ(Field(text, "DATE"), R"(<field id="DATE" xsi:type="Date"><value>20160305</value></field>)");
    // A version-1 map entry holds the component, table and field ids alone.
    EXPECT_EQ(Field(text, "FLAG"),
              R"(<field id="Flag" status="mapped" vkrid="FLAG" xsi:type="Boolean"><value>true</value></field>)");
    // The type is spelled as in the map entry, in lower case, while FLAG above has no type there
    // and gets the name of its kind. The numeric 0 is written as false.
    EXPECT_EQ(Field(text, "NUMB"),
              R"(<field id="Yes" status="mapped" vkrid="NUMB" xsi:type="boolean"><value>false</value></field>)");
}

TEST_F(ValueForm, BarcodeTextsGoIntoCdataEscaped)
{
    zccValueForm* cmp = FormMLWorld::AddForm(set, "CMP", 0);
    FormMLWorld::Set(cmp, 6, 0, FormMLWorld::Text(7, "A&B\nC"));
    FormMLWorld::Set(cmp, 1, 0, FormMLWorld::Text(7, "A&B"));
    const std::string text = Write();
    // The text is escaped even inside CDATA, where XML itself would not need it, so a parser hands
    // on the entities as literal characters. The line break turns into &#13; and one more closes
    // the text.
    EXPECT_NE(text.find(R"(<field id="CODE" xsi:type="Text"><value status="barcode"><![CDATA[A&amp;B&#13;C&#13;]]>)"
                        R"(</value></field>)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<field id="PLAIN" xsi:type="Text"><value>A&amp;B</value></field>)"), std::string::npos);
}

TEST_F(ValueForm, DatesOutOfTheirDomain)
{
    // The thirtieth of February cannot be read (code 1): its own text, marked tainted.
    zpError error(0);
    // Built directly because the Text helper expects the constructor to succeed, and this date
    // makes it report an error. That error is deliberately left unchecked; the value is still
    // stored so that the writer has to deal with it.
    FormMLWorld::Set(form, 6, 0, new zccValue(error, 4, "02/30/2016", 0));
    const std::string date = Field(Write(), "DATE");
    EXPECT_NE(date.find("<valueOutOfDomain"), std::string::npos) << date;
    EXPECT_NE(date.find("tainted"), std::string::npos) << date;
    EXPECT_NE(date.find(">02/30/2016</valueOutOfDomain>"), std::string::npos) << date;
}

TEST_F(ValueForm, HiddenFieldsMapThroughTheHiddenFieldMap)
{
    // Field 11 is the first hidden field, right after VAL's ten ordinary ones. Its map entry is
    // found by id instead of by number.
    FormMLWorld::Set(form, 11, 0, FormMLWorld::Text(7, "hidden"));
    EXPECT_EQ(Field(Write(), "HIDDEN"),
              R"(<field id="Hid" status="mapped" vkrid="HIDDEN" xsi:type="Text"><value>hidden</value></field>)");
}

TEST_F(ValueForm, MarkedTextsCanBeLeftOut)
{
    FormMLWorld::Set(form, 12, 0, FormMLWorld::Text(7, "secret"));
    zfmlWriteOptions options(nullptr);
    options.SetUnmapped(true);
    EXPECT_EQ(Field(fvtest::WriteFormML(entity.get(), false, options), "SECRET"),
              R"(<field id="SECRET" xsi:type="Text"><value>secret</value></field>)");
    // The options object is reused, so unmapped writing stays on. A suppressed text keeps its
    // field element and loses only the content of the value.
    options.SetSuppressMarkedTexts(true);
    EXPECT_EQ(Field(fvtest::WriteFormML(entity.get(), false, options), "SECRET"),
              R"(<field id="SECRET" xsi:type="Text"><value/></field>)");
}

TEST_F(ValueForm, MappedFormSetIdsWithoutCidMapping)
{
    // CID mapping is off while the unmapped option stays unset, a pairing that Write cannot
    // produce. The expected ids and versions are the last strings of the form set's string list.
    zfmlWriteOptions options(nullptr);
    options.SetMappedFormSetIds(true);
    const std::string text = fvtest::WriteFormML(entity.get(), false, options);
    EXPECT_NE(text.find(R"(<formset id="FMLTEST" interfaceVersion="3.0" cidImplementationVersion="2.5" )"
                        R"(vkrid="S2026TEST" implementationVersion="7">)"),
              std::string::npos)
        << text;
    // Without CID mapping the compatibility version stays empty.
    EXPECT_NE(text.find(R"(compatibilityVersion="")"), std::string::npos);
}

TEST_F(ValueForm, FieldSelectionWritesTheGivenFieldsUnderTheirIds)
{
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(11, 4200));
    // Set but not selected below, so it must not appear; the expected form element closes right
    // after Amount.
    FormMLWorld::Set(form, 2, 0, FormMLWorld::Text(8, "123456789"));
    formml::zfmlFormMLWriter writer(true);
    zfmlWriteOptions options(nullptr);
    zpError error(0);
    // The nesting is form set, then form, then pairs of a field's name and the id to write it
    // under. VAL.NOSUCH is not in the template: it is passed over without an error and leaves no
    // element.
    writer.WriteFieldSelection(error, {{set, {{form, {{"VAL.AMT", "Amount"}, {"VAL.NOSUCH", "X"}}}}}}, options);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    std::ostringstream out;
    writer.Save(out);
    EXPECT_NE(out.str().find(R"(<form id="VAL" status="hasData AppSpecific" version="10"><field id="Amount" status="mapped" )"
                             R"(vkrid="AMT" xsi:type="Money"><value>42.00</value></field></form>)"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find(R"(compatibilityVersion="3.0")"), std::string::npos);
}

}  // namespace
