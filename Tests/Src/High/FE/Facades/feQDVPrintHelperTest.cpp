// The print helper's form sets, FormML by print kind and mapped form-set ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interface/IMappingContent.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "System/src/ApiBus.h"
#include "Tests/Src/High/FE/Facades/printHelperFixture.h"

using phtest::Catch;

namespace {

// Adds nothing to the shared fixture. The entity starts without form sets, so each test adds what
// it needs and can count from zero.
class PrintHelperFormSets : public phtest::PrintHelperSuite {};

TEST_F(PrintHelperFormSets, AnEmptyIdIsTheCurrentFormSetOrMissing)
{
    // No form set is current yet, so an empty id has nothing to fall back on.
    const phtest::Thrown missing = Catch([&] { zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "", false); });
    EXPECT_EQ(missing.code, 520);
    EXPECT_TRUE(missing.Has("Missing FormSet ID"));
    zccValueFormSet* main = Main();
    entity->SetCurrentFormSet(main);
    // A null id is treated like an empty one, and with a current form set the alias flag makes no
    // difference to the answer.
    EXPECT_EQ(zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), nullptr, false), main);
    EXPECT_EQ(zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "", true), main);
}

TEST_F(PrintHelperFormSets, ALowerCaseIdFindsTheFormSetAndMakesItCurrent)
{
    zccValueFormSet* main = Main();
    zccValueFormSet* plain = world->AddFormSet(*entity, "S2026PHB");
    // The other form set is made current first; otherwise the check that the lookup changes it
    // would prove nothing.
    entity->SetCurrentFormSet(plain);
    EXPECT_EQ(zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "s2026ph", false), main);
    EXPECT_EQ(entity->GetCurrentFormSet(), main);
    // The lower-case id found the existing form set, so no second one was made: the count is still
    // two.
    EXPECT_EQ(entity->GetFormSetCount(), 2);
    // A template id not yet in the entity makes a value form set of it.
    EXPECT_EQ(world->NewEntity()->GetFormSetCount(), 0);
    auto other = world->NewEntity();
    zccFormSet* made = zfeQDVPrintHelper::FindOrLoadFormSet(other.get(), "S2026PHB");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(zccValueFormSet::DynamicCast(made), nullptr);
    EXPECT_EQ(other->GetFormSetCount(), 1);
}

TEST_F(PrintHelperFormSets, AnUnknownIdFailsNamingTheIdAsPassed)
{
    // The message keeps the spelling of the caller, "nosuch" in lower case, even though lookup
    // ignores case. A failed lookup must also leave no half-made form set in the entity.
    const phtest::Thrown thrown =
        Catch([&] { zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "nosuch", false); });
    EXPECT_EQ(thrown.code, 520);
    EXPECT_TRUE(thrown.Has("Invalid FormSet ID: nosuch")) << thrown.texts.size();
    EXPECT_EQ(entity->GetFormSetCount(), 0);
}

TEST_F(PrintHelperFormSets, AStoredFormSetIsLoadedOnceOnFirstUse)
{
    zccValueFormSet* main = Main();
    // The form is given data before saving; it is the one form counted after the load.
    phtest::PrintHelperSuite::Fill(Add(main, "MAIN"), "stored");
    phtest::Scratch folder;
    zpError error(0);
    const zosPath path(error, fvtest::FormMLWorld::Framework(folder.Path("e.dat")).c_str());
    entity->SaveToFile(error, path);
    ASSERT_EQ(error.GetCode(), 0);

    auto stored = world->NewEntity();
    stored->AttachFile(error, path);
    ASSERT_EQ(error.GetCode(), 0);
    // Attaching a file loads no form set by itself. This zero is what makes the later count of one
    // show a load on first use.
    ASSERT_EQ(stored->GetFormSetCount(), 0);
    zccFormSet* first = zfeQDVPrintHelper::FindOrCreateFormSet(stored.get(), "S2026PH", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stored->GetFormSetCount(), 1);
    EXPECT_EQ(first->GetFormCount(), 1);
    // The second lookup returns the very same object, so pointers from the first call stay good
    // and the file's form set is not added twice.
    EXPECT_EQ(zfeQDVPrintHelper::FindOrCreateFormSet(stored.get(), "S2026PH", false), first);
    EXPECT_EQ(stored->GetFormSetCount(), 1);
}

