/*
 * Checks how default rounders are loaded from XML and looked up by base type and extended type.
 * Two helpers assemble the XML, Load adds its entries to what the configuration already holds, and
 * each lookup result is compared with the rounder the factory hands out. A lookup that finds
 * nothing gives the no-op rounder, which is how the tests recognise an entry that was ignored or
 * never read. Because loads accumulate, the order of Load calls within a test matters.
 */
#include "Src/QKN/CalcEngine/src/CalcConfiguration.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qkn::CalcConfiguration;
using qkn::RounderFactory;

// An empty argument leaves its element out altogether instead of writing an empty one, which is
// how the tests get entries with no base type or no RoundTo. The texts go in unescaped, so roundTo
// can carry markup such as <Dollars/>.
std::string Entry(const std::string& baseType, const std::string& extendedType, const std::string& roundTo)
{
    std::string entry = "<DefaultRounder>";
    if (!baseType.empty())
        entry += "<BaseType>" + baseType + "</BaseType>";
    if (!extendedType.empty())
        entry += "<ExtendedType>" + extendedType + "</ExtendedType>";
    if (!roundTo.empty())
        entry += "<RoundTo>" + roundTo + "</RoundTo>";
    return entry + "</DefaultRounder>";
}

// The root name can be replaced so that a test can offer a well-formed text that is not a
// configuration.
std::string Configuration(const std::string& entries, const std::string& root = "QKNCalcConfiguration")
{
    return "<?xml version=\"1.0\"?><" + root + "><DefaultRounders>" + entries + "</DefaultRounders></" + root + ">";
}

// gtest builds a new fixture for each test, so entries loaded in one test are not seen by the
// next. The factory is a single shared instance and is only asked for rounders here.
class CalcConfigurationTest : public ::testing::Test {
protected:
    RounderFactory& factory = RounderFactory::GetInstance();
    CalcConfiguration configuration;
};

// The lookup tries the exact pair first, then the base type's entry without an extended type, then
// gives the no-op rounder. "Amount" finds Dollars, "Ratio" is not listed and falls back to Cents,
// and xsd:integer has no entry at all.
TEST_F(CalcConfigurationTest, TheExtendedTypeRefinesTheBaseTypesRounder)
{
    configuration.Load(Configuration(Entry("xsd:decimal", "Amount", "<Dollars/>") + Entry("xsd:decimal", "", "<Cents/>")));
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:decimal", "Amount"), factory.GetDollarsRounder());
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:decimal", "Ratio"), factory.GetCentsRounder());
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:decimal", ""), factory.GetCentsRounder());
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:integer", "Amount"), factory.GetNoOpRounder());
    // Names are compared exactly.
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:Decimal", "Amount"), factory.GetNoOpRounder());
}

TEST_F(CalcConfigurationTest, TextsAccumulateAndTheLaterPairWins)
{
    configuration.Load(Configuration(Entry("xsd:decimal", "Amount", "<Dollars/>") + Entry("xsd:int", "", "<Integer/>")));
    // The second load replaces only the pair it names. The xsd:int entry from the first load is
    // still there afterwards.
    configuration.Load(Configuration(Entry("xsd:decimal", "Amount", "<Cents/>")));
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:decimal", "Amount"), factory.GetCentsRounder());
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:int", "Count"), factory.GetIntegerRounder());
    // Only an extended type listed for the base type counts; without an empty one nothing applies.
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:decimal", "Other"), factory.GetNoOpRounder());
}

