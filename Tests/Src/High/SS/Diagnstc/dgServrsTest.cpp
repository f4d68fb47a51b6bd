// The finding servers over small fixtures, the two action classes, and reviews
// run by their own items: run-all, marks kept over a reset, the iterator.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Diagnstc/dgDgActn.h"
#include "Src/High/SS/Diagnstc/dgFFActn.h"
#include "Src/High/SS/Diagnstc/dgRvwMgr.h"
#include "Src/High/SS/Diagnstc/dgServrs.h"
#include "Src/High/SS/EFConv/efValTst.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/High/SS/Note/nNoteMgr.h"
#include "Tests/Src/High/SS/Diagnstc/Support/DiagnosticsWorld.h"

namespace {

using fvtest::DiagnosticsFixture;
using fvtest::DiagnosticsTemplateXml;
using fvtest::FormMLWorld;

// GetNextAction hands each action over to the caller, and null ends the queue. Draining empties
// the server, so a test keeps the returned vector instead of asking the server twice.
std::vector<std::unique_ptr<zdgActionBase>> Drain(zdgMultiActionServerBase& server)
{
    std::vector<std::unique_ptr<zdgActionBase>> out;
    zpError e(0);
    while (zdgActionBase* a = server.GetNextAction(e))
        out.emplace_back(a);
    return out;
}

// Turns texts such as "W2[1]" into the form list that Run takes last. Tests that pass an empty
// list instead get the findings of the whole form set. An address may name a copy that was never
// added.
std::vector<std::unique_ptr<zccFormAddress>> Forms(zccFormSet* set, std::vector<const char*> texts)
{
    std::vector<std::unique_ptr<zccFormAddress>> out;
    for (const char* t : texts) {
        zpError e(0);
        out.push_back(std::make_unique<zccFormAddress>(e, set, t, 1, 0));
    }
    return out;
}

class DiagnosticsServers : public ::testing::Test {
protected:
    DiagnosticsServers() : f(DiagnosticsTemplateXml({})) {}
    zccValueForm* Check() { return f.AddForm("CHK", 0); }
    // A value of the field's kind (the kind-3 fields of a choice group take a mark).
    static void SetText(zccForm* form, uint16_t field, uint16_t state)
    {
        // The kinds of CHK's fields 1 to 4, looked up by field number less one because field
        // numbers start at 1. Number needs the matching kind for the mark it makes.
        static const uint8_t kinds[] = {1, 3, 2, 3};
        // The bound of 4 also guards the look-up in kinds, which has four entries. CHK's field 5
        // and the fields of other forms get the text "x" instead.
        const bool mark = form->GetFormTemplate()->GetFormID() == zctFormID("CHK") && field <= 4;
        FormMLWorld::Set(form, field, 0, mark ? FormMLWorld::Number(kinds[field - 1], 1) : FormMLWorld::Text(7, "x"),
                         state);
    }
    DiagnosticsFixture f;
};

TEST_F(DiagnosticsServers, OverridesAndClientEnteredValues)
{
    // The state is a set of bits: 0x0008 makes an override unless 0x0004 (converted) is set too,
    // 0x8000 marks a client-entered value, and 0x0001 says that there is a value. So 0x000D gives
    // no finding, while 0x8009 gives one from each server. The last case uses field 4 because a
    // field that stands for its anchor would not do.
    struct Case {
        const char* what;
        uint16_t field;
        uint16_t state;
        size_t overrides;
        size_t entered;
    } cases[] = {
        {"override", 5, 0x0009, 1, 0},
        {"override also converted", 5, 0x000D, 0, 0},
        {"override without the has-value bit", 5, 0x0008, 1, 0},
        {"client entered", 5, 0x8001, 0, 1},
        {"kind 3 after kind 2", 4, 0x8009, 1, 1},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the values of earlier cases out of the counts.
        DiagnosticsFixture world(DiagnosticsTemplateXml({}));
        zccValueForm* form = FormMLWorld::AddForm(world.formSet, "CHK", 0);
        SetText(form, c.field, c.state);
        zpError e(0);
        zdgOverrideServer overrides(e, nullptr, nullptr);
        overrides.Run(e, world.formSet, kdgNoReview, 0, 0, {});
        zdgClientEnteredServer entered(e, nullptr);
        entered.Run(e, world.formSet, kdgNoReview, 0, 0, {});
        ASSERT_TRUE(e.IsOK()) << c.what;
        auto o = Drain(overrides);
        auto ce = Drain(entered);
        EXPECT_EQ(o.size(), c.overrides) << c.what;
        EXPECT_EQ(ce.size(), c.entered) << c.what;
        if (!o.empty()) {
            // The servers hand out base pointers. The cast proves that an override is reported as
            // a field's finding, and GetNoEdit is asked through that type.
            auto* action = dynamic_cast<zdgFormFieldAction*>(o[0].get());
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->GetNoEdit(), 1) << "an override is not edited in the review";
            EXPECT_EQ(action->GetFieldNumber(), c.field);
            EXPECT_NE(std::string(action->GetTitle().GetText()).find("has been overridden."), std::string::npos);
            // The stored text is the single letter x, which the title's own wording does not
            // contain, so an x found here could only be the value.
            EXPECT_EQ(std::string(action->GetTitle().GetText()).find("x"), std::string::npos)
                << "a finding never carries the value";
        }
    }
}

