// PrintListML as the print helper writes it: golden texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/FE/Facades/feCustomPrintOptions.h"
#include "Src/High/FE/Facades/fePrintListML.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "System/src/ApiBus.h"
#include "Tests/Src/High/FE/Facades/printHelperFixture.h"

namespace {

// The form set id decides whether there is output at all. With the third constructor argument
// false, mMappedId takes the place of mFormSetId in the element; with true the form set's own id
// stays although a mapped one is set.
TEST(PrintListMLText, ABuilderWithoutIdWritesNothingAndAnIdWithoutEntriesTheTwoLines)
{
    PrintListBuilder builder(true, true, false);
    std::string out;
    builder.Write(out);
    EXPECT_EQ(out, "");
    builder.mFormSetId = "S2026PH";
    builder.Write(out);
    EXPECT_EQ(out, "\t<formset id='S2026PH'>\n\t</formset>\n");
    out.clear();
    builder.mMappedId = "PHMAP";
    builder.mDescription = "A & B's";
    builder.Write(out);
    EXPECT_EQ(out, "\t<formset id='PHMAP' description='A &amp; B&apos;s'>\n\t</formset>\n");
    PrintListBuilder plain(true, true, true);
    plain.mFormSetId = "S2026PH";
    plain.mMappedId = "PHMAP";
    out.clear();
    plain.Write(out);
    EXPECT_EQ(out, "\t<formset id='S2026PH'>\n\t</formset>\n");
}

TEST(PrintListMLText, FormElements)
{
    struct Case {
        const char* name;
        PrintListEntry entry;
        const char* expected;
    };
    // Fills an entry from positional arguments. An empty text or a zero stands for "leave the
    // attribute out", which the bare case relies on: id W2 with everything else empty or 0 gives
    // nothing but the id.
    auto entry = [](const char* id, uint32_t copy, const char* description, uint32_t pages, const char* place,
                    const char* attach, bool showCopy = true) {
        PrintListEntry e;
        e.mId = id;
        e.mCopy = copy;
        e.mDescription = description;
        e.mPageCount = pages;
        e.mAppLocation = place;
        e.mAttach = attach;
        e.mShowCopy = showCopy;
        return e;
    };
    const std::vector<Case> cases = {
        {"bare, copy 0", entry("W2", 0, "", 0, "", ""), "\t\t<form id='W2'/>\n"},
        {"all", entry("W2", 3, "Wage <statement>", 2, "before", ""),
         "\t\t<form id='W2' copy='3' description='Wage &lt;statement&gt;' pageCount='2' appLocation='before'/>\n"},
        {"copy hidden", entry("W2", 3, "", 0, "", "", false), "\t\t<form id='W2'/>\n"},
        {"attachment", entry("W3", 0, "\"q\"", 0, "after", "PHMAP"),
         "\t\t<form attach='PHMAP' id='W3' description='&quot;q&quot;' appLocation='after'/>\n"},
        // Ids and attach texts are escaped like descriptions.
        {"escaped id", entry("A&B'", 0, "", 0, "", "M'&"), "\t\t<form attach='M&apos;&amp;' id='A&amp;B&apos;'/>\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        // The second argument is the indentation in tabs. Level 2 is where a form stands inside a
        // formset element, so the expected texts start with two tabs.
        c.entry.Write(out, 2);
        EXPECT_EQ(out, c.expected) << c.name;
    }
    PrintListEntry parent = entry("P", 1, "", 0, "", "");
    // A child turns the self-closing element into an opening and a closing tag, with the child
    // written between them one tab deeper than its parent.
    parent.mChildren[0] = entry("C", 2, "", 0, "", "");
    std::string out;
    parent.Write(out, 2);
    EXPECT_EQ(out, "\t\t<form id='P' copy='1'>\n\t\t\t<form id='C' copy='2'/>\n\t\t</form>\n");
}

TEST(PrintListMLText, TheListIsWindows1252AndRefusesWhatItCannotHold)
{
    // Both directions for the same letter: the single byte E9 in Windows-1252 is the pair C3 A9 in
    // UTF-8.
    EXPECT_EQ(zfeFrameworkTextToUtf8("Jos\xE9"), "Jos\xC3\xA9");
    EXPECT_EQ(zpConvertToCp1252("Jos\xC3\xA9"), "Jos\xE9");
    EXPECT_EQ(zpConvertToCp1252("plain"), "plain");
    // E4 B8 AD is a well-formed UTF-8 character that Windows-1252 has no place for, and the
    // message quotes it as it came in. The lone FF below is not UTF-8 at all and fails with the
    // same code.
    const phtest::Thrown thrown = phtest::Catch([] { zpConvertToCp1252("a\xE4\xB8\xAD"); });
    EXPECT_EQ(thrown.code, 1300);
    EXPECT_TRUE(thrown.Has("Invalid cp1252 characters in string: 'a\xE4\xB8\xAD'"));
    EXPECT_EQ(phtest::Catch([] { zpConvertToCp1252("a\xFF"); }).code, 1300);
    // Only the line that holds the character is named, a number in it masked.
    const phtest::Thrown masked =
        phtest::Catch([] { zpConvertToCp1252("<a>\n<b id='123-45-6789 \xE4\xB8\xAD'/>\n<c/>"); });
    // Of the three lines just the middle one is quoted. The number keeps its last four digits, so
    // 123-45-6789 appears as ***-**-6789 and the full value stays out of the error text.
    EXPECT_TRUE(masked.Has("Invalid cp1252 characters in string: '<b id='***-**-6789 \xE4\xB8\xAD'/>'"))
        << (masked.texts.empty() ? "" : masked.texts.back());
}

// Adds a small set of forms to the print helper fixture: MAIN with its sub-form KID in one form
// set, and B1 in a second set. The pointers are plain references into the entity and own nothing.
class PrintListWriter : public phtest::PrintHelperSuite {
protected:
    void SetUp() override
    {
        // Has to run first, because the steps below already use the world and the entity that the
        // base fixture sets up.
        phtest::PrintHelperSuite::SetUp();
        ph = Main();
        main = Add(ph, "MAIN");
        kid = Child(main, "KID");
        phb = world->AddFormSet(*entity, "S2026PHB");
        b1 = Add(phb, "B1");
    }
    zccValueFormSet* ph = nullptr;
    zccValueFormSet* phb = nullptr;
    zccValueForm* main = nullptr;
    zccValueForm* kid = nullptr;
    zccValueForm* b1 = nullptr;
};

TEST_F(PrintListWriter, LeafFormsOnlyListsTheParentAndItsSubFormUnderItsOwnElement)
{
    zfeQDVPrintHelper helper(entity.get(), false, false);
    zpError error(0);
    std::string out;
    // MAIN comes out twice. It has an element of its own, and KID is wrapped in a further MAIN
    // element that carries KID's description and location, not those of MAIN.
    helper.WritePrintList(error, {main, kid}, out, nullptr, true, true, "PHMAP");
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(out,
              "<PrintListML leafFormsOnly='true'>\n"
              "\t<formset id='PHMAP' description='PH set'>\n"
              "\t\t<form id='MAIN' description='Main form' appLocation='before'/>\n"
              "\t\t<form id='MAIN' description='Main form -- Kid (Untitled): Supporting detail' appLocation='after'>\n"
              "\t\t\t<form id='KID' copy='1' description='Main form -- Kid (Untitled): Supporting detail' "
              "appLocation='after'/>\n"
              "\t\t</form>\n"
              "\t</formset>\n"
              "</PrintListML>");
}

TEST_F(PrintListWriter, TwoFormSetsInOneListAndTheSecondCallOnlyAppends)
{
    zfeQDVPrintHelper helper(entity.get(), false, false);
    zpError error(0);
    std::string out;
    helper.WritePrintList(error, {main, b1}, out, nullptr, true, true, nullptr);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(out,
              "<PrintListML leafFormsOnly='true'>\n"
              "\t<formset id='PHMAP' description='PH set'>\n"
              "\t\t<form id='MAIN' description='Main form' appLocation='before'/>\n"
              "\t</formset>\n"
              "\t<formset id='S2026PHB' description='Jos\xE9 set'>\n"
              "\t\t<form id='B1' description='B one' appLocation='before'/>\n"
              "\t</formset>\n"
              "</PrintListML>");
    // A text that is not empty counts as a list already begun. The helper then adds only the
    // formset element, without the opening and closing PrintListML tags.
    std::string open = "<PrintListML leafFormsOnly='true'>\n";
    helper.WritePrintList(error, {b1}, open, nullptr, true, true, nullptr);
    // The appended piece is still UTF-8 (C3 A9), whereas the complete list above holds the single
    // byte E9. Conversion to Windows-1252 belongs to writing a whole list, so whoever builds one
    // piece by piece gets unconverted text.
    EXPECT_EQ(open,
              "<PrintListML leafFormsOnly='true'>\n"
              "\t<formset id='S2026PHB' description='Jos\xC3\xA9 set'>\n"
              "\t\t<form id='B1' description='B one' appLocation='before'/>\n"
              "\t</formset>\n");
    // With plain ids and attachments named by their form set.
    zfeQDVPrintHelper plain(entity.get(), true, true);
    std::string listed;
    const std::vector<zccForm*> attachments{b1};
    // The attachment is listed inside the main form's formset element, and its attach attribute
    // says which set it comes from. The mapped id passed last has no effect here, as this helper
    // was made to write plain ids.
    plain.WritePrintList(error, {main}, listed, &attachments, true, true, "PHMAP");
    EXPECT_EQ(listed,
              "<PrintListML leafFormsOnly='true'>\n"
              "\t<formset id='S2026PH' description='PH set'>\n"
              "\t\t<form id='MAIN' description='Main form' appLocation='before'/>\n"
              "\t\t<form attach='S2026PHB' id='B1' description='B one' appLocation='before'/>\n"
              "\t</formset>\n"
              "</PrintListML>");
    // Without leaf forms only, forms of one template number share one element.
    std::string shared;
    plain.WritePrintList(error, {main}, shared, &attachments, false, true, nullptr);
    EXPECT_EQ(shared,
              "<PrintListML>\n"
              "\t<formset id='S2026PH' description='PH set'>\n"
              "\t\t<form id='MAIN' description='Main form' appLocation='before'/>\n"
              "\t</formset>\n"
              "</PrintListML>");
}

TEST_F(PrintListWriter, AnErrorAlreadyHeldWritesNothing)
{
    zfeQDVPrintHelper helper(entity.get(), false, false);
    // The helper is entered with an error already set. It must return without touching the output
    // and must not replace the code, so the first failure is the one the caller sees.
    zpError error(7);
    std::string out;
    helper.WritePrintList(error, {main}, out, nullptr, true, true, nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(error.GetCode(), 7);
}

// Stands in for a host's custom print options. Only the description matters to these tests: it
// starts out empty and is changed between calls to steer what the helper writes.
class FakeCustomOptions : public Velanor::Osk::Vmo::Print::ICustomPrintOptions {
public:
    Velanor::Osk::Vmo::Print::PdfPrintListOptions GetPrintListOptions() override
    {
        return Velanor::Osk::Vmo::Print::PdfPrintListOptions(Velanor::Osk::Vmo::Print::kFiling);
    }
    Velanor::Osk::Vmo::Print::PdfPrintOptions GetPrintOptions() override
    {
        return Velanor::Osk::Vmo::Print::PdfPrintOptions(Velanor::Osk::Vmo::Print::kFiling, {});
    }
    zipCWFP* GetCustomCWFP() override { return nullptr; }
    bool ForcePdfPrint() override { return true; }
    std::string GetFormDescription(zccForm*) override { return description; }
    std::string description;
};

// Ties the registration to a scope, so the fake is taken off the bus even when an assertion ends
// the test early and later tests do not meet it.
struct Registered {
    explicit Registered(FakeCustomOptions* options)
    {
        Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Print::ICustomPrintOptions>(options);
    }
    ~Registered() { Velanor::Osk::Vmo::ApiBus::Unregister<Velanor::Osk::Vmo::Print::ICustomPrintOptions>(); }
};

TEST_F(PrintListWriter, CustomDescriptionsAndACharacterOutsideWindows1252)
{
    FakeCustomOptions options;
    // Declared after the options object and therefore destroyed before it, so the bus is cleared
    // while the object it was given still exists.
    Registered registered(&options);
    zfeQDVPrintHelper helper(entity.get(), false, false);
    zpError error(0);
    std::string out;
    helper.WritePrintList(error, {b1}, out, nullptr, true, true, nullptr);
    // An empty custom description leaves the attribute out altogether. The helper does not go back
    // to the form's own "B one".
    EXPECT_NE(out.find("<form id='B1' appLocation='before'/>"), std::string::npos) << out;
    options.description = "Caf\xC3\xA9";
    // Needed for more than tidiness: with text left in it, the next call would only append and
    // skip the conversion that the E9 check depends on.
    out.clear();
    helper.WritePrintList(error, {b1}, out, nullptr, true, true, nullptr);
    EXPECT_NE(out.find("description='Caf\xE9'"), std::string::npos) << out;
    options.description = "\xE4\xB8\xAD";
    out.clear();
    const phtest::Thrown thrown =
        phtest::Catch([&] { helper.WritePrintList(error, {b1}, out, nullptr, true, true, nullptr); });
    EXPECT_EQ(thrown.code, 1300);
    EXPECT_TRUE(thrown.Has("Invalid cp1252 characters in string: '"));
}

TEST_F(PrintListWriter, BlankFormTemplates)
{
    // Written from the template without an entity, so KID shows its plain description, with no
    // copy number and no parent title in front.
    const std::string form = zfeQDVPrintHelper::WriteTemplateForm(world->Template("S2026PH")->FindForm(zctFormID("KID")), false);
    EXPECT_EQ(form, "\t\t<form id='KID' description='Supporting detail' appLocation='after'/>\n");
    zctForm* comp = world->Template("S2026PH")->FindForm(zctFormID("COMP"));
    // With the second argument true a compliance form gives an empty text, while false writes it
    // like the others. The whole form set further down is written with true, so COMP must be
    // missing there.
    EXPECT_EQ(zfeQDVPrintHelper::WriteTemplateForm(comp, true), "");
    EXPECT_EQ(zfeQDVPrintHelper::WriteTemplateForm(comp, false),
              "\t\t<form id='COMP' description='Comp' appLocation='compliance'/>\n");
    const std::string set = zfeQDVPrintHelper::WriteTemplateFormSet(world->Template("S2026PH"), true);
    EXPECT_EQ(set.find("\t<formset id='PHMAP' description='PH set'>\n"), 0u) << set;
    // 12 is the length of the closing line: a tab, the ten characters of the tag and the line
    // break.
    EXPECT_EQ(set.substr(set.size() - 12), "\t</formset>\n");
    EXPECT_EQ(set.find("HIDE"), std::string::npos);
    EXPECT_EQ(set.find("COMP"), std::string::npos);
    EXPECT_NE(set.find("<form id='MAIN' description='Main: Main form' appLocation='before'/>"), std::string::npos)
        << set;
}

}  // namespace