TEST_F(CalcConfigurationTest, WhatIsNotAConfigurationIsIgnored)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"root in other case", Configuration(Entry("xsd:decimal", "", "<Dollars/>"), "qknCalcConfiguration")},
        {"other root", Configuration(Entry("xsd:decimal", "", "<Dollars/>"), "CalcConfiguration")},
        {"no DefaultRounders", "<QKNCalcConfiguration><DefaultRounder><BaseType>xsd:decimal</BaseType><RoundTo>"
                               "<Dollars/></RoundTo></DefaultRounder></QKNCalcConfiguration>"},
        {"no base type", Configuration(Entry("", "Amount", "<Dollars/>"))},
        {"no RoundTo", Configuration(Entry("xsd:decimal", "", ""))},
        {"empty text", ""},
    };
    // The cases share one configuration, so an entry wrongly accepted in one would also show in
    // those after it; the first name reported is the one to look at. Empty text counts as nothing
    // to load, not as a parse error.
    for (const auto& c : cases) {
        EXPECT_NO_THROW(configuration.Load(c.text)) << c.name;
        EXPECT_EQ(configuration.GetDefaultRounder("xsd:decimal", ""), factory.GetNoOpRounder()) << c.name;
    }
}

TEST_F(CalcConfigurationTest, TextsAreTakenAsTheyStand)
{
    // Blanks are kept, CDATA is read, and only the first DefaultRounders counts.
    configuration.Load("<QKNCalcConfiguration><DefaultRounders>" + Entry(" xsd:decimal", "", "<Dollars/>") +
                       "<DefaultRounder><BaseType><![CDATA[xsd:date]]></BaseType><RoundTo><Integer/></RoundTo>"
                       "</DefaultRounder></DefaultRounders><DefaultRounders>" +
                       Entry("xsd:string", "", "<Cents/>") + "</DefaultRounders></QKNCalcConfiguration>");
    EXPECT_EQ(configuration.GetDefaultRounder(" xsd:decimal", ""), factory.GetDollarsRounder());
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:decimal", ""), factory.GetNoOpRounder());
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:date", ""), factory.GetIntegerRounder());
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:string", ""), factory.GetNoOpRounder());
}

TEST_F(CalcConfigurationTest, AMalformedTextThrowsTheFourPartMessage)
{
    // Loaded first so that the last check can show that a failed parse leaves earlier entries in
    // place.
    configuration.Load(Configuration(Entry("xsd:decimal", "", "<Dollars/>")));
    const std::string truncated = "<QKNCalcConfiguration><DefaultRounders><DefaultRounder><BaseType>xsd:decimal";
    try {
        configuration.Load(truncated);
        FAIL() << "no exception";
    } catch (const qkn::CalcException& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with check. The parser's own wording in between is left open.
        EXPECT_EQ(message.rfind("Cannot parse calc configuration XML\nError description: ", 0), 0u) << message;
        EXPECT_NE(message.find("\nError offset: "), std::string::npos) << message;
        const std::string tail = "\nxml:\n" + truncated + "\n";
        // Needed before the subtraction below: the sizes are unsigned, and a message shorter than
        // the tail would wrap around to a huge offset.
        ASSERT_GE(message.size(), tail.size());
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    }
    EXPECT_EQ(configuration.GetDefaultRounder("xsd:decimal", ""), factory.GetDollarsRounder());
}

TEST_F(CalcConfigurationTest, ARounderTheFactoryRefusesEndsTheLoad)
{
    // Three ways to be refused: an element the factory does not know, plain text where an element
    // is expected, and a known form with an unusable argument.
    for (const std::string roundTo : {"<Pennies/>", "Dollars", "<Dec>x</Dec>"}) {
        // A new configuration for each round, since the xsd:int entry of the previous round would
        // otherwise satisfy the check below.
        CalcConfiguration fresh;
        EXPECT_THROW(fresh.Load(Configuration(Entry("xsd:int", "", "<Integer/>") + Entry("xsd:decimal", "", roundTo) +
                                              Entry("xsd:string", "", "<Cents/>"))),
                     qkn::CalcException)
            << roundTo;
        // Entries before the refused one stay, later ones are not read.
        EXPECT_EQ(fresh.GetDefaultRounder("xsd:int", ""), factory.GetIntegerRounder());
        EXPECT_EQ(fresh.GetDefaultRounder("xsd:string", ""), factory.GetNoOpRounder());
    }
}

} // namespace