TEST_F(DiagnosticsServers, AFieldThatStandsForItsAnchor)
{
    zccValueForm* form = Check();
    // A (kind 1), B (3), C (2), D (3), E (7).
    const bool expected[] = {false, true, true, false, false};
    // B and C stand for the kind-1 field A before them. D is of kind 3 like B, but it comes after
    // the kind-2 field C and so stands for itself, as E does.
    for (uint16_t field = 1; field <= 5; ++field)
        EXPECT_EQ(zdgValueStateServer::IsAnchored(form, field), expected[field - 1]) << field;
}

TEST_F(DiagnosticsServers, TheErrorServerTakesThisFormsErrorsAndPutsTheFilterBack)
{
    zccValueForm* w2 = f.AddForm("W2", 1);
    zccValueForm* w3 = f.AddForm("W3", 0);
    // The list holds errors for two forms, with W3's entered twice, so a server that ignored its
    // form list would return more than the one finding expected for W2[1].
    zCalcErrorList errors(0, 0, 0);
    zpError e(0);
    zpString text;
    text.Assign("Box 1 does not add up.");
    errors.AddError(e, w3, 1, 0, 1, text, 0);
    errors.AddError(e, w3, 1, 0, 1, text, 0);
    text.Assign("The SSN is missing.");
    errors.AddError(e, w2, 1, 0, 1, text, 0);
    ASSERT_TRUE(e.IsOK());
    zdgErrorServer server(e, &errors, nullptr);
    // The 1 given as the review's level is what makes the error count as promoted below, although
    // its severity stays 1.
    server.Run(e, f.formSet, 0, 1, 1, Forms(f.formSet, {"W2[1]"}));
    ASSERT_TRUE(e.IsOK());
    auto actions = Drain(server);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_STREQ(actions[0]->GetTitle().GetText(), "The SSN is missing.");
    EXPECT_EQ(actions[0]->GetSeverity(), 1u);
    EXPECT_EQ(actions[0]->IsPromoted(), 1) << "level 1 promotes";
    // An error can be corrected from within the review, so this is 0 where an override's finding
    // gives 1.
    EXPECT_EQ(static_cast<zdgFormFieldAction*>(actions[0].get())->GetNoEdit(), 0);
    // SetFormSet returns the filter that was in force before the call. Null here shows that Run
    // took its own filter off the shared list, which other users of the list would otherwise still
    // be limited by.
    EXPECT_EQ(errors.SetFormSet(nullptr), nullptr) << "the filter is as it was";
}

TEST_F(DiagnosticsServers, AMissingFormInTheListIsPassedOver)
{
    zccValueForm* first = f.AddForm("W2", 1);
    zccValueForm* third = f.AddForm("W2", 3);
    SetText(first, 1, 0x0009);
    SetText(third, 1, 0x0009);
    zpError e(0);
    zdgOverrideServer server(e, nullptr, nullptr);
    // Copy 2 was never added. Its address must be skipped without ending the walk, so the finding
    // for copy 3 still follows the one for copy 1.
    server.Run(e, f.formSet, kdgNoReview, 0, 0, Forms(f.formSet, {"W2[1]", "W2[2]", "W2[3]"}));
    auto actions = Drain(server);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->GetForm(), first);
    EXPECT_EQ(actions[1]->GetForm(), third);
}

