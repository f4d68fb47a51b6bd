// Test support for the payroll XML import: the fixture texts, a parser over
// a text that must parse, and a factory over the payroll mapping template.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Tests/Src/High/SS/Importables/ImportablesFixture.h"

namespace piptest {

inline std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Import/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A text of Tests/Fixtures/Ofx.
inline std::string OfxFixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Ofx/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file of Tests/Fixtures/Txf.
inline std::string TxfFixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Txf/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A parser over xml, which must parse.
inline std::unique_ptr<zpipXMLParser> ParseText(const std::string& xml)
{
    zpError e(0);
    std::unique_ptr<zpipXMLParser> parser;
    try {
        parser = std::make_unique<zpipXMLParser>(e, xml.c_str());
    } catch (...) {
        ADD_FAILURE() << "the XML did not parse: " << fvtest::Printed(e);
        return nullptr;
    }
    EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
    return parser;
}

// The first text of a zpString as a std::string.
inline std::string S(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

class PayrollTest : public imtest::ImportablesTest {
protected:
    zimImportableFactory& Payroll() { return Factory(piptest::Fixture("PayrollMappings.xml")); }
};

}  // namespace piptest
