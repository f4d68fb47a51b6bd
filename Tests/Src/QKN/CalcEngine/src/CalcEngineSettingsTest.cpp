// The engine-wide switches from their settings document.
#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <gtest/gtest.h>

namespace {

using qkn::CalcEngineSettings;

// Takes the settings by reference, because the tests look at their state after the failed load.
// Only the engine's own exception is caught, so any other kind fails the test.
std::string Failure(CalcEngineSettings& settings, const std::string& xml)
{
    try {
        settings.LoadFromXML(xml);
    } catch (const qkn::CalcException& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(CalcEngineSettings, TheSwitchFollowsTheLastDocument)
{
    CalcEngineSettings settings;
    EXPECT_FALSE(settings.IsExplanationOnlyCheckingDisabled());
    settings.LoadFromXML("<QKNCalcSettings><DisableExplanationOnlyChecking>true</DisableExplanationOnlyChecking>"
                         "</QKNCalcSettings>");
    EXPECT_TRUE(settings.IsExplanationOnlyCheckingDisabled());
    // A document without the element turns the switch off again; nothing is carried over from the
    // load before.
    settings.LoadFromXML("<QKNCalcSettings/>");
    EXPECT_FALSE(settings.IsExplanationOnlyCheckingDisabled());
    // The declaration and the comment before the root are passed over, and the blanks around the
    // word are ignored.
    settings.LoadFromXML("<?xml version='1.0'?><!-- c --><QKNCalcSettings><DisableExplanationOnlyChecking> true "
                         "</DisableExplanationOnlyChecking></QKNCalcSettings>");
    EXPECT_TRUE(settings.IsExplanationOnlyCheckingDisabled());
}

TEST(CalcEngineSettings, FailuresLeaveTheSwitchOff)
{
    CalcEngineSettings settings;
    // The switch is turned on first, since finding it off after a failure would otherwise prove
    // nothing.
    settings.LoadFromXML("<QKNCalcSettings><DisableExplanationOnlyChecking>true</DisableExplanationOnlyChecking>"
                         "</QKNCalcSettings>");
    const std::string empty = Failure(settings, "");
    EXPECT_EQ(empty.rfind("Cannot parse CalcEngine Settings XML\nError description: ", 0), 0u) << empty;
    // The message ends with the document's text between two line breaks, so an empty document
    // leaves both of them side by side.
    EXPECT_EQ(empty.substr(empty.size() - 6), "xml:\n\n");
    EXPECT_FALSE(settings.IsExplanationOnlyCheckingDisabled());
    EXPECT_EQ(Failure(settings, "<Settings/>"),
              "Cannot parse CalcEngine Settings XML\nThe root xml tag name does not match QKNCalcSettings\nxml:\n"
              "<Settings/>\n");
    // Here the XML is sound and only the word is not a boolean, so the message comes from the
    // conversion, without the heading of the parse failures.
    EXPECT_EQ(Failure(settings, "<QKNCalcSettings><DisableExplanationOnlyChecking>yes</DisableExplanationOnlyChecking>"
                                "</QKNCalcSettings>"),
              "Error converting string to BooleanValue.");
    EXPECT_FALSE(settings.IsExplanationOnlyCheckingDisabled());
}

} // namespace