TEST_F(PrintHelperFormSets, ALoadForPrintingBringsEveryStoredFormSetIn)
{
    Main();
    world->AddFormSet(*entity, "S2026PHB");
    phtest::Scratch folder;
    zpError error(0);
    const zosPath path(error, fvtest::FormMLWorld::Framework(folder.Path("e.dat")).c_str());
    entity->SaveToFile(error, path);
    auto stored = world->NewEntity();
    stored->AttachFile(error, path);
    ASSERT_EQ(error.GetCode(), 0);
    zfeQDVPrintHelper::LoadFormSetsForPrinting(stored.get());
    EXPECT_EQ(stored->GetFormSetCount(), 2);
    // A second call must find that both form sets are already there; loading them again would
    // raise the count to four.
    zfeQDVPrintHelper::LoadFormSetsForPrinting(stored.get());
    EXPECT_EQ(stored->GetFormSetCount(), 2);
}

TEST_F(PrintHelperFormSets, AReferringTemplateGivesAnAliasAndMakesItsMissingTarget)
{
    // S2026PHR refers to S2026PHT. One lookup therefore yields two objects, the alias that is
    // returned and the target behind it, although neither was in the entity before.
    zccFormSet* alias = zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "S2026PHR", false);
    ASSERT_NE(alias, nullptr);
    auto* asAlias = zccFormSetAlias::DynamicCast(alias);
    ASSERT_NE(asAlias, nullptr);
    ASSERT_NE(asAlias->GetTarget(), nullptr);
    EXPECT_STREQ(asAlias->GetTarget()->GetFormSetID().GetText(), "S2026PHT");
    EXPECT_STREQ(alias->GetFormSetID().GetText(), "S2026PHR");
    // The alias becomes current, not its target, so later steps see the id that was asked for.
    EXPECT_EQ(entity->GetCurrentFormSet(), alias);
    // The target's primary form is there.
    EXPECT_NE(asAlias->GetTarget()->FindFormByFormID(zctFormID("T1")), nullptr);
    // Asked again: the same alias; taken out of the list after printing.
    EXPECT_EQ(zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "S2026PHR", false), alias);
    EXPECT_NE(entity->FindFormSetByID(alias->GetFormSetID()), nullptr);
    // Only the alias leaves the entity's list; the target stays. The alias object itself lives on,
    // and the lines below still use the pointer.
    RemoveReferencingFormSetAliases(entity.get());
    EXPECT_EQ(entity->FindFormSetByID(alias->GetFormSetID()), nullptr);
    EXPECT_NE(entity->FindFormSetByID(asAlias->GetTarget()->GetFormSetID()), nullptr);
    // With the alias flag the alias stays out of the entity's list.
    EXPECT_EQ(zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "S2026PHR", true), alias);
    EXPECT_EQ(entity->FindFormSetByID(alias->GetFormSetID()), nullptr);
}

TEST_F(PrintHelperFormSets, SelectedPrintingLooksAReferringFormSetUpThroughItsAlias)
{
    // The alias stays out of the entity's list; the token still names a form set that is there.
    zpError error(0);
    // The token names the form set by its alias id, while T1 is a form of the target S2026PHT.
    const zfePDFPrinterFacade::Options options{{"PDFFormat", "selected"}, {"RestrictToForms", "S2026PHR$T1"}};
    zpdfCLibDocumentOptions documentOptions;
    std::unique_ptr<zosOMStream> out;
    zfePDFPrinterFacade::print_selected_forms(error, options, documentOptions, entity.get(), out);
    // The error is printed into one string so that all its messages can be searched at once.
    std::ostringstream printed;
    error.Print(printed, "\n");
    // The print may still end with another error. The test only rules out that the form set was
    // not found, and the "last token" text shows that this token was reached.
    EXPECT_NE(error.GetCode(), 539u) << printed.str();
    EXPECT_EQ(printed.str().find("No copy of FormSet"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("last token:S2026PHR$T1"), std::string::npos) << printed.str();
}

TEST_F(PrintHelperFormSets, AnAliasLeftInTheListGoesWithTheEntity)
{
    zccFormSet* alias = zfeQDVPrintHelper::GetFormSet(entity.get(), "S2026PHR");
    ASSERT_NE(zccFormSetAlias::DynamicCast(alias), nullptr);
    // Both the alias and its target are counted.
    EXPECT_EQ(entity->GetFormSetCount(), 2);
    // The entity is destroyed inside the test with the alias still in its list. There is nothing
    // to compare afterwards; the test passes if destruction goes through, and `alias` must not be
    // used from here on.
    entity.reset();
}

TEST_F(PrintHelperFormSets, TheHelperPutsTheCurrentFormSetBackAfterAnException)
{
    zccValueFormSet* main = Main();
    zccValueFormSet* plain = world->AddFormSet(*entity, "S2026PHB");
    entity->SetCurrentFormSet(main);
    try {
        // The helper lives inside the try block, so the exception destroys it before the handler
        // runs. By the check at the end its destructor has put the current form set back.
        zfeQDVPrintHelper helper(entity.get(), false, false);
        zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "S2026PHB", false);
        // The static lookup really did switch the form set; without this the final check would
        // pass even if nothing had been restored.
        EXPECT_EQ(entity->GetCurrentFormSet(), plain);
        zfeQDVPrintHelper::FindOrCreateFormSet(entity.get(), "NOSUCH", false);
        FAIL() << "no exception";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 520);
    }
    EXPECT_EQ(entity->GetCurrentFormSet(), main);
}

