// What each FormML filter context of the print helper writes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Tests/Src/High/FE/Facades/printHelperFixture.h"

namespace {

// Two form sets with forms chosen so that the filter contexts give different answers. A context is
// asked about a form set first and then about the forms in it.
class FormMLFilterContexts : public phtest::PrintHelperSuite {
protected:
    // PH: MAIN (primary, no data) with KID (data), HIDE (never printed, data),
    // DOC (data), COMP (compliance, part of the return); PHB: B1 (data).
    // PH is current, KID its current form.
    void SetUp() override
    {
        // The base class goes first, as the lines below use its entity and world.
        phtest::PrintHelperSuite::SetUp();
        ph = Main();
        main = Add(ph, "MAIN");
        kid = Child(main, "KID");
        Fill(kid);
        Fill(Add(ph, "HIDE"));
        doc = Add(ph, "DOC", 1);
        Fill(doc);
        MarkPartOfReturn(Add(ph, "COMP"));
        phb = world->AddFormSet(*entity, "S2026PHB");
        Fill(Add(phb, "B1"));
        // The active form context depends on these two settings. With KID current in PH it answers
        // "yn yynnn -": KID itself, MAIN as its parent, and nothing of PHB.
        ph->SetCurrentForm(kid);
        entity->SetCurrentFormSet(ph);
    }

    // "PH PHB | MAIN KID HIDE DOC COMP | B1", each y or n; forms of a form set
    // that is left out are shown as "-".
    std::string Answers(zfmlFormMLWriterFilterContext& context)
    {
        // IncludeFormSet is called before any IncludeForm of that set, because a context may
        // gather its forms in that call, as the CWFP one does. Forms of a refused set are not
        // asked about at all.
        auto yn = [](bool b) { return b ? "y" : "n"; };
        std::string out;
        const bool withPh = context.IncludeFormSet(ph);
        std::string forms;
        for (const char* id : {"MAIN", "KID", "HIDE", "DOC", "COMP"}) {
            zccForm* form = id == std::string("KID") ? static_cast<zccForm*>(kid)
                                                     : dynamic_cast<zccForm*>(ph->FindFormByFormID(zctFormID(id)));
            forms += withPh ? yn(context.IncludeForm(form)) : "-";
        }
        // PHB comes only after the last form of PH, so a context that holds the data of one form
        // set is not switched over too early.
        const bool withPhb = context.IncludeFormSet(phb);
        const std::string b1 =
            withPhb ? yn(context.IncludeForm(dynamic_cast<zccForm*>(phb->FindFormByFormID(zctFormID("B1"))))) : "-";
        return std::string(yn(withPh)) + yn(withPhb) + " " + forms + " " + b1;
    }

    zccValueFormSet* ph = nullptr;
    zccValueFormSet* phb = nullptr;
    zccValueForm* main = nullptr;
    zccValueForm* kid = nullptr;
    zccValueForm* doc = nullptr;
};

TEST_F(FormMLFilterContexts, EachContextWritesItsFormSetsAndForms)
{
    // A row holds a function and not a finished context, so each context is made fresh in the
    // loop. The rows that need doc or kid capture the fixture, whose SetUp has filled those
    // pointers by then.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<zfmlFormMLWriterFilterContext>()> make;
        const char* expected;
    };
    // Reading an answer: "yy nynyy y" for value selectable means both sets are written, MAIN is
    // dropped for having no data, HIDE for never being printed, and KID, DOC, COMP and B1 stay.
    // Plain selectable keeps all of them.
    const std::vector<Case> cases = {
        {"selectable", [] { return std::make_unique<zfmlFormMLSelectableFormsFilterContext>(); }, "yy yyyyy y"},
        {"value selectable", [] { return std::make_unique<zfmlFormValueMLSelectableFormsFilterContext>(); },
         "yy nynyy y"},
        {"active form", [] { return std::make_unique<zfmlFormMLWriterActiveFormFilterContext>(); }, "yn yynnn -"},
        {"primary form", [] { return std::make_unique<zfmlFormMLWriterPrimaryFormFilterContext>(); },
         "yn ynnnn -"},
        {"CWFP", [] { return std::make_unique<zfmlFormMLWriterCWFPFilterContext>(1); }, "yn ynnyy -"},
        {"part of the return", [] { return std::make_unique<zfmlFormMLWriterPORFilterContext>(); }, "yn ynnny -"},
        {"restricted",
         [] { return std::make_unique<zfmlFormMLWriterRestrictedFormSetFilterContext>(std::set<std::string>{"S2026PHB"}); },
         "ny ----- y"},
        {"selected form", [this] { return std::make_unique<zfmlFormMLWriterSelectedFormFilterContext>(doc); },
         "yn nnnyn -"},
        {"selected forms",
         [this] {
             // DOC and KID are asked for, yet the answer is "yynyn": MAIN is written too, since
             // KID is its child.
             return std::make_unique<zfmlFormMLWriterSelectedFormsFilterContext>(std::vector<zccForm*>{doc, kid});
         },
         "yn yynyn -"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<zfmlFormMLWriterFilterContext> context = c.make();
        EXPECT_EQ(Answers(*context), c.expected) << c.name;
    }
}

TEST_F(FormMLFilterContexts, TheCWFPContextCollectsTheFormSetsFormsWithoutChildren)
{
    zfmlFormMLWriterCWFPFilterContext context(1);
    // This call does the collecting, so the primary form ID and the collected forms are read only
    // after it.
    ASSERT_TRUE(context.IncludeFormSet(ph));
    EXPECT_EQ(context.GetPrimaryFormID(), zctFormID("MAIN"));
    const std::string ids = phtest::Ids(context.GetCollectedForms());
    EXPECT_NE(ids.find("MAIN"), std::string::npos) << ids;
    EXPECT_NE(ids.find("DOC"), std::string::npos) << ids;
    EXPECT_EQ(ids.find("KID"), std::string::npos) << ids;
    // A form set without a primary form: still collected, but left out.
    EXPECT_FALSE(context.IncludeFormSet(phb));
    // The second call replaces the result of the first: MAIN is no longer reported once PHB has
    // been asked about.
    EXPECT_TRUE(context.GetPrimaryFormID().IsBlank());
}

TEST_F(FormMLFilterContexts, TheSelectedFormContextWithAFormOfAnotherFormSetWritesNothingHere)
{
    // The form set of the chosen form decides, not the current one. B1 belongs to PHB, so PH is
    // refused although it is current.
    zfmlFormMLWriterSelectedFormFilterContext context(
        dynamic_cast<zccForm*>(phb->FindFormByFormID(zctFormID("B1"))));
    EXPECT_FALSE(context.IncludeFormSet(ph));
    EXPECT_TRUE(context.IncludeFormSet(phb));
    // With no form chosen, the form set is refused without an error.
    zfmlFormMLWriterSelectedFormFilterContext none(nullptr);
    EXPECT_FALSE(none.IncludeFormSet(ph));
}

}  // namespace
