// The script writers over builder-made entities: the text script of the
// sample employer against a golden file, the same entity as XML, the sort
// orders, the value forms and the field filter; every text read back by the parser.
#include <libxml/parser.h>

#include <map>
#include <regex>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/ccScript/uccScriptWriter.h"
#include "Src/High/SS/ccScript/uccTaxScriptParser.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlTestTemplate.h"

namespace {

using fvtest::FormMLWorld;

// Builds entities in memory through FormMLWorld, writes them with the script writers and checks
// the result by exact text, by position or by parsing it again. Tests of the ScriptWriter suite
// share one world and the entity member: NewSet replaces the entity, the test fills it, and Text
// writes whatever it then holds, so forms must be set before Text is called. ReadBack flattens a
// parsed script into one line per field, which lets a test look for a single statement such as
// W2[1].B12CODE[1]=D. ScriptItemization starts its world from another template to cover a form
// nested under a field.
std::string ReadBack(const std::string& text, zpError& error)
{
    std::istringstream in(text);
    std::ostringstream log;
    zuccScriptLogger logger(&log);
    zuccTaxScriptParser parser(&logger, &in);
    std::unique_ptr<zuccTaxScriptDocument> document(parser.Parse(error));
    // One line per field: form id "." field id [copy] "=" value, bits.
    std::ostringstream out;
    if (document == nullptr)
        return out.str();
    zuccTaxScript* script = document->GetScript();
    for (auto fs = script->FormSetBegin(); fs != script->FormSetEnd(); ++fs) {
        out << "@" << (*fs)->FindAttribute(zpString("id"))->GetValue().GetText() << "\n";
        for (auto form = (*fs)->FormBegin(); form != (*fs)->FormEnd(); ++form) {
            for (auto item = (*form)->ItemBegin(); item != (*form)->ItemEnd(); ++item) {
                auto* field = dynamic_cast<zuccTaxScriptField*>(*item);
                // Items that are not plain fields, such as a form field holding sub-forms, are
                // skipped, so sub-form content does not show in the dump.
                if (field == nullptr)
                    continue;
                out << (*form)->FindAttribute(zpString("id"))->GetValue().GetText() << "."
                    << field->FindAttribute(zpString("id"))->GetValue().GetText();
                // The copy attribute is present just for fields written with a row, so .WAGES=
                // gets no brackets while .B12CODE[1]= does.
                if (auto* copy = field->FindAttribute(zpString("copy")))
                    out << "[" << copy->GetValue().GetText() << "]";
                // The value text comes out as the parser holds it, with its surrounding quotes and
                // escapes, so expected strings must contain them too.
                out << "=" << field->GetValue()->GetText().GetText();
                for (auto bit = field->GetValue()->NamedBitBegin(); bit != field->GetValue()->NamedBitEnd(); ++bit)
                    out << "," << (*(*bit)->AttributeBegin())->GetValue().GetText();
                out << "\n";
            }
        }
    }
    return out.str();
}

class ScriptWriter : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)}); }

    // Puts a new entity in the shared member and gives it one form set; a second call in a test
    // would leave the first set out of what Text writes.
    zccValueFormSet* NewSet()
    {
        entity = world->NewEntity();
        return world->AddFormSet(*entity, "S2026USW2PAY");
    }

    // Two W-2 copies (the first with two box-12 rows) and the W-3.
    void MakeSampleEmployer()
    {
        // The calls run against the output order on purpose of the sort: W3 comes before the W2
        // copies, and box 12 row 2 before row 1. The golden file therefore covers ordering as well
        // as formatting.
        zccValueFormSet* set = NewSet();
        zccValueForm* w3 = FormMLWorld::AddForm(set, "W3", 0);
        FormMLWorld::Set(w3, 17, 0, FormMLWorld::Text(9, "12-3456789"));
        FormMLWorld::Set(w3, 18, 0, FormMLWorld::Text(7, "Sample Employer Inc."));
        // Numbers are given in hundredths: 8234500 is written as 82,345.00, the sum of the two W-2
        // amounts 5234500 and 3000000. The last argument, 2, is the flag that comes out as the
        // named bit computed.
        FormMLWorld::Set(w3, 22, 0, FormMLWorld::Number(11, 8234500), 2);
        zccValueForm* first = FormMLWorld::AddForm(set, "W2", 1);
        FormMLWorld::Set(first, 1, 0, FormMLWorld::Text(8, "123-45-6789"));
        FormMLWorld::Set(first, 3, 0, FormMLWorld::Text(7, "Sample Employer Inc."));
        FormMLWorld::Set(first, 7, 0, FormMLWorld::Text(7, "Pat"));
        FormMLWorld::Set(first, 12, 0, FormMLWorld::Number(11, 5234500));
        FormMLWorld::Set(first, 24, 2, FormMLWorld::Number(11, 420000));
        FormMLWorld::Set(first, 23, 2, FormMLWorld::Text(7, "DD"));
        FormMLWorld::Set(first, 23, 1, FormMLWorld::Text(7, "D"));
        FormMLWorld::Set(first, 24, 1, FormMLWorld::Number(11, 150000));
        zccValueForm* second = FormMLWorld::AddForm(set, "W2", 2);
        FormMLWorld::Set(second, 1, 0, FormMLWorld::Text(8, "987654321"));
        FormMLWorld::Set(second, 12, 0, FormMLWorld::Number(11, 3000000));
    }

    // Writes the current entity with a new writer for each call, so options from one call do not
    // carry over to the next. Null options leave the writer's defaults in place.
    std::string Text(zuccScriptWriteOptions* options = nullptr)
    {
        zuccTaxScriptWriter writer;
        if (options != nullptr)
            writer.SetOptions(*options);
        std::ostringstream out;
        zpError error(0);
        writer.WriteEntity(error, entity.get(), out);
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void; on an error
        // the text written so far is still returned to the caller.
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return out.str();
    }
};