TEST(PrintHelperKinds, NamesByKind)
{
    const char* const names[] = {"filing", "records", "recordswithrecomendedworksheets", "recordswithallworksheets",
                                 "review", "selected", "selectedwithsupportingdetails", "efpaperwork",
                                 "gorvantry", "activeForm"};
    // The kind is used as the index into `names`, so the order of the table is the numbering of
    // the kinds.
    for (int kind = 0; kind < 10; ++kind)
        EXPECT_STREQ(zfeQDVPrintHelper::GetPrintHelperKindName(kind), names[kind]) << kind;
    // One value below the range, the first one above it and one far beyond must all give the same
    // fallback text.
    for (int kind : {-1, 10, 4098}) {
        EXPECT_STREQ(zfeQDVPrintHelper::GetPrintHelperKindName(kind), "unknown PrintHelperKind_t");
        // The fallback has 25 characters: 7 for "unknown", one space and 17 for the type name.
        // Nothing may come after them.
        EXPECT_EQ(std::string(zfeQDVPrintHelper::GetPrintHelperKindName(kind)).size(), 25u);
    }
}

// ---- FormML ----

class PrintHelperFormML : public phtest::PrintHelperSuite {
protected:
    // PH: MAIN (primary, empty), COMP (compliance, part of the return), DOC (data);
    // PHB: B1 (data). PH is current, DOC its current form.
    void SetUp() override
    {
        // After the base setup MAIN is left empty on purpose, so that writing it shows a rule
        // about the primary form and not about data.
        phtest::PrintHelperSuite::SetUp();
        zccValueFormSet* main = Main();
        Add(main, "MAIN");
        MarkPartOfReturn(Add(main, "COMP"));
        zccValueForm* doc = Add(main, "DOC", 1);
        Fill(doc);
        zccValueFormSet* plain = world->AddFormSet(*entity, "S2026PHB");
        Fill(Add(plain, "B1"));
        main->SetCurrentForm(doc);
        // PH is made current last, since a form set added later must not be the one the
        // active-form kind looks at.
        entity->SetCurrentFormSet(main);
    }
    // Matches from the start of the tag to the closing quote, so B1 is not found in an id such as
    // B10, and `<formset` does not match either. The id has to be the first attribute of the form
    // element.
    static bool HasForm(const std::string& formML, const char* id)
    {
        return formML.find(std::string("<form id=\"") + id + "\"") != std::string::npos;
    }
};