TEST_F(DiagnosticsServers, SpouseAndJointAmountsWithoutAFilingStatus)
{
    zccValueForm* form = f.AddForm("W2", 1);
    // In the state, 0x4000 marks a joint amount and 0x2000 a spouse amount, each with the
    // has-value bit 0x0001. The joint amount is set first, yet the spouse amount has to come out
    // first.
    FormMLWorld::Set(form, 3, 0, FormMLWorld::Text(7, "1"), 0x4001);
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Text(7, "1"), 0x2001);
    zpError e(0);
    // The last constructor argument is the mode. The same form set is run with mode 0 and mode 1,
    // so the empty result comes from the mode and not from missing data.
    zdgTSJErrorServer off(e, nullptr, 0);
    off.Run(e, f.formSet, kdgNoReview, 0, 0, {});
    EXPECT_TRUE(Drain(off).empty()) << "mode 0 queues nothing";
    zdgTSJErrorServer on(e, nullptr, 1);
    on.Run(e, f.formSet, kdgNoReview, 0, 0, {});
    auto actions = Drain(on);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->GetFieldNumber(), 1) << "spouse amounts first";
    EXPECT_EQ(actions[1]->GetFieldNumber(), 3);
    EXPECT_EQ(actions[0]->GetSeverity(), 1u);
}

TEST(DiagnosticsServersTSJ, OnlyAValueAtIndexZeroOfCopyZeroMeansFiledJointly)
{
    // The filing status is W3's BOX1; the W-2's amounts are spouse amounts.
    struct Case {
        const char* what;
        const char* statusForm;
        bool value;
        size_t actions;
    } cases[] = {
        {"a value in copy 0", "W3", true, 0},
        {"an empty status field", "W3", false, 1},
        {"a value in the status form's copy 1 only", "W2", true, 1},
    };
    for (const Case& c : cases) {
        // The address with id 4510 tells the server which field holds the filing status. It points
        // at W3's BOX1, or in the last case at W2's NAME, and the fixture's template takes it in
        // place of the default of no address.
        const std::string status = std::string("<address id=\"4510\" form=\"") + c.statusForm + "\" field=\"" +
                                   (std::string(c.statusForm) == "W3" ? "BOX1" : "NAME") + "\"/>";
        DiagnosticsFixture world(DiagnosticsTemplateXml({}, status));
        zccValueForm* w2 = world.AddForm("W2", 1);
        FormMLWorld::Set(w2, 1, 0, FormMLWorld::Text(7, "1"), 0x2001);
        // In the last case the status form is the W-2 itself, which exists only as copy 1. The
        // status field has a value there, but the server looks in copy 0, so the spouse amount is
        // still reported.
        zccValueForm* statusForm = std::string(c.statusForm) == "W3" ? world.AddForm("W3", 0) : w2;
        // The field numbers must agree with the address above: BOX1 is field 1 of W3, and NAME is
        // field 2 of W2.
        if (c.value)
            FormMLWorld::Set(statusForm, std::string(c.statusForm) == "W3" ? 1 : 2, 0, FormMLWorld::Text(7, "X"),
                             0x0001);
        zpError e(0);
        zdgTSJErrorServer server(e, nullptr, 1);
        // The list names just W2[1], yet the status on W3 must still be found: in the first case
        // it clears the finding although W3 is not in the list.
        server.Run(e, world.formSet, kdgNoReview, 0, 0, Forms(world.formSet, {"W2[1]"}));
        ASSERT_TRUE(e.IsOK()) << c.what << ": " << e.GetCode();
        EXPECT_EQ(Drain(server).size(), c.actions) << c.what;
    }
}