TEST_F(ScriptWriter, SampleEmployerGolden)
{
    MakeSampleEmployer();
    const std::string text = Text();
    const std::string path = std::string(FV_FIXTURES_DIR) + "/TaxScript/SampleEmployer.txt";
    // With FV_WRITE_GOLDEN set, the file is rewritten before it is read, so such a run compares
    // the text with itself and its diff has to be checked by hand. Binary mode keeps line ends
    // from being translated.
    if (std::getenv("FV_WRITE_GOLDEN") != nullptr)
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, fvtest::ReadTextFile(path));
    zpError error(0);
    // Matching the golden file shows just that the text is unchanged; parsing it shows that the
    // parser accepts it and finds the same fields.
    const std::string back = ReadBack(text, error);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_NE(back.find("W2[1].B12CODE[1]=D\n"), std::string::npos) << back;
    EXPECT_NE(back.find("W3.WAGES=\"82,345.00\",computed\n"), std::string::npos) << back;
}

TEST_F(ScriptWriter, XMLHoldsTheSameStatementsInTheSameOrder)
{
    MakeSampleEmployer();
    zuccXMLScriptWriter writer;
    std::ostringstream out;
    zpError error(0);
    // Compact output is a static switch shared by every XML writer in the process. It is turned
    // off again before the first ASSERT, since a failing ASSERT leaves the test and would keep it
    // on for later tests.
    zccXMLOutput::SetCompactOutput(true);
    writer.WriteEntity(error, entity.get(), out);
    zccXMLOutput::SetCompactOutput(false);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    const std::string xml = out.str();
    // Parsing with libxml2 proves the output is well formed, as a null document means a syntax
    // error. XML_PARSE_NONET forbids network access while loading.
    xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), "script.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr) << xml;
    xmlFreeDoc(doc);

    // The statements of each: form set, form, field and value texts in order.
    std::vector<std::string> fromXml;
    // Either groups 1 and 2 match, the tag name and its id, or group 3 does, the value text up to
    // the next tag. A field W2[1].B12CODE[1]=D thus yields form:W2[1], field:B12CODE and value:D.
    const std::regex tag(R"re(<(formset|form|field) id="([^"]*)"|<value>([^<]*))re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), tag), end; it != end; ++it)
        fromXml.push_back((*it)[1].matched ? (*it)[1].str() + ":" + (*it)[2].str() : "value:" + (*it)[3].str());
    std::vector<std::string> fromText;
    const std::string text = Text();
    // Three alternatives: a form-set line, a form id at the start of a line, and a field with its
    // value. The lookahead leaves the dot unread so that the field alternative can start on it in
    // the next step. The row in brackets is matched but not captured, and named bits after a
    // closing quote match nothing, so neither takes part in the comparison.
    const std::regex piece(R"re(^@(\S+)|^([A-Z0-9\[\]]+)(?=\.)|\.([A-Z0-9]+)(?:\[\d+\])?=(?:"([^"]*)\"|(.*)))re");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = std::regex_replace(line, std::regex("^ +"), "");
        for (std::sregex_iterator it(trimmed.begin(), trimmed.end(), piece), end; it != end; ++it) {
            if ((*it)[1].matched)
                fromText.push_back("formset:" + (*it)[1].str());
            else if ((*it)[2].matched)
                fromText.push_back("form:" + (*it)[2].str());
            else {
                fromText.push_back("field:" + (*it)[3].str());
                // Tests whether group 4 took part, not whether it is empty, so an empty quoted
                // value still counts as a quoted one.
                fromText.push_back("value:" + ((*it)[4].matched ? (*it)[4].str() : (*it)[5].str()));
            }
        }
    }
    // Neither side is unescaped. That works because the sample values hold no character that XML
    // or the script would escape; adding one to MakeSampleEmployer would make the lists differ.
    EXPECT_EQ(fromXml, fromText) << xml << text;
    EXPECT_NE(xml.find("<version>4</version>"), std::string::npos);
    EXPECT_NE(xml.find("TaxScript"), std::string::npos);
}

