// Entities written by the script writers and read back by the readers: the
// sample employer as a text script and as an XML script, and the FormML of
// the sample employer, mapped and unmapped.
#include "Src/High/SS/ccScript/uccScriptWriter.h"
#include "Tests/Src/High/SS/ccScript/scriptFixture.h"

namespace {

using fvtest::FormMLWorld;
using Options = zuccScriptReadOptions;

std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, " ");
    return out.str();
}

class RoundTrip : public fvtest::ScriptSuite {
protected:
    // Two W-2 copies (the first with two box-12 rows and a state row), the
    // W-3 with a computed total, and a form of the script set with an
    // itemized amount, a rounded amount and an overridden one.
    void MakeSampleEmployer(const char* special, const char* secondName = "Jos\xe9")
    {
        NewEntity();
        zccValueFormSet* set = world->AddFormSet(*entity, "S2026USW2PAY");
        zccValueForm* w3 = FormMLWorld::AddForm(set, "W3", 0);
        FormMLWorld::Set(w3, 15, 0, FormMLWorld::Number(10, 2));
        FormMLWorld::Set(w3, 17, 0, FormMLWorld::Text(9, "12-3456789"));
        FormMLWorld::Set(w3, 18, 0, FormMLWorld::Text(7, "Sample Employer Inc."));
        FormMLWorld::Set(w3, 22, 0, FormMLWorld::Number(11, 8234500), 2);
        zccValueForm* first = FormMLWorld::AddForm(set, "W2", 1);
        FormMLWorld::Set(first, 1, 0, FormMLWorld::Text(8, "123-45-6789"));
        FormMLWorld::Set(first, 2, 0, FormMLWorld::Text(9, "12-3456789"));
        FormMLWorld::Set(first, 3, 0, FormMLWorld::Text(7, "Sample Employer Inc."));
        FormMLWorld::Set(first, 7, 0, FormMLWorld::Text(7, "Pat"));
        FormMLWorld::Set(first, 8, 0, FormMLWorld::Text(7, "Example"));
        FormMLWorld::Set(first, 12, 0, FormMLWorld::Number(11, 5234500));
        FormMLWorld::Set(first, 13, 0, FormMLWorld::Number(11, 612000));
        FormMLWorld::Set(first, 23, 1, FormMLWorld::Text(7, "D"));
        FormMLWorld::Set(first, 24, 1, FormMLWorld::Number(11, 150000));
        FormMLWorld::Set(first, 23, 2, FormMLWorld::Text(7, "DD"));
        FormMLWorld::Set(first, 24, 2, FormMLWorld::Number(11, 420000));
        FormMLWorld::Set(first, 29, 1, FormMLWorld::Text(7, "IL"));
        FormMLWorld::Set(first, 30, 1, FormMLWorld::Text(7, "IL-998877"));
        FormMLWorld::Set(first, 31, 1, FormMLWorld::Number(11, 5234500));
        zccValueForm* second = FormMLWorld::AddForm(set, "W2", 2);
        FormMLWorld::Set(second, 1, 0, FormMLWorld::Text(8, "987654321"));
        FormMLWorld::Set(second, 3, 0, FormMLWorld::Text(7, "Sample Employer Inc."));
        FormMLWorld::Set(second, 7, 0, FormMLWorld::Text(7, secondName));
        FormMLWorld::Set(second, 12, 0, FormMLWorld::Number(11, 3000000));
        if (special != nullptr)
            FormMLWorld::Set(second, 8, 0, FormMLWorld::Text(7, special));
    }

    void AddScriptSetForms()
    {
        zccValueFormSet* scripts = world->AddFormSet(*entity, "S2026SCRIPT");
        zccValueForm* main = FormMLWorld::AddForm(scripts, "MAIN", 1);
        FormMLWorld::Set(main, 1, 0, FormMLWorld::Text(7, "Main one"));
        FormMLWorld::Set(main, 3, 0, FormMLWorld::Number(11, 1234, 1), 2);
        FormMLWorld::Set(main, 4, 0, FormMLWorld::Text(7, "kept"), 8 | 0x8000);
        FormMLWorld::Set(main, 8, 3, FormMLWorld::Text(7, "third"));
        zpError error(0);
        zctForm* itemTemplate = scripts->GetFormSetTemplate()->FindForm(zctFormID("ITEM"));
        zccForm* items = main->CreateChildForm(error, zctFormID("ITEM"), 0, 2, 0, itemTemplate, 0);
        ASSERT_TRUE(error.IsOK()) << Printed(error);
        FormMLWorld::Set(items, 2, 1, FormMLWorld::Text(7, "Taxi"));
        FormMLWorld::Set(items, 3, 1, FormMLWorld::Number(11, 1250));
        FormMLWorld::Set(items, 3, 2, FormMLWorld::Number(11, 300));
        FormMLWorld::Set(main, 2, 0, FormMLWorld::Number(11, 1550), 16);
    }

    std::string Write(bool xml)
    {
        std::ostringstream out;
        zpError error(0);
        if (xml) {
            zuccXMLScriptWriter writer;
            writer.WriteEntity(error, entity.get(), out);
        } else {
            zuccTaxScriptWriter writer;
            writer.WriteEntity(error, entity.get(), out);
        }
        EXPECT_TRUE(error.IsOK()) << Printed(error);
        return out.str();
    }

    // Reads text into a new entity and answers its dump.
    std::string ReadBack(const std::string& text, uint32_t format)
    {
        std::unique_ptr<zccEntity> written = std::move(entity);
        NewEntity();
        zuccScriptReadOptions options;
        options.SetKeepAllFlags();
        const zpError error = Run(text, format, options);
        EXPECT_TRUE(error.IsOK()) << Printed(error) << log.str() << text;
        std::string dump = fvtest::DumpEntity(entity.get());
        entity = std::move(written);
        return dump;
    }
};

TEST_F(RoundTrip, TextScriptOfTheSampleEmployer)
{
    MakeSampleEmployer("a\\b\rc\"d\ne");
    AddScriptSetForms();
    std::string before = fvtest::DumpEntity(entity.get());
    ASSERT_NE(before.find("=Taxi"), std::string::npos) << before;
    // Named bits above 15 take no effect in text scripts: the rounding flag stays behind.
    const std::string rounded = "MAIN[1] 3[0]=12.34 state 3 flags 1";
    ASSERT_NE(before.find(rounded), std::string::npos) << before;
    before.replace(before.find(rounded), rounded.size(), "MAIN[1] 3[0]=12.34 state 3 flags 0");
    EXPECT_EQ(ReadBack(Write(false), Options::kFormatText), before);
}

TEST_F(RoundTrip, XMLScriptOfTheSampleEmployer)
{
    // The XML writer has no form for a double quote, a line feed or a letter
    // beyond ASCII; a backslash and a carriage return go through.
    MakeSampleEmployer("a\\b\rc", "Jose");
    AddScriptSetForms();
    const std::string before = fvtest::DumpEntity(entity.get());
    EXPECT_EQ(ReadBack(Write(true), Options::kFormatXML), before);
}

}  // namespace
