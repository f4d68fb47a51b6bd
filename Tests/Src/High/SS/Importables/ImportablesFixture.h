// Test support for importable trees: a factory over the import fixture
// template, or over a small template of typed values, and helpers that build
// expressions with the template builder and read values back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imStrTbl.h"
#include "Tests/Src/Low/AT/Import/ImportFixture.h"

namespace imtest {

// An APPLICATION template of typed values; T holds repeating W2 children.
inline std::string TypedXml()
{
    // The string is raw, so the backslash in W-2^Acme\^Co reaches the template as written and
    // marks the second caret as plain text. D1 and D2 carry the same description and differ in
    // D2's maxLength of 5.
    return R"(<template><home group="1"><formSet id="18500" set="S2026W2" number="1"/><strings id="7000"><s></s></strings></home>
    <home group="2"><form id="18000" form="W2" set="S2026W2" number="1" setNumber="1"/></home>
    <home group="3"><formSet id="18500" set="APPLICATION" number="1"/><strings id="7000"><s></s></strings>
    <importables id="4450" index="0">
      <importable name="T">
        <value name="AMT" type="amount"/>
        <value name="TXT" type="text"/>
        <value name="DT" type="date"/>
        <value name="CB" type="checkbox"><description><literal type="text">Retirement plan</literal></description></value>
        <value name="NUM" type="integer" repeating="1"/>
        <value name="SHORT" type="text" repeating="1"/>
        <importable name="W2" repeating="1"><value name="AMT" type="amount"/><value name="NAME" type="text"/></importable>
      </importable>
      <importable name="D1"><description><literal type="text">W-2^Acme\^Co</literal></description></importable>
      <importable name="D2" maxLength="5"><description><literal type="text">W-2^Acme\^Co</literal></description></importable>
    </importables></home></template>)";
}

// The helpers below work on mFactory, so a test calls Fixture, Typed or Factory before Root, Set
// or Log. Trees from Root are locals of the test body, so they are gone before TearDown releases
// the factory.
class ImportablesTest : public fvtest::ImportTemplates {
protected:
    void SetUp() override
    {
        fvtest::ImportTemplates::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the registered table.
        ASSERT_TRUE(registered.IsOK());
    }
    void TearDown() override
    {
        // The factory was built over the list StartWith returned, so it is released before the
        // base fixture is torn down.
        mFactory.reset();
        fvtest::ImportTemplates::TearDown();
    }
    zimImportableFactory& Factory(const std::string& xml)
    {
        zctFormSetList* list = StartWith(xml);
        zpError e(0);
        // A second call replaces the factory, and the reference returned earlier is then dead. The
        // check below is an EXPECT because a fatal assertion cannot be used in a function that
        // returns a value.
        mFactory = std::make_unique<zimImportableFactory>(e, list, nullptr, nullptr, nullptr);
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        return *mFactory;
    }
    zimImportableFactory& Fixture() { return Factory(fvtest::ImportFixtureXml()); }
    zimImportableFactory& Typed() { return Factory(TypedXml()); }

    std::unique_ptr<zimImportableInstance> Root(const char* name)
    {
        zpError e(0);
        // The caller owns the new tree. An undeclared name gives null without an error, so the
        // check below does not catch it.
        std::unique_ptr<zimImportableInstance> root(mFactory->CreateInstance(e, name, nullptr));
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        return root;
    }
    // A new value under parent holding text.
    static zimImportableValue* Set(zimImportableInstance& parent, const char* name, const char* text)
    {
        zpError e(0);
        // With no tag the look-up finds a non-repeating child, and the last argument asks for a
        // value and not an instance, which the cast relies on. A repeating value is not found, so
        // setting NUM three times adds three values, while AMT is reused.
        auto* value = static_cast<zimImportableValue*>(parent.FindChild(name, nullptr, true));
        if (value == nullptr)
            value = parent.AddValue(e, name, nullptr);
        EXPECT_NE(value, nullptr) << name;
        // The last argument of 0 accumulates: setting AMT to 1 and then to 2 through this helper
        // would leave 3.00.
        if (value != nullptr)
            value->SetText(e, text, 0);
        EXPECT_TRUE(e.IsOK()) << fvtest::Printed(e);
        return value;
    }
    static std::string Text(const zccValue* value)
    {
        if (value == nullptr)
            return "<none>";
        zpError e(0);
        zpString text;
        value->GetText(e, text, 1);
        return text.GetText();
    }
    // What a value holds: amounts with two places, dates as mm/dd/yyyy, else its text.
    static std::string Holds(const zccValue* value)
    {
        if (value == nullptr)
            return "<none>";
        char buffer[32];
        if (value->GetType() == 14) {
            // The data is unsigned, so it is cast to get the sign back. The sign is printed on its
            // own because -50 / 100 is 0 and would lose it: -50 gives "-0.50", and -250 gives
            // "-2.50".
            const auto cents = int32_t(value->GetData());
            std::snprintf(buffer, sizeof buffer, "%s%d.%02d", cents < 0 ? "-" : "", std::abs(cents) / 100,
                          std::abs(cents) % 100);
            return buffer;
        }
        if (value->GetType() == 4) {
            zpError e(0);
            zpDate date;
            value->GetDate(e, date);
            std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04u", date.GetMonth(), date.GetDay(), date.GetYear());
            return buffer;
        }
        return Text(value);
    }
    // Each message ends in a newline, and an empty log gives an empty string, so one comparison
    // checks both the count and the texts.
    std::string Log() const
    {
        std::string out;
        zpString line;
        for (uint16_t i = 0; i < mFactory->GetErrorLog().GetCount(); ++i) {
            mFactory->GetErrorLog().GetMessage(i, line);
            out += std::string(line.GetText()) + "\n";
        }
        return out;
    }

    std::unique_ptr<zimImportableFactory> mFactory;
};

// Evaluates the expression the builder makes of xml; the bytes stay alive in mBytes.
class EvaluatorTest : public ImportablesTest {
protected:
    std::unique_ptr<zccValue> Eval(zimExpressionEvaluatorBase& evaluator, const std::string& xml, zpError& e)
    {
        // The wrapper is given a bare pointer into these bytes. Growing mBytes moves the inner
        // vectors without moving their buffers, so pointers from earlier calls stay good.
        mBytes.push_back(fvtest::BuildExpression(xml));
        zimAttExpressionWrapper wrapper;
        wrapper.SetData(mBytes.back().data(), uint32_t(mBytes.back().size()));
        // Null comes back when the expression could not be evaluated, so callers look at e or at
        // the pointer before they read the value.
        return std::unique_ptr<zccValue>(evaluator.EvaluateWrapper(e, wrapper));
    }
    std::vector<std::vector<uint8_t>> mBytes;
};

}  // namespace imtest