// Copy 10 must follow copy 2. Compared as plain text, W2[10] would sort before W2[2]; padded to
// five digits, W2[00002] sorts before W2[00010]. The padding belongs to the key, and the written
// address stays W2[10].
TEST_F(ScriptWriter, FormsSortByPaddedCopyNumbers)
{
    zccValueFormSet* set = NewSet();
    zccValueForm* ten = nullptr;
    for (uint16_t copy : {2, 10}) {
        zccValueForm* w2 = FormMLWorld::AddForm(set, "W2", copy);
        ASSERT_NE(w2, nullptr);
        FormMLWorld::Set(w2, 7, 0, FormMLWorld::Text(7, copy == 2 ? "Two" : "Ten"));
        if (copy == 10)
            ten = w2;
    }
    zccValueForm* w3 = FormMLWorld::AddForm(set, "W3", 0);
    FormMLWorld::Set(w3, 1, 0, FormMLWorld::Text(7, "C"));
    const std::string text = Text();
    const size_t atTwo = text.find("W2[2]"), atTen = text.find("W2[10]"), atThree = text.find("W3.");
    ASSERT_NE(atTwo, std::string::npos) << text;
    EXPECT_LT(atTwo, atTen) << text;
    EXPECT_LT(atTen, atThree) << text;
    std::string key;
    zpError error(0);
    zccWriter::BuildFormSortKey(error, ten, key);
    EXPECT_EQ(key, "W2[00010]");
}

TEST_F(ScriptWriter, OrderModes)
{
    zccValueFormSet* set = NewSet();
    zccValueForm* w2 = FormMLWorld::AddForm(set, "W2", 1);
    // Set out of field order: EEFNAME (7) before EMPSSN (1), box 12 rows 2 then 1.
    FormMLWorld::Set(w2, 7, 0, FormMLWorld::Text(7, "Pat"));
    FormMLWorld::Set(w2, 23, 2, FormMLWorld::Text(7, "DD"));
    FormMLWorld::Set(w2, 1, 0, FormMLWorld::Text(8, "123-45-6789"));
    FormMLWorld::Set(w2, 23, 1, FormMLWorld::Text(7, "D"));
    std::vector<zccFormValue*> own;
    zpError error(0);
    w2->LockValues(error);
    // The form's own order is read from it rather than assumed, so mode 1 is compared with what
    // the form really holds, whatever order it keeps its values in.
    for (uint16_t i = 0; i < w2->GetValueCount(); ++i)
        own.push_back(w2->GetValueAt(error, i));
    w2->UnlockValues();
    std::string expectedOwn;
    for (zccFormValue* value : own)
        expectedOwn += std::to_string(value->GetFieldNumber()) + "/" + std::to_string(value->GetElementIndex()) + " ";

    zuccScriptWriteOptions options;
    options.SetOrderMode(2);
    const std::string sorted = Text(&options);
    // By field id, then row: B12CODE rows 1 and 2, EEFNAME, EMPSSN.
    const size_t r1 = sorted.find(".B12CODE[1]"), r2 = sorted.find(".B12CODE[2]"), fn = sorted.find(".EEFNAME"),
                 ss = sorted.find(".EMPSSN");
    // The order is by field id as text, not by number: B12CODE is field 23 and still comes before
    // EEFNAME, field 7, and EMPSSN, field 1.
    EXPECT_TRUE(r1 < r2 && r2 < fn && fn < ss) << sorted;

    options.SetOrderMode(1);
    const std::string formOrder = Text(&options);
    std::string seen;
    // Maps each written address to the same number/row form used in expectedOwn, so .B12CODE[2]
    // stands for 23/2.
    const std::map<std::string, std::string> numbers = {
        {".EEFNAME=", "7/0 "}, {".B12CODE[2]", "23/2 "}, {".EMPSSN", "1/0 "}, {".B12CODE[1]", "23/1 "}};
    std::vector<std::pair<size_t, std::string>> at;
    for (const auto& [needle, number] : numbers)
        at.emplace_back(formOrder.find(needle), number);
    // Sorting the pairs by text position turns the map's alphabetical order into the order in
    // which the writer put the fields.
    std::sort(at.begin(), at.end());
    for (const auto& entry : at)
        seen += entry.second;
    EXPECT_EQ(seen, expectedOwn) << formOrder;

    // Mode 3 writes the form-set line and none of its forms.
    options.SetOrderMode(3);
    const std::string none = Text(&options);
    EXPECT_EQ(none.find("W2["), std::string::npos) << none;
    EXPECT_NE(none.find("@S2026USW2PAY"), std::string::npos) << none;
}

