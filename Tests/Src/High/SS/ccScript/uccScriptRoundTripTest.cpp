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

namespace {

class FormMLBack : public RoundTrip {};

TEST_F(FormMLBack, TheSampleEmployerUnmappedAndMapped)
{
    for (bool unmapped : {true, false}) {
        MakeSampleEmployer(nullptr);
        const std::string before = fvtest::DumpEntity(entity.get());
        std::ostringstream out;
        formml::WriteEntityFormML(out, entity.get(), unmapped);
        const std::string formml = out.str();
        // Written the mapped way, the form set is named by its mapped id.
        EXPECT_NE(formml.find(unmapped ? "<formset id=\"S2026USW2PAY\"" : "<formset id=\"W2W3\""), std::string::npos);
        testing::internal::CaptureStdout();
        const std::string back = ReadBack(formml, Options::kFormatFormML);
        const std::string traced = testing::internal::GetCapturedStdout();
        EXPECT_EQ(back, before) << formml;
        // Each table cell is traced in the run's log; a host's standard output may be its data channel.
        EXPECT_EQ(traced, "");
        EXPECT_NE(log.str().find(" # TaxScript: test, adding ID B12AMT\n"), std::string::npos) << log.str();
    }
}

TEST_F(FormMLBack, WhatIsReadOfFormML)
{
    NewEntity();
    ASSERT_TRUE(Run("@S2026SCRIPT\nMAIN[1].NAME=old\n").IsOK());
    const std::string formml =
        "<FormML xmlns=\"urn:x\"><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\">"
        "<field id=\"NAME\"><valueOutOfDomain>zzz</valueOutOfDomain></field>"
        "<field id=\"PLAIN\"><value source=\"computed override\" rounded=\"up\">12.00</value></field>"
        "<field id=\"ALWAYS\"><value status=\"Error\">a\\b</value></field>"
        "<table id=\"CODES\"><row><field id=\"CODE\"><value>one</value></field></row>"
        "<row><field id=\"CODE\"><value>two</value></field></row>"
        "<row copy=\"10\"><field id=\"CODE\"><value>ten</value></field></row>"
        "<row><field id=\"CODE\"><value/></field></row></table>"
        // Two keys of one row: the text order puts "02" first, so "2" is stored last.
        "<table id=\"CODES\"><row copy=\"2\"><field id=\"CODE\"><value>first</value></field></row>"
        "<row copy=\"02\"><field id=\"CODE\"><value>second</value></field></row></table>"
        "<field id=\"NEVER\"><value></value></field>"
        "</form></formset></FormML>";
    const zpError error = Run(formml, Options::kFormatFormML);
    ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
    zccForm* main = FindForm(entity.get(), "S2026SCRIPT", "MAIN", 1);
    EXPECT_EQ(Value(main, 1), "old");
    uint16_t state = 0;
    uint8_t flags = 0;
    EXPECT_EQ(Value(main, 3, 0, &state, &flags), "12.00");
    EXPECT_EQ(state, 2 | 1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(Value(main, 4, 0, &state, &flags), "ab");
    EXPECT_EQ(flags, 0x80);
    EXPECT_EQ(Value(main, 8, 1), "one");
    EXPECT_EQ(Value(main, 8, 2), "first");
    EXPECT_EQ(Value(main, 8, 10), "ten");
    EXPECT_EQ(Value(main, 8, 3), "<none>");
    EXPECT_EQ(Value(main, 5), "<none>");
}

// FormML writes a Boolean as "true" or "false", a check box holds "X" or nothing: read as
// they stood, every ticked box came back clear, and the forms-print service, which prints
// from FormML, printed every W-2's and W-3's boxes empty.
TEST_F(FormMLBack, ATickedBoxComesBackTicked)
{
    NewEntity();
    ASSERT_TRUE(Run("@S2026USW2PAY\nW3.K941=X\nW2[1].RETPLAN=X\nW2[1].WAGES=10.00\n").IsOK()) << log.str();
    const std::string before = fvtest::DumpEntity(entity.get());
    std::ostringstream out;
    formml::WriteEntityFormML(out, entity.get(), true);
    const std::string formml = out.str();
    ASSERT_NE(formml.find(">true</value>"), std::string::npos) << formml;
    EXPECT_EQ(ReadBack(formml, Options::kFormatFormML), before) << formml;

    // "false" clears a ticked box; any other text is read as a check box's text always was.
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {{"false", "<none>"}, {"true", "X"}, {"X", "X"}, {"1", "X"}, {"TRUE", "<none>"}, {"0", "<none>"}};
    for (const Case& c : cases) {
        NewEntity();
        ASSERT_TRUE(Run("@S2026USW2PAY\nW2[1].RETPLAN=X\n").IsOK()) << log.str();
        const std::string read = std::string("<F><formset id=\"S2026USW2PAY\"><form id=\"W2\" copy=\"1\">") +
                                 "<field id=\"RETPLAN\"><value>" + c.text + "</value></field></form></formset></F>";
        const zpError error = Run(read, Options::kFormatFormML);
        ASSERT_TRUE(error.IsOK()) << c.text << Printed(error) << log.str();
        zccForm* w2 = FindForm(entity.get(), "S2026USW2PAY", "W2", 1);
        ASSERT_NE(w2, nullptr);
        zpError found(0);
        w2->LockTemplate(found);
        const uint16_t field = w2->GetFieldNumber(found, zctFormID("RETPLAN"));
        w2->UnlockTemplate();
        ASSERT_TRUE(found.IsOK() && field != 0);
        const std::string value = Value(w2, field);
        EXPECT_TRUE(value == c.stored || (std::string(c.stored) == "<none>" && value.empty())) << c.text << ": " << value;
    }
}

// Every cell of a table is stored; a cell that fails is the table's result
// even when the cells after it are stored well.
TEST_F(FormMLBack, AFailingCellIsNotHiddenByTheCellsAfterIt)
{
    NewEntity();
    const std::string formml =
        "<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><table id=\"CODES\">"
        "<row copy=\"0\"><field id=\"CODE\"><value>no row</value></field></row>"
        "<row copy=\"1\"><field id=\"CODE\"><value>one</value></field></row></table>"
        "<field id=\"NAME\"><value>late</value></field></form></formset></F>";
    const zpError error = Run(formml, Options::kFormatFormML);
    EXPECT_EQ(error.GetCode(), 6) << Printed(error) << log.str();
    zccForm* main = FindForm(entity.get(), "S2026SCRIPT", "MAIN", 1);
    EXPECT_EQ(Value(main, 8, 1), "one");
    EXPECT_EQ(Value(main, 1), "<none>");
}

// A row no table can hold is refused, never folded onto a low row.
TEST_F(FormMLBack, RowsOutsideSixteenBitsAreRefused)
{
    for (const char* copy : {"65537", "65536", "-1", "99999999999", "A"}) {
        NewEntity();
        const std::string formml = std::string("<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\">"
                                               "<table id=\"CODES\"><row copy=\"") +
                                   copy + "\"><field id=\"CODE\"><value>moved</value></field></row></table>"
                                          "<field id=\"NAME\"><value>n</value></field></form></formset></F>";
        const zpError error = Run(formml, Options::kFormatFormML);
        EXPECT_EQ(error.GetCode(), kccErrElementIndexRange) << copy << " " << Printed(error) << log.str();
        zccForm* main = FindForm(entity.get(), "S2026SCRIPT", "MAIN", 1);
        ASSERT_NE(main, nullptr) << copy;
        for (uint16_t row : {1, 2, 12})
            EXPECT_EQ(Value(main, 8, row), "<none>") << copy << " row " << row;
    }
}

TEST_F(FormMLBack, DamagedFormML)
{
    struct Case {
        const char* formml;
        Error_t_t code;
        const char* logged;
    } cases[] = {
        // A form whose only child is a table: the table is stored, then the form fails.
        {"<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><table id=\"CODES\"><row copy=\"1\">"
         "<field id=\"CODE\"><value>x</value></field></row></table></form></formset></F>",
         4, "Invalid child tag - should be <field>"},
        {"<F/>", 4, "The root node has no children"},
        {"<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><field id=\"NAME\"/></form></formset></F>", 4,
         "No value node for field"},
        {"<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><table/><field id=\"NAME\"><value>x</value>"
         "</field></form></formset></F>",
         4, "No row node for table"},
        {"<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><note/></form></formset></F>", 4,
         "Invalid child tag - should be <field>"},
        {"<F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" copy=\"1\"><field id=\"NAME\"><value>x", 7000, nullptr},
        {"<F><formset id=\"9 x\"><form id=\"MAIN\" copy=\"1\"/></formset></F>", 10265, "Bad formset ID"},
        {"<!DOCTYPE F [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><F><formset id=\"S2026SCRIPT\"><form id=\"MAIN\" "
         "copy=\"1\"><field id=\"NAME\"><value>&e;</value></field></form></formset></F>",
         0, nullptr},
    };
    for (const Case& c : cases) {
        NewEntity();
        const zpError error = Run(c.formml, Options::kFormatFormML);
        if (c.code == 0) {
            // Refused, whatever the code: nothing of the file reaches the entity.
            EXPECT_TRUE(error.IsError()) << c.formml;
            EXPECT_EQ(Value(FindForm(entity.get(), "S2026SCRIPT", "MAIN", 1), 1).find("root"), std::string::npos);
            continue;
        }
        EXPECT_EQ(error.GetCode(), c.code) << c.formml << Printed(error) << log.str();
        if (c.logged != nullptr) {
            EXPECT_NE(log.str().find(c.logged), std::string::npos) << c.formml << log.str();
        }
    }
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026SCRIPT", "MAIN", 1), 8, 1), "<no form>");
}

}  // namespace

namespace {

// The seeds of the reader fuzz targets: the script set's forms written as a
// text script, an XML script and FormML, each behind the options byte (1:
// every flag kept). They read back whole; FV_WRITE_GOLDEN writes them out.
TEST_F(RoundTrip, FuzzSeedsReadBack)
{
    NewEntity();
    AddScriptSetForms();
    zccValueFormSet* scripts = dynamic_cast<zccValueFormSet*>(FindSet(entity.get(), "S2026SCRIPT"));
    zccValueForm* target = FormMLWorld::AddForm(scripts, "TARGET", 1);
    FormMLWorld::Set(target, 1, 0, FormMLWorld::Text(7, "t"));
    const std::string before = fvtest::DumpEntity(entity.get());
    std::ostringstream formml;
    formml::WriteEntityFormML(formml, entity.get(), true);
    const struct {
        const char* target;
        std::string text;
        uint32_t format;
    } seeds[] = {
        {"TaxScriptReaderFuzz", Write(false) + "MAIN[1].LINK=TARGET[1]\n", Options::kFormatText},
        {"XMLScriptReaderFuzz", Write(true), Options::kFormatXML},
        {"FormMLScriptReaderFuzz", formml.str(), Options::kFormatFormML},
    };
    for (const auto& seed : seeds) {
        // FormML passes itemizations over; the scripts carry them.
        const std::string back = ReadBack(seed.text, seed.format);
        EXPECT_NE(back.find("=Main one"), std::string::npos) << seed.target;
        EXPECT_EQ(back.find("=Taxi") != std::string::npos, seed.format != Options::kFormatFormML) << seed.target;
        if (std::getenv("FV_WRITE_GOLDEN") != nullptr) {
            const std::string folder = std::string(FV_FIXTURES_DIR) + "/../../Fuzz/corpus/" + seed.target;
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/script-set", std::ios::binary) << '\1' << seed.text;
        }
    }
    EXPECT_EQ(ReadBack(seeds[1].text, Options::kFormatXML), before);
}

}  // namespace
