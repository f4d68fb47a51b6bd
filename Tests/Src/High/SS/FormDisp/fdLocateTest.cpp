// The form locator and its nodes over a form set with forms of kinds 1, 2, 4 and 8.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/FormDisp/fdFSList.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"

namespace {

const char kFields[] = R"(<fields id="1900"><field id="NAME" kind="7"/><field id="AMT" kind="10"/></fields>)";

struct FormEntry {
    const char* id;
    const char* attrs;
    std::string display;
};

// One template file of a form set whose forms all have the two fields above.
std::string FormsTemplate(const char* set, const std::vector<FormEntry>& entries)
{
    std::string homes = fvtest::HeaderHome(1, set, 1);
    uint16_t group = 2;
    int number = 1;
    for (const FormEntry& s : entries)
        homes += fvtest::FormHome(group++, s.id, set, number++, 1, kFields + s.display, s.attrs);
    return fvtest::Template(homes);
}

// What every locator test reads: the kinds of the nodes made, and the select list of the set.
class LocatorWorld : public fvtest::ValueWorld {
protected:
    std::vector<uint32_t> Kinds(const zfdFormLocator& locator)
    {
        std::vector<uint32_t> kinds;
        if (locator.GetNodes() != nullptr)
            for (const auto& node : *locator.GetNodes())
                kinds.push_back(node->GetKind());
        return kinds;
    }
    std::unique_ptr<zfdFormSelectList> LoadedList(zpError& err)
    {
        zosPath cache(err, fvtest::FrameworkPath(mFolder + "/cache.fdfi").c_str());
        auto list = std::make_unique<zfdFormSelectList>(err, cache, mEntities->GetFormSetTemplateList());
        list->Update(err, mEntities->GetFormSetTemplateList(), 1);
        list->LoadFormSet(err, mSet->GetFormSetTemplate());
        return list;
    }
};

class LocatorTest : public LocatorWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("v.tpl", FormsTemplate("V", {
            {"M", "copyType=\"2\" flags=\"8\" idField=\"NAME\"", fvtest::Display("Multi", "1")},
            {"M3", "copyType=\"2\" maxCopies=\"3\" flags=\"8\"", fvtest::Display("Three", "2")},
            {"ONE", "copyType=\"4\" maxCopies=\"1\" string11=\"M\"", fvtest::Display("One", "1")},
            {"OTHER", "copyType=\"8\"", fvtest::Display("Other", "9")},
            {"S1", "copyType=\"1\"", fvtest::Display("Single", "3")},
            {"SUB", "copyType=\"4\" string11=\"M\"", fvtest::Display("Sub", "2")},
            {"X1", "copyType=\"1\"", fvtest::Display("Pair", "4")},
            {"X2", "copyType=\"1\"", fvtest::Display("Pair", "4")},
        }));
        Open("V");
    }
};