TEST_F(PrintHelperFormML, ByKindUsesTheContextOfTheKind)
{
    // `plainSet` says whether S2026PHB is written at all; `written` and `left` name forms that
    // must and must not appear. A form in neither list is not checked, as with DOC for kinds 0 to
    // 3.
    struct Case {
        int kind;
        bool plainSet;
        std::vector<const char*> written;
        std::vector<const char*> left;
    };
    // Kinds 5 and 6 go by data and reach the second form set, but skip the empty MAIN. Kind 9
    // writes the current form alone, without even the primary form.
    const std::vector<Case> cases = {
        {0, false, {"MAIN", "COMP"}, {"B1"}},
        {1, false, {"MAIN", "COMP"}, {"B1"}},
        {2, false, {"MAIN", "COMP"}, {"B1"}},
        {3, false, {"MAIN", "COMP"}, {"B1"}},
        {4, false, {"MAIN", "COMP"}, {"DOC", "B1"}},
        {5, true, {"COMP", "DOC", "B1"}, {"MAIN"}},
        {6, true, {"COMP", "DOC", "B1"}, {"MAIN"}},
        {7, false, {"MAIN", "COMP"}, {"DOC", "B1"}},
        {8, false, {"MAIN", "COMP"}, {"DOC", "B1"}},
        {9, false, {"DOC"}, {"MAIN", "COMP", "B1"}},
    };
    for (const Case& c : cases) {
        // A new helper for each kind keeps one run from influencing the next.
        zfeQDVPrintHelper helper(entity.get(), false, false);
        // The cast selects the overload for kinds. A bare number selects the one for modes, where
        // 2 means something else than kind 2.
        const std::string formML = helper.getFormML(zfeQDVPrintHelper::PrintHelperKind_t(c.kind));
        EXPECT_NE(formML.find("id=\"PHMAP\""), std::string::npos) << c.kind;
        EXPECT_EQ(formML.find("vkrid=\"S2026PHB\"") != std::string::npos, c.plainSet) << c.kind << formML;
        for (const char* id : c.written)
            EXPECT_TRUE(HasForm(formML, id)) << c.kind << " " << id << "\n" << formML;
        for (const char* id : c.left)
            EXPECT_FALSE(HasForm(formML, id)) << c.kind << " " << id << "\n" << formML;
    }
    zfeQDVPrintHelper helper(entity.get(), false, false);
    // Ten is one past the last kind and gives an empty text, not an exception.
    EXPECT_EQ(helper.getFormML(zfeQDVPrintHelper::PrintHelperKind_t(10)), "");
}

TEST_F(PrintHelperFormML, TheFormMLFlagLeavesTheVersionInformationOut)
{
    zfeQDVPrintHelper plain(entity.get(), false, false);
    const std::string with = plain.getFormML(2);
    EXPECT_NE(with.find("interfaceVersion="), std::string::npos);
    EXPECT_EQ(with.find("compatibilityVersion=\"\""), std::string::npos);
    zfeQDVPrintHelper flagged(entity.get(), true, true);
    const std::string without = flagged.getFormML(2);
    // The two flags act differently on the attributes: compatibilityVersion stays with an empty
    // value, while interfaceVersion and cidImplementationVersion disappear.
    EXPECT_NE(without.find("compatibilityVersion=\"\""), std::string::npos);
    EXPECT_EQ(without.find("interfaceVersion="), std::string::npos);
    EXPECT_EQ(without.find("cidImplementationVersion="), std::string::npos);
}

TEST_F(PrintHelperFormML, ModeTwoWritesEveryFormSetAndFormAndModesZeroAndOneThePartOfTheReturn)
{
    zfeQDVPrintHelper helper(entity.get(), false, false);
    // Mode 2 applies no selection: the empty MAIN and the forms of the form set that is not
    // current are written as well.
    const std::string all = helper.getFormML(2);
    for (const char* id : {"MAIN", "COMP", "DOC", "B1"})
        EXPECT_TRUE(HasForm(all, id)) << id;
    // COMP is marked as part of the return and DOC is not, so having data does not bring DOC in
    // here.
    for (int mode : {0, 1}) {
        const std::string review = helper.getFormML(mode);
        EXPECT_TRUE(HasForm(review, "COMP"));
        EXPECT_FALSE(HasForm(review, "DOC"));
    }
}

TEST_F(PrintHelperFormML, AFormAndAListOfForms)
{
    auto* main = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(zpString("S2026PH")));
    ASSERT_NE(main, nullptr);
    auto* doc = dynamic_cast<zccForm*>(main->FindFormByFormID(zctFormID("DOC")));
    zfeQDVPrintHelper helper(entity.get(), false, false);
    // A single form is written alone, whereas the list with the same form below brings the primary
    // form MAIN along, even though MAIN is empty.
    const std::string one = helper.getFormML(doc);
    EXPECT_TRUE(HasForm(one, "DOC"));
    EXPECT_FALSE(HasForm(one, "MAIN"));
    EXPECT_FALSE(HasForm(one, "B1"));
    const std::string listed = helper.getFormML(std::vector<zccForm*>{doc});
    EXPECT_TRUE(HasForm(listed, "DOC"));
    EXPECT_TRUE(HasForm(listed, "MAIN"));  // the primary form
    EXPECT_FALSE(HasForm(listed, "COMP"));
}

