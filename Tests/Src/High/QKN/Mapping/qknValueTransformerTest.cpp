// Value transforms between MeF and VKR texts, and the driver that applies them.
#include "Src/High/QKN/Mapping/qknValueTransformer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/QKN/MefElementTypes/src/MefElementMgr.h"
#include "System/src/ComponentFrameworkException.h"

namespace {

using qkn::MEF_TO_VKR;
using qkn::VKR_TO_MEF;
using qkn::ValueTransformer;
using qkn::data::Instance;
using qkn::data::InstanceValue;

// Answers the field type asked for; nothing else.
class TypeContext : public qkn::IVkrContext {
public:
    void ClearFormCache() override {}
    void ClearValueCache() override {}
    // The answer has a path but no value: the tests hand their input straight to the transforms
    // instead of reading it through the context.
    InstanceValue GetValueFor(const std::string& address) override { return InstanceValue(address); }
    uint16_t GetFieldStateFlags(const std::string&) override { return 0; }
    uint8_t GetValueFlags(const std::string&) override { return 0; }
    std::string GetPiiMaskType(const std::string&) override { return std::string(); }
    std::vector<Instance> FindInstances(const std::string&) override { return {}; }
    zccEntity* GetEntity() const override { return nullptr; }
    std::vector<Instance> FindInstancesOrDefault(const std::string&) override { return {}; }
    std::string ToVkrAddress(const std::string& address) override { return address; }
    std::string ToQknAddress(const std::string& address) override { return address; }
    // The address is ignored, so a test picks the transform rule through `type` alone, whichever
    // field it names.
    uint8_t GetFieldType(const std::string&) override
    {
        // Checked before the type is returned, so a refusing context throws whatever `type` holds.
        if (refuse)
            throw Velanor::Osk::Vmo::InvalidOperationException("No field type here", __FILE__, __LINE__);
        return type;
    }
    void GetLinkFieldValues(const std::string&, std::string& data, std::string& linkedUuid) override
    {
        // Both texts differ from the "5" that the link test passes in, so its result shows which
        // source was used.
        data = "7";
        linkedUuid = "linked-uuid";
    }
    // Carry overwrites this on each call; a test that calls a transform directly has to set it
    // first.
    uint8_t type = 0;
    bool refuse = false;
};

// The three fields differ in declared type, so one VKR field type can be tried against a check
// box, a boolean and a string. No element is called Missing, which the failure test relies on.
const char* const kElements = R"(<Return>
  <W2 structure="form" multiCopy="true">
    <Box structure="field" type="CheckboxType"/>
    <Flag structure="field" type="BooleanType" baseType="xsd:boolean"/>
    <Name structure="field" type="StringType" baseType="xsd:string"/>
  </W2>
</Return>)";

// The element lookup and the link switch are static state of ValueTransformer and would outlive a
// test, so TearDown puts both back.
class ValueTransforms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this fixture, so it must be uninstalled before the fixture goes; the
        // previous lookup is kept in `old` for that. Only "QS", the start of the VKR address used
        // in Carry, gets a manager.
        old = ValueTransformer::SetElementMgrLookup(
            [this](const std::string& name) { return name == "QS" ? &elements : nullptr; });
    }
    void TearDown() override
    {
        ValueTransformer::SetElementMgrLookup(old);
        ValueTransformer::SetUseLinkFieldValues(false);
    }
    // The driver's output for one value; "!" + reason when it failed.
    std::string Carry(uint8_t type, const std::string& element, const std::string& value, int direction,
                      bool* blank = nullptr)
    {
        context.type = type;
        const std::string mef = "/Return/W2[u1]/" + element;
        const std::string vkr = "QS$W2[1].F";
        // The two addresses swap roles with the direction: toward VKR the input is
        // /Return/W2[u1]/Box and the output QS$W2[1].F, toward MeF the reverse.
        InstanceValue input(direction == MEF_TO_VKR ? mef : vkr);
        // Set even when the text is empty, so Carry always tests a present value; an absent one
        // needs a direct call.
        input.SetValue(value);
        InstanceValue output(direction == MEF_TO_VKR ? vkr : mef);
        qkn::transform_instance_value(&context, *current, input, output, direction);
        // Read before the validity check, so the caller's flag is filled on failure too.
        if (blank != nullptr)
            *blank = output.IsBlankBoolean();
        if (!output.IsValid())
            return "!" + output.GetErrorMessage();
        return output.HasValue() ? output.GetValue() : "<none>";
    }

    const qkn::MefElementMgr elements{kElements};
    ValueTransformer::ElementMgrLookup old;
    TypeContext context;
    qkn::Mapping mapping;
    // Not owned. A test may point it at a mapping of its own, which must live through the Carry
    // calls that follow.
    const qkn::MappingBase* current = &mapping;
};