TEST_F(LocatorTest, SingleRequestsAsOneTable)
{
    zccValueForm* m3 = Top("M", 3);
    struct Case {
        const char* name;
        const char* form;
        uint16_t copy;
        std::vector<uint32_t> kinds;
        bool located;  // GetLocatedForm answers without choices
    } cases[] = {
        {"kind 1 makes no node", "S1", 0, {}, true},
        {"kind 2 with an existing copy 3", "M", 3, {}, true},
        {"kind 4 under a multi-copy parent", "SUB", 0, {2, 5}, false},
        {"kind 4 of one copy under a multi-copy parent", "ONE", 0, {3, 5}, false},
        {"kind 2 without a copy asks which copy", "M", 0, {5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zfdFormLocator locator;
        zpError err(0);
        locator.LocateForm(err, mSet.get(), Tmpl(c.form), nullptr, c.copy);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
        EXPECT_EQ(Kinds(locator), c.kinds);
        if (c.located) {
            zccForm* form = locator.GetLocatedForm(err);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->GetFormID(), zctFormID(c.form));
            if (c.copy == 3) {
                EXPECT_EQ(form, m3);
            }
            // Asked again, the same form comes back.
            zfdFormLocator again;
            again.LocateForm(err, mSet.get(), Tmpl(c.form), nullptr, c.copy);
            EXPECT_EQ(again.GetLocatedForm(err), form);
        }
    }
}

TEST_F(LocatorTest, AnEntryOfTwoFormsAsksForTheFormType)
{
    zfdLoadedFormSet loaded(mSet->GetFormSetTemplate());
    zpError err(0);
    loaded.Build(err, mSet->GetFormSetTemplate());
    ASSERT_EQ(err.GetCode(), 0);
    const zfdFormUIView* pair = nullptr;
    for (const auto& view : loaded.GetUIViews())
        if (view->GetFormInfos().size() == 2)
            pair = view.get();
    ASSERT_NE(pair, nullptr);
    zfdFormLocator locator;
    locator.LocateView(err, mSet.get(), pair);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    EXPECT_EQ(Kinds(locator), (std::vector<uint32_t>{4}));
    EXPECT_EQ(locator.GetCurrentTypeIndex(), -1);
    zfdFormLocatorNode& type = *locator.GetNodes()->front();
    EXPECT_EQ(type.GetState(), 4u);
    EXPECT_EQ(locator.GetLocatedForm(err), nullptr);
    type.SetFormType(1);
    EXPECT_EQ(type.GetState(), 1u);
    zccForm* form = locator.GetLocatedForm(err);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFormID(), zctFormID("X2"));
}

TEST_F(LocatorTest, TheRequestedTemplateFollowsTheTypeIndexAndKindFourIsASubForm)
{
    zfdFormLocator locator;
    zpError err(0);
    locator.LocateForms(err, mSet.get(), {zctFormID("X1"), zctFormID("X2")});
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    EXPECT_EQ(locator.GetCurrentTypeIndex(), -1);
    EXPECT_EQ(locator.GetCurrentRequestedTemplate(), nullptr) << "no type chosen and no copy selected";
    locator.SetCurrentTypeIndex(1);
    EXPECT_EQ(locator.GetCurrentRequestedTemplate(), Tmpl("X2"));
    locator.SetCurrentTypeIndex(2);
    EXPECT_EQ(locator.GetCurrentRequestedTemplate(), nullptr);

    EXPECT_TRUE(zfdFormLocator::IsSubFormKind(Tmpl("SUB")));
    EXPECT_TRUE(zfdFormLocator::IsSubFormKind(Tmpl("ONE")));
    EXPECT_FALSE(zfdFormLocator::IsSubFormKind(Tmpl("M")));
    EXPECT_FALSE(zfdFormLocator::IsSubFormKind(nullptr));
    // A field without a link record leads to no sub-form.
    EXPECT_FALSE(zfdFormLocator::IsFieldLinkSubForm(Top("M", 1), 1));
    EXPECT_FALSE(zfdFormLocator::IsFieldLinkSubForm(nullptr, 1));
}

TEST_F(LocatorTest, ADynamicLinkToASingleFormIsRefused)
{
    zfdFormLocator locator;
    zpError err(0);
    locator.LocateDynamicLink(err, mSet.get(), Tmpl("S1"), Top("M", 1), 2, 0);
    EXPECT_EQ(err.GetCode(), kfdErrDynamicLinkKind);
}

TEST_F(LocatorTest, FindOrCreateMakesAMissingParentFirst)
{
    zpError err(0);
    zccForm* sub = zfdFormLocatorNode::FindOrCreate(err, mSet.get(), Tmpl("SUB"), nullptr, 0);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->GetParentForm(), nullptr);
    EXPECT_EQ(sub->GetParentForm()->GetFormID(), zctFormID("M"));
    // Found the second time, nothing new made.
    EXPECT_EQ(zfdFormLocatorNode::FindOrCreate(err, mSet.get(), Tmpl("SUB"), nullptr, 0), sub);
    EXPECT_EQ(Copies("M").size(), 1u);
}