// Help that holds one FAQ for W2's BOX1 and none for any other field.
class FieldHelp : public zhhInformation {
public:
    void GetMenu(zpError&, zhhMenu&) override {}
    void GetTopicList(zpError&, zhhTopicList&) override {}
    void GetTopicContent(zpError&, const zpString&, zhbTextBlock&, uint16_t&) override {}
    zhbFAQList* GetFAQByName(zpError&, const zpString&) override { return nullptr; }
    // Both ids are read as exactly eight characters, padded with blanks, so they need not end in a
    // null but must have eight readable bytes. That is why the comparison is with "BOX1    ". A
    // null field id is logged as "-".
    zhbFAQList* GetFormFAQs(zpError& rError, const char* formId, const char* fieldId) override
    {
        asked.push_back(std::string(formId, 8) + "/" + (fieldId ? std::string(fieldId, 8) : "-"));
        if (!fieldId || std::string(fieldId, 8) != "BOX1    ") {
            // Having no FAQs is reported as an error together with null. The server has to take
            // that in, since the test expects its Run to end without an error.
            rError = khhErrNoHelp;
            return nullptr;
        }
        auto* list = new zhbFAQList;
        list->AddFAQ(rError, zpString("What goes in box 1?"), zpString("Wages."));
        return list;
    }
    // Logs each request as form/field, so the test can check what the server asked for as well as
    // what it made of the answers.
    std::vector<std::string> asked;
};

TEST_F(DiagnosticsServers, AFieldsFindingCarriesTheFieldsFAQsFromTheHelp)
{
    zccValueForm* form = f.AddForm("W2", 1);
    // Field 3 is W2's BOX1, for which the help has an FAQ, and field 2 is NAME, for which it has
    // none. Both are overrides, so each gives a finding.
    FormMLWorld::Set(form, 3, 0, FormMLWorld::Text(7, "5"), 0x0009);
    FormMLWorld::Set(form, 2, 0, FormMLWorld::Text(7, "Pat"), 0x0009);
    FieldHelp help;
    zpError e(0);
    zdgOverrideServer server(e, &help, nullptr);
    server.Run(e, f.formSet, kdgNoReview, 0, 0, {});
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    auto actions = Drain(server);
    ASSERT_EQ(actions.size(), 2u);
    // The order of the requests is not under test. After sorting, the comparison still fails on a
    // missing, extra or repeated request.
    std::sort(help.asked.begin(), help.asked.end());
    EXPECT_EQ(help.asked, (std::vector<std::string>{"W2      /BOX1    ", "W2      /NAME    "}));
    // The findings are picked out by field number, so the checks below hold in whichever order the
    // server queued them.
    zdgActionBase* name = actions[0]->GetFieldNumber() == 2 ? actions[0].get() : actions[1].get();
    zdgActionBase* box1 = actions[0]->GetFieldNumber() == 3 ? actions[0].get() : actions[1].get();
    EXPECT_EQ(name->GetHelpReference(), nullptr) << "a field without FAQs has none";
    ASSERT_NE(box1->GetFAQList(), nullptr);
    EXPECT_EQ(box1->GetFAQList()->GetCount(), 1);
    std::unique_ptr<zdgActionBase> copy(box1->Clone(e));
    ASSERT_TRUE(copy);
    ASSERT_NE(copy->GetFAQList(), nullptr) << "a copy has a copy of the FAQs";
    // The copy must have a list of its own: the two actions are destroyed separately, and a shared
    // list would tie the life of one to the other.
    EXPECT_NE(copy->GetFAQList(), box1->GetFAQList());
    EXPECT_EQ(copy->GetFAQList()->GetCount(), 1);
    zdgOverrideServer without(e, nullptr, nullptr);
    without.Run(e, f.formSet, kdgNoReview, 0, 0, {});
    for (const auto& a : Drain(without))
        EXPECT_EQ(a->GetHelpReference(), nullptr) << "no help, no reference";
}

