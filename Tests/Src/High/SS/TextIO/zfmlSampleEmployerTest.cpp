// The FormML of the sample employer, mapped and unmapped, against golden files.
#include <libxml/parser.h>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;

// Two W-2 copies (the first with two box-12 rows and a state row) and the W-3.
class SampleEmployer : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)}); }
    void SetUp() override
    {
        entity = world->NewEntity();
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
        FormMLWorld::Set(second, 7, 0, FormMLWorld::Text(7, "Jos\xe9"));
        FormMLWorld::Set(second, 12, 0, FormMLWorld::Number(11, 3000000));
    }

    static void ExpectGolden(const std::string& text, const char* name)
    {
        const std::string path = std::string(FV_FIXTURES_DIR) + "/FormML/" + name;
        if (std::getenv("FV_WRITE_GOLDEN") != nullptr)
            std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(text, fvtest::ReadTextFile(path)) << name;
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), name, nullptr, XML_PARSE_NONET);
        EXPECT_NE(doc, nullptr) << "libxml2 does not parse " << name;
        xmlFreeDoc(doc);
    }

};

TEST_F(SampleEmployer, MappedGolden)
{
    std::ostringstream out;
    formml::WriteEntityFormML(out, entity.get(), false);
    ExpectGolden(out.str(), "SampleEmployerMapped.xml");
}

TEST_F(SampleEmployer, UnmappedGolden)
{
    std::ostringstream out;
    formml::WriteEntityFormML(out, entity.get(), true);
    ExpectGolden(out.str(), "SampleEmployerUnmapped.xml");
}

}  // namespace
