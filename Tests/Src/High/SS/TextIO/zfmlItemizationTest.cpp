// Itemizations, the app-specific filter and the barcode exception of tax-return type 2.
#include "Component/TaxData/src/zfmlTaxDataFilterContexts.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlTestTemplate.h"

namespace {

using fvtest::FormMLWorld;

// Builds an entity in memory, writes it with fvtest::WriteFormML and searches the text for exact
// fragments, so attribute order and spacing count in every expected string. The suite starts one
// world from two templates, and SetUp gives each test a new entity with an empty S2026TEST form
// set. A test then adds forms, fills fields by field number and row, and picks a filter or none
// through zfmlWriteOptions.
class Itemized : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({fvtest::kFormMLTestTemplate, fvtest::kReturnTypeTwoTemplate}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026TEST");
    }

    zccValueFormSet* set = nullptr;
};

TEST_F(Itemized, ItemsComeFromTheFirstTableLastFieldFirst)
{
    zccValueForm* form = FormMLWorld::AddForm(set, "ITM", 0);
    zpError error(0);
    zctForm* itemTemplate = set->GetFormSetTemplate()->FindForm(zctFormID("ITEM"));
    zccForm* items = form->CreateChildForm(error, zctFormID("ITEM"), 0, 1, 0, itemTemplate, 0);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
    ASSERT_NE(items, nullptr);
    // Field 3, the last one, becomes the item's value and field 2 its description. Money is kept
    // in hundredths, so 1250 is written as 12.50. The byte E9 must come out as the UTF-8 pair C3
    // A9. Row 2 fills field 3 alone, so its item has no description element.
    FormMLWorld::Set(items, 2, 1, FormMLWorld::Text(7, "Caf\xe9"));
    FormMLWorld::Set(items, 3, 1, FormMLWorld::Number(11, 1250));
    FormMLWorld::Set(items, 3, 2, FormMLWorld::Number(11, 300));
    // The flag 16 is what brings source="itemized"; 1550 is the sum of both items, 1250 + 300.
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(11, 1550), 16);
    zfmlWriteOptions options(nullptr);
    const std::string text = fvtest::WriteFormML(entity.get(), true, options);
    EXPECT_NE(text.find(R"(<field id="TOTAL" xsi:type="Money"><value source="itemized">15.50</value>)"
                        R"(<itemization description="Total of the items"><item copy="1"><value>12.50</value>)"
                        "<description>Caf\xc3\xa9</description></item><item copy=\"2\"><value>3.00</value></item>"
                        "</itemization></field>"),
              std::string::npos)
        << text;
    // The itemization form itself has no element of its own.
    EXPECT_EQ(text.find(R"(<form id="ITEM")"), std::string::npos);
}

TEST_F(Itemized, AppSpecificFilterSkipsHiddenFormsAndOtherFormSets)
{
    FormMLWorld::AddForm(set, "VAL", 0);
    FormMLWorld::AddForm(set, "ITM", 0);
    FormMLWorld::AddForm(set, "CMP", 0);
    zfmlFormMLWriterTaxDataAppSpecificNoHiddenFilterContext filter({"S2026TEST"});
    zfmlWriteOptions options(&filter);
    const std::string text = fvtest::WriteFormML(entity.get(), true, options);
    // VAL has capability 0; ITM is hidden (its itemization child never qualifies it); CMP has no capability.
    EXPECT_NE(text.find(R"(<form id="VAL" status="AppSpecific" version="10"/>)"), std::string::npos) << text;
    EXPECT_EQ(text.find(R"(id="ITM")"), std::string::npos);
    EXPECT_EQ(text.find(R"(id="CMP")"), std::string::npos);
    // The entity holds only S2026TEST, so a filter naming another set must leave out the form set
    // element itself, not just its forms.
    zfmlFormMLWriterTaxDataAppSpecificNoHiddenFilterContext other({"S2026RT2"});
    zfmlWriteOptions none(&other);
    EXPECT_EQ(fvtest::WriteFormML(entity.get(), true, none).find("<formset"), std::string::npos);
}

TEST_F(Itemized, ReturnTypeTwoDropsTheFinalReturnWhenThePdf417EntrySaysSo)
{
    zccValueFormSet* rt2 = world->AddFormSet(*entity, "S2026RT2");
    zccValueForm* bar = FormMLWorld::AddForm(rt2, "BAR", 0);
    // Both fields get the same text, so only their template entries can make the results differ:
    // NOCR ends right after b, WITHCR has one more &#13;. Inside CDATA those five characters are
    // plain text, not a character reference.
    FormMLWorld::Set(bar, 1, 0, FormMLWorld::Text(7, "a\nb"));
    FormMLWorld::Set(bar, 2, 0, FormMLWorld::Text(7, "a\nb"));
    zfmlWriteOptions options(nullptr);
    const std::string text = fvtest::WriteFormML(entity.get(), true, options);
    EXPECT_NE(text.find(R"(<field id="NOCR" xsi:type="Text"><value status="barcode"><![CDATA[a&#13;b]]>)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<field id="WITHCR" xsi:type="Text"><value status="barcode"><![CDATA[a&#13;b&#13;]]>)"),
              std::string::npos);
}

}  // namespace