TEST(DiagnosticsServerFactory, TheEFileServerOnlyForAFormSetThatIsEFiled)
{
    // The elfIds element names the field whose value decides whether the form set is e-filed, here
    // W3's BOX1.
    const char kIds[] = R"(<elfIds id="4180" form="W3" field="BOX1"/>)";
    // Each of the first three cases takes away one thing the server depends on: the template's
    // ids, the form they name, or the value in its field. Only the last case has them all.
    struct Case {
        const char* what;
        bool ids;
        bool form;
        bool value;
        bool made;
    } cases[] = {
        {"no e-file ids", false, true, true, false},
        {"no e-file id form", true, false, false, false},
        {"the id field is empty", true, true, false, false},
        {"the id field holds a value", true, true, true, true},
    };
    for (const Case& c : cases) {
        DiagnosticsFixture world(DiagnosticsTemplateXml({}, c.ids ? kIds : ""));
        if (c.form) {
            zccValueForm* w3 = world.AddForm("W3", 0);
            if (c.value)
                FormMLWorld::Set(w3, 1, 0, FormMLWorld::Text(7, "1"), 0x0001);
        }
        zdgServerRequest request;
        // Kind 3 asks for the e-file server, as the cast below confirms.
        request.kind = 3;
        request.formSet = world.formSet;
        zpError e(0);
        // Null is a regular answer here, not a failure: it means that there is nothing for this
        // server to do, and the error object stays OK. A caller therefore has to test the pointer
        // as well as the error.
        std::unique_ptr<zdgMultiActionServerBase> server(zdgMakeServer(e, request));
        EXPECT_TRUE(e.IsOK()) << c.what << ": " << e.GetCode();
        EXPECT_EQ(server != nullptr, c.made) << c.what;
        if (server) {
            EXPECT_NE(dynamic_cast<zdgEFErrorServer*>(server.get()), nullptr);
        }
    }
}

TEST_F(DiagnosticsServers, ANoteGivesItsHeadingAndOneLineAPieceOfNote)
{
    zccValueForm* form = f.AddForm("W2", 1);
    zpError e(0);
    znRegisterFieldNoteClass();
    znFieldNote* note = CreateNote(e, form, 2, 0, 0);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_NE(note, nullptr);
    zpString text;
    // The note is stored with a carriage return and line feed between its lines. In the help text
    // the return must be gone and the line feed must still divide the two lines.
    text.Assign("first line\r\nsecond line");
    note->SetText(e, text);
    zdgNoteServer off(e, nullptr, 0);
    off.Run(e, f.formSet, kdgNoReview, 0, 0, {});
    EXPECT_TRUE(Drain(off).empty()) << "mode 0 queues nothing";
    zdgNoteServer on(e, nullptr, 1);
    on.Run(e, f.formSet, kdgNoReview, 0, 0, {});
    auto actions = Drain(on);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->GetFieldNumber(), 2);
    zpString plain;
    actions[0]->GetHelpText()->GetPlainText(e, plain);
    const std::string shown = plain.GetText();
    EXPECT_EQ(shown.find('\r'), std::string::npos) << shown;
    // rfind with position 0 can match only at the start, so this checks that the heading comes
    // first.
    EXPECT_EQ(shown.rfind("Attached note.", 0), 0u) << shown;
    EXPECT_NE(shown.find("first line"), std::string::npos);
    EXPECT_NE(shown.find("second line"), std::string::npos);
    EXPECT_EQ(shown, "Attached note.\nfirst line\nsecond line");
}

TEST(DiagnosticsActions, CopiesCompareEqualAndOneCallValueMakesThemDiffer)
{
    zpError e(0);
    zpString title;
    title.Assign("finding");
    // Builds actions that differ only in the second of their two call values, so any difference
    // Compare finds must come from that value.
    auto make = [&](uint16_t value) {
        return std::make_unique<zdgDiagnosticAction>(e, 0, 1, 1, nullptr, kdgNoForm, 0, 0, 0, 0, title, 0, 0, nullptr,
                                                     nullptr, new zpString("Topic"), std::vector<uint16_t>{1, value}, 2, 4);
    };
    auto action = make(2);
    std::unique_ptr<zdgActionBase> copy(action->Clone(e));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Compare(*action), 0);
    EXPECT_EQ(action->Compare(*copy), 0);
    auto other = make(3);
    // 3 against 2 gives -1, so the sign should not be read as the order of the values. The test
    // relies on it only as "not equal".
    EXPECT_EQ(other->Compare(*action), -1);
    zdgFormFieldAction field(e, 0, 1, 1, nullptr, kdgNoForm, 0, 0, 0, nullptr, nullptr, 0);
    EXPECT_EQ(field.Compare(*action), -1) << "another class";
}