TEST_F(PrintHelperFormML, TheEFilePaperworkFormMLHoldsThePaperworkForms)
{
    zfeQDVPrintHelper helper(entity.get(), false, false);
    // Without arguments the helper writes the e-file paperwork. The empty primary form is not
    // added to it.
    const std::string formML = helper.getFormML();
    EXPECT_TRUE(HasForm(formML, "DOC")) << formML;
    EXPECT_FALSE(HasForm(formML, "MAIN"));
    EXPECT_NE(formML.find("id=\"PHMAP\""), std::string::npos);
    zfeQDVPrintHelper plainIds(entity.get(), true, true);
    // The same content under the plain id: the flags change the form set's id from PHMAP to
    // S2026PH.
    EXPECT_NE(plainIds.getFormML().find("id=\"S2026PH\""), std::string::npos);
}

TEST_F(PrintHelperFormML, AFailureOnTheWayOutNamesTheOperation)
{
    // A form set without strings makes no form, but still enters the FormML.
    world->AddFormSet(*entity, "S2026PHX");
    zfeQDVPrintHelper helper(entity.get(), false, false);
    // The review kind asks for a primary form, which this form set cannot make. The exact code is
    // left open; what matters is that the outer text names the operation.
    const phtest::Thrown thrown = Catch([&] { helper.getFormML(zfeQDVPrintHelper::kReview); });
    EXPECT_NE(thrown.code, 0);
    EXPECT_TRUE(thrown.Has("zfeQDVPrintHelper::getFormML() threw"));
    // The contexts that do not ask for a primary form do not fail on it.
    EXPECT_NO_THROW(helper.getFormML(2));
}

// ---- mapped ids ----

class FakeMappingContent : public Velanor::Osk::Vmo::ExportMapping::IMappingContent {
public:
    // Leaves the map untouched, so no form set depends on another.
    void GetComplexDependencies(std::map<std::string, std::string>&) override {}
    Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::XML::IXSLTDocument> GetMappingStylesheet(const std::string&) override
    {
        return {};
    }
    // Answering false for each form set is what makes S2026PHB, which has no mapped id, fail below
    // while this object is registered.
    bool IsWholeFormSetMapped(const std::string&) override { return false; }
};

TEST_F(PrintHelperFormML, MappedIdsComeInProcessingOrder)
{
    zfeQDVPrintHelper helper(entity.get(), false, false);
    // The result does not follow the order of the request: S2026PHB is asked for first and comes
    // second. Having no mapped id, it is returned under its own.
    EXPECT_EQ(helper.GetMappedFormSetIDsFor({"S2026PHB", "s2026ph"}),
              (std::vector<std::string>{"PHMAP", "S2026PHB"}));
    // Repeats are kept, also when they differ only in case, so three names give three ids.
    EXPECT_EQ(helper.GetMappedFormSetIDsFor({"S2026PHB", "S2026PH", "s2026phb"}),
              (std::vector<std::string>{"PHMAP", "S2026PHB", "S2026PHB"}));
    // One unknown name fails the whole call; the id already found for S2026PH is not returned.
    const phtest::Thrown unknown =
        Catch([&] { helper.GetMappedFormSetIDsFor({"S2026PH", "NOSUCH"}); });
    EXPECT_EQ(unknown.code, 539);
    EXPECT_TRUE(unknown.Has("Could not find formset:NOSUCH"));
    EXPECT_TRUE(unknown.Has("zfeQDVPrintHelper::GetMappedFormSetIDsFor() threw"));

    FakeMappingContent mapping;
    using Velanor::Osk::Vmo::ApiBus;
    // The bus is given the address of a local object, so it has to be unregistered before the test
    // ends.
    ApiBus::Register<Velanor::Osk::Vmo::ExportMapping::IMappingContent>(&mapping);
    EXPECT_TRUE(zfeIsMappingContentRegistered());
    // Catch holds on to the expected exception, so control reaches Unregister; the code and text
    // are compared after that.
    const phtest::Thrown unmapped = Catch([&] { helper.GetMappedFormSetIDsFor({"S2026PHB"}); });
    // With the same mapping content registered, S2026PH still passes because it has a mapped id of
    // its own.
    EXPECT_EQ(helper.GetMappedFormSetIDsFor({"S2026PH"}), (std::vector<std::string>{"PHMAP"}));
    ApiBus::Unregister<Velanor::Osk::Vmo::ExportMapping::IMappingContent>();
    EXPECT_FALSE(zfeIsMappingContentRegistered());
    EXPECT_EQ(unmapped.code, 230);
    EXPECT_TRUE(unmapped.Has("No CID mapping for formset:S2026PHB"));
}

}  // namespace
