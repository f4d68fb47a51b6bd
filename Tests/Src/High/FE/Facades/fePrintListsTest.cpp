// The print-list filters and the print-list operations of the print helper.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/FE/Facades/fePrintListFilters.h"
#include "Tests/Src/High/FE/Facades/printHelperFixture.h"

using phtest::Catch;

namespace {

// Each test starts from this same tree, built anew in SetUp, so marks and fills made by one test
// do not reach the next.
class PrintListFilters : public phtest::PrintHelperSuite {
protected:
    // PH: MAIN (primary) with its sub-form KID, HIDE (never printed), COMP
    // (compliance, part of the return), DOC (field A filled), PM (postmark,
    // never printed). KID is PH's current form.
    void SetUp() override
    {
        // The base fixture is set up before any form set or form is added.
        phtest::PrintHelperSuite::SetUp();
        ph = Main();
        main = Add(ph, "MAIN");
        kid = Child(main, "KID");
        hide = Add(ph, "HIDE");
        // HIDE gets data as well, so its absence from a list cannot be put down to the form being
        // empty.
        Fill(hide);
        comp = Add(ph, "COMP");
        MarkPartOfReturn(comp);
        doc = Add(ph, "DOC", 1);
        Fill(doc);
        pm = Add(ph, "PM");
        // A sub-form is made current on purpose: the active-form filter then has to choose between
        // KID itself and its parent MAIN.
        ph->SetCurrentForm(kid);
        entity->SetCurrentFormSet(ph);
    }
    // Runs one filter over one form set and joins the ids of the collected forms with spaces.
    // Order and repeats survive, so "DOC COMP COMP" shows that COMP was listed twice, and ""
    // stands for an empty list without an error.
    std::string Collected(zfeQDVPrintHelper::IPrintListFilter& filter, zccFormSet* formSet)
    {
        zpError error(0);
        std::vector<zccForm*> forms;
        filter.Collect(error, forms, formSet);
        EXPECT_EQ(error.GetCode(), 0);
        return phtest::Ids(forms);
    }
    // The entity stored and opened again with only the given form sets' data.
    std::unique_ptr<zccEntity> Stored(const std::string& path)
    {
        zpError error(0);
        const zosPath file(error, fvtest::FormMLWorld::Framework(path).c_str());
        entity->SaveToFile(error, file);
        EXPECT_EQ(error.GetCode(), 0);
        auto stored = world->NewEntity();
        stored->AttachFile(error, file);
        EXPECT_EQ(error.GetCode(), 0);
        return stored;
    }