// The reviews in kReviews call these diagnostics by group and name, so a name changed here must be
// changed there too. Two of them are errors and one is information, which gives the 2 and 1
// counted below, and the lower-case messages become the titles.
const char kChecks[] = R"(<diagnosticCode group="W2CHECKS">
  <diagnostic name="One" message='lit 2 "one"'>action error
end</diagnostic>
  <diagnostic name="Two" message='lit 2 "two"'>action error
end</diagnostic>
  <diagnostic name="Three" message='lit 2 "three"'>action info
end</diagnostic>
</diagnosticCode>)";

// The first review spreads its three calls over two categories, so the tests can see where an
// action is filed. The second branches back to its own label and never reaches its end. Their
// order matters, because the manager numbers them 0 and 1.
const char kReviews[] = R"(<reviewCode>
  <review title="Before you file" level="2" kind="1">category "First" const 1
call 0 0 "W2CHECKS" "One" ()
call 0 0 "W2CHECKS" "Two" ()
endcategory
category "Second" const 2
call 0 0 "W2CHECKS" "Three" ()
endcategory
end</review>
  <review title="Forever" kind="9">top:
branch top
end</review>
</reviewCode>)";

class DiagnosticsReviews : public ::testing::Test {
protected:
    DiagnosticsReviews() : f(DiagnosticsTemplateXml({kChecks}, kReviews)) {}
    // The manager lives only inside this function, so the returned item must work without it. The
    // form set and the cache belong to the fixture and stay alive for as long as the test uses the
    // item.
    std::unique_ptr<zdgReviewItem> Review(const char* title)
    {
        zpError e(0);
        zdgReviewItemManager manager(e, f.formSet, nullptr, &f.cache, nullptr);
        EXPECT_TRUE(e.IsOK());
        // The result is signed because an unknown title gives -1. It is checked before it is
        // narrowed to the unsigned index that CreateReviewItem takes.
        const int32_t index = manager.FindReview(title);
        EXPECT_GE(index, 0) << title;
        std::unique_ptr<zdgReviewItem> item(manager.CreateReviewItem(e, uint16_t(index)));
        EXPECT_TRUE(e.IsOK());
        return item;
    }
    DiagnosticsFixture f;
};

TEST_F(DiagnosticsReviews, TheManagerKnowsItsReviewsByTitle)
{
    zpError e(0);
    zdgReviewItemManager manager(e, f.formSet, nullptr, &f.cache, nullptr);
    EXPECT_EQ(manager.GetReviewCount(), 2);
    EXPECT_EQ(manager.FindReview("Forever"), 1);
    EXPECT_EQ(manager.FindReview("Unknown"), -1);
    std::unique_ptr<zdgReviewItem> first(manager.CreateReviewItem(e, 0));
    std::unique_ptr<zdgReviewItem> second(manager.CreateReviewItem(e, 1));
    // The kind byte in the template is not the review kind itself but is translated: 1 becomes 3,
    // 0 becomes 1, and the unknown 9 becomes 0.
    EXPECT_EQ(first->GetReviewKind(), 3u) << "kind byte 1";
    EXPECT_EQ(second->GetReviewKind(), 0u) << "kind byte 9";
    EXPECT_EQ(zdgReviewItemManager::ReviewKindOf(0), 1u);
}

TEST_F(DiagnosticsReviews, RunStopsAtEachActionWithoutRunAll)
{
    auto review = Review("Before you file");
    zpError e(0);
    // With 0 as its last argument, Run returns 1 as soon as one action has been added and keeps
    // its place in the routine. Three calls bring the three actions, across the change of
    // category, and the fourth finds the end and returns 0.
    EXPECT_EQ(review->Run(e, 0), 1);
    EXPECT_EQ(review->CountActions(), 1);
    EXPECT_EQ(review->Run(e, 0), 1);
    EXPECT_EQ(review->Run(e, 0), 1);
    EXPECT_EQ(review->CountActions(), 3);
    EXPECT_EQ(review->Run(e, 0), 0) << "the routine has ended";
    EXPECT_TRUE(e.IsOK());
    auto all = Review("Before you file");
    // With 1 as its last argument, a single call carries the routine through to its end and
    // gathers all three actions.
    EXPECT_EQ(all->Run(e, 1), 1);
    EXPECT_EQ(all->CountActions(), 3);
    EXPECT_EQ(all->CountErrors(), 2);
    EXPECT_EQ(all->CountNonErrors(), 1);
    // The argument 1 asks about the failed flag alone. There are two errors in the review, but
    // without promotion they do not set it.
    EXPECT_EQ(all->IsFailed(1), 0) << "level 2 promotes nothing";
}

