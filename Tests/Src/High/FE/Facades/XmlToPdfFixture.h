// Test support for the XML-to-PDF generator: a program folder holding the
// compiled payroll print set of the import fixtures, and the payroll XML.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace xmlpdftest {

constexpr char kSet[] = "S2026XPDF";

inline std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Import/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The payroll file with another root tag.
inline std::string PayrollAs(const std::string& root)
{
    std::string xml = Fixture("Payroll.xml");
    for (const std::string tag : {"<Payroll>", "</Payroll>"}) {
        const size_t at = xml.find(tag);
        if (at != std::string::npos)
            xml.replace(at, tag.size(), tag[1] == '/' ? "</" + root + ">" : "<" + root + ">");
    }
    return xml;
}

class Folder : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(Fixture("XmlToPdf.xml"), message)) << message;
        Write("XMLPDF.1PW", builder);
    }
    // The W-2 copies of the form set, in copy order.
    static std::vector<zccForm*> Copies(zccFormSet* formSet)
    {
        std::vector<zccForm*> out;
        for (uint16_t copy = 1; formSet != nullptr && copy < 100; ++copy) {
            auto* form = dynamic_cast<zccForm*>(formSet->FindForm(zctFormID("W2").GetChars(), copy));
            if (form == nullptr)
                break;
            out.push_back(form);
        }
        return out;
    }
};

}  // namespace xmlpdftest
