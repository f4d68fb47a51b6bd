// The forms-print service's FormML read, which walks the parsed tree straight
// into an entity, beside the FormML script reader on the same text: the same
// values, flags, tables and refusals. And a part of a job: only the forms it
// names, its copies under the numbers it gives them.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/FormsPrint/FormsPrintReaders.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/High/SS/ccScript/uccFormMLScriptReader.h"
#include "System/src/ComponentFrameworkException.h"
#include "Tests/Src/High/SS/ccScript/scriptFixture.h"

namespace {

using fvtest::FormMLWorld;
using Tree = PrintFormsFormML;

class FormsPrintTreeRead : public fvtest::ScriptSuite {
protected:
    // Two W-2 copies with box-12 rows and a state row, the W-3, and the script set's form with
    // overridden and rounded values.
    void MakeEmployer()
    {
        NewEntity();
        zccValueFormSet* set = world->AddFormSet(*entity, "S2026USW2PAY");
        zccValueForm* w3 = FormMLWorld::AddForm(set, "W3", 0);
        FormMLWorld::Set(w3, 17, 0, FormMLWorld::Text(9, "12-3456789"));
        FormMLWorld::Set(w3, 22, 0, FormMLWorld::Number(11, 8234500), 2);
        for (uint16_t copy : {1, 2}) {
            zccValueForm* w2 = FormMLWorld::AddForm(set, "W2", copy);
            FormMLWorld::Set(w2, 1, 0, FormMLWorld::Text(8, copy == 1 ? "123-45-6789" : "987654321"));
            FormMLWorld::Set(w2, 7, 0, FormMLWorld::Text(7, copy == 1 ? "Pat" : "Jos\xe9"));
            FormMLWorld::Set(w2, 12, 0, FormMLWorld::Number(11, copy == 1 ? 5234500 : 3000000));
            FormMLWorld::Set(w2, 23, 1, FormMLWorld::Text(7, "D"));
            FormMLWorld::Set(w2, 24, 1, FormMLWorld::Number(11, 150000));
            FormMLWorld::Set(w2, 23, 2, FormMLWorld::Text(7, "DD"));
            FormMLWorld::Set(w2, 24, 2, FormMLWorld::Number(11, 420000));
            FormMLWorld::Set(w2, 29, 1, FormMLWorld::Text(7, "IL"));
        }
        zccValueFormSet* scripts = world->AddFormSet(*entity, "S2026SCRIPT");
        zccValueForm* main = FormMLWorld::AddForm(scripts, "MAIN", 1);
        FormMLWorld::Set(main, 1, 0, FormMLWorld::Text(7, "Main one"));
        FormMLWorld::Set(main, 3, 0, FormMLWorld::Number(11, 1234, 1), 2);
        FormMLWorld::Set(main, 4, 0, FormMLWorld::Text(7, "kept"), 8 | 0x8000);
        FormMLWorld::Set(main, 8, 3, FormMLWorld::Text(7, "third"));
    }

    std::string Written(bool unmapped)
    {
        std::ostringstream out;
        formml::WriteEntityFormML(out, entity.get(), unmapped);
        return out.str();
    }