TEST_F(DiagnosticsReviews, TheIteratorWalksDepthFirst)
{
    auto review = Review("Before you file");
    zpError e(0);
    review->Run(e, 1);
    std::vector<std::string> all, actions;
    // The second argument picks what is visited: 0 gives categories and actions, 1 gives actions
    // only. A category comes before the actions under it.
    zdgReviewIterator items(review.get(), 0);
    for (zouOutlineItem* i = items.First(); i; i = items.Next())
        all.push_back(i->GetTitle().GetText());
    zdgReviewIterator only(review.get(), 1);
    for (zouOutlineItem* i = only.First(); i; i = only.Next())
        actions.push_back(i->GetTitle().GetText());
    EXPECT_EQ(all, (std::vector<std::string>{"First", "one", "two", "Second", "three"}));
    EXPECT_EQ(actions, (std::vector<std::string>{"one", "two", "three"}));
    // The loop above has already run this iterator off its end. Last places it anew on the final
    // action, and Previous then steps back from there.
    EXPECT_STREQ(only.Last()->GetTitle().GetText(), "three");
    EXPECT_STREQ(only.Previous()->GetTitle().GetText(), "two");
}

TEST_F(DiagnosticsReviews, MarksSurviveAResetAndARerun)
{
    auto review = Review("Before you file");
    zpError e(0);
    review->Run(e, 1);
    zdgReviewIterator actions(review.get(), 1);
    actions.First();
    // First stood on "one", so Next gives "two". The cast to an action is sound because this
    // iterator visits nothing else.
    static_cast<zdgActionBase*>(actions.Next())->SetMarked(1);  // "two"
    // Reset removes the actions themselves, so a mark can survive only if the review keeps it
    // elsewhere and gives it to the matching action of the next run.
    review->Reset(e);
    EXPECT_EQ(review->CountActions(), 0);
    review->Run(e, 1);
    std::vector<uint16_t> marks;
    // The item this iterator last stood on went with the reset, so it must be started again with
    // First before it is used on the new actions.
    for (zouOutlineItem* i = actions.First(); i; i = actions.Next())
        marks.push_back(static_cast<zdgActionBase*>(i)->IsMarked());
    EXPECT_EQ(marks, (std::vector<uint16_t>{0, 1, 0}));
}

TEST_F(DiagnosticsReviews, ChangedDataFailsAReviewUnlessOnlyTheFlagCounts)
{
    auto review = Review("Before you file");
    zpError e(0);
    review->Run(e, 1);
    // The change comes after the run, so the results no longer belong to the current data.
    // IsFailed(0) counts that as a failure, while IsFailed(1) looks only at the flag, which
    // nothing in this review sets.
    f.formSet->SetModified();
    EXPECT_EQ(review->IsFailed(0), 1);
    EXPECT_EQ(review->IsFailed(1), 0);
}

TEST_F(DiagnosticsReviews, AReviewThatLoopsStopsAtItsTimeLimit)
{
    auto review = Review("Forever");
    // The limit has to be set before Run, since this review has no end of its own to reach.
    review->SetTimeLimit(1);
    zpError e(0);
    // Run also returns 0 when a routine ends normally. Only the error code tells a review cut off
    // by its limit from one that finished.
    EXPECT_EQ(review->Run(e, 1), 0);
    EXPECT_EQ(e.GetCode(), kdgErrTimeLimit);
}

}  // namespace