TEST_F(LocatorTest, ACopyNodeAtItsMaximumCannotMakeMore)
{
    for (uint16_t c = 1; c <= 3; ++c)
        Top("M3", c);
    zfdFormLocator locator;
    zpError err(0);
    locator.LocateForm(err, mSet.get(), Tmpl("M3"), nullptr, 0);
    ASSERT_EQ(Kinds(locator), (std::vector<uint32_t>{5}));
    zfdFormLocatorNode& node = *locator.GetNodes()->front();
    uint16_t existing = 0, remaining = 9;
    EXPECT_FALSE(node.CanMakeNew());
    ASSERT_TRUE(node.CountAll(existing, remaining));
    EXPECT_EQ(existing, 3);
    EXPECT_EQ(remaining, 0);
    // One copy goes; the cached counts stand until a setter clears them.
    mSet->FindFormByTemplate(Tmpl("M3"), 2)->Delete(err);
    ASSERT_TRUE(node.CountAll(existing, remaining));
    EXPECT_EQ(remaining, 0);
    node.SetCopyMode(2);
    ASSERT_TRUE(node.CountAll(existing, remaining));
    EXPECT_EQ(existing, 2);
    EXPECT_EQ(remaining, 1);
    EXPECT_TRUE(node.CanMakeNew());
    node.SetFormType(0);
    ASSERT_TRUE(node.CountAll(existing, remaining));
    EXPECT_EQ(remaining, 1);
    // A new copy is numbered with the free number.
    node.SetCreateNew(1);
    EXPECT_EQ(node.GetState(), 1u);
    zccForm* made = locator.GetLocatedForm(err);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCopyNumber(), 2);
}

TEST_F(LocatorTest, ACreateNewCopyNodeIsCompleteOnlyWhenLast)
{
    zfdFormLocator locator;
    zpError err(0);
    locator.LocateForm(err, mSet.get(), Tmpl("SUB"), nullptr, 0);
    ASSERT_EQ(Kinds(locator), (std::vector<uint32_t>{2, 5}));
    zfdFormLocatorNode& first = *locator.GetNodes()->front();
    zfdFormLocatorNode& last = *locator.GetNodes()->back();
    EXPECT_EQ(first.GetState(), 2u);
    first.SetCreateNew(1);
    EXPECT_EQ(first.GetState(), 0u);
    last.SetCreateNew(1);
    EXPECT_EQ(last.GetState(), 1u);
    // Both new: a new M copy and a SUB under it.
    zccForm* sub = locator.GetLocatedForm(err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetFormID(), zctFormID("SUB"));
    EXPECT_EQ(sub->GetParentForm()->GetFormID(), zctFormID("M"));
}


TEST_F(LocatorTest, AFormOfAGroupedEntryIsOfferedWithItsGroup)
{
    zpError err(0);
    std::unique_ptr<zfdFormSelectList> list = LoadedList(err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    zccValueForm* x2 = Top("X2");
    zfdFormLocator locator;
    locator.LocateFromForm(err, mSet.get(), x2, list.get());
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    EXPECT_EQ(Kinds(locator), (std::vector<uint32_t>{4}));
    EXPECT_EQ(locator.GetInitialTypeIndex(), 1);
    // A form of no group is requested alone.
    zfdFormLocator single;
    single.LocateFromForm(err, mSet.get(), Top("S1"), list.get());
    EXPECT_EQ(Kinds(single), (std::vector<uint32_t>{}));
    EXPECT_EQ(single.GetLocatedForm(err)->GetFormID(), zctFormID("S1"));
}


// Two sub-forms of a multi-copy form offered together in one tree entry.
class GroupedSubFormTest : public LocatorWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("g.tpl", FormsTemplate("G", {
            {"M", "copyType=\"2\" flags=\"8\"", fvtest::Display("Multi", "1")},
            {"SA", "copyType=\"4\" string11=\"M\"", fvtest::Display("Pair", "4")},
            {"SB", "copyType=\"4\" string11=\"M\"", fvtest::Display("Pair", "4")},
        }));
        Open("G");
    }
};