TEST_F(ScriptWriter, ValueForms)
{
    zccValueFormSet* set = NewSet();
    zccValueForm* w2 = FormMLWorld::AddForm(set, "W2", 1);
    FormMLWorld::Set(w2, 3, 0, FormMLWorld::Text(7, "Plain"));
    FormMLWorld::Set(w2, 12, 0, FormMLWorld::Number(11, 100), 2);
    // Holds a backslash, a carriage return, a double quote and a line feed in one value. The
    // backslash is doubled, the line feed becomes \n, and the carriage return becomes \r followed
    // by a real carriage return, which continues the statement on a new physical line.
    FormMLWorld::Set(w2, 7, 0, FormMLWorld::Text(7, "a\\b\rc\"d\ne"));
    FormMLWorld::Set(w2, 8, 0, FormMLWorld::Text(7, "ends with\\"));
    zpError error(0);
    // A value kept without data.
    w2->SetValueFlags(error, 13, 0, 0x10, 0, 0xFFFF, 0xFF, nullptr);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();

    const std::string text = Text();
    EXPECT_NE(text.find("  .ERNAME=Plain\n"), std::string::npos) << text;
    EXPECT_NE(text.find(".WAGES=\"1.00\", computed\n"), std::string::npos) << text;
    // The double quote inside stands as it is.
    EXPECT_NE(text.find(".EEFNAME=\"a\\\\b\\r\rc\"d\\ne\"\n"), std::string::npos) << text;
    const std::string back = ReadBack(text, error);
    EXPECT_TRUE(error.IsOK());
    // One logical line each: the carriage return joined, nothing after the quote lost.
    EXPECT_NE(back.find("W2[1].EEFNAME=\"a\\\\b\\rc\"d\\ne\"\n"), std::string::npos) << back;
    // The final backslash is doubled before the closing quote, and the parser still takes that
    // quote as the end of the value.
    EXPECT_NE(back.find("W2[1].EELNAME=\"ends with\\\\\"\n"), std::string::npos) << back;
    EXPECT_NE(back.find("W2[1].FEDWH=\"\",occupied,itemized\n"), std::string::npos) << back;

    zuccScriptWriteOptions options;
    options.SetOmitNamedBits(1);
    const std::string bare = Text(&options);
    // Leaving out the named bits drops the list after the value but keeps the quotes around it.
    EXPECT_NE(bare.find(".WAGES=\"1.00\"\n"), std::string::npos) << bare;
}

TEST_F(ScriptWriter, FieldFilterFiveWritesOnlyEmptyFormComments)
{
    MakeSampleEmployer();
    zuccScriptWriteOptions options;
    options.SetFieldFilter(5);
    const std::string text = Text(&options);
    for (const char* address : {"W2[1]", "W2[2]", "W3"})
        EXPECT_NE(text.find(std::string("# Form '") + address + "' does not have any fields.\n"), std::string::npos)
            << text;
    // No equals sign in the whole text means that not one assignment was written.
    EXPECT_EQ(text.find('='), std::string::npos) << text;
}