namespace {

// A form whose NAME may hold 10 characters of any class, and whose CODE 5 letters, digits or blanks.
const char kEFileForm[] =
    "<form id=\"18000\" form=\"EF\" set=\"S2026DGTST\" number=\"4\" setNumber=\"1\" copyType=\"1\" maxCopies=\"1\" "
    "sname=\"EF\" lname=\"E-file form\"/>"
    "<fields id=\"1900\"><field id=\"NAME\" kind=\"7\"/><field id=\"CODE\" kind=\"7\"/><field id=\"FREE\" kind=\"7\"/>"
    "</fields>"
    "<efileLimits id=\"2180\"><entry field=\"1\" maxLength=\"10\" classes=\"7\" mode=\"1\"/>"
    "<entry field=\"2\" maxLength=\"5\" classes=\"1\" mode=\"1\"/></efileLimits>";

TEST(EFileErrorServer, TheTextNamesTheLengthTheLimitAndTheRefusedCharacters)
{
    zefTestResults both;
    // The arguments are the length found and then the length allowed, which the text repeats as
    // "contains 12 characters" and "10 or fewer". With both failures set, the length part comes
    // first and the character part follows after two blanks.
    both.SetLengthFailure(12, 10);
    both.SetCharacterFailure(zpString("#!"));
    const std::string text = zdgEFErrorServer::Text(both);
    EXPECT_EQ(text,
              "The IRS and state taxing authorities limit the number of characters that can be entered in this field.  "
              "The field highlighted below contains 12 characters.  For Electronic Filing, please shorten your entry "
              "to 10 or fewer characters.  The IRS and state taxing authorities do not allow certain characters in "
              "this field.  The field highlighted below contains one or more of the following illegal character(s): "
              "\"#!\".  For Electronic Filing, please remove these characters.");
    // Without a length failure the text must start directly with the character part, which the
    // search at position 0 checks.
    zefTestResults characters;
    characters.SetCharacterFailure(zpString("&"));
    EXPECT_EQ(zdgEFErrorServer::Text(characters).rfind("The IRS and state taxing authorities do not allow", 0), 0u);
}

TEST(EFileErrorServer, EachValueBreakingItsLimitsIsAnEditableFindingThatFailsTheFiling)
{
    const std::string xml = DiagnosticsTemplateXml({kEFileForm});
    DiagnosticsFixture world(xml);
    zccValueForm* form = world.AddForm("EF", 0);
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Text(7, "Pat Q Public"));  // 12 of 10
    FormMLWorld::Set(form, 2, 0, FormMLWorld::Text(7, "A#B"));           // a refused character
    // FREE has no entry in the limits, so its text passes whatever its length or characters, and
    // two findings are expected from three values.
    FormMLWorld::Set(form, 3, 0, FormMLWorld::Text(7, "anything #&! goes here"));
    zpError e(0);
    zdgEFErrorServer server(e, nullptr);
    server.Run(e, world.formSet, kdgNoReview, 0, 0, {});
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    auto actions = Drain(server);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->GetFieldNumber(), 1);
    EXPECT_NE(std::string(actions[0]->GetTitle().GetText()).find("contains 12 characters"), std::string::npos);
    EXPECT_EQ(std::string(actions[0]->GetTitle().GetText()).find("Public"), std::string::npos)
        << "a finding never carries the value";
    EXPECT_EQ(actions[1]->GetFieldNumber(), 2);
    // "A#B" has 3 of the 5 characters allowed, so it fails by its "#" alone. The title quotes the
    // refused character but not the value around it.
    EXPECT_NE(std::string(actions[1]->GetTitle().GetText()).find("illegal character(s): \"#\""), std::string::npos);
    for (const auto& a : actions) {
        // Run was given 0 for its level, so the severity of 2 and the promotion come from the
        // server itself and not from a review.
        EXPECT_EQ(a->GetSeverity(), 2u);
        EXPECT_EQ(a->IsPromoted(), 1);
        EXPECT_EQ(static_cast<zdgFormFieldAction*>(a.get())->GetNoEdit(), 0);
    }
    zpError counted(0);
    // The count is made from the form set, not from the server above, whose queue Drain has
    // already emptied. It must agree with the two findings taken from there.
    EXPECT_EQ(zdgCountServerActions(counted, 8, nullptr, nullptr, world.formSet, 0, {}), 2u);
}

}  // namespace