TEST_F(ValueTransforms, ImplicitTransformsByFieldAndElementType)
{
    struct Case {
        uint8_t type;
        const char* element;
        const char* in;
        int direction;
        const char* out;
    };
    // Several rules hold in one direction only. A date arrives as 03/15/2024 and becomes
    // 2024-03-15, but the way back gives 20240315, without separators. Type 12 loses one trailing
    // point toward MeF, so "100.." keeps one, and types 8 and 9 lose dashes and slashes there.
    // Unrecognised text depends on the element: for type 10 toward VKR, "maybe" passes through for
    // the boolean while "no" becomes "0" for the check box.
    const Case cases[] = {
        {3, "Box", "x", MEF_TO_VKR, "X"},
        {3, "Box", "x", VKR_TO_MEF, "true"},
        {3, "Box", "false", MEF_TO_VKR, ""},
        {3, "Box", "false", VKR_TO_MEF, ""},
        {3, "Flag", "X", VKR_TO_MEF, "true"},
        {3, "Flag", "true", MEF_TO_VKR, "X"},
        {3, "Name", "abc", VKR_TO_MEF, "abc"},
        {10, "Flag", "1", VKR_TO_MEF, "true"},
        {10, "Flag", "0", VKR_TO_MEF, "false"},
        {10, "Flag", "TRUE", MEF_TO_VKR, "1"},
        {10, "Flag", "maybe", MEF_TO_VKR, "maybe"},
        {10, "Box", "X", MEF_TO_VKR, "1"},
        {10, "Box", "no", MEF_TO_VKR, "0"},
        {10, "Box", "1", VKR_TO_MEF, "true"},
        {10, "Name", "7", VKR_TO_MEF, "7"},
        {4, "Name", "03/15/2024", VKR_TO_MEF, "2024-03-15"},
        {4, "Name", "2024-03-15", MEF_TO_VKR, "20240315"},
        {4, "Name", "", VKR_TO_MEF, ""},
        {12, "Name", "100.", VKR_TO_MEF, "100"},
        {12, "Name", "100..", VKR_TO_MEF, "100."},
        {12, "Name", "100.", MEF_TO_VKR, "100."},
        {8, "Name", "12-3456/78", VKR_TO_MEF, "12345678"},
        {9, "Name", "12-3456/78", VKR_TO_MEF, "12345678"},
        {9, "Name", "12-3456/78", MEF_TO_VKR, "12-3456/78"},
        {22, "Name", "5", VKR_TO_MEF, "5"},
        {7, "Name", "a-b", VKR_TO_MEF, "a-b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Carry(c.type, c.element, c.in, c.direction), c.out)
            << int(c.type) << " " << c.element << " " << c.in << " " << c.direction;
}

TEST_F(ValueTransforms, TransformFailuresAreRecordedOnTheOutput)
{
    // A month without its leading zero is refused, and so is the trailing blank in the next case.
    EXPECT_EQ(Carry(4, "Name", "3/15/2024", VKR_TO_MEF),
              "!Unable to translate date from vkr to mef: 3/15/2024\nExpected vkr date format MM/DD/YYYY\n");
    EXPECT_EQ(Carry(4, "Name", "03/15/2024 ", VKR_TO_MEF).rfind("!Unable to translate date from vkr to mef", 0), 0u);
    // 20240315 is what the transform itself writes toward VKR, yet it is not accepted as a MeF
    // date.
    EXPECT_EQ(Carry(4, "Name", "20240315", MEF_TO_VKR),
              "!Unable to translate date from mef to vkr: 20240315\nExpected mef date format YYYY-MM-DD\n");
    // Only the start is compared, since the rest of the text is the conversion's own.
    EXPECT_EQ(Carry(10, "Flag", "2", VKR_TO_MEF).rfind("!bad lexical cast", 0), 0u);
    EXPECT_EQ(Carry(10, "Flag", "yes", VKR_TO_MEF).rfind("!bad lexical cast", 0), 0u);
    EXPECT_EQ(Carry(3, "Missing", "X", VKR_TO_MEF),
              "!Mef element null while while performing transformation between : /Return/W2[u1]/Missing and "
              "QS$W2[1].F\n");
}

TEST_F(ValueTransforms, BlankBooleansAndTheSuppressFlag)
{
    bool blank = false;
    EXPECT_EQ(Carry(3, "Flag", "", VKR_TO_MEF, &blank), "");
    EXPECT_TRUE(blank);
    EXPECT_EQ(Carry(3, "Flag", "X", VKR_TO_MEF, &blank), "true");
    EXPECT_FALSE(blank);
    // The same "X" that gives "true" toward MeF is no boolean text on the MeF side: the output is
    // empty and flagged blank.
    EXPECT_EQ(Carry(3, "Flag", "X", MEF_TO_VKR, &blank), "");
    EXPECT_TRUE(blank);

    // A 0 toward a check box leaves the output as it was.
    context.type = 10;
    InstanceValue input("QS$W2[1].F");
    input.SetValue("0");
    // One output is kept over both calls, which Carry cannot do because it makes a new one each
    // time.
    InstanceValue output("/Return/W2[u1]/Box");
    qkn::transform_vkr_to_mef(&context, mapping, input, output);
    EXPECT_TRUE(output.IsValid());
    EXPECT_FALSE(output.HasValue());
    output.SetValue("before");
    qkn::transform_vkr_to_mef(&context, mapping, input, output);
    EXPECT_EQ(output.GetValue(), "before");
}

TEST_F(ValueTransforms, EmptyInputsTouchTheOutputOnlyWhenPresent)
{
    context.type = 7;
    // SetValue is never called on this input, and the output must then stay without a value as
    // well.
    InstanceValue absent("QS$W2[1].F");
    InstanceValue output("/Return/W2[u1]/Name");
    qkn::transform_vkr_to_mef(&context, mapping, absent, output);
    EXPECT_FALSE(output.HasValue());

    InstanceValue present("QS$W2[1].F");
    present.SetValue("");
    qkn::transform_vkr_to_mef(&context, mapping, present, output);
    EXPECT_TRUE(output.HasValue());
    EXPECT_EQ(output.GetValue(), "");
}

TEST_F(ValueTransforms, CharacterSetsChangeOnTheWay)
{
    // In UTF-8 the accented letter takes two bytes, C3 A9; in Windows-1252 it is the single byte
    // E9.
    EXPECT_EQ(Carry(7, "Name", "Jos\xc3\xa9", MEF_TO_VKR), "Jos\xe9");
    EXPECT_EQ(Carry(7, "Name", "Jos\xe9", VKR_TO_MEF), "Jos\xc3\xa9");
    // A character Windows-1252 lacks.
    const std::string refused = Carry(7, "Name", "\xe2\x98\x83", MEF_TO_VKR);
    ASSERT_EQ(refused.rfind("!", 0), 0u);
    EXPECT_NE(refused.find("1300"), std::string::npos) << refused;
}

// A component-framework failure is recorded with its own message, not as an unknown exception.
TEST_F(ValueTransforms, AFrameworkFailureIsRecordedWithItsMessage)
{
    // GetFieldType now throws in the middle of the transform; the driver must catch it and leave
    // the text on the output.
    context.refuse = true;
    EXPECT_EQ(Carry(7, "Name", "1", VKR_TO_MEF), "!No field type here");
}

TEST_F(ValueTransforms, ValueListsComeFirstThenExplicitNames)
{
    qkn::ValueTransform pair;
    pair.SetMef("Y");
    pair.SetVkr("1");
    mapping.AddValueTransform(pair);
    mapping.SetTransform("percent");
    // The list wins over the named transform: percent would have made "0.01" of this "1".
    EXPECT_EQ(Carry(7, "Name", "1", VKR_TO_MEF), "Y");
    EXPECT_EQ(Carry(7, "Name", "Y", MEF_TO_VKR), "1");
    // A value the list lacks passes unchanged and does not fall through to percent, which would
    // fail on "N".
    EXPECT_EQ(Carry(7, "Name", "N", MEF_TO_VKR), "N");

    qkn::Mapping named;
    named.SetTransform("percent");
    current = &named;
    EXPECT_EQ(Carry(7, "Name", "25", VKR_TO_MEF), "0.25");
    EXPECT_EQ(Carry(7, "Name", "abc", VKR_TO_MEF).rfind("!Error performing 'percent' transform on: QS$W2[1].F: abc", 0),
              0u);
    // Names are case-sensitive: "Date" is unknown, while "date" below works even on type 7, which
    // has no date rule of its own.
    named.SetTransform("Date");
    current = &named;
    EXPECT_EQ(Carry(7, "Name", "x", VKR_TO_MEF), "!Error: unknown explicit value transform: 'Date'\n");
    named.SetTransform("date");
    current = &named;
    EXPECT_EQ(Carry(7, "Name", "12/31/2017", VKR_TO_MEF), "2017-12-31");
}

TEST(ValueTransformerPercent, TheDecimalPointMovesTwoPlaces)
{
    struct Case {
        const char* in;
        int direction;
        const char* out;
    };
    // The result has at least two decimals, and zeros are put in where digits run out: 0.001
    // becomes 0.00001. An exponent is resolved first, so 1e5 is 100000 and gives 1000.00.
    const Case cases[] = {{"25", VKR_TO_MEF, "0.25"},       {"100", VKR_TO_MEF, "1.00"},
                          {"12.5", VKR_TO_MEF, "0.125"},    {"0.001", VKR_TO_MEF, "0.00001"},
                          {"1234567", VKR_TO_MEF, "12345.67"}, {"-25", VKR_TO_MEF, "-0.25"},
                          {"0.25", MEF_TO_VKR, "25.00"},    {"0.5", MEF_TO_VKR, "50.00"},
                          {"1.23456", MEF_TO_VKR, "123.456"}, {"0", MEF_TO_VKR, "0.00"},
                          {"1e5", VKR_TO_MEF, "1000.00"},   {"2.5E-1", MEF_TO_VKR, "25.00"},
                          {"inf", VKR_TO_MEF, "inf.00"}};
    for (const Case& c : cases) {
        InstanceValue input("/R/P");
        input.SetValue(c.in);
        EXPECT_EQ(ValueTransformer::transform_percent(input, c.direction), c.out) << c.in;
    }
    // Empty text, a lone sign and an exponent without digits must throw, not count as zero.
    for (const char* bad : {"abc", "", "1.2.3", "1e", "-"}) {
        InstanceValue input("/R/P");
        input.SetValue(bad);
        EXPECT_THROW((void)ValueTransformer::transform_percent(input, VKR_TO_MEF), qkn::QknException) << bad;
    }
    InstanceValue input("/R/P");
    input.SetValue("abc");
    try {
        (void)ValueTransformer::transform_percent(input, VKR_TO_MEF);
        ADD_FAILURE() << "abc is no number";
    } catch (const qkn::QknException& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Error performing 'percent' transform on: /R/P: abc: ", 0), 0u) << text;
        // The reason after the value has to come from the failed conversion, not from a fixed
        // phrase.
        EXPECT_EQ(text.find("not a decimal number"), std::string::npos) << "the conversion's own words";
    }
}

TEST(ValueTransformerPercent, NormalizeDecimals)
{
    // Short fractions are padded to two places and trailing zeros dropped, but never below two:
    // 5.12300 becomes 5.123 and 5.000 becomes 5.00.
    const std::pair<const char*, const char*> cases[] = {
        {"5", "5.00"}, {"5.", "5.00"}, {"5.1", "5.10"}, {"5.12", "5.12"}, {"5.12300", "5.123"}, {"5.000", "5.00"}};
    for (const auto& [in, out] : cases) {
        std::string text = in;
        ValueTransformer::normalize_decimals(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST_F(ValueTransforms, LinkFieldsUseTheirLinkValuesWhenSwitchedOn)
{
    // The switch must start off; in that state the table above expects type 22 to pass "5" through
    // unchanged.
    EXPECT_FALSE(ValueTransformer::GetUseLinkFieldValues());
    ValueTransformer::SetUseLinkFieldValues(true);
    // Once it is on, the input's "5" is ignored: the linked UUID goes toward MeF and the data text
    // toward VKR.
    EXPECT_EQ(Carry(22, "Name", "5", VKR_TO_MEF), "linked-uuid");
    EXPECT_EQ(Carry(22, "Name", "5", MEF_TO_VKR), "7");
}

} // namespace