TEST_F(GroupedSubFormTest, ALinkIntoAGroupedEntryFirstOffersTheLinkedForm)
{
    zpError err(0);
    std::unique_ptr<zfdFormSelectList> list = LoadedList(err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    zccValueForm* top = Top("M", 1);
    for (const auto& [id, position] : {std::pair<const char*, uint16_t>{"SA", 0}, {"SB", 1}}) {
        SCOPED_TRACE(id);
        zfdFormLocator locator;
        locator.LocateLink(err, mSet.get(), top, Tmpl(id), list.get(), 0);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
        const std::vector<uint32_t> kinds = Kinds(locator);
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), 4u), kinds.end());
        EXPECT_EQ(locator.GetInitialTypeIndex(), position);
    }
}

// A sub-form two levels below its multi-copy top form: M -> A -> B -> DEEP (at most 2 under a B).
class DeepChainTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("w.tpl", FormsTemplate("W", {
            {"M", "copyType=\"2\" flags=\"8\"", ""},
            {"A", "copyType=\"4\" maxCopies=\"1\" string11=\"M\"", ""},
            {"B", "copyType=\"4\" maxCopies=\"1\" string11=\"A\"", ""},
            {"DEEP", "copyType=\"4\" maxCopies=\"2\" string11=\"B\"", ""},
        }));
        Open("W");
    }
};

TEST_F(DeepChainTest, ATopCopyWhoseDeepSubFormIsFullIsNotSelectable)
{
    zccValueForm* top = Top("M", 1);
    zccValueForm* b = Child(Child(top, "A"), "B");
    Child(b, "DEEP", 1);
    zfdFormLocator locator;
    zpError err(0);
    locator.LocateForm(err, mSet.get(), Tmpl("DEEP"), nullptr, 0);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    ASSERT_NE(locator.GetNodes(), nullptr);
    ASSERT_EQ(locator.GetNodes()->size(), 2u);
    zfdFormLocatorNode& copies = *locator.GetNodes()->back();
    ASSERT_EQ(copies.GetKind(), 5u);
    // The walk goes down through A to the B the sub-form hangs under.
    EXPECT_TRUE(copies.IsSelectable(top));
    Child(b, "DEEP", 2);
    EXPECT_FALSE(copies.IsSelectable(top));
}

TEST_F(DeepChainTest, ABaseFormBelowATopCopyIsTakenByItsChainTop)
{
    zccValueForm* first = Top("M", 1);
    zccValueForm* second = Top("M", 2);
    zccValueForm* third = Top("M", 3);
    zccValueForm* a = Child(second, "A");
    zccValueForm* deep = Child(Child(Child(first, "A"), "B"), "DEEP", 1);
    struct Case {
        const char* name;
        zccForm* base;
        zccForm* chosen;  // the parent the kind-3 node takes
        zccForm* top;     // the copy of M the new B lands under
    } cases[] = {
        {"a single sub-form of the second copy", a, a, second},
        {"the third copy itself", third, third, third},
        {"a form of another chain", deep, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zfdFormLocator locator;
        zpError err(0);
        // B has one copy under each A: a single-copy node, then the copies of M.
        locator.LocateForm(err, mSet.get(), Tmpl("B"), c.base, 0);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
        ASSERT_NE(locator.GetNodes(), nullptr);
        ASSERT_EQ(locator.GetNodes()->size(), 2u);
        zfdFormLocatorNode& single = *locator.GetNodes()->front();
        ASSERT_EQ(single.GetKind(), 3u);
        EXPECT_EQ(single.GetChosenForm(), c.chosen);
        if (c.chosen == nullptr)
            continue;
        EXPECT_EQ(locator.GetCurrentTypeIndex(), 0);
        // The new B goes under the base's copy of M, not under the first one.
        single.SetCreateNew(1);
        ASSERT_EQ(single.GetState(), 1u);
        zccForm* made = locator.GetLocatedForm(err);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetFormID(), zctFormID("B"));
        ASSERT_NE(made->GetParentForm(), nullptr);
        EXPECT_EQ(made->GetParentForm()->GetParentForm(), c.top);
    }
}

}  // namespace
