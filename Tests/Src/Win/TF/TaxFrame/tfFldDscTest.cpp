#include "Src/Win/TF/TaxFrame/tfFldDsc.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/Win/Af/AppFrame/afString.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

TEST(FieldDescription, FirstRuleThatAppliesWins)
{
    struct Case {
        uint8_t kind, subKind;
        uint32_t flags;
        uint8_t flags2;
        uint16_t input, link;
        uint16_t id;
    } cases[] = {
        {21, 4, 0, 0, 1, 0, 10568},       // no description
        {21, 1, 0, 0, 1, 0, 10556},
        {21, 3, 0, 0, 1, 0, 10558},
        {2, 0, 0, 0, 1, 0, 10548},
        {15, 0, 0, 0, 1, 0, 10555},
        {24, 0, 0, 0, 1, 0, 10693},
        {15, 0, 0, 0, 0, 0, 10559},       // not typed in: calculated
        {23, 1, 0, 0, 1, 0, 10687},       // explanation statement
        {23, 1, 0x8, 0, 1, 0, 10564},     // a flag rule above it applies
        {23, 2, 0, 0, 1, 0, 10568},
        {7, 0, 0, 0, 1, 1, 10547},        // linked
        {22, 0, 0, 0, 1, 1, 10566},       // the link-field rule comes first
        {15, 0, 0x2, 0, 1, 0, 10559},
        {15, 0, 0x1002, 0, 1, 0, 10555},  // a calculation default is not shown as calculated
        {15, 0, 0x40 | 0x8000, 0, 1, 0, 10683},
        {15, 0, 0x8000 | 0x4, 0, 1, 0, 10685},
        {15, 0, 0x400, 0, 1, 0, 10608},
        {15, 0, 0x10, 0, 1, 0, 10565},
        {15, 0, 0xFFFF, 0x10, 0, 1, 10560},  // estimated wins over every rule
    };
    ztfFieldDescription description;
    for (const Case& c : cases)
        EXPECT_EQ(description.GetDescriptionID(c.kind, c.subKind, c.flags, c.flags2, c.input, c.link, 99), c.id)
            << int(c.kind) << "/" << int(c.subKind) << " " << std::hex << c.flags;
}

TEST(FieldDescription, TheApplicationAnswersForItsDescriptionAndTheTextsExist)
{
    fvplatform::Harness harness;
    tftest::QueueApp app;
    EXPECT_EQ(app.GetInputHintID(4, 0), ktfNoDescription);  // none before start-up
    app.ExitInstance();
    // The texts the answers name are resources of the tax frame.
    for (uint16_t id : {10547, 10555, 10560, 10608, 10683, 10685, 10687, 10693}) {
        zpError err(0);
        zafString text(err, id);
        EXPECT_FALSE(text.IsEmpty()) << id;
    }
    zpError err(0);
    EXPECT_TRUE(zafString(err, ktfNoDescription).IsEmpty());
}

} // namespace