    zccValueFormSet* ph = nullptr;
    zccValueForm *main = nullptr, *kid = nullptr, *hide = nullptr, *comp = nullptr, *doc = nullptr, *pm = nullptr;
};

TEST_F(PrintListFilters, TheBaseRuleAsATable)
{
    // `expected` holds one letter per form, in the order MAIN, KID, HIDE, COMP, DOC, PM. In
    // "ynnnyn" the fourth letter is COMP, turned off by skipCompliance.
    struct Case {
        const char* name;
        bool includeChildren;
        bool skipCompliance;
        bool kidPartOfReturn;
        const char* expected;  // MAIN KID HIDE COMP DOC PM
    };
    // HIDE and PM answer n in each row. KID answers y only when children are included and it is
    // part of the return; either condition alone is not enough.
    const std::vector<Case> cases = {
        {"plain", false, false, false, "ynnyyn"},
        {"skip compliance", false, true, false, "ynnnyn"},
        {"children, not part of the return", true, false, false, "ynnyyn"},
        {"children, part of the return", true, false, true, "yynyyn"},
    };
    for (const Case& c : cases) {
        // The mark on KID is not taken back, so this row has to stay last. A later row with
        // children included would find KID already part of the return.
        if (c.kidPartOfReturn)
            MarkPartOfReturn(kid);
        zPrintListFilter filter(c.includeChildren, c.skipCompliance);
        std::string answers;
        // The forms are asked in the order the letters of `expected` are written in; changing one
        // means changing the other.
        for (zccForm* form : std::vector<zccForm*>{main, kid, hide, comp, doc, pm}) {
            zpError error(0);
            answers += filter.IsPrintable(error, form) ? "y" : "n";
        }
        EXPECT_EQ(answers, c.expected) << c.name;
    }
}

// The forms stay the same except for the mark given to KID halfway, so the differences between the
// lists come from the filters.
TEST_F(PrintListFilters, WhatEachFilterCollects)
{
    // MAIN was added first but is listed last, so the order in which the forms were added does not
    // decide the list. KID, HIDE and PM are left out by the base rule.
    zPrintListFilter all(false, false);
    EXPECT_EQ(Collected(all, ph), "COMP DOC MAIN");  // the form set's list order
    // COMP is the one form marked as part of the return at this point, so it is listed alone.
    zPartOfReturnPrintListFilter partOfReturn(false, false);
    EXPECT_EQ(Collected(partOfReturn, ph), "COMP");
    // The active form is a sub-form: without children its parent is listed.
    zActiveFormPrintListFilter activeParent(false, false);
    EXPECT_EQ(Collected(activeParent, ph), "MAIN");
    // With children included, KID itself is the candidate. It is not yet part of the return, so
    // the list is empty rather than falling back to MAIN.
    zActiveFormPrintListFilter activeChild(true, false);
    EXPECT_EQ(Collected(activeChild, ph), "");
    // The same filter object gives another answer after the mark, so the decision is made on each
    // Collect and not when the filter is built.
    MarkPartOfReturn(kid);
    EXPECT_EQ(Collected(activeChild, ph), "KID");
    // Here the test checks which forms are present, not their order. The searches are for plain
    // substrings, so a new form whose id contains one of these ids would disturb them.
    zCwfpPrintListFilter filing(1, false, true);
    const std::string cwfp = Collected(filing, ph);
    EXPECT_NE(cwfp.find("MAIN"), std::string::npos) << cwfp;
    EXPECT_NE(cwfp.find("DOC"), std::string::npos) << cwfp;
    EXPECT_EQ(cwfp.find("HIDE"), std::string::npos) << cwfp;
    EXPECT_EQ(cwfp.find("COMP"), std::string::npos) << cwfp;
    // HIDE has data just as DOC has, yet only DOC may appear: being filled does not override being
    // unprintable.
    zSelectedFormPrintListFilter selected(false, false);
    const std::string active = Collected(selected, ph);
    EXPECT_NE(active.find("DOC"), std::string::npos) << active;
    EXPECT_EQ(active.find("HIDE"), std::string::npos) << active;
}

// KID is marked for both filters, so the children argument is the one thing that differs between
// the two lists.
TEST_F(PrintListFilters, ACwfpFilterWithChildrenAsksThePrintDataForThem)
{
    MarkPartOfReturn(kid);
    zCwfpPrintListFilter withChildren(1, true, true);
    const std::string listed = Collected(withChildren, ph);
    EXPECT_NE(listed.find("KID"), std::string::npos) << listed;
    zCwfpPrintListFilter without(1, false, true);
    EXPECT_EQ(Collected(without, ph).find("KID"), std::string::npos);
}

TEST_F(PrintListFilters, EFilePaperworkFromTheDetailListAndNothingWithoutOne)
{
    // The result names COMP twice: entries are not merged into one per form. Leaving out
    // compliance forms removes both of them and keeps DOC.
    zEFPaperworkPrintListFilter paperwork(false);
    EXPECT_EQ(Collected(paperwork, ph), "DOC COMP COMP");
    zEFPaperworkPrintListFilter withoutCompliance(true);
    EXPECT_EQ(Collected(withoutCompliance, ph), "DOC");
    // Collecting must leave the entity's current form set as it was. The same check follows the
    // collection from the other form set.
    EXPECT_EQ(entity->GetCurrentFormSet(), ph);
    zccValueFormSet* plain = world->AddFormSet(*entity, "S2026PHB");
    // B1 has data, so the empty result below does not come from an empty form set. Having no
    // detail list is no error either, as Collected expects code 0.
    Fill(Add(plain, "B1"));
    EXPECT_EQ(Collected(paperwork, plain), "");
    EXPECT_EQ(entity->GetCurrentFormSet(), ph);
}

TEST_F(PrintListFilters, ThePostmarkFormIsListedThoughNeverPrintedOtherwise)
{
    // Declared first and therefore destroyed last: the entities below work with files in this
    // folder.
    phtest::Scratch folder;
    auto stored = Stored(folder.Path("e.dat"));
    // The filter is given S2026PHB, but the PM it returns belongs to the primary form set, which
    // exists here only in the stored file.
    zccFormSet* plain = zfeQDVPrintHelper::FindOrCreateFormSet(stored.get(), "S2026PHB", false);
    zEFPostmarkPrintListFilter postmark(true);
    EXPECT_EQ(Collected(postmark, plain), "PM");

    // Collected cannot be used for the failures, because it expects a normal return. Catch turns
    // the exception into a code and texts that can be compared.
    auto collect = [&](zccFormSet* set) {
        return Catch([&] {
            zpError error(0);
            std::vector<zccForm*> forms;
            postmark.Collect(error, forms, set);
        });
    };
    // A never-saved entity has no stored directory to read.
    auto other = world->NewEntity();
    // The entity holds a form set, so the failure with 543 is about the directory and not about an
    // empty entity.
    zccValueFormSet* onlyPlain = world->AddFormSet(*other, "S2026PHB");
    const phtest::Thrown unsaved = collect(onlyPlain);
    EXPECT_EQ(unsaved.code, 543);
    EXPECT_TRUE(unsaved.Has("Problem getting EFPostmark form during printing: "));

    // A stored directory without a form set of the primary kind.
    zpError error(0);
    const zosPath file(error, fvtest::FormMLWorld::Framework(folder.Path("plain.dat")).c_str());
    // The same entity is now saved, which moves the failure one step on: the directory can be read
    // but holds S2026PHB alone, and the code becomes 539.
    other->SaveToFile(error, file);
    ASSERT_EQ(error.GetCode(), 0);
    auto reread = world->NewEntity();
    reread->AttachFile(error, file);
    ASSERT_EQ(error.GetCode(), 0);
    zccFormSet* rereadPlain = zfeQDVPrintHelper::FindOrCreateFormSet(reread.get(), "S2026PHB", false);
    ASSERT_NE(rereadPlain, nullptr);
    const phtest::Thrown thrown = collect(rereadPlain);
    EXPECT_EQ(thrown.code, 539);
    EXPECT_TRUE(thrown.Has("Problem getting EFPostmark form during printing: "));
}

// ---- print lists ----

class PrintLists : public phtest::PrintHelperSuite {
protected:
    // PH holds the empty MAIN and the filled DOC, the second form set holds T1. Helpers built with
    // false, false write the mapped ids PHMAP and TMAP; those built with true, true write S2026PH
    // and S2026PHT.
    void SetUp() override
    {
        phtest::PrintHelperSuite::SetUp();
        ph = Main();
        Add(ph, "MAIN");
        Fill(Add(ph, "DOC", 1));
        target = world->AddFormSet(*entity, "S2026PHT");
        Add(target, "T1");
    }
    // Each search starts one character after the last match, so overlapping matches count too:
    // "aa" occurs twice in "aaa". `what` must not be empty, as "" is found at each position and
    // gives the length plus one.
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    zccValueFormSet* ph = nullptr;
    zccValueFormSet* target = nullptr;
};

TEST_F(PrintLists, TheAgencyListNamesEachListedFormSet)
{
    zpError error(0);
    std::string list, agencies;
    zfeQDVPrintHelper mapped(entity.get(), false, false);
    // The second name is in lower case and still finds its form set.
    mapped.getFormPrintList(error, 1, {"S2026PH", "s2026pht"}, list, agencies);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(agencies, "PHMAP,TMAP");
    // Position 0 makes this a check of how the text begins, not merely of what it contains.
    EXPECT_EQ(list.find("<PrintListML leafFormsOnly='true'>\n\t<formset id='PHMAP'"), 0u) << list;
    // The closing tag has 14 characters, so nothing may follow it, not even a line break. For a
    // shorter list the subtraction would wrap around and substr would throw.
    EXPECT_EQ(list.substr(list.size() - 14), "</PrintListML>");
    zfeQDVPrintHelper plain(entity.get(), true, true);
    // Without names this variant takes the form sets of the entity. Both output strings still hold
    // the first result and must be replaced, not appended to.
    plain.getFormPrintList(1, list, agencies);
    EXPECT_EQ(agencies, "S2026PH,S2026PHT");
    EXPECT_NE(list.find("<formset id='S2026PHT'"), std::string::npos);
    EXPECT_EQ(list.find("PHMAP"), std::string::npos);
}

TEST_F(PrintLists, ZeroFormsMessages)
{
    auto other = world->NewEntity();
    // The form set is left without forms, so there is nothing to list whichever filter is chosen.
    world->AddFormSet(*other, "S2026PHB");
    zfeQDVPrintHelper helper(other.get(), false, false);
    std::string list, agencies;
    // The exception gathers texts on its way out: the inner one gives the reason, the outer one
    // names the operation it passed through.
    const phtest::Thrown noPrimary = Catch([&] { helper.getFormPrintList(1, 91, list, agencies); });
    EXPECT_EQ(noPrimary.code, 10264);
    EXPECT_TRUE(noPrimary.Has("getPrintListFiltered for filter:91 came back with Zero forms to print for CWFP=1"));
    EXPECT_TRUE(noPrimary.Has("zfeQDVPrintHelper::getFormPrintList() threw"));
    // This call fails with the same code, but the message comes from the step for a single form
    // set and therefore names S2026PHB.
    const phtest::Thrown empty = Catch([&] { helper.getFormPrintList(3, 90, list, agencies); });
    EXPECT_EQ(empty.code, 10264);
    EXPECT_TRUE(empty.Has("Print list came back with Zero forms to print for CWFP=3 FormSet=S2026PHB"));
    EXPECT_TRUE(empty.Has("GetPrintListForFormSet() threw for CWFP=3 FormSet=S2026PHB"));
}

TEST_F(PrintLists, TheFilterVariantWritesEmptyFormSetsAndSkipsUnknownNames)
{
    zfeQDVPrintHelper helper(entity.get(), false, false);
    // No form of PH is marked as part of the return here, so its element is written with nothing
    // inside.
    zPartOfReturnPrintListFilter partOfReturn(false, false);
    zpError error(0);
    std::string list;
    // The second form set is made current so that the check after the call can tell whether
    // listing PH changed it.
    entity->SetCurrentFormSet(target);
    helper.getFormPrintList(error, &partOfReturn, {"NOSUCH", "S2026PH"}, list, false, true);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(list,
              "<PrintListML leafFormsOnly='true'>\n"
              "\t<formset id='PHMAP' description='PH set'>\n"
              "\t</formset>\n"
              "</PrintListML>");
    EXPECT_EQ(entity->GetCurrentFormSet(), target);
    // The CWFP variant ends with 539 for a name that is no form set, the list closed.
    std::string agencies;
    // The names are worked through in turn and the run stops at NOSUCH. S2026PHT comes after it
    // and never reaches the agency list, while PHMAP from before the failure stays.
    helper.getFormPrintList(error, 1, {"S2026PH", "NOSUCH", "S2026PHT"}, list, agencies);
    EXPECT_EQ(error.GetCode(), 539);
    EXPECT_EQ(agencies, "PHMAP");
    EXPECT_EQ(list.substr(list.size() - 14), "</PrintListML>");
}

TEST_F(PrintLists, AddressesOfTwoFormSetsInTurnGiveThreeGroups)
{
    const std::vector<std::string> addresses{"S2026PH$MAIN", "S2026PHT$T1", "S2026PH$DOC[1]"};
    // Only neighbouring addresses share a group. S2026PH comes up again after S2026PHT and opens a
    // third group instead of joining the first.
    EXPECT_EQ(zfeQDVPrintHelper::GroupFormAddresses(addresses).size(), 3u);
    EXPECT_EQ(zfeQDVPrintHelper::GetFormSetPart("S2026PH$MAIN:KID"), "S2026PH");
    // An address without a `$` has no form-set part, which gives an empty string and no error.
    EXPECT_EQ(zfeQDVPrintHelper::GetFormSetPart("MAIN"), "");
    zfeQDVPrintHelper helper(entity.get(), false, false);
    zpError error(0);
    std::string list;
    helper.GetPrintListForForms(error, addresses, list);
    // The message looks at the texts first because front() on an empty vector is undefined.
    ASSERT_EQ(error.GetCode(), 0) << (phtest::ErrorTexts(error).empty() ? "" : phtest::ErrorTexts(error).front());
    // Three groups become three elements: PHMAP, TMAP and PHMAP again, with the forms in the order
    // of the addresses.
    EXPECT_EQ(Count(list, "<formset id='PHMAP'"), 2) << list;
    EXPECT_EQ(Count(list, "<formset id='TMAP'"), 1) << list;
    EXPECT_LT(list.find("id='MAIN'"), list.find("id='T1'"));
    EXPECT_LT(list.find("id='T1'"), list.find("id='DOC'"));

    std::string missing;
    // The form set exists and the form does not, so the last error text names only the form part,
    // NOPE.
    helper.GetPrintListForForms(error, {"S2026PH$NOPE"}, missing);
    EXPECT_EQ(error.GetCode(), 501);
    EXPECT_TRUE(phtest::ErrorTexts(error).back().find("Could not find form: NOPE") != std::string::npos);
}

TEST_F(PrintLists, TheTemplateVariantWithoutNamesListsEveryTemplate)
{
    std::string list;
    // The number counts templates in the entity list, not form sets of the entity, which holds
    // two. Adding a template to the test world changes it.
    zfeQDVPrintHelper::GetPrintListForFormTemplates(entity->GetEntityList(), {}, list, false);
    EXPECT_EQ(Count(list, "\t<formset id='"), 5) << list;
    EXPECT_NE(list.find("<formset id='S2026PH' description='PH set'>"), std::string::npos);
    // `list` still holds the five elements from before; a count of one shows that the call starts
    // it afresh.
    zfeQDVPrintHelper::GetBlankFormsPrintList(entity->GetEntityList(), {"S2026PH"}, list, true);
    EXPECT_EQ(Count(list, "\t<formset id='"), 1);
    EXPECT_NE(list.find("<formset id='PHMAP'"), std::string::npos);
    EXPECT_EQ(list.find("COMP"), std::string::npos);
}

TEST_F(PrintLists, TheEFilePaperworkOfEveryFormSet)
{
    zfeQDVPrintHelper helper(entity.get(), false, false);
    std::string list, agencies;
    // T1 does not qualify as paperwork, so its form set is missing from the agency list
    // altogether.
    helper.getFormPrintList(list, agencies);
    // The agency list takes plain ids; the element the form set's mapped id.
    EXPECT_EQ(agencies, "S2026PH");
    EXPECT_NE(list.find("<formset id='PHMAP'"), std::string::npos) << list;
    EXPECT_NE(list.find("<form id='DOC' copy='1'"), std::string::npos) << list;
}

}  // namespace
