// The text parser: line kinds, ids, copies, values and named bits, line ends and failures.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Src/High/SS/ccScript/uccTaxScriptParser.h"

namespace {

// Feeds short scripts held in strings to zuccTaxScriptParser and compares the error code, the
// document and the log. Parse runs the parser and turns the document into an indented text tree
// through DumpForm, so that a whole structure can be compared as one string. Most inputs sit in
// the table of the Cases test; separate tests cover a parser that cannot start, the line length
// limit and messages that name their source.
struct Parsed {
    std::unique_ptr<zuccTaxScriptDocument> document;
    zpError error = zpError(0);
    std::string log;
    std::string tree;
};

// Takes an iterator range instead of an object, so one helper serves forms, fields, form fields
// and named bits. A missing attribute gives an empty string, which shows up in the tree as a blank
// id.
std::string Id(const zuccAttributeList::const_iterator begin, const zuccAttributeList::const_iterator end,
               const char* name)
{
    for (auto it = begin; it != end; ++it)
        if ((*it)->GetName() == name)
            return (*it)->GetValue().GetText();
    return "";
}

// Calls itself for forms inside a form field, four spaces deeper each time: a form at indent 2
// puts its form field at 4 and the sub-form at 6. The expected trees in the table depend on these
// exact widths.
void DumpForm(std::ostringstream& out, const zuccTaxScriptForm& form, const std::string& indent)
{
    out << indent << "form " << Id(form.AttributeBegin(), form.AttributeEnd(), "id") << "\n";
    for (auto item = form.ItemBegin(); item != form.ItemEnd(); ++item) {
        if (auto* field = dynamic_cast<zuccTaxScriptField*>(*item)) {
            out << indent << "  field " << Id(field->AttributeBegin(), field->AttributeEnd(), "id");
            // A field's copy is an attribute of its own, so .B[3]=2 dumps as field B copy 3, while
            // a form keeps its copy inside the id, as in W2[1].
            if (field->FindAttribute(zpString("copy")) != nullptr)
                out << " copy " << field->FindAttribute(zpString("copy"))->GetValue().GetText();
            // The angle brackets make the exact ends of the value visible, including quotes, which
            // belong to the value text.
            out << " = <" << field->GetValue()->GetText().GetText() << ">";
            for (auto bit = field->GetValue()->NamedBitBegin(); bit != field->GetValue()->NamedBitEnd(); ++bit)
                out << " +" << Id((*bit)->AttributeBegin(), (*bit)->AttributeEnd(), "id");
            out << "\n";
        } else if (auto* formField = dynamic_cast<zuccTaxScriptFormField*>(*item)) {
            out << indent << "  formfield " << Id(formField->AttributeBegin(), formField->AttributeEnd(), "id")
                << "\n";
            for (auto sub = formField->FormBegin(); sub != formField->FormEnd(); ++sub)
                DumpForm(out, **sub, indent + "    ");
        }
    }
}

Parsed Parse(const std::string& text)
{
    Parsed result;
    std::istringstream in(text);
    std::ostringstream log;
    zuccScriptLogger logger(&log);
    zuccTaxScriptParser parser(&logger, &in);
    result.document.reset(parser.Parse(result.error));
    // The log is taken before the null check, so the messages are kept even when no document comes
    // back.
    result.log = log.str();
    if (result.document == nullptr)
        return result;
    std::ostringstream out;
    zuccTaxScript* script = result.document->GetScript();
    // The version is printed just when the script set one, so trees of scripts without a version
    // line start at the form set.
    if (!script->GetVersion().IsEmpty())
        out << "version " << script->GetVersion().GetText() << "\n";
    for (auto fs = script->FormSetBegin(); fs != script->FormSetEnd(); ++fs) {
        out << "set " << (*fs)->FindAttribute(zpString("id"))->GetValue().GetText() << "\n";
        for (auto form = (*fs)->FormBegin(); form != (*fs)->FormEnd(); ++form)
            DumpForm(out, **form, "  ");
    }
    result.tree = out.str();
    return result;
}

// Starts every logged message; the expected logs add the message and two line ends.
const char kError[] = " ### TaxScript Error: ";

struct Case {
    const char* name;
    std::string text;
    Error_t_t code;
    std::string tree;
    std::string log;
};

// Most faults stop the parser but keep what it has built: after the bad id in @2W the tree still
// has set W2, and W3 on the next line is never reached. A bad copy string is milder: it is logged,
// the field is kept without a copy, reading goes on and the code stays 0.
TEST(TaxScriptParser, Cases)
{
    const Case cases[] = {
        {"empty input", "", 0, "", ""},
        {"blanks and lower case in a form-set id", "@ w 2\n@W2 X\n@W2-X\n", 0, "set W2\nset W2X\nset W2\n", ""},
        {"id starting with a digit", "@W2\n@2W\n@W3\n", 10265, "set W2\n",
         std::string(kError) + "Invalid ID\n\n" + kError + "Bad formset ID\n\n"},
        {"version line", "! 4 \n", 0, "version 4\n", ""},
        {"quoted value with a comma and named bits", "@S\nW2.BOX1=\"1,5\", computed , round_up\n", 0,
         "set S\n  form W2\n    field BOX1 = <\"1,5\"> +computed +round_up\n", ""},
        {"the same line without quotes", "@S\nW2.BOX1=1,5, computed , round_up\n", 0,
         "set S\n  form W2\n    field BOX1 = <1,5, computed , round_up>\n", ""},
        {"opening quote without a closing one", "@S\nW2.BOX1=\"1,5, computed\n", 0,
         "set S\n  form W2\n    field BOX1 = <\"1,5, computed>\n", ""},
        {"a backslash does not hide the closing quote", "@S\nW2.BOX1=\"a\\\",b\",note\n", 0,
         "set S\n  form W2\n    field BOX1 = <\"a\\\"> +b\" +note\n", ""},
        {"a written backslash before the closing quote", "@S\nW2.BOX1=\"a\\\\\",note\n", 0,
         "set S\n  form W2\n    field BOX1 = <\"a\\\\\"> +note\n", ""},
        {"trailing comma ends the list", "@S\nW2.BOX1=\"x\",note,\n", 0,
         "set S\n  form W2\n    field BOX1 = <\"x\"> +note\n", ""},
        {"sub-form line and a following field line", "@S\nW2.L12:ITEMD.AMT[1]=5\n.DESC=x\n", 0,
         "set S\n  form W2\n    formfield L12\n      form ITEMD\n        field AMT copy 1 = <5>\n"
         "        field DESC = <x>\n",
         ""},
        {"sub-form line ending at ':' and '='", "@S\nW2.L12:ITEMD=5\n", 0, "set S\n  form W2\n    formfield L12\n",
         ""},
        {"two form lines of one id", "@S\nW2[1].A=1\nW2[1].B=2\n.C=3\n", 0,
         "set S\n  form W2[1]\n    field A = <1>\n  form W2[1]\n    field B = <2>\n    field C = <3>\n", ""},
        {"form line without '.'", "@S\nW2.A=1\nW2=1\n.B=2\n", 531, "set S\n  form W2\n    field A = <1>\n",
         std::string(kError) + "No form-field separator found (.)\n\n"},
        {"form line without '='", "@S\nW2.A\n", 531, "set S\n",
         std::string(kError) + "Missing '=' in the assignment\n\n"},
        {"field line without '='", "@S\nW2.A=1\n.B\n", 531, "set S\n  form W2\n    field A = <1>\n",
         std::string(kError) + "Missing '=' in the assignment\n\n"},
        {"copy without ']'", "@S\nW2.A[=1\n.B[3]=2\n.C[]=3\n", 0,
         "set S\n  form W2\n    field A = <1>\n    field B copy 3 = <2>\n    field C = <3>\n",
         std::string(kError) + "Invalid copy string\n\n" + kError + "Invalid copy string\n\n"},
        {"backslash at the end of a physical line", "@S\nW2.A=ab\\\ncd\n", 0,
         "set S\n  form W2\n    field A = <abcd>\n", ""},
        {"backslash before another character stays", "@S\nW2.A=a\\b\n", 0, "set S\n  form W2\n    field A = <a\\b>\n",
         ""},
        {"continued line", "@S\nW2.A=\"x\\r\ny\\r\rz\"\n", 0, "set S\n  form W2\n    field A = <\"x\\ry\\rz\">\n", ""},
        {"last line without a line end", "@S\nW2.A=1", 0, "set S\n  form W2\n    field A = <1>\n", ""},
        {"line ends of all four kinds", "@S\r\nW2.A=1\n\rW2.B=2\rW2.C=3\nW2.D=4", 0,
         "set S\n  form W2\n    field A = <1>\n  form W2\n    field B = <2>\n  form W2\n    field C = <3>\n"
         "  form W2\n    field D = <4>\n",
         ""},
        {"comments and digits skipped silently", "#TaxScript\n\n   \n9 junk\n-x\n@S\n  # W2.A=1\n", 0, "set S\n", ""},
        {"field line before any form line", "@S\n.A=1\n", 531, "set S\n",
         std::string(kError) + "Field line before any form line (line 2)\n\n"},
        {"form line before any form-set line", "W2.A=1\n", 531, "",
         std::string(kError) + "Form line before any form-set line (line 1)\n\n"},
    };
    for (const Case& c : cases) {
        Parsed parsed = Parse(c.text);
        // Holds for the failing rows as well, since an error within the script still returns a
        // document. ASSERT is needed because a null here would make the remaining checks of the
        // row meaningless.
        ASSERT_NE(parsed.document, nullptr) << c.name;
        EXPECT_EQ(parsed.error.GetCode(), c.code) << c.name;
        EXPECT_EQ(parsed.tree, c.tree) << c.name;
        EXPECT_EQ(parsed.log, c.log) << c.name;
    }
}

// Unlike faults inside a script, a parser that cannot start returns no document at all. A missing
// logger or input gives code 6, a stream that is already in a failed state gives code 4.
TEST(TaxScriptParser, CannotStart)
{
    zpError error(0);
    std::istringstream in("@S\n");
    zuccTaxScriptParser noLogger(nullptr, &in);
    EXPECT_EQ(noLogger.Parse(error), nullptr);
    EXPECT_EQ(error.GetCode(), 6u);

    std::ostringstream log;
    zuccScriptLogger logger(&log);
    zuccTaxScriptParser noInput(&logger, nullptr);
    EXPECT_EQ(noInput.Parse(error), nullptr);
    EXPECT_EQ(error.GetCode(), 6u);
    EXPECT_EQ(log.str(), std::string(kError) + "No input stream\n\n");

    std::istringstream bad("@S\n");
    // The stream has text to read, so the failed state alone is what makes Parse refuse it.
    bad.setstate(std::ios::failbit);
    zuccTaxScriptParser notGood(&logger, &bad);
    EXPECT_EQ(notGood.Parse(error), nullptr);
    EXPECT_EQ(error.GetCode(), 4u);
}

TEST(TaxScriptParser, LongLinesAreReadWholeUpToTheLimit)
{
    // Long enough to show that a line is not cut at some smaller read buffer; the brackets in the
    // search make sure both ends of the value survived.
    const std::string big(20000, 'x');
    Parsed parsed = Parse("@S\nW2.A=" + big + "\n");
    EXPECT_TRUE(parsed.error.IsOK());
    EXPECT_NE(parsed.tree.find("<" + big + ">"), std::string::npos);

    // The address W2.A= comes on top of kMaxLineLength characters, so the line is over the limit
    // by five. It is refused before any form is made from it, which is why the tree ends at the
    // set.
    Parsed tooLong = Parse("@S\nW2.A=" + std::string(zuccTaxScriptParser::kMaxLineLength, 'y') + "\n");
    EXPECT_EQ(tooLong.error.GetCode(), 531u);
    EXPECT_EQ(tooLong.tree, "set S\n");
    EXPECT_EQ(tooLong.log, std::string(kError) + "Line too long (line 2)\n\n");
}

TEST(TaxScriptParser, LogNamesTheLineWithASource)
{
    std::istringstream in("@S\n\n@9\n");
    std::ostringstream log;
    zuccScriptLogger logger(&log);
    // With a source set, each message gets the name and line in front; in the table above, where
    // none is set, the same two messages appear bare.
    logger.SetSource("script.txt");
    zuccTaxScriptParser parser(&logger, &in);
    zpError error(0);
    std::unique_ptr<zuccTaxScriptDocument> document(parser.Parse(error));
    EXPECT_EQ(error.GetCode(), 10265u);
    EXPECT_EQ(log.str(), std::string(kError) + "script.txt(3), Invalid ID\n\n" + kError +
                             "script.txt(3), Bad formset ID\n\n");
}

}  // namespace