    // The error code and the dump of a new entity the service's read filled.
    std::pair<Error_t_t, std::string> ReadByTree(const std::string& text, const PrintFormsFormMLPart* part = nullptr,
                                                 const Tree* parsed = nullptr)
    {
        NewEntity();
        zpError error(0);
        if (parsed != nullptr) {
            PrintFormsReadFormMLInto(error, entity.get(), *parsed, part);
        } else {
            const Tree formML(text);
            PrintFormsReadFormMLInto(error, entity.get(), formML, part);
        }
        return {error.GetCode(), fvtest::DumpEntity(entity.get())};
    }
    std::pair<Error_t_t, std::string> ReadByScriptReader(const std::string& text)
    {
        NewEntity();
        const zpError error = Run(text, zuccScriptReadOptions::kFormatFormML);
        return {error.GetCode(), fvtest::DumpEntity(entity.get())};
    }
};

TEST_F(FormsPrintTreeRead, ReadsWhatTheScriptReaderReads)
{
    MakeEmployer();
    const std::string unmapped = Written(true);
    const std::string mapped = Written(false);
    const std::string cases[] = {
        unmapped,
        mapped,
        // Flags, a value out of the domain, escapes, tables with and without row keys, an empty value.
        "<FormML><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\">"
        "<field id=\"NAME\"><valueOutOfDomain>zzz</valueOutOfDomain></field>"
        "<field id=\"PLAIN\"><value source=\"computed override\" rounded=\"up\">12.00</value></field>"
        "<field id=\"ALWAYS\"><value status=\"Error\">a\\b</value></field>"
        "<table id=\"CODES\"><row><field id=\"CODE\"><value>one</value></field></row>"
        "<row copy=\"10\"><field id=\"CODE\"><value>ten</value></field></row>"
        "<row><field id=\"CODE\"><value/></field></row></table>"
        "<table id=\"CODES\"><row copy=\"2\"><field id=\"CODE\"><value>first</value></field></row>"
        "<row copy=\"02\"><field id=\"CODE\"><value>second</value></field></row></table>"
        "<field id=\"NEVER\"><value></value></field></form></formset></FormML>",
        // The refusals: a form of a table only, an empty root, a field without a value, a table
        // without rows, a child that is no field, a bad form-set id, a bad flag word.
        "<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><table id=\"CODES\"><row copy=\"1\">"
        "<field id=\"CODE\"><value>x</value></field></row></table></form></formset></F>",
        "<F/>",
        "<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><field id=\"NAME\"/></form></formset></F>",
        "<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><table/><field id=\"NAME\"><value>x</value>"
        "</field></form></formset></F>",
        "<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><note/></form></formset></F>",
        "<F><formset id=\"9 x\"><form id=\"MAIN\" copy=\"1\"/></formset></F>",
        "<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><field id=\"NAME\">"
        "<value status=\"NoSuchBit\">x</value></field></form></formset></F>",
    };
    for (const std::string& text : cases) {
        // The service masks what the FormML marks; the script reader does not.
        const std::string unmasked = std::regex_replace(text, std::regex(" piiMaskType=\"[^\"]*\""), "");
        const auto expected = ReadByScriptReader(unmasked);
        // A host's standard output may be its data channel: the read writes nothing there.
        testing::internal::CaptureStdout();
        const auto read = ReadByTree(unmasked);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << text;
        EXPECT_EQ(read.first, expected.first) << text;
        EXPECT_EQ(read.second, expected.second) << text;
    }
    const auto masked = ReadByTree(unmapped);
    ASSERT_EQ(masked.first, 0);
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026USW2PAY", "W2", 2), 1), "XXX-XX-4321");
}

// Generated FormML of many shapes, read by the service's read (which keeps its templates' field
// numbers and field limits for the read, and matches names by the tree's own copies of them)
// and by the FormML script reader, which looks everything up afresh: the same entity and code.
// Ids in any case, ids of one name on two templates (EIN and CTLNUM are other fields on the
// W-3), unknown ids, vkrid, escapes, texts past their limits, rows with and without keys.
TEST_F(FormsPrintTreeRead, GeneratedFormMLReadsAsTheScriptReaderReadsIt)
{
    std::mt19937 random(234);
    auto pick = [&random](size_t count) { return size_t(random() % count); };
    auto spelled = [&](std::string id) {
        for (char& c : id)
            if (pick(4) == 0)
                c = char(std::tolower(static_cast<unsigned char>(c)));
        return id;
    };
    // Field ids with their kind of value: t text, m amount, c check box, s SSN, e EIN.
    const std::pair<const char*, char> w2Fields[] = {
        {"EMPSSN", 's'}, {"EIN", 'e'},   {"ERNAME", 't'}, {"CTLNUM", 't'},  {"EEFNAME", 't'},
        {"EESUFF", 't'}, {"WAGES", 'm'}, {"FEDWH", 'm'},  {"BOX9", 't'},    {"BOX14", 't'},
        {"STATEMP", 'c'}};
    const std::pair<const char*, char> w3Fields[] = {
        {"CTLNUM", 't'}, {"EIN", 'e'}, {"ERNAME", 't'}, {"WAGES", 'm'}, {"ESTNUM", 't'}, {"KMIL", 'c'}};
    const std::pair<const char*, char> mainFields[] = {
        {"NAME", 't'}, {"PLAIN", 'm'}, {"ALWAYS", 't'}, {"NEVER", 't'}, {"SSN", 's'}, {"EXTRA", 't'}};
    const std::vector<std::vector<const char*>> values = {
        {"Pat", "a\\b", "x\\ny", "\\", "", "Sample Employer Inc.", "DDD", "D", "\"quoted\"", "&amp;", "  lead"},
        {"1500.25", "-7", "0", "12", "1234567.89"},
        {"X", "", "true", "false"},
        {"123456789", "123-45-6789"},
        {"12-3456789", "123456789"},
    };
    auto field = [&](std::pair<const char*, char> which) {
        // Now and then a field no template has, or a value of another kind: the read stops there.
        const char* id = pick(40) == 0 ? "NOSUCH" : which.first;
        std::string out = pick(6) == 0 ? "<field vkrid=\"" + spelled(id) + "\" id=\"OTHER\">"
                                       : "<field id=\"" + spelled(id) + "\">";
        const size_t kind = pick(40) == 0 ? pick(values.size()) : std::string_view("tmcse").find(which.second);
        const char* attributes[] = {"", " source=\"computed\"", " status=\"Error\"", " rounded=\"up\""};
        out += std::string("<value") + attributes[pick(4)] + ">" + values[kind][pick(values[kind].size())] + "</value>";
        return out + "</field>";
    };
    auto table = [&](const char* id, size_t rowCount, std::initializer_list<std::pair<const char*, char>> cells) {
        std::string out = std::string("<table id=\"") + id + "\">";
        for (size_t rows = 1 + pick(3); rows > 0; --rows) {
            out += pick(3) == 0 ? std::string("<row>") : "<row copy=\"" + std::to_string(1 + pick(rowCount)) + "\">";
            for (const auto& cell : cells)
                if (pick(4) != 0)
                    out += field(cell);
            out += "</row>";
        }
        return out + "</table>";
    };
    for (int round = 0; round < 60; ++round) {
        std::string text = "<FormML><formset id=\"S2026USW2PAY\">";
        for (size_t forms = 1 + pick(5); forms > 0; --forms) {
            const bool w3 = pick(4) == 0;
            text += w3 ? std::string("<form id=\"W3\">")
                       : "<form id=\"" + spelled("W2") + "\" copy=\"" + std::to_string(1 + pick(3)) + "\">";
            for (size_t fields = 1 + pick(8); fields > 0; --fields)
                text += w3 ? field(w3Fields[pick(std::size(w3Fields))]) : field(w2Fields[pick(std::size(w2Fields))]);
            if (!w3 && pick(2) == 0)
                text += table("B12", 4, {{"B12CODE", 't'}, {"B12AMT", 'm'}});
            if (!w3 && pick(3) == 0)
                text += table("STLOCAL", 2, {{"STATE", 't'}, {"STWAGES", 'm'}, {"LOCALITY", 't'}});
            text += "</form>";
        }
        text += "</formset>";
        if (pick(2) == 0) {
            text += "<formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"" + std::to_string(1 + pick(2)) + "\">";
            for (size_t fields = 1 + pick(5); fields > 0; --fields)
                text += field(mainFields[pick(std::size(mainFields))]);
            if (pick(2) == 0)
                text += table("CODES", 12, {{"CODE", 't'}});
            text += "</form></formset>";
        }
        text += "</FormML>";
        const auto expected = ReadByScriptReader(text);
        const auto read = ReadByTree(text);
        EXPECT_EQ(read.first, expected.first) << text;
        EXPECT_EQ(read.second, expected.second) << text;
    }
}

TEST_F(FormsPrintTreeRead, APartReadsOnlyItsFormsUnderItsNumbers)
{
    MakeEmployer();
    const std::string text = Written(true);
    const Tree formML(text);
    // The W-3 and the second W-2 only, that one read as copy 1.
    PrintFormsFormMLPart part;
    for (Tree::Node formSet = Tree::FirstChild(formML.GetRoot()); formSet; formSet = Tree::NextSibling(formSet)) {
        if (Tree::Attribute(formSet, "id") != "S2026USW2PAY")
            continue;
        PrintFormsFormMLPart::FormSet listed{formSet, {}};
        for (Tree::Node form = Tree::FirstChild(formSet); form; form = Tree::NextSibling(form)) {
            if (Tree::Attribute(form, "id") == "W3")
                listed.mForms.push_back(form);
            if (Tree::Attribute(form, "id") == "W2" && Tree::Attribute(form, "copy") == "2") {
                listed.mForms.push_back(form);
                part.mCopies[form] = 1;
            }
        }
        part.mFormSets.push_back(listed);
    }
    ASSERT_EQ(part.mFormSets.size(), 1u);
    ASSERT_EQ(part.mFormSets[0].mForms.size(), 2u);
    const auto read = ReadByTree(text, &part, &formML);
    ASSERT_EQ(read.first, 0) << read.second;
    zccForm* first = FindForm(entity.get(), "S2026USW2PAY", "W2", 1);
    EXPECT_EQ(Value(first, 7), "Jos\xe9");
    EXPECT_EQ(FindForm(entity.get(), "S2026USW2PAY", "W2", 2), nullptr);
    EXPECT_NE(FindForm(entity.get(), "S2026USW2PAY", "W3", 0), nullptr);
    EXPECT_EQ(FindSet(entity.get(), "S2026SCRIPT"), nullptr);
    // The tree is left as it was: a whole read afterwards reads both copies under their own numbers.
    const auto whole = ReadByTree(text, nullptr, &formML);
    ASSERT_EQ(whole.first, 0);
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026USW2PAY", "W2", 2), 7), "Jos\xe9");
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026USW2PAY", "W2", 1), 7), "Pat");
}

// A form id (or copy) holding a form address's own characters would name a copy, or a child form,
// of its own: both reads refuse it with the readers' code for a bad id, and store nothing of it.
TEST_F(FormsPrintTreeRead, AFormIdOrCopyHoldingAnAddressIsRefused)
{
    const char* forms[] = {
        "id=\"MAIN[1]\"",       "id=\"MAIN[00001]\"",          "id=\"MAIN[1]:MAIN\"", "id=\"MAIN:X\"",
        "id=\"MAIN]\" copy=\"1\"", "id=\"MAIN\" copy=\"1]:X[1\"", "id=\"MAIN\" copy=\"[1]\"",
    };
    for (const char* form : forms) {
        const std::string text = std::string("<FormML><formset id=\"S2026SCRIPT\"><form ") + form +
                                 "><field id=\"NAME\"><value>other</value></field></form></formset></FormML>";
        const auto byScript = ReadByScriptReader(text);
        EXPECT_EQ(byScript.first, zuccFormMLScriptReader::kBadFormID) << form;
        EXPECT_NE(log.str().find("Bad form "), std::string::npos) << form << log.str();
        EXPECT_EQ(FindForm(entity.get(), "S2026SCRIPT", "MAIN", 1), nullptr) << form;
        const auto byTree = ReadByTree(text);
        EXPECT_EQ(byTree.first, zuccFormMLScriptReader::kBadFormID) << form;
        EXPECT_EQ(FindForm(entity.get(), "S2026SCRIPT", "MAIN", 1), nullptr) << form;
    }
    // The copy from the copy attribute, as ever.
    const auto plain = ReadByTree("<FormML><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"00001\">"
                                  "<field id=\"NAME\"><value>one</value></field></form></formset></FormML>");
    ASSERT_EQ(plain.first, 0) << plain.second;
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026SCRIPT", "MAIN", 1), 1), "one");
}

TEST_F(FormsPrintTreeRead, AMaskAboveAFieldReachesItsValues)
{
    // On the form, and on the form set for the form after it; a field's own mask goes first.
    const std::string text = "<FormML><formset id=\"S2026USW2PAY\" piiMaskType=\"Last4\">"
                             "<form id=\"W2\" copy=\"1\" piiMaskType=\"SSNLast4\">"
                             "<field id=\"EMPSSN\"><value>123456789</value></field>"
                             "<field id=\"EEFNAME\" piiMaskType=\"Last4\"><value>Patricia</value></field></form>"
                             "<form id=\"W2\" copy=\"2\"><field id=\"EEFNAME\"><value>Josephine</value></field>"
                             "</form></formset></FormML>";
    const auto read = ReadByTree(text);
    ASSERT_EQ(read.first, 0) << read.second;
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026USW2PAY", "W2", 1), 1), "XXX-XX-6789");
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026USW2PAY", "W2", 1), 7), "XXXXicia");
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026USW2PAY", "W2", 2), 7), "XXXXXhine");
}

TEST_F(FormsPrintTreeRead, ADocumentTypeDeclarationIsRefused)
{
    // FormML never carries one; its entities would otherwise be left unread in the values.
    EXPECT_THROW(Tree("<!DOCTYPE F [<!ENTITY e \"x\">]><F><formset id=\"S2026SCRIPT\"/></F>"),
                 Velanor::Osk::Vmo::InvalidOperationException);
}

} // namespace