TEST_F(ScriptWriter, WriteFormsRefusesFormsOfTwoSets)
{
    zccValueFormSet* one = NewSet();
    zccValueForm* a = FormMLWorld::AddForm(one, "W3", 0);
    // The second set has the same id as the first, so the refusal below rests on the forms
    // belonging to different set objects, not on different ids.
    auto* two = world->AddFormSet(*entity, "S2026USW2PAY");
    zccValueForm* b = FormMLWorld::AddForm(two, "W3", 0);
    zuccTaxScriptWriter writer;
    std::ostringstream out;
    zpError error(0);
    // An empty list succeeds and writes nothing, not even the header, which is why the same stream
    // can be checked for exact text after the next call.
    writer.WriteForms(error, {}, out);
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(out.str(), "");
    writer.WriteForms(error, {a, b}, out);
    EXPECT_EQ(error.GetCode(), 4u);
    // The header is already out when the mixed sets are refused, so a caller who gets code 4 is
    // left with a partial script in the stream.
    EXPECT_EQ(out.str(), "#TaxScript\n\n!4");
    std::ostringstream single;
    writer.WriteForms(error, {a}, single);
    // The error object still held 4 from the refused call, so this also shows that a successful
    // call resets it.
    EXPECT_TRUE(error.IsOK());
    EXPECT_NE(single.str().find("@S2026USW2PAY"), std::string::npos);
}

TEST_F(ScriptWriter, AnEntityWithoutFormSetsGetsTheHeaderAndALineEnd)
{
    entity = world->NewEntity();
    EXPECT_EQ(Text(), "#TaxScript\n\n!4\n");
}

TEST_F(ScriptWriter, TemplateListing)
{
    NewSet();
    zuccTaxScriptWriter writer;
    std::ostringstream out;
    zpError error(0);
    writer.WriteTemplates(error, entity.get(), out);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    const std::string text = out.str();
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("#TaxScript\n\n!4", 0), 0u) << text;
    EXPECT_NE(text.find("@S2026USW2PAY"), std::string::npos) << text;
    // No form was added to the set, so these fields come from the template, with repeating fields
    // listed row by row.
    EXPECT_NE(text.find(".B12CODE[4]"), std::string::npos) << text;
    EXPECT_NE(text.find(".EMPSSN"), std::string::npos) << text;
}

class ScriptItemization : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({fvtest::kFormMLTestTemplate}); }
};

TEST_F(ScriptItemization, ASubFormLineLeadsThroughItsParentField)
{
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026TEST");
    zccValueForm* form = FormMLWorld::AddForm(set, "ITM", 0);
    zpError error(0);
    zctForm* itemTemplate = set->GetFormSetTemplate()->FindForm(zctFormID("ITEM"));
    zccForm* items = form->CreateChildForm(error, zctFormID("ITEM"), 0, 1, 0, itemTemplate, 0);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    // Row 2 of AMT is set before row 1 of DESC and has no row 1 of its own; the text must keep the
    // row numbers as set and not renumber them.
    FormMLWorld::Set(items, 3, 2, FormMLWorld::Number(11, 300));
    FormMLWorld::Set(items, 2, 1, FormMLWorld::Text(7, "Dues"));
    // Flag 16 comes out as itemized, which marks the parent field whose amount the ITEM form
    // details.
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(11, 300), 16);

    std::string key;
    zccWriter::BuildFormSortKey(error, items, key);
    // The key of a child form is the parent's form and field, a colon, then the child's id, so it
    // sorts right after its parent ITM.
    EXPECT_EQ(key, "ITM.TOTAL:ITEM");

    zuccTaxScriptWriter writer;
    std::ostringstream out;
    writer.WriteEntity(error, entity.get(), out);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    const std::string text = out.str();
    EXPECT_NE(text.find("\nITM.TOTAL=\"3.00\", itemized\n\nITM.TOTAL:ITEM.AMT[2]=3.00\n  .DESC[1]=Dues\n"),
              std::string::npos)
        << text;

    std::istringstream in(text);
    zuccScriptLogger logger(nullptr);
    zuccTaxScriptParser parser(&logger, &in);
    std::unique_ptr<zuccTaxScriptDocument> document(parser.Parse(error));
    ASSERT_TRUE(error.IsOK());
    zuccTaxScriptFormSet* parsedSet = *document->GetScript()->FormSetBegin();
    // The sub-form line is parsed as a second form beside the first, not as a child of it. That
    // form holds one form field, TOTAL, which in turn holds the ITEM form with AMT and DESC.
    ASSERT_EQ(parsedSet->GetFormCount(), 2u);
    zuccTaxScriptForm* second = *std::next(parsedSet->FormBegin());
    auto* formField = dynamic_cast<zuccTaxScriptFormField*>(*second->ItemBegin());
    ASSERT_NE(formField, nullptr);
    ASSERT_EQ(formField->GetFormCount(), 1u);
    EXPECT_EQ((*formField->FormBegin())->GetItemCount(), 2u);
}

}  // namespace
