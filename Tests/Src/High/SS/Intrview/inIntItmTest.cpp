// Interview item trees built from topic headers, their items and the manager of one kind.
#include "Src/High/SS/Intrview/inIntItm.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/High/SS/Intrview/inExpnEv.h"
#include "Src/High/SS/Intrview/inImpUt.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inTpTrk.h"
#include "Src/High/SS/Intrview/inVisSt.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcTstEng.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/AT/Intrview/inAtTpAd.h"
#include "Tools/TemplateBuilder/TemplateInterview.h"
#include "Tools/TemplateBuilder/TemplateScript.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTpcIdx.h"
#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Src/Low/P/Primary/pProdType.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

// W2 (multi copy): SSN, F2, F3 (texts), the table T1 over ROWA (5 rows), LNK, a link to
// another W2, and F4, which no topic handles; W3 (single): EIN.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026ITM" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="SSN" kind="7"/><field id="F2" kind="7"/><field id="F3" kind="7"/>
      <field id="ROWA" kind="7" flags="0x40"/><field id="LNK" kind="22"/><field id="F4" kind="7"/></fields>
    <tables id="2000"><table id="T1" first="4" last="4" rows="5" label="1"/></tables>
    <fieldLinks id="2150"><entry field="5" form="W2" set="S2026ITM"/></fieldLinks>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="S2026ITM" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/></fields>
  </home>)";

// Employees gives one item per W2 copy and Rows one per filled row of T1. Detail and DetailKid
// have no repeat and take over the context of the item above them. Totals has no repeat either and
// gives one item. The childOrder of Main puts complete items first; kind 2 on Employees completes
// by handled data, and kind 1 on Detail follows its parent. The tests use F4 to keep a W2 copy
// filled, because clearing an item leaves that field alone.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main" childOrder="1"><child name="Employees"/><child name="Totals"/><child name="ProOnly"/>
      <child name="Basic"/></topic>
    <topic name="Employees" kind="2" parent="Main" value7="1">
      <title><part text="Employee "/><part level="0"/></title>
      <child name="Rows"/><child name="Detail"/>
      <handles form="W2" fields="SSN F2 LNK"/>
      <repeat>table of {W2}</repeat>
    </topic>
    <topic name="Rows" parent="Employees">
      <title><part level="0"/><part text="/"/><part level="2"/></title>
      <handles form="W2" fields="ROWA"/>
      <repeat>table name "T1" of {W2}</repeat>
    </topic>
    <topic name="Detail" parent="Employees" kind="1"><child name="DetailKid"/></topic>
    <topic name="DetailKid" parent="Detail"><handles form="W2" fields="F3"/></topic>
    <topic name="Totals" parent="Main">
      <title if="const 0"><part text="never"/></title><title if="const 0"><part text="nor this"/></title>
      <handles form="W3" fields="EIN"/>
    </topic>
    <topic name="ProOnly" parent="Main"><include>const 99</include><child name="ProKid"/></topic>
    <topic name="ProKid" parent="ProOnly"/>
    <topic name="Basic" parent="Main"><include>const 0</include><exclude>const 7</exclude></topic>
  </interview>)";

// Two review trees, which Set puts into home groups 4 and 5. Their roots R0 and R1 get no items of
// their own: a manager of kind 0 shows R0a and R1a at the top.
const char kReview[] = R"(<interview kind="REVIEW"><topic name="R0"><child name="R0a"/></topic><topic name="R0a"/></interview>)";
const char kReview2[] = R"(<interview kind="REVIEW"><topic name="R1"><child name="R1a"/></topic><topic name="R1a"/></interview>)";

// The interview text goes inside group 1, while the forms text brings its own home elements and
// stands between group 1 and the review groups 4 and 5. A replacement for kForms therefore has to
// carry complete home elements with numbers of their own.
std::string Set(const char* interview = kInterview, const char* forms = kForms)
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026ITM\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           interview + "</home>" + forms +
           "<home group=\"4\"><formSetSection id=\"18500\"><s>S2026ITM</s><s>6</s></formSetSection>" + kReview +
           "</home><home group=\"5\"><formSetSection id=\"18500\"><s>S2026ITM</s><s>6</s></formSetSection>" +
           kReview2 + "</home></template>";
}

std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// The template is loaded once per suite, and each test gets its own entity and form set. A test
// adds W2 copies and their data first and calls Build afterwards, because the items are made from
// the data present at that moment. Derived suites change the template by declaring their own
// SetUpTestSuite, which hides this one.
class ItemTreeTest : public intest::TopicTreeSuite {
protected:
    static void SetUpTestSuite() { StartTopicWorld({Set()}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026ITM");
    }
    void TearDown() override
    {
        // The items are registered with the dispatchers of the forms, the form set and the entity,
        // and take themselves off when they go. The manager is therefore released before the base
        // tears its world down.
        manager.reset();
        FormMLSuite::TearDown();
    }
    zccForm* AddW2(uint16_t copy) { return fvtest::FormMLWorld::AddForm(set, "W2", copy); }
    // Row 0 addresses a field outside a table, and table rows count from 1. The value is a text
    // entered by hand; transferred data needs another state flag, which the transfer test sets
    // itself.
    static void SetText(zccForm* form, const char* field, uint16_t row, const char* text)
    {
        zpError e(0);
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        fvtest::FormMLWorld::Set(form, number, row, fvtest::FormMLWorld::Text(7, text), 1);
    }
    zinInterviewItemManager& Build(uint32_t kind = 1)
    {
        zpError e(0);
        // The new manager is fully built before the assignment releases the one held so far, so
        // two trees exist for a moment. Tests that compare receiver counts reset the manager
        // before they build again. A reference returned earlier is dead after either step.
        manager = std::make_unique<zinInterviewItemManager>(e, set, kind, 7, nullptr, nullptr, 3);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return *manager;
    }
    // The items with a topic name, in tree order.
    std::vector<zinInterviewItem*> Items(const char* topic)
    {
        std::vector<zinInterviewItem*> out;
        zpError e(0);
        // The pointers belong to the manager's tree and last until the item is deleted or the
        // manager goes. A topic without items gives an empty vector, so a caller that indexes the
        // result has to know that an item exists.
        manager->CollectItemsByTopicAddress(e, topic, out);
        return out;
    }
    static std::string Title(const zouOutlineItem* item) { return item->GetTitle().GetText(); }

    zccValueFormSet* set = nullptr;
    std::unique_ptr<zinInterviewItemManager> manager;
};

// Topics with link texts, routine names and fourth texts drawn from a small pool (absent, empty, equal,
// distinct), some repeated per W2 copy: items of one manager share one object per text.
std::string TextsInterview()
{
    // The seed is fixed and mt19937 has a sequence set by the standard. Taking the remainder
    // directly, without a distribution class, gives the same topics on every platform.
    std::mt19937 random(234);
    // A null entry leaves the attribute out, while "" writes it empty; the two must stay apart in
    // the items. "Alpha" stands twice so that equal texts turn up often and the sharing of text
    // objects is put to use.
    const char* pool[] = {nullptr, "", "Alpha", "Alpha", "Beta", "Link to a W2"};
    std::string children, topics;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "T" + std::to_string(i);
        children += "<child name=\"" + name + "\"/>";
        topics += "<topic name=\"" + name + "\" parent=\"Main\"";
        for (const char* attribute : {"link", "routine", "text4"})
            if (const char* text = pool[random() % std::size(pool)])
                topics += std::string(" ") + attribute + "=\"" + text + "\"";
        // About half the topics repeat over W2. With three copies such a topic gives three items
        // with the same texts, the others give one.
        topics += random() % 2 ? "><repeat>table of {W2}</repeat></topic>" : "/>";
    }
    return "<interview kind=\"INTERVIEW\" root=\"Main\"><topic name=\"Main\">" + children + "</topic>" + topics +
           "</interview>";
}

class ItemTextsTest : public ItemTreeTest {
protected:
    static void SetUpTestSuite() { StartTopicWorld({Set(TextsInterview().c_str())}); }
    // The three flags tell an absent text from an empty one; comparing the strings alone would
    // take both for "". The defaulted comparison covers all six members.
    struct Texts {
        bool hasLink, hasRoutine, hasText4;
        std::string link, routine, text4;
        bool operator==(const Texts&) const = default;
    };
    static Texts OfItem(const zinInterviewItem* item)
    {
        Texts t;
        zpString text;
        t.hasLink = item->GetLinkText(text);
        t.link = text.GetText();
        // The same variable takes both texts, so it is emptied in between. Otherwise an item
        // without a routine name could show its link text here and differ from OfHeader, which
        // reports "" for an absent text.
        text.Assign("");
        t.hasRoutine = item->GetRoutineName(text);
        t.routine = text.GetText();
        t.hasText4 = item->GetText4() != nullptr;
        t.text4 = t.hasText4 ? item->GetText4()->GetText() : "";
        return t;
    }
    // The plain way: a fresh copy of each text from the item's own header.
    static Texts OfHeader(zinInterviewItemManager& owner, const zinInterviewItem* item)
    {
        zpError e(0);
        zinAttTopicHeader header;
        EXPECT_TRUE(owner.GetTopicIndex()->FindTopicHeader(e, item->GetTopicAddress().GetText(), header));
        // The header hands out new strings that the caller owns, or null for an absent attribute.
        // They are held here, so they can still be read after the header is released.
        std::unique_ptr<zpString> link(header.GetLinkText(e)), routine(header.GetRoutineName(e)),
            text4(header.GetText4(e));
        // Each header that is found is given back to the index, so the release pairs with the
        // FindTopicHeader above. The index has to be the same one for both calls.
        owner.GetTopicIndex()->ReleaseTopicHeader(e, header);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return {link != nullptr, routine != nullptr, text4 != nullptr, link ? link->GetText() : "",
                routine ? routine->GetText() : "", text4 ? text4->GetText() : ""};
    }
};

TEST_F(ItemTextsTest, EveryItemAnswersItsHeadersTextsAndEqualTextsShareOneObject)
{
    for (uint16_t copy = 1; copy <= 3; ++copy)
        AddW2(copy);
    Build();
    zpError e(0);
    // A second tree over the same form set and kind, alive together with the first. It shows later
    // that texts taken by its items do not depend on the manager that was built before it.
    zinInterviewItemManager second(e, set, 1, 7, nullptr, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    std::map<std::string, const zpString*> byText;
    size_t checked = 0;
    for (int i = 0; i < 40; ++i) {
        const std::string topic = "T" + std::to_string(i);
        const auto items = Items(topic.c_str());
        ASSERT_FALSE(items.empty()) << topic;
        for (const zinInterviewItem* item : items) {
            const Texts plain = OfHeader(*manager, item);
            EXPECT_EQ(OfItem(item), plain) << topic;
            if (const zpString* text4 = item->GetText4()) {
                // The first object seen for a text is stored, and emplace leaves it in place when
                // the text comes up again. Then fresh is false, and the item must point to that
                // same object; equal content at another address fails.
                auto [at, fresh] = byText.emplace(text4->GetText(), text4);
                EXPECT_TRUE(fresh || at->second == text4) << topic << ": a second object for one text";
            }
            ++checked;
        }
    }
    // Each of the 40 topics gave at least one item, so a count above 40 proves that some topic was
    // repeated over the copies. Without that, sharing between copies would not have been tried.
    EXPECT_GT(checked, 40u);
    // The other manager's items keep their texts once the first tree is gone.
    std::vector<std::pair<const zinInterviewItem*, Texts>> kept;
    for (int i = 0; i < 40; ++i) {
        std::vector<zinInterviewItem*> items;
        // The expected texts are read from the headers while both trees stand. After the first
        // manager is gone the items of the second are asked again, so a text owned by the first
        // tree alone would show up as a difference.
        second.CollectItemsByTopicAddress(e, ("T" + std::to_string(i)).c_str(), items);
        for (const zinInterviewItem* item : items)
            kept.emplace_back(item, OfHeader(second, item));
    }
    manager.reset();
    for (const auto& [item, plain] : kept)
        EXPECT_EQ(OfItem(item), plain) << item->GetTopicAddress().GetText();
}

TEST_F(ItemTreeTest, OneItemPerCopyAndRecordAndNoneForATableWithoutRecords)
{
    zccForm* a = AddW2(1);
    AddW2(2);
    SetText(a, "ROWA", 2, "Dana");
    SetText(a, "ROWA", 4, "Lee");
    zinInterviewItemManager& m = Build();
    ASSERT_EQ(Items("Employees").size(), 2u);
    const auto rows = Items("Rows");
    ASSERT_EQ(rows.size(), 2u) << "copy 2 has no records, so no row items";
    // Record numbers are the table rows, not a count of the items: rows 2 and 4 hold data, so the
    // two items carry 2 and 4.
    EXPECT_EQ(rows[0]->GetRecordNumber(), 2);
    EXPECT_EQ(rows[1]->GetRecordNumber(), 4);
    zpError e(0);
    EXPECT_EQ(rows[0]->GetForm(e), a);

    // A topic without a table copies its parent's context.
    const auto details = Items("Detail");
    ASSERT_EQ(details.size(), 2u);
    // Cast gives null for an outline item of another class, hence the check before parent is used.
    // Each copy of Employees has its own Detail, so there are two, and the first belongs to copy
    // 1.
    const auto* parent = zinInterviewItem::Cast(details[0]->GetParentLink());
    ASSERT_NE(parent, nullptr);
    EXPECT_STREQ(details[0]->GetContextAddress()->GetText().GetText(),
                 parent->GetContextAddress()->GetText().GetText());
    EXPECT_EQ(details[0]->GetRecordNumber(), parent->GetRecordNumber());
    // Totals gets its item although no W3 form was added: a topic without a repeat does not depend
    // on an instance of the form it handles.
    EXPECT_EQ(Items("Totals").size(), 1u);
    EXPECT_EQ(m.GetName(), "S2026ITMb");
    EXPECT_EQ(m.GetKindCode(), 1u);
}

TEST_F(ItemTreeTest, TitlesFromNamePartsAndConditions)
{
    zccForm* a = AddW2(1);
    SetText(a, "ROWA", 3, "Dana");
    Build();
    const auto employees = Items("Employees");
    ASSERT_EQ(employees.size(), 1u);
    zpError e(0);
    zpString full;
    // The title of the copy is asked from the form itself, so the test does not depend on how a W2
    // without data names itself.
    a->GetFullTitle(e, full, true, false);
    EXPECT_EQ(Title(employees[0]), std::string("Employee ") + full.GetText());
    const auto rows = Items("Rows");
    ASSERT_EQ(rows.size(), 1u);
    // Level 0 is the innermost entry of the path, here the row with its text "Dana". The path has
    // two entries, the copy and the row, so level 2 points past it and is filled with "Untitled"
    // instead of being an error.
    EXPECT_EQ(Title(rows[0]), "Dana/Untitled") << "level 2 lies beyond a path of two entries";
    EXPECT_EQ(rows[0]->GetHasFieldTitle(), 1);
    // Both titles of Totals carry the condition const 0. Neither holds, and the title stays empty
    // rather than falling back to the last one.
    EXPECT_EQ(Title(Items("Totals")[0]), "") << "no condition held";
    EXPECT_EQ(Items("Totals")[0]->GetHasFieldTitle(), 0);
}

TEST_F(ItemTreeTest, ProductListsDropSubtreesOnlyWhenTheyExcludeTheType)
{
    // With type 0, ProOnly goes because its include list names 99 alone, and ProKid goes with it
    // although it has no list of its own. Basic includes 0 and excludes 7, so it stays.
    zptProductTypeAccess::Instance().SetProductType(0);
    Build();
    EXPECT_TRUE(Items("ProOnly").empty());
    EXPECT_TRUE(Items("ProKid").empty());
    EXPECT_EQ(Items("Basic").size(), 1u);
    EXPECT_EQ(Items("Totals").size(), 1u) << "without lists an item stays";
}

TEST_F(ItemTreeTest, CompletionByHandledDataAndOrderByCompletion)
{
    zccForm* a = AddW2(1);
    AddW2(2);
    SetText(a, "F3", 0, "x");  // handled by DetailKid, a grandchild of Employees
    zinInterviewItemManager& m = Build();
    const auto employees = Items("Employees");
    ASSERT_EQ(employees.size(), 2u);
    // Items come in copy order, so employees[0] is W2[1], whose F3 is filled, and employees[1] is
    // the empty W2[2].
    EXPECT_STREQ(employees[1]->GetContextAddress()->GetText().GetText(), "W2[2]");
    EXPECT_EQ(Items("DetailKid")[1]->SumHandledFormCounts(), 0);
    // The sum covers the fields the item's own topic handles. F3 belongs to DetailKid, so the sum
    // is 0 here while the item still counts as done: completion looks further down than the counts
    // do.
    EXPECT_EQ(employees[0]->SumHandledFormCounts(), 0);
    EXPECT_TRUE(employees[0]->IsDone()) << "a grandchild holds handled data";
    EXPECT_FALSE(employees[1]->IsDone()) << "rule 2 with all counts 0";
    const auto details = Items("Detail");
    // Detail handles no form. Its state is that of the Employees item above it, which is why the
    // two Detail items differ.
    EXPECT_TRUE(details[0]->IsDone()) << "rule 1 follows the parent";
    EXPECT_FALSE(details[1]->IsDone());

    // The root orders complete items first: Employees 1 (order 0), Totals (1), Basic (3), then Employees 2.
    const auto top = m.GetRootItem()->SnapshotChildren();
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0], employees[0]);
    EXPECT_STREQ(top[1]->GetTopicAddress().GetText(), "Totals");
    EXPECT_STREQ(top[2]->GetTopicAddress().GetText(), "Basic");
    EXPECT_EQ(top[3], employees[1]);
    // Completion is compared before the order, so a complete item with a higher order still comes
    // first. The order decides between items of equal completion, such as Totals with 1 and Basic
    // with 3.
    EXPECT_LT(zinInterviewItem::CompareItems(top[2], top[3]), 0) << "complete order 3 before incomplete order 0";
    // The order is the place in the child list of Main: Employees 0, Totals 1, ProOnly 2, Basic 3.
    // Basic keeps 3 although ProOnly has no item, and both Employees items share 0.
    EXPECT_EQ(top[2]->GetOrder(), 3);
    EXPECT_EQ(top[3]->GetOrder(), 0);
}

// Without an ancestor that completes by handled data, an upward update is the item's own.
TEST_F(ItemTreeTest, AnUpwardUpdateStopsAtTheHighestAncestorCompletingByData)
{
    AddW2(1);
    AddW2(2);
    Build();
    const auto totals = Items("Totals");  // a topic without a form context is listed too
    ASSERT_EQ(totals.size(), 1u);
    // Totals has no repeat and its parent has no context to pass on, so the address is null. Code
    // that reads the address of an item has to allow for that.
    EXPECT_EQ(totals[0]->GetContextAddress(), nullptr);
    const auto employees = Items("Employees");
    ASSERT_EQ(employees.size(), 2u);
    ASSERT_FALSE(employees[1]->IsDone());
    zpError e(0);
    employees[1]->SetComplete(e, true);  // a flag no update has looked at yet
    totals[0]->UpdateCompletion(e, 1, 1);
    EXPECT_TRUE(employees[1]->IsDone()) << "the root and the rest of the tree were recomputed";
    EXPECT_TRUE(totals[0]->IsDone());
    // From below Employees the walk goes up to it and no further.
    Items("DetailKid")[1]->UpdateCompletion(e, 1, 1);
    // Copy 2 holds no data. The walk starts at its DetailKid and takes in the Employees item above
    // it, which goes back to not done.
    EXPECT_FALSE(employees[1]->IsDone());
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(ItemTreeTest, HandledFormCountsAndTheHandlesTest)
{
    zccForm* a = AddW2(1);
    SetText(a, "SSN", 0, "123");
    SetText(a, "ROWA", 3, "Dana");
    Build();
    zinInterviewItem* employee = Items("Employees")[0];
    // Two numbers are easy to mix up here. HandledFormCount is the number of forms in the item's
    // list, while GetHandledFormCountAt counts the handled fields with data in one of them. SSN
    // makes the second 1; ROWA does not add to it, because Rows handles that field.
    ASSERT_EQ(employee->HandledFormCount(), 1);
    EXPECT_EQ(employee->GetHandledFormCountAt(0), 1);
    // A second argument of 0 lowers the count by one and 1 raises it. From 1 the two calls lead to
    // 0 and 0 again, so the 1 that follows starts from 0; a count that had gone below would not
    // give 1.
    employee->AdjustHandledFormCount(a, 0);
    employee->AdjustHandledFormCount(a, 0);
    EXPECT_EQ(employee->GetHandledFormCountAt(0), 0) << "never below 0";
    employee->AdjustHandledFormCount(a, 1);
    EXPECT_EQ(employee->GetHandledFormCountAt(0), 1);

    zinInterviewItem* row = Items("Rows")[0];
    ASSERT_EQ(row->GetRecordNumber(), 3);
    zpError e(0);
    const uint16_t rowa = a->GetFieldNumber(e, zctFormID("ROWA"));
    // The start value 9 is one HandlesForm does not leave, so the 0 checked after the loop shows
    // that the call wrote the variable.
    uint16_t all = 9;
    struct Case {
        uint16_t copy;
        // The item stands for row 3. A copy of 0 names no row and matches, 3 is its own row, and 2
        // belongs to another row.
        bool handles;
    } cases[] = {{0, true}, {3, true}, {2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(row->HandlesForm(e, a, rowa, c.copy, all), c.handles) << "copy " << c.copy;
    EXPECT_EQ(all, 0);
    EXPECT_FALSE(employee->HandlesForm(e, a, rowa, 0, all)) << "another topic handles the field";
    EXPECT_TRUE(e.IsOK()) << Printed(e);

    // Totals handles W3, which has no instance: an unmatched id, no entry.
    zinInterviewItem* totals = Items("Totals")[0];
    EXPECT_EQ(totals->HandledFormCount(), 0);
    uint16_t index = 9;
    // A handled form without an instance is kept by its id until one appears. The id W3 is the
    // first such entry, hence index 0, and index starts at 9 to show that it was written.
    EXPECT_TRUE(totals->FindUnmatchedFormId(zctFormID("W3"), index));
    EXPECT_EQ(index, 0);
}

// A topic over every W2 next to one per copy.
const char kAllAndEach[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="All"/><child name="Each"/></topic>
    <topic name="All" parent="Main"><handles form="W2" fields="F4"/><handles form="W3" fields="EIN"/></topic>
    <topic name="Each" parent="Main"><handles form="W2" fields="SSN"/><repeat>table of {W2}</repeat></topic>
  </interview>)";

// All lists F4 and EIN without a repeat, so its item has no copy number. Each repeats over W2, so
// its items name one copy each. Both tests of this suite rest on that difference.
class OpenCopyTest : public ItemTreeTest {
protected:
    static void SetUpTestSuite() { StartTopicWorld({Set(kAllAndEach)}); }
};

// Only the instance on the item's own copy path is cleared: another copy belongs to another item,
// and an item without a copy of its own reaches no copy of a multi-copy form.
TEST_F(OpenCopyTest, ClearingAnItemLeavesTheFormsOfOtherCopiesAlone)
{
    zccForm* first = AddW2(1);
    zccForm* second = AddW2(2);
    zccForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
    // Both copies get the same data, so a clearing that reached the wrong copy would show in the
    // other one. F4 also keeps the first copy filled once its SSN is gone.
    for (zccForm* form : {first, second}) {
        SetText(form, "SSN", 0, "123");
        SetText(form, "F4", 0, "kept");
    }
    SetText(w3, "EIN", 0, "12-3456789");
    zinInterviewItemManager& m = Build();
    zpError e(0);
    auto has = [&](zccForm* form, const char* field) {
        form->LockValues(e);
        zccFormValue* v = form->GetValue(e, form->GetFieldNumber(e, zctFormID(field)), 0, false);
        // The state is read while the values are locked and copied into a bool, so nothing of the
        // value is used after UnlockValues. A missing value counts as not held.
        const bool held = v && v->HasStateFlags(zccFormValue::kStateHasValue);
        form->UnlockValues();
        return held;
    };
    const std::vector<zinInterviewItem*> each = Items("Each");
    ASSERT_EQ(each.size(), 2u);
    m.ClearItemData(e, each[0]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(has(first, "SSN"));
    EXPECT_TRUE(has(second, "SSN")) << "the other copy's item holds it";
    // All handles F4 in W2 and EIN in W3. Its address names no copy, so no W2 is on its path and
    // both F4 values stay, while W3 has a single instance and is cleared.
    m.ClearItemData(e, Items("All")[0]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(has(w3, "EIN")) << "the single form lies on every path";
    EXPECT_TRUE(has(first, "F4"));
    EXPECT_TRUE(has(second, "F4"));
}

TEST_F(OpenCopyTest, AnAddressThatLeavesAMultiCopyFormOpenWaitsForMoreCopies)
{
    AddW2(1);
    Build();
    zinInterviewItem* all = Items("All")[0];
    ASSERT_EQ(all->HandledFormCount(), 1);
    uint16_t index = 9;
    // The list of forms already holds copy 1, and the id W2 stays open beside it. Without the open
    // id, a copy added after the build would not be recognised as one for this item.
    EXPECT_TRUE(all->FindUnmatchedFormId(zctFormID("W2"), index)) << "found, and more copies may come";
    EXPECT_TRUE(all->FindUnmatchedFormId(zctFormID("W3"), index)) << "none found";
    zinInterviewItem* each = Items("Each")[0];
    EXPECT_EQ(each->HandledFormCount(), 1);
    EXPECT_EQ(each->UnmatchedFormIdCount(), 0) << "its address names the copy";

    // This copy is added while the tree lives, without another Build. The item takes it into its
    // list on its own, and the id W2 is then no longer found as open.
    zccForm* second = AddW2(2);
    EXPECT_NE(all->FindHandledForm(second), zinInterviewItem::kNone) << "the new copy is handled";
    EXPECT_FALSE(all->FindUnmatchedFormId(zctFormID("W2"), index));
}

// W2 (multi copy): the choice group GRP over C1 and C2, then AFTER, a field outside any table.
const char kChoiceForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026ITM" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="GRP" kind="1"/><field id="C1" kind="3"/><field id="C2" kind="3"/>
      <field id="AFTER" kind="7"/></fields>
  </home>)";

// Choice handles the group GRP and its fields C1 and C2. AFTER stands in no handles list, although
// it follows them directly in the form.
const char kChoiceInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Choice"/></topic>
    <topic name="Choice" parent="Main"><handles form="W2" fields="GRP C1 C2"/><repeat>table of {W2}</repeat></topic>
  </interview>)";

class ChoiceFieldTest : public ItemTreeTest {
protected:
    static void SetUpTestSuite() { StartTopicWorld({Set(kChoiceInterview, kChoiceForms)}); }
};

// Only a table field is handled where the choice group that anchors it is.
TEST_F(ChoiceFieldTest, AFieldOutsideATableIsNotHandledByTheChoiceGroupBeforeIt)
{
    zccForm* form = AddW2(1);
    zinInterviewItemManager& m = Build();
    zpError e(0);
    // FindItemForForm writes ancestor, so it needs a variable even where the test makes no use of
    // the answer.
    uint16_t ancestor = 9;
    zinInterviewItem* choice = m.FindItemForForm(e, form, form->GetFieldNumber(e, zctFormID("C2")), 0, ancestor);
    ASSERT_NE(choice, nullptr) << Printed(e);
    EXPECT_STREQ(choice->GetTopicAddress().GetText(), "Choice");
    // A field that no topic handles gives null and leaves e in order. A caller has to test the
    // pointer, because no error tells it that there is no item.
    EXPECT_EQ(m.FindItemForForm(e, form, form->GetFieldNumber(e, zctFormID("AFTER")), 0, ancestor), nullptr);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(ItemTreeTest, FindsTheItemForAFieldAndByTopicAddress)
{
    AddW2(1);
    zccForm* b = AddW2(2);
    SetText(b, "ROWA", 1, "Kim");
    zinInterviewItemManager& m = Build();
    zpError e(0);
    uint16_t ancestor = 9;
    const uint16_t f2 = b->GetFieldNumber(e, zctFormID("F2"));
    // F2 is looked up in copy 2, so the item must be the second Employees item. Both copies have
    // an item of that topic; GetForm below tells them apart.
    zinInterviewItem* item = m.FindItemForForm(e, b, f2, 0, ancestor);
    ASSERT_NE(item, nullptr) << Printed(e);
    EXPECT_STREQ(item->GetTopicAddress().GetText(), "Employees");
    EXPECT_EQ(item->GetForm(e), b);
    EXPECT_EQ(ancestor, 0);

    zinTopicAddress address;
    address.SetName("Rows");
    // The path runs from the outside in: entry 0 is the copy number, entry 1 the row. With 2 and 1
    // it names row 1 of W2[2], the one filled with "Kim".
    address.SetPathNumber(e, 0, 2);
    address.SetPathNumber(e, 1, 1);
    zinInterviewItem* row = m.FindItemByTopicAddress(e, address);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetRecordNumber(), 1);
    // Row 2 of the same copy holds no data and therefore has no item. The address is well formed,
    // but the search answers null.
    address.SetPathNumber(e, 1, 2);
    EXPECT_EQ(m.FindItemByTopicAddress(e, address), nullptr);

    // Frames name items through the manager.
    std::unique_ptr<zinTopicAddress> made(m.MakeAddress(e, row));
    ASSERT_TRUE(made);
    // MakeAddress hands out a new address that the caller owns. It leads back to the item it was
    // made from, so an address can stand in for an item pointer.
    EXPECT_EQ(made->GetPathCount(), 2);
    EXPECT_EQ(m.FindItem(e, *made), row);
    EXPECT_TRUE(e.IsOK()) << Printed(e);

    // Built straight from the item: its name, path and kind, the kind flag set.
    const zinTopicAddress direct(e, row);
    EXPECT_STREQ(direct.GetName().GetText(), "Rows");
    ASSERT_EQ(direct.GetPathCount(), 2);
    EXPECT_EQ(direct.GetPathNumber(0), 2);
    EXPECT_EQ(direct.GetPathNumber(1), 1);
    EXPECT_EQ(direct.HasKind(), 1);
    EXPECT_EQ(direct.GetKind(), uint16_t(m.GetKindCode()));
    // Both ways of making an address must give equal ones, the manager's MakeAddress and the
    // constructor that takes the item. A change to one has to be made to the other.
    EXPECT_TRUE(direct == *made);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(ItemTreeTest, SignatureNamesClassSetKindTopicAndPath)
{
    // Copy number 4 is used instead of 1, so that the last byte of the signature cannot be taken
    // for the byte 1 in front of the name.
    AddW2(4);
    Build();
    zinInterviewItem* employee = Items("Employees")[0];
    uint16_t length = 0;
    const uint8_t* bytes = employee->GetSignatureBytes(length);
    ASSERT_NE(bytes, nullptr);
    // The signature is binary and its length comes separately, so the string is built from both.
    // Reading it as a zero-terminated text could stop early.
    const std::string text(reinterpret_cast<const char*>(bytes), length);
    // The cast is needed where char is signed: 129 would be read as a negative number there and
    // the comparison would fail.
    EXPECT_EQ(uint8_t(text[0]), 129);
    zpError e(0);
    std::unique_ptr<zccCopyPath> path(employee->BuildCopyPath(e));
    ASSERT_TRUE(path && path->GetCount() == 1);
    // The expected end is 11 bytes for this item: a byte of 1, the nine letters of Employees and
    // one byte with the path number. Only the end is compared, because the part in front holds
    // more than this test fixes.
    const std::string tail = std::string(1, char(1)) + "Employees" + std::string(1, char(path->GetAt(0)));
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ItemTreeTest, DeletingAnItemTellsTheListenerAndRecomputesTheParent)
{
    // The listener stores what it is told, so the test can check the order item, parent, passed-on
    // number after the call. It is a local of the test, while the manager is a member of the
    // fixture and would live on after the body.
    struct Listener : zinItemManagerListener {
        void OnItemDeleted(zpError&, zinInterviewItem* item, zinInterviewItem* parent, uint32_t passOn) override
        {
            deleted = item;
            reported = parent;
            value = passOn;
        }
        void SetActive(uint16_t) override {}
        void OnManagerGone(zinInterviewItemManager*) override { gone = true; }
        zinInterviewItem* deleted = nullptr;
        zinInterviewItem* reported = nullptr;
        uint32_t value = 0;
        bool gone = false;
    } listener;
    zccForm* a = AddW2(1);
    // F3 is the one filled field of the copy and DetailKid handles it, so Employees is done
    // through that item alone. Deleting DetailKid must take the state back.
    SetText(a, "F3", 0, "x");
    zinInterviewItemManager& m = Build();
    m.SetPCM(&listener);
    zinInterviewItem* employee = Items("Employees")[0];
    ASSERT_TRUE(employee->IsDone());
    zinInterviewItem* kid = Items("DetailKid")[0];
    zinInterviewItem* detail = Items("Detail")[0];
    zpError e(0);
    m.DeleteItem(e, kid, 1, 42);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // kid no longer exists at this point. The pointer is compared as a value and must not be
    // followed.
    EXPECT_EQ(listener.deleted, kid);
    EXPECT_EQ(listener.reported, detail);
    // The 42 is handed to DeleteItem as its last argument and reaches the listener unchanged.
    EXPECT_EQ(listener.value, 42u);
    EXPECT_TRUE(Items("DetailKid").empty());
    EXPECT_FALSE(employee->IsDone()) << "the handled data went with the grandchild";

    const uint16_t before = m.CountTopItems();
    m.DeleteItem(e, Items("Totals")[0], 0, 0);
    // Totals stands directly below the root, so deleting it lowers the number of top items by one.
    // DetailKid lay deeper and would not have changed that number.
    EXPECT_EQ(m.CountTopItems(), before - 1);
    // The manager tells the listener when it goes. It has to go inside the body: left to TearDown,
    // it would call a listener that no longer exists.
    manager.reset();
    EXPECT_TRUE(listener.gone);
}

TEST_F(ItemTreeTest, StateIsSavedWithTheEntityAndRestored)
{
    AddW2(1);
    AddW2(2);
    zinInterviewItemManager& m = Build();
    EXPECT_FALSE(m.HasSavedState());
    zinInterviewItem* second = Items("Employees")[1];
    zpError e(0);
    second->SetMarked(e, true);
    const std::string title = Title(second);
    m.SaveState(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // SaveState writes to the entity, which is why the state is still there after the manager has
    // gone. Before the first save there is none, as the check above shows.
    EXPECT_TRUE(m.HasSavedState());
    second->SetMarked(e, false);
    // Mark and title are both changed after the save, so RestoreState has something to undo. The
    // mark comes back, and the title keeps the new text.
    second->SetTitleQuiet(zpString("changed"));
    m.RestoreState(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(second->IsMarked());
    EXPECT_EQ(Title(second), "changed") << "titles are not stored";

    // A new manager of the kind takes the state up again.
    manager.reset();
    zinInterviewItemManager& again = Build();
    EXPECT_TRUE(again.HasSavedState());
    // Building finds the saved state but does not apply it. The mark appears after RestoreState,
    // so whoever builds a manager has to call that too.
    EXPECT_FALSE(Items("Employees")[1]->IsMarked());
    again.RestoreState(e);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(Items("Employees")[1]->IsMarked());
    EXPECT_FALSE(Items("Employees")[0]->IsMarked());
}

TEST_F(ItemTreeTest, ReviewKindBuildsABatchPerTreeAndKeepsNoState)
{
    zinInterviewItemManager& m = Build(0);
    // The number given to the constructor and the kind code need not agree: 0 gives the code 4
    // here, while 1 gave 1 in the interview tests.
    EXPECT_EQ(m.GetKindCode(), 4u);
    ASSERT_EQ(m.CountTopItems(), 2);
    const auto top = m.GetRootItem()->SnapshotChildren();
    EXPECT_STREQ(top[0]->GetTopicAddress().GetText(), "R0a");
    // The tree number follows the order of the home groups: R0a comes from group 4 and gets 0, R1a
    // from group 5 and gets 1.
    EXPECT_EQ(top[0]->GetTreeNumber(), 0);
    EXPECT_STREQ(top[1]->GetTopicAddress().GetText(), "R1a");
    EXPECT_EQ(top[1]->GetTreeNumber(), 1);
    zpError e(0);
    // Saving a review tree is allowed and does nothing: no error, and no state afterwards. Callers
    // need not ask for the kind first.
    m.SaveState(e);
    EXPECT_TRUE(e.IsOK());
    EXPECT_FALSE(m.HasSavedState());
}

// ---------------------------------------------------------------- the interview evaluator

struct NoListener : zinItemManagerListener {
    void OnItemDeleted(zpError&, zinInterviewItem*, zinInterviewItem*, uint32_t) override {}
    void SetActive(uint16_t) override {}
    void OnManagerGone(zinInterviewItemManager*) override {}
};

// One compiled value and its binding.
struct Compiled {
    // The members are made in this order and destroyed in the reverse one. The bytes are therefore
    // there before value is pointed at them and outlast it.
    tbScript::Bytes bytes;
    zpcAttValue value;
    explicit Compiled(const std::string& source)
    {
        // This runs for each source compiled, so registering the values has to bear being
        // repeated.
        tbInterview::RegisterValues();
        std::string message;
        // EXPECT is used because a constructor cannot hold an ASSERT, which returns from the
        // function. A source that does not compile is reported, and the test goes on with the
        // bytes it has.
        EXPECT_TRUE(tbScript::AssembleValue(source, bytes, message)) << source << ": " << message;
        value.SetData(bytes.data(), uint32_t(bytes.size()));
    }
};

std::string TextOf(const zpcGenericValue& v)
{
    zpError e(0);
    zpString s;
    v.GetText(e, s, 1);
    return s.GetText();
}

class InterviewEvaluatorTest : public ItemTreeTest {
protected:
    // W2 copies 1 and 2; copy 2 has a record 5, the current topic.
    void Start(uint32_t kind = 1)
    {
        // The rest of the suite relies on this layout: copy 1 is empty, copy 2 has one filled row,
        // and the current topic is the Rows item with the path 2, 5. Changing the row or the
        // copies changes the expected numbers in many tests.
        w2a = AddW2(1);
        zccForm* b = AddW2(2);
        w2b = b;
        SetText(b, "ROWA", 5, "Five");
        // The listener is needed although it does nothing: without one, the evaluator answers its
        // functions with error 15, as a later test shows.
        Build(kind).SetPCM(&listener);
        // A review tree has no Rows topic, so indexing the result would read past an empty vector.
        // Tests of kind 0 choose the current item themselves.
        if (kind != 0)
            Current(Items("Rows")[0]);
    }
    void Current(zinInterviewItem* item, uint16_t direction = 2)
    {
        // Assigning the new frame frees the one the evaluator was bound to. The Bind at the end of
        // this function is therefore needed before anything is evaluated again.
        frame = std::make_unique<zinActivationFrame>(manager.get());
        zinRoutineIP ip;
        ip.SetItemManager(manager.get());
        ip.SetTopicItem(item);
        ip.SetEntryDirection(direction);
        frame->SetRoutineIP(ip);
        zpError e(0);
        frame->SetCopyPath(item->BuildCopyPath(e));
        evaluator.Bind(manager.get(), frame.get());
    }
    zpError Eval(const std::string& source, zpcGenericValue& result)
    {
        // The compiled value lives until the end of the call, which is long enough: the answer
        // goes into result, and the error is returned by value.
        Compiled c(source);
        zpError e(0);
        evaluator.Evaluate(e, c.value, result);
        return e;
    }
    zinTopicAddress* Address(const std::string& source, zpError& e)
    {
        Compiled c(source);
        zinAttTopicAddress attribute;
        // The assignment replaces whatever e held, so a failure from an earlier call does not
        // carry over. A null result comes with the reason in e, and a result that is not null
        // belongs to the caller.
        e = c.value.GetElement(attribute);
        return e.IsOK() ? evaluator.EvaluateTopicAddress(e, attribute) : nullptr;
    }
    static std::vector<uint16_t> Path(const zinTopicAddress& a)
    {
        std::vector<uint16_t> out;
        for (uint16_t i = 0; i < a.GetPathCount(); ++i)
            out.push_back(a.GetPathNumber(i));
        return out;
    }

    // Writes text into W2 copy 2 as the general import does for an instance
    // of importable read from source.
    void ImportUnder(const char* source, const char* importable, const char* field, uint16_t row, const char* text)
    {
        zpError e(0);
        zpString sourceText, importableText;
        sourceText.Assign(source);
        importableText.Assign(importable);
        // The binding joins source and importable into the tag the value is stored with. One
        // source under two importables, such as W2 and W2ROW, counts as two instances on the form.
        // The function writes into w2b, so Start has to run first.
        zimSourceBinding binding(sourceText, nullptr, importableText, nullptr);
        zgiGeneralImport import(set);
        import.SetFormContext(e, new zccFormAddress(e, w2b));
        import.SetSourceTag(binding.GetSourceTag(e, true));
        import.ImportValue(e, new zccValue(e, 7, text, 0), w2b, zctFormID(field), row);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
    // The entity's record of a source used.
    void SourceUsed(const char* name, uint16_t kind, const char* institution)
    {
        zpError e(0);
        zimSourceDescription description;
        description.name.Assign(name);
        description.financialInstitutionID.Assign(institution);
        description.kind = kind;
        // The database hangs on the entity and is made on first use. An imported value alone does
        // not make the source functions answer; they also need the record added here.
        zimSourceInstanceDatabase* database = zimSourceInstanceDatabase::GetOrCreate(e, entity.get());
        ASSERT_NE(database, nullptr);
        database->FindOrAddSourceInstance(e, description, false);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }

    // The manager holds a pointer to this listener and calls it when it goes. TearDown resets the
    // manager while the members still exist, so the call finds a live object.
    NoListener listener;
    std::unique_ptr<zinActivationFrame> frame;
    zinExpnEvaluator evaluator;
    zccForm* w2a = nullptr;
    zccForm* w2b = nullptr;
};

// The host's process control: only the three callbacks the evaluator reads from it.
class HostCallbacks : public zinPCM {
public:
    zinInterviewItemManager* FindItemManager(uint32_t) override { return nullptr; }
    void SetKeyValueText(const zpString&) override {}
    void SetUpgradeCode(uint16_t) override {}
    bool Terminate(bool) override { return false; }
    bool MarkAutoCreatedForm(zpError&, zccForm*, uint16_t) override { return false; }
    const zinFeatureAllowedHook& GetFeatureAllowedCallback() const override { return allowed; }
    const zinPrepareForIDEHook& GetPrepareForIDECallback() const override { return prepare; }

    // Both hooks are returned by reference. A test can assign or clear them after
    // SetProcessControl, and the evaluator sees the change because it asks again at each call.
    zinFeatureAllowedHook allowed;
    zinPrepareForIDEHook prepare;
};

// A callback the host sets or clears while a stage runs counts at the next call.
TEST_F(InterviewEvaluatorTest, TheProcessControlsCallbacksAreReadWhenAFunctionRuns)
{
    Start();
    HostCallbacks host;
    // With a process control set, its callback counts and the evaluator's own hook is not asked.
    // The hook set on the next line would answer 1, yet the first answer below is 0, because the
    // host has no callback yet.
    evaluator.SetProcessControl(&host);
    evaluator.SetFeatureAllowedHook([](const std::string&) { return uint16_t(1); });
    const auto answer = [&](const char* source) {
        zpcGenericValue v;
        const zpError e = Eval(source, v);
        EXPECT_TRUE(e.IsOK()) << source << Printed(e);
        return TextOf(v);
    };
    EXPECT_EQ(answer("expr 7.14(lit 2 \"Feature\")"), "0") << "the process control's, which has none";
    host.allowed = [](const std::string& name) { return uint16_t(name == "Feature" ? 1 : 0); };
    // The host answers 2 and the function gives 1: any answer other than 0 is turned into 1 here.
    host.prepare = [] { return uint16_t(2); };
    EXPECT_EQ(answer("expr 7.14(lit 2 \"Feature\")"), "1");
    EXPECT_EQ(answer("expr 7.9()"), "1");
    host.allowed = nullptr;
    EXPECT_EQ(answer("expr 7.14(lit 2 \"Feature\")"), "0") << "cleared: nothing answers";
    // host is a local object and the evaluator a member of the fixture. The pointer is taken back
    // before host goes out of scope.
    evaluator.SetProcessControl(nullptr);
}

TEST(InterviewEvaluatorKindTest, AnyoneHoldingTheBaseIsToldTheInterviewsNumber)
{
    zinExpnEvaluator evaluator;
    // The call goes through a const reference to the base class, so the answer 1432 has to come
    // from a virtual, const function. Asking the evaluator directly would not prove that.
    const zpcExpnEvaluator& base = evaluator;
    EXPECT_EQ(base.GetEvaluatorKind(), 1432);
    EXPECT_EQ(evaluator.GetClassID(), 1432);
}

TEST_F(InterviewEvaluatorTest, CopyOfAndSourceIs)
{
    Start();
    // Function 7.3 reads the current path, which is 2, 5 here: index 0 gives 2 and index 1 gives
    // 5. Index 2 equals the length and is already out of range, error 510. Function number 7.99
    // gives an empty answer without an error.
    struct Case {
        const char* source;
        Error_t_t code;
        const char* text;
    } cases[] = {
        {"expr 7.3(const 0)", 0, "2"},      {"expr 7.3(const 1)", 0, "5"}, {"expr 7.3(const 2)", 510, ""},
        {"expr 7.2(const 1)", 0, "1"},      {"expr 7.2(const 0)", 0, "0"}, {"expr 7.2(const 3)", 0, ""},
        {"expr 7.99(const 1)", 0, ""},
    };
    for (const Case& c : cases) {
        zpcGenericValue v;
        const zpError e = Eval(c.source, v);
        EXPECT_EQ(e.GetCode(), c.code) << c.source;
        EXPECT_EQ(TextOf(v), c.text) << c.source;
        if (c.code == 510) {
            EXPECT_NE(Printed(e).find("greater than the length of the CopyNumberContext"), std::string::npos)
                << Printed(e);
            ASSERT_NE(e.GetException(), nullptr);
            EXPECT_STREQ(e.GetException()->GetFile(), "Src/High/SS/Intrview/inExpnEv");
            // The addresses are compared, not the contents: a property that was not recorded gives
            // back the one shared Empty object. Error 510 carries its code in the error itself and
            // not in the exception.
            EXPECT_EQ(&e.GetException()->GetProperty("ErrorCode"), &Velanor::Osk::Vmo::GenericValue::Empty())
                << "an index out of range records no code";
        }
    }
}

TEST_F(InterviewEvaluatorTest, HostHooksAnswerOnlyWhenSet)
{
    Start();
    struct Case {
        const char* source;
        const char* without;
        const char* with;
    } cases[] = {
        {"expr 7.5(lit 2 \"W2\", const 1)", "0", "1"}, {"expr 7.7(const 3)", "0", "1"},
        {"expr 7.9()", "0", "1"},                        {"expr 7.14(lit 2 \"Feature\")", "0", "1"},
        {"expr 7.25(lit 2 \"op\")", "", "2"},          {"expr 7.24(lit 2 \"x\")", "", "agg-x"},
    };
    // The same cases run twice, first without any hook. A function without its hook answers 0 or
    // an empty text and reports no error, so a host may leave hooks out.
    for (const Case& c : cases) {
        zpcGenericValue v;
        EXPECT_TRUE(Eval(c.source, v).IsOK()) << c.source;
        EXPECT_EQ(TextOf(v), c.without) << c.source;
    }
    int called = 0;
    evaluator.SetHasImportSourceHook([&](zpError&, const std::vector<std::string>& texts, uint8_t flag, zccFormSet*) {
        // The hook answers 9 only if it gets the one text "W2" and the flag 1, so the expected 1
        // also proves that the arguments arrive. The first loop ran before the hook was set, which
        // is why the count ends at 1.
        ++called;
        return uint16_t(texts.size() == 1 && texts[0] == "W2" && flag == 1 ? 9 : 0);
    });
    // For the argument 3 this gives 15, which the function turns into 1. The hook for 7.25 returns
    // 2, and that number comes through as it is.
    evaluator.SetHasOffersHook([&](zpError&, uint16_t n) { return uint16_t(n * 5); });
    evaluator.SetPrepareForIDEHook([] { return uint16_t(4); });
    evaluator.SetFeatureAllowedHook([](const std::string& name) { return uint16_t(name == "Feature" ? 3 : 0); });
    evaluator.SetOpIsQuorrelinHook([](zpError&, const std::string&) { return uint16_t(2); });
    evaluator.SetGetImportAggregatorIdHook([](zpError&, const std::string& t) { return "agg-" + t; });
    for (const Case& c : cases) {
        zpcGenericValue v;
        EXPECT_TRUE(Eval(c.source, v).IsOK()) << c.source;
        EXPECT_EQ(TextOf(v), c.with) << c.source << ": 25 passes its number through, the others answer 1";
    }
    EXPECT_EQ(called, 1);
}

TEST_F(InterviewEvaluatorTest, LastTopicIsTheOneEnteredBeforeTheRunningOne)
{
    Start();
    zpcGenericValue v;
    ASSERT_TRUE(Eval("expr 7.15()", v).IsOK());
    EXPECT_EQ(TextOf(v), "");
    zpError e(0);
    // After two topics are entered, Rows is the running one and Employees the one before it. The
    // tracker is told about topics directly here; making a frame with Current does not count as
    // entering one, as the empty answer above shows.
    zinTopicTracker::SetCurrentTopic(e, set, "Employees");
    zinTopicTracker::SetCurrentTopic(e, set, "Rows");
    ASSERT_TRUE(Eval("expr 7.15()", v).IsOK());
    EXPECT_EQ(TextOf(v), "Employees");
}

TEST_F(InterviewEvaluatorTest, TheInterviewFlagOfTheScriptFunctions)
{
    Start();
    zpcGenericValue v;
    ASSERT_TRUE(Eval("expr 5.12()", v).IsOK());
    EXPECT_EQ(TextOf(v), "0");
    // Any flag other than 0 reads as 1 in the script, so the 7 itself is not visible there.
    evaluator.SetInterviewFlag(7);
    ASSERT_TRUE(Eval("expr 5.12()", v).IsOK());
    EXPECT_EQ(TextOf(v), "1");
}

TEST_F(InterviewEvaluatorTest, RecordSourceUsesTheLastCopyAndRefusesRecordZero)
{
    Start();
    zpcGenericValue v;
    // The row 65535 stands for the last number of the current path, which is 5 after Start. Record
    // 5 was entered by hand and has no import source, so the answer is empty and no error.
    EXPECT_TRUE(Eval("expr 7.11(table name \"T1\" row const 65535 of {W2 copy const 2})", v).IsOK());
    EXPECT_EQ(TextOf(v), "") << "no bindings yet";
    auto* path = new zccCopyPath;
    path->Append(2);
    // The path is now 2, 0, so the row taken from it is 0. Rows count from 1, and the function
    // reports error 510 instead of looking up a record that cannot exist.
    path->Append(0);
    frame->SetCopyPath(path);
    const zpError e = Eval("expr 7.11(table name \"T1\" row const 65535 of {W2 copy const 2})", v);
    EXPECT_EQ(e.GetCode(), 510);
    EXPECT_NE(Printed(e).find("record index is 0"), std::string::npos) << Printed(e);
}

TEST_F(InterviewEvaluatorTest, AnImportedW2AnswersItsSourceKeys)
{
    Start();
    // Two instances of one source on the form: a value of the employee and one of a row.
    ImportUnder("ZMPayroll", "W2", "F2", 0, "wages");
    ImportUnder("ZMPayroll", "W2ROW", "ROWA", 4, "row");
    // Copy 2 has imported values in F2 and in row 4. F3 is empty, row 5 was entered by hand in
    // Start, and copy 1 is empty. The cases pair each function with one place that has a source
    // and one that has none.
    struct Case {
        const char* source;
        const char* before;  // no source recorded for the entity
        const char* after;
    } cases[] = {
        {"expr 7.10(form {W2 copy const 2})", "", "ZMPayroll"},
        {"expr 7.10(form {W2 copy const 1})", "", ""},
        {"expr 7.12(field {W2 copy const 2}.F2)", "", "ZMPayroll"},
        {"expr 7.12(field {W2 copy const 2}.F3)", "", ""},
        {"expr 7.11(table name \"T1\" row const 4 of {W2 copy const 2})", "", "ZMPayroll"},
        {"expr 7.11(table name \"T1\" row const 5 of {W2 copy const 2})", "", ""},
        {"expr 7.8(field {W2 copy const 2}.F2, lit 2 \"1\")", "0", "1"},
        {"expr 7.8(field {W2 copy const 2}.F2, lit 2 \"2\")", "0", "0"},
        {"expr 7.8(field {W2 copy const 2}.F3, lit 2 \"1\")", "0", "0"},
        {"expr 7.26(form {W2 copy const 2})", "", "ALT-1"},
    };
    // The first round runs with the values imported but no source recorded for the entity. All
    // answers are empty or 0 then, so the tag on a value is not enough by itself.
    for (const Case& c : cases) {
        zpcGenericValue v;
        const zpError e = Eval(c.source, v);
        EXPECT_TRUE(e.IsOK()) << c.source << ": " << Printed(e);
        EXPECT_EQ(TextOf(v), c.before) << c.source;
    }
    SourceUsed("ZMPayroll", 8, "ALT-1");  // an accounting source (type byte 1)
    for (const Case& c : cases) {
        zpcGenericValue v;
        const zpError e = Eval(c.source, v);
        EXPECT_TRUE(e.IsOK()) << c.source << ": " << Printed(e);
        EXPECT_EQ(TextOf(v), c.after) << c.source;
    }
}

TEST_F(InterviewEvaluatorTest, AlternateKeysAreCollectedOnceTheOthersKeepDuplicates)
{
    Start();
    ImportUnder("ZMPayroll", "W2", "F2", 0, "wages");
    ImportUnder("ZMPayroll", "W2ROW", "ROWA", 4, "row");
    ImportUnder("Other", "W2", "F3", 0, "more");
    SourceUsed("ZMPayroll", 8, "ALT-1");
    // Two sources share the institution ALT-1. The keys list one entry per instance on the form,
    // so ZMPayroll stands there twice, while the alternate keys are ALT-1 both times and are kept
    // once.
    SourceUsed("Other", 8, "ALT-1");
    zpError e(0);
    std::vector<std::string> keys;
    zimCollectFormSourceKeys(e, keys, w2b);
    EXPECT_EQ(keys, (std::vector<std::string>{"ZMPayroll", "ZMPayroll", "Other"}));
    std::vector<std::string> alternate;
    zimCollectFormAlternateKeys(e, alternate, w2b,
                                *zimSourceInstanceDatabase::GetOrCreate(e, entity.get()));
    EXPECT_EQ(alternate, (std::vector<std::string>{"ALT-1"}));
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(InterviewEvaluatorTest, PureTransferIsTheInterviewsOwnAnswer)
{
    Start();
    zpcGenericValue v;
    ASSERT_TRUE(Eval("expr 7.6(form {W2 copy const 1})", v).IsOK());
    EXPECT_EQ(TextOf(v), "0") << "an empty form";
    zpError e(0);
    // SetText stores values with the flag 1 alone. Here 0x100 is added, which marks the value as
    // transferred. F2 is the one value of copy 1, so the form then holds nothing but transferred
    // data and the answer changes from 0 to 1.
    fvtest::FormMLWorld::Set(w2a, w2a->GetFieldNumber(e, zctFormID("F2")), 0, fvtest::FormMLWorld::Text(7, "moved"),
                             1 | 0x100);
    ASSERT_TRUE(Eval("expr 7.6(form {W2 copy const 1})", v).IsOK());
    EXPECT_EQ(TextOf(v), "1") << "only transferred data";
    // Copy 2 still has the row text from Start, stored without the transfer flag, so the form does
    // not count as a pure transfer.
    ASSERT_TRUE(Eval("expr 7.6(form {W2 copy const 2})", v).IsOK());
    EXPECT_EQ(TextOf(v), "0") << "data the user entered";
}

TEST_F(InterviewEvaluatorTest, SourceTypeTextMustBeAByte)
{
    Start();
    zpcGenericValue v;
    // The type is written as a text and has to fit into one byte: 256 is the first number that
    // does not, and gives error 538. The valid text "1" then answers 0, because F2 has no import
    // source in this test.
    EXPECT_EQ(Eval("expr 7.8(field {W2 copy const 2}.F2, lit 2 \"256\")", v).GetCode(), 538);
    EXPECT_TRUE(Eval("expr 7.8(field {W2 copy const 2}.F2, lit 2 \"1\")", v).IsOK());
    EXPECT_EQ(TextOf(v), "0");
    struct Case {
        uint8_t byte;
        // Byte and code are different numberings: 1, 2, 4 and 8 become 8, 1, 2 and 4, while 16 and
        // 64 stay as they are. 128 has no source type and gives 0.
        uint16_t code;
    } cases[] = {{1, 8}, {2, 1}, {4, 2}, {8, 4}, {16, 16}, {64, 64}, {128, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(zimSourceTypeFromByte(c.byte), c.code) << int(c.byte);
}

TEST_F(InterviewEvaluatorTest, TopicAddressesOfEveryKind)
{
    Start();
    zpError e(0);
    std::unique_ptr<zinTopicAddress> below(Address("topic below \"Kid\" (const 1, const 3)", e));
    ASSERT_TRUE(below) << Printed(e);
    EXPECT_STREQ(below->GetName().GetText(), "Kid");
    // Below means below the current topic: the current path 2, 5 comes first and the two given
    // numbers follow. The absolute forms take the given numbers alone.
    EXPECT_EQ(Path(*below), (std::vector<uint16_t>{2, 5, 1, 3}));
    std::unique_ptr<zinTopicAddress> absolute(Address("topic absolute \"Kid\" (const 1, const 3)", e));
    ASSERT_TRUE(absolute);
    EXPECT_EQ(Path(*absolute), (std::vector<uint16_t>{1, 3}));
    std::unique_ptr<zinTopicAddress> absolute2(Address("topic absolute2 \"Kid\" (const 1, const 3)", e));
    ASSERT_TRUE(absolute2);
    EXPECT_EQ(Path(*absolute2), (std::vector<uint16_t>{1, 3}));
    // The two absolute forms lead to the same path, but the listing must still tell them apart.
    // The source is cut before " (", and rfind from position 0 asks whether the listing starts
    // with that part, for example topic absolute2 "Kid".
    for (const char* source : {"topic absolute2 \"Kid\" (const 1)", "topic absolute \"Kid\" (const 1)"}) {
        Compiled written(source);
        EXPECT_EQ(tbScript::ListValue(written.bytes.data(), uint32_t(written.bytes.size())).rfind(
                      std::string(source).substr(0, std::string(source).find(" (")), 0),
                  0u)
            << source;
    }
    std::unique_ptr<zinTopicAddress> current(Address("topic current \"ignored\"", e));
    ASSERT_TRUE(current);
    // For the current topic the written name is not used: the source says "ignored", and the
    // address carries Rows, the topic in the frame.
    EXPECT_STREQ(current->GetName().GetText(), "Rows");
    EXPECT_EQ(Path(*current), (std::vector<uint16_t>{2, 5}));
    std::unique_ptr<zinTopicAddress> ancestor(Address("topic ancestor \"Employees\"", e));
    ASSERT_TRUE(ancestor) << Printed(e);
    // The path is cut to the depth of the ancestor. Employees lies one level above Rows, so 2, 5
    // becomes 2.
    EXPECT_EQ(Path(*ancestor), (std::vector<uint16_t>{2}));
    std::unique_ptr<zinTopicAddress> self(Address("topic ancestor \"Rows\"", e));
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(e.GetCode(), 1114) << "the current topic is no ancestor of itself";

    // Sizes: kind byte, name, and for kind 5 the list.
    Compiled x("topic current \"X\"");
    zinAttTopicAddress a;
    ASSERT_TRUE(x.value.GetElement(a).IsOK());
    EXPECT_EQ(a.GetSize(), 3u);
    Compiled empty("topic below \"X\"");
    ASSERT_TRUE(empty.value.GetElement(a).IsOK());
    // A kind byte and the name "X" make 3 bytes, as for the current topic. The empty list adds 2
    // although it holds no index, and the value around the attribute adds one more, which gives
    // the 6 below.
    EXPECT_EQ(a.GetSize(), 5u);
    EXPECT_EQ(a.GetIndexCount(), 0);
    EXPECT_EQ(empty.value.GetSize(), 6u);
}

TEST_F(InterviewEvaluatorTest, SkippedOnlyBelowTheCurrentTopicVisitedAnywhere)
{
    Start();
    zinInterviewItem* rows = Items("Rows")[0];
    zinInterviewItem* employee = zinInterviewItem::Cast(rows->GetParentLink());
    ASSERT_NE(employee, nullptr);
    // The frame now stands on the Employees item of copy 2, with the Rows item of row 5 directly
    // below it.
    Current(employee);
    zpError e(0);
    rows->SetStateFlag(e, true);
    zpcGenericValue v;
    ASSERT_TRUE(Eval("expr 7.4(topic absolute \"Rows\" (const 2, const 5))", v).IsOK());
    EXPECT_EQ(TextOf(v), "1");
    // Copy 1 of Employees is beside the current item, not below it. The skipped test then gives an
    // empty answer, which is different from 0, while 7.23 can answer for the same address.
    ASSERT_TRUE(Eval("expr 7.4(topic absolute \"Employees\" (const 1))", v).IsOK());
    EXPECT_EQ(TextOf(v), "") << "not below the current topic";
    ASSERT_TRUE(Eval("expr 7.23(topic absolute \"Employees\" (const 1))", v).IsOK());
    EXPECT_EQ(TextOf(v), "0");
    // A stored visited record alone is not the item's mark.
    zinVisitedStateManager::FindOrAttach(e, entity.get())->MarkVisited(e, "Employees1");
    ASSERT_TRUE(Eval("expr 7.23(topic absolute \"Employees\" (const 1))", v).IsOK());
    EXPECT_EQ(TextOf(v), "0");
    // Copy 1 is picked as the one that is not the current item. Its own mark is what 7.23 reads,
    // so the answer turns to 1 only now, after the stored record above had no effect.
    for (zinInterviewItem* item : Items("Employees"))
        if (item != employee)
            item->SetMarkedQuiet(true);
    ASSERT_TRUE(Eval("expr 7.23(topic absolute \"Employees\" (const 1))", v).IsOK());
    EXPECT_EQ(TextOf(v), "1");
    // An address that leads to no item gives an empty answer and no error, so 0 stays reserved for
    // an item that exists and was not visited.
    ASSERT_TRUE(Eval("expr 7.23(topic absolute \"Nobody\")", v).IsOK());
    EXPECT_EQ(TextOf(v), "");
}

TEST_F(InterviewEvaluatorTest, ReviewKindAsksForAnySibling)
{
    Start(0);
    // Start makes no current topic for kind 0. The first top item, R0a, is taken because it has a
    // sibling after it.
    Current(manager->GetRootItem()->SnapshotChildren()[0]);
    zpcGenericValue v;
    ASSERT_TRUE(Eval("expr 7.1(const 2)", v).IsOK());
    EXPECT_EQ(TextOf(v), "1") << "mode 0 whatever the argument: R1a follows";
}

TEST_F(InterviewEvaluatorTest, ContextErrorsNameTheFunction)
{
    Start();
    zpcGenericValue v;
    // The listener is taken away after Start, so item, path and frame are in place and the missing
    // PCM is the one thing that can fail.
    manager->SetPCM(nullptr);
    zpError e = Eval("expr 7.3(const 0)", v);
    EXPECT_EQ(e.GetCode(), 15);
    EXPECT_NE(Printed(e).find("When evaluating the interview built-in function: "), std::string::npos) << Printed(e);
    EXPECT_NE(Printed(e).find(" the PCM is NULL."), std::string::npos);
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/High/SS/Intrview/inExpnEv");
    EXPECT_EQ(e.GetException()->GetProperty("ErrorCode").ToString(), "15");
    zpcTestFrame other;
    // A zpcTestFrame is bound instead of the zinActivationFrame that Current makes. The evaluator
    // reports 1114, and its context text says that the frame is NULL although one is bound.
    evaluator.Bind(manager.get(), &other);
    e = Eval("expr 7.3(const 0)", v);
    EXPECT_EQ(e.GetCode(), 1114);
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_EQ(e.GetException()->GetProperty("ErrorCode").ToString(), "1114");
    zpString text;
    evaluator.GetErrorContextText(text);
    EXPECT_EQ(std::string(text.GetText()).rfind(
                  "ErrorContext: The current activation frame is NULL. The only info we have is the FormSetID: ", 0),
              0u);
}

TEST(TopicAddressAttributeTest, CutShortBytesAreUnreadableNotOverrun)
{
    tbInterview::RegisterValues();
    // This test uses no fixture, so it registers the value kinds itself before it assembles
    // anything.
    zinRegisterTopicAddressValueKind();
    const char* sources[] = {"topic below \"Kid\" (const 1, const 3)", "topic ancestor \"Employees\"",
                             "topic absolute \"A\" (const 7)"};
    for (const char* source : sources) {
        tbScript::Bytes bytes;
        std::string message;
        ASSERT_TRUE(tbScript::AssembleValue(source, bytes, message)) << message;
        // Every shorter prefix, copied so that a read past it would leave the allocation.
        for (size_t n = 1; n + 1 < bytes.size(); ++n) {
            // The first byte is left out because it belongs to the value around the attribute. For
            // 10 bytes the attribute has 9 and n runs from 1 to 8, so each prefix lacks at least
            // its last byte. The copy is as long as the prefix, which lets a memory checker see a
            // read past it.
            std::vector<uint8_t> cut(bytes.begin() + 1, bytes.begin() + 1 + long(n));
            zinAttTopicAddress a;
            a.SetData(cut.data(), uint32_t(cut.size()));
            EXPECT_EQ(a.GetSize(), kAttElemUnreadable) << source << " cut to " << n;
            // An unreadable address still answers its other questions: it has no indexes, and
            // GetIndex refuses to give one.
            EXPECT_EQ(a.GetIndexCount(), 0) << source;
            zpcAttValue index;
            EXPECT_FALSE(a.GetIndex(0, index));
        }
    }
    zinAttTopicAddress unknown;
    // The kind 9 is not one the attribute knows. The bytes 1 and 2 after it are not taken as a
    // name, and the size covers the kind byte alone.
    const uint8_t nine[] = {9, 1, 2};
    unknown.SetData(nine, sizeof nine);
    EXPECT_EQ(unknown.GetSize(), 1u) << "another kind is its kind byte alone";
}

TEST_F(ItemTreeTest, ClearingAnItemEmptiesTheFieldsItsTopicHandles)
{
    zccForm* a = AddW2(1);
    SetText(a, "SSN", 0, "123");
    SetText(a, "F3", 0, "x");
    SetText(a, "ROWA", 2, "Dana");
    SetText(a, "ROWA", 3, "Lee");
    SetText(a, "F4", 0, "kept");  // keeps the copy
    zinInterviewItemManager& m = Build();
    zpError e(0);
    // Without the text in F4 the copy would be empty after this call and would be deleted, and the
    // reads through a below would use a form that is gone.
    m.ClearItemData(e, Items("Employees")[0]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    a->LockValues(e);
    auto has = [&](const char* field, uint16_t row) {
        // The lock is taken once around all the checks, so this helper does not lock by itself and
        // must not be called outside it.
        zccFormValue* v = a->GetValue(e, a->GetFieldNumber(e, zctFormID(field)), row, false);
        return v && v->HasStateFlags(zccFormValue::kStateHasValue);
    };
    EXPECT_FALSE(has("SSN", 0));
    EXPECT_FALSE(has("ROWA", 2)) << "the child topics' fields go too";
    EXPECT_FALSE(has("ROWA", 3));
    EXPECT_FALSE(has("F3", 0)) << "DetailKid handles F3";
    EXPECT_TRUE(has("F4", 0));
    a->UnlockValues();
}

// The item's own topic is searched too, then the topics below it.
TEST_F(ItemTreeTest, SearchLooksAtTheItemsOwnTopicAndBelow)
{
    AddW2(1);
    Build();
    zinInterviewItem* employees = Items("Employees").at(0);
    zpError e(0);
    zpArrayList results(true);
    // The search text is in lower case and the titles begin with "Employee", so the comparison
    // does not look at case.
    employees->Search(e, {zpString("employee")}, results, false);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    std::vector<std::string> titles;
    for (uint16_t i = 0; i < results.GetCount(); ++i) {
        auto* r = static_cast<zouOutlineSearchResult*>(static_cast<zpBase*>(results.GetAt(i)));
        titles.push_back(r->GetTitle().GetText());
    }
    // The titles were copied into strings first, because DeleteAll frees the results they came
    // from.
    results.DeleteAll();
    size_t topics = 0;
    for (const std::string& t : titles)
        topics += t.rfind("Employee", 0) == 0 ? 1 : 0;
    EXPECT_EQ(topics, 2u) << "the item itself and its own topic header";
}

TEST_F(ItemTreeTest, ClearingLeavesAnItemTheOutlineNoLongerShows)
{
    zccForm* a = AddW2(1);
    SetText(a, "SSN", 0, "123");
    SetText(a, "F4", 0, "kept");  // keeps the copy
    zpError e(0);
    zouOutline outline(e, entity.get());
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Build makes a tree without an outline. This test needs one that belongs to an outline, so
    // the manager is made here with the same arguments otherwise.
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, &outline, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinInterviewItem* employees = Items("Employees").at(0);
    zouOutlineItem* parent = employees->GetParentLink();
    ASSERT_NE(parent, nullptr);
    const uint16_t ssn = a->GetFieldNumber(e, zctFormID("SSN"));
    auto has = [&]() {
        a->LockValues(e);
        zccFormValue* v = a->GetValue(e, ssn, 0, false);
        // The name set is local to the lambda and hides the fixture's form set inside it.
        const bool set = v && v->HasStateFlags(zccFormValue::kStateHasValue);
        a->UnlockValues();
        return set;
    };
    // The item is taken out of its parent but not deleted, so the pointer stays good and the item
    // can be put back below.
    parent->RemoveChild(e, employees);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    manager->ClearItemData(e, employees);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(has()) << "out of the outline: nothing cleared";
    // After the item is back under its parent the same call clears the field. This shows that the
    // place in the outline made the difference and not the item itself.
    parent->InsertChild(e, employees, 0);
    manager->ClearItemData(e, employees);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(has());
    // The outline is a local object and the manager was built on it, so the manager is released
    // first. Left to TearDown, it would outlast the outline.
    manager.reset();
}

TEST_F(ItemTreeTest, ClearingAnItemDeletesTheCopyItLeftEmpty)
{
    zccForm* a = AddW2(1);
    SetText(a, "SSN", 0, "123");
    SetText(a, "ROWA", 2, "Dana");
    SetText(a, "ROWA", 3, "Lee");
    zccForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
    ASSERT_NE(w3, nullptr);
    SetText(w3, "EIN", 0, "12-3456789");
    zinInterviewItemManager& m = Build();
    zpError e(0);
    auto exists = [&](const char* text) {
        // The form is looked up by its address text each time. The pointer a cannot be asked,
        // because it is dead once the copy has been deleted.
        zccFormAddress address(e, set, text, 0, 0);
        return address.FindForm(e) != nullptr;
    };
    ASSERT_EQ(Items("Rows").size(), 2u);
    // This clears row 2. SSN and row 3 still hold data, so the copy is not empty and stays.
    m.ClearItemData(e, Items("Rows")[0]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(exists("W2[1]")) << "one row cleared: the copy still holds the rest";
    m.ClearItemData(e, Items("Employees")[0]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(exists("W2[1]")) << "a copy the interview can make goes once it holds nothing";
    // The items are collected again after the deletion, since the earlier pointers may belong to
    // items that are gone. The loop may run over nothing; what counts is that no remaining item
    // lists the form.
    for (zinInterviewItem* left : Items("Employees"))
        EXPECT_EQ(left->HandledFormCount(), 0u) << "no item holds on to the deleted copy";
    // W3 has copyType 1. It is emptied like the copy above, but the form itself remains.
    m.ClearItemData(e, Items("Totals")[0]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(exists("W3")) << "a single-copy form stays, empty";
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(ItemTreeTest, AKindHasATopicForAFieldOnlyWithATopicTree)
{
    zccForm* a = AddW2(1);
    zpError e(0);
    zctFormSet* setTemplate = set->GetFormSetTemplate();
    zctForm* w2 = a->GetFormTemplate();
    ASSERT_NE(w2, nullptr);
    const uint16_t rowField = a->GetFieldNumber(e, zctFormID("ROWA"));
    // FormHasTopic is a static function and works on the templates. No manager is built here, and
    // the W2 copy is needed just for its template and field numbers.
    EXPECT_TRUE(zinInterviewItemManager::FormHasTopic(e, 1, setTemplate, w2, rowField));
    EXPECT_TRUE(zinInterviewItemManager::FormHasTopic(e, 1, setTemplate, w2, 1));
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    // Kind 2 gets an error object of its own, so whatever the call reports does not mix with e.
    // Only the answer is fixed here.
    zpError planner(0);
    EXPECT_FALSE(zinInterviewItemManager::FormHasTopic(planner, 2, setTemplate, w2, rowField)) << "no planner here";
}

TEST_F(ItemTreeTest, ClearingAnItemCutsTheDynamicLinksItsTopicHandles)
{
    zccForm* a = AddW2(1);
    zccForm* target = AddW2(2);
    ASSERT_NE(target, nullptr);
    zpError e(0);
    const uint16_t link = a->GetFieldNumber(e, zctFormID("LNK"));
    // The link leads from copy 1 to copy 2. LNK is among the fields that Employees handles, so
    // clearing the item of copy 1 has to cut it.
    a->SetLink(e, link, 0, target);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(a->GetLinkedForm(e, link, 0), target);
    SetText(a, "F4", 0, "kept");  // keeps the copy
    zinInterviewItemManager& m = Build();
    m.ClearItemData(e, Items("Employees")[0]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(a->GetLinkedForm(e, link, 0), nullptr);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

// W2 with two tables: T1 over ROWA and one named after the form W3 over ROWB, so that a
// topic repeating over T1 can list W3 as a second table of its records.
const char kPairForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026ITM" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="ROWA" kind="7" flags="0x40"/><field id="ROWB" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="T1" first="1" last="1" rows="5" label="1"/>
      <table id="W3" first="2" last="2" rows="5" label="2"/></tables>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="S2026ITM" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/></fields>
  </home>)";

class ItemDetailTest : public ItemTreeTest {
protected:
    static void SetUpTestSuite()
    {
        // The template is written out instead of taken from Set, so it has no review trees. Pair
        // repeats over T1 and names W3 as a further context form, while PairKid repeats over T1
        // alone. Linked has a link text but no description; Told has a description but no link.
        StartTopicWorld({std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" "
                                     "set=\"S2026ITM\" number=\"6\" flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
                         R"(<interview kind="INTERVIEW" root="Main">
                              <topic name="Main"><child name="Pair"/><child name="Linked"/><child name="Told"/></topic>
                              <topic name="Pair" parent="Main"><child name="PairKid"/>
                                <repeat>table name "T1" of {W2}</repeat><contextForm>W3</contextForm></topic>
                              <topic name="PairKid" parent="Pair"><repeat>table name "T1" of {W2}</repeat></topic>
                              <topic name="Linked" parent="Main" link="Help0"><title><part text="Check"/></title></topic>
                              <topic name="Told" parent="Main"><title><part text="Plain"/></title>
                                <description>lit 2 "About it"</description></topic>
                            </interview>)" +
                         "</home>" + kPairForms + "</template>"});
    }
};

TEST_F(ItemDetailTest, ARecordWithoutDataInTheChildsTableGetsNoChildItem)
{
    zccForm* a = AddW2(1);
    SetText(a, "ROWA", 2, "a");
    SetText(a, "ROWB", 3, "b");  // row 3 holds data in the second table only
    Build();
    const auto pairs = Items("Pair");
    // Rows 2 and 3 both give a Pair item: row 2 has data in T1, row 3 in the table W3, and either
    // is enough. The level count of 2 stands for these two tables.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0]->GetContextLevelCount(), 2);
    const auto kids = Items("PairKid");
    ASSERT_EQ(kids.size(), 1u) << "row 3 has no data in T1";
    // The child belongs to the item of row 2. Row 3 exists as a Pair item but passes nothing down,
    // because the table of PairKid is empty there.
    EXPECT_EQ(kids[0]->GetParentLink(), pairs[0]);
    EXPECT_EQ(pairs[0]->GetRecordNumber(), 2);
}

TEST_F(ItemDetailTest, TheDescriptionIsACopyOrTheTitleAsALinkOrARun)
{
    Build();
    struct Case {
        const char* topic;
        uint16_t unitClass;
        const char* text;
        const char* target;
    };
    const Case cases[] = {{"Linked", khbHyperToID, "Check", "Help0"}, {"Told", 0, "About it", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        const auto items = Items(c.topic);
        ASSERT_EQ(items.size(), 1u);
        zpError e(0);
        // The caller owns the block. For Linked it holds one link unit that shows the title
        // "Check" and leads to "Help0"; for Told it holds the text of the description and not the
        // title "Plain".
        std::unique_ptr<zhbTextBlock> block(items[0]->GetDescription(e));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetFormSet(), set);
        zpString text;
        block->GetPlainText(e, text);
        EXPECT_STREQ(text.GetText(), c.text);
        if (c.unitClass) {
            ASSERT_EQ(block->GetContentUnitCount(), 1);
            auto* link = dynamic_cast<zhbHyperTo*>(block->GetContentUnit(0));
            ASSERT_NE(link, nullptr);
            zpString target;
            link->GetTargetName(e, target);
            EXPECT_STREQ(target.GetText(), c.target);
        }
        std::unique_ptr<zhbTextBlock> again(items[0]->GetDescription(e));
        // The first block is still alive here, so an equal address would mean the same object and
        // could not come from memory used again.
        EXPECT_NE(again.get(), block.get()) << "each call hands out a new block";
    }
}

}  // namespace

// Letting the tree go takes every item's receivers off the forms, the form set and the entity,
// and the groups give their nodes back; a value stored afterwards reaches no item.
TEST_F(ItemTreeTest, LettingTheTreeGoLeavesNoReceiverBehind)
{
    zccForm* a = AddW2(1);
    zccForm* b = AddW2(2);
    SetText(a, "ROWA", 2, "Dana");
    // This adds up the entries and the nodes in use over all event types. GetGroup may be null for
    // a type, which then counts as nothing. Comparing nodes as well finds a group that drops its
    // entries but keeps their memory.
    auto receivers = [](zccEventDispatcher& dispatcher) {
        size_t entries = 0, nodes = 0;
        for (uint16_t type = kccEventFirstType; type <= kccEventLastType; ++type)
            if (const zccEventReceiverGroup* group = dispatcher.GetGroup(type)) {
                entries += group->GetEntryCount();
                nodes += group->GetNodesInUse();
            }
        return std::make_pair(entries, nodes);
    };
    // The counts are taken before Build and not assumed to be 0, since the form, the form set and
    // the entity may have receivers that do not come from the tree. In the pair, first is the form
    // and second the form set.
    const auto before = std::make_pair(receivers(a->GetDispatcher()), receivers(set->GetDispatcher()));
    const auto entityBefore = receivers(entity->GetDispatcher());
    Build();
    ASSERT_EQ(Items("Employees").size(), 2u);
    EXPECT_GT(receivers(a->GetDispatcher()).first, before.first.first);
    EXPECT_GT(receivers(set->GetDispatcher()).first, before.second.first);
    manager.reset();
    EXPECT_EQ(receivers(a->GetDispatcher()), before.first);
    EXPECT_EQ(receivers(b->GetDispatcher()).first, 0u);
    EXPECT_EQ(receivers(set->GetDispatcher()), before.second);
    EXPECT_EQ(receivers(entity->GetDispatcher()), entityBefore);
    // Storing a value sends events to whoever is registered. A receiver left behind would be
    // called on an item that no longer exists.
    SetText(b, "ROWA", 1, "Lee");
}

// An item deleted while its tree lives takes its own receivers (and those of the items below it)
// off its form and the form set and gives their nodes back; the other copies' items keep theirs
// and still hear their forms; letting the tree go then leaves the forms as they were before it.
TEST_F(ItemTreeTest, AnItemDeletedWhileTheTreeLivesTakesOnlyItsOwnReceivers)
{
    zccForm* a = AddW2(1);
    zccForm* b = AddW2(2);
    zccForm* c = AddW2(3);
    // The filled row gives copy 2 a Rows item, so the deletion below has to take receivers from
    // several levels.
    SetText(b, "ROWA", 2, "Dana");
    struct Count {
        size_t entries = 0, nodes = 0, chunks = 0;
        bool operator==(const Count& o) const
        {
            return entries == o.entries && nodes == o.nodes && chunks == o.chunks;
        }
    };
    auto receivers = [](zccEventDispatcher& dispatcher) {
        Count count;
        for (uint16_t type = kccEventFirstType; type <= kccEventLastType; ++type)
            if (const zccEventReceiverGroup* group = dispatcher.GetGroup(type)) {
                count.entries += group->GetEntryCount();
                count.nodes += group->GetNodesInUse();
                count.chunks += group->GetNodeChunkCount();
            }
        return count;
    };
    const Count setBefore = receivers(set->GetDispatcher());
    // One count serves for all three forms at the end: no tree has been built yet, so the copies
    // start out alike.
    const Count formBefore = receivers(b->GetDispatcher());
    zinInterviewItemManager& m = Build();
    zpError e(0);
    zinInterviewItem* gone = nullptr;
    zinInterviewItem* kept = nullptr;
    // The items are found by their form and not by their index, so the test does not depend on the
    // order of the copies.
    for (zinInterviewItem* item : Items("Employees")) {
        if (item->GetForm(e) == b)
            gone = item;
        if (item->GetForm(e) == c)
            kept = item;
    }
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_FALSE(m.ItemsHandling(b).empty());
    // These counts are taken with the whole tree in place. After the deletion the forms of the
    // other copies must show exactly the same numbers.
    const Count aWith = receivers(a->GetDispatcher());
    const Count cWith = receivers(c->GetDispatcher());
    const Count setWith = receivers(set->GetDispatcher());
    EXPECT_GT(receivers(b->GetDispatcher()).entries, formBefore.entries);

    m.DeleteItem(e, gone, 0, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Items("Employees").size(), 2u);
    EXPECT_TRUE(m.ItemsHandling(b).empty()) << "its items below went with it";
    // The comparison includes the chunks, so the form's groups must also have given back their
    // heap blocks and not just emptied them.
    EXPECT_EQ(receivers(b->GetDispatcher()), formBefore);
    EXPECT_EQ(receivers(a->GetDispatcher()), aWith);
    EXPECT_EQ(receivers(c->GetDispatcher()), cWith);
    // All items share the form set, so its count must fall but cannot return to the old value
    // while the other copies still have their items.
    EXPECT_LT(receivers(set->GetDispatcher()).entries, setWith.entries);
    EXPECT_TRUE(kept->GetEventHandler().IsRegistered(c, kccEventFormCopyNumChange));
    EXPECT_FALSE(m.ItemsHandling(c).empty());
    // Being registered does not prove that events arrive. The number of events taken is stored, a
    // value is changed in copy 3, and the number must have grown.
    const uint32_t heard = kept->GetEventHandler().GetEventsTaken();
    SetText(c, "SSN", 0, "123");
    EXPECT_GT(kept->GetEventHandler().GetEventsTaken(), heard);
    // The form of the deleted item is still there and changes like any other. No item of the tree
    // may hear it now.
    SetText(b, "SSN", 0, "456");

    manager.reset();
    EXPECT_EQ(receivers(b->GetDispatcher()), formBefore);
    EXPECT_EQ(receivers(a->GetDispatcher()), formBefore);
    EXPECT_EQ(receivers(c->GetDispatcher()), formBefore);
    EXPECT_EQ(receivers(set->GetDispatcher()), setBefore);
    SetText(c, "SSN", 0, "789");
}

namespace {

// Every receiver group of a dispatcher, by type: entries, nodes in use and heap blocks.
std::vector<std::array<size_t, 3>> GroupCounts(zccEventDispatcher& dispatcher)
{
    std::vector<std::array<size_t, 3>> out;
    for (uint16_t type = kccEventFirstType; type <= kccEventLastType; ++type) {
        const zccEventReceiverGroup* group = dispatcher.GetGroup(type);
        // A type without a group counts as three zeros, the same as a group that exists and is
        // empty. The result has one entry per type, so snapshots taken before and after can be
        // compared directly.
        out.push_back(group ? std::array<size_t, 3>{group->GetEntryCount(), group->GetNodesInUse(),
                                                    group->GetNodeChunkCount()}
                            : std::array<size_t, 3>{0, 0, 0});
    }
    return out;
}

}  // namespace

// Issue #234: a tree let go of as a whole deletes the items below an item a batch at a time (each
// batch asked for first). On generated employers of many sizes, around and across the batch size,
// every form's, the form set's and the entity's receiver groups end as the plain deletion, item by
// item, leaves them: as they were before the tree.
TEST_F(ItemTreeTest, LettingATreeGoInBatchesLeavesTheDispatchersAsDeletingItemByItemDoes)
{
    std::mt19937 random(234);
    uint16_t next = 1;
    std::vector<zccForm*> forms;
    // The sizes rise, so the forms of earlier rounds stay and the loop below just adds the missing
    // ones. They lie close to 16 and past 32, and 0 covers a tree without any employer.
    for (const size_t copies : {0u, 1u, 15u, 16u, 17u, 33u, 50u}) {
        while (forms.size() < copies) {
            zccForm* form = AddW2(next++);
            for (uint16_t row = 1; row <= 5; ++row)
                if (random() % 3 == 0)
                    SetText(form, "ROWA", row, "r");
            if (random() % 2 == 0)
                SetText(form, "SSN", 0, "1");
            forms.push_back(form);
        }
        // The forms' groups; with the set: also the form set's and the entity's.
        auto snapshot = [&](bool withSet = true) {
            std::vector<std::vector<std::array<size_t, 3>>> all;
            for (zccForm* form : forms)
                all.push_back(GroupCounts(form->GetDispatcher()));
            // The form set and the entity stand at the end of the list, in that order. The
            // comparison after the deletion item by item relies on this when it drops the last
            // two.
            if (withSet) {
                all.push_back(GroupCounts(set->GetDispatcher()));
                all.push_back(GroupCounts(entity->GetDispatcher()));
            }
            return all;
        };
        const auto before = snapshot();

        Build();
        ASSERT_EQ(Items("Employees").size(), copies);
        if (copies != 0) {
            EXPECT_NE(snapshot(), before);
        }
        // The whole tree goes at once here. The second half of the round builds it again and
        // deletes it piece by piece, and both must end in the same snapshot.
        manager.reset();
        EXPECT_EQ(snapshot(), before) << copies << " copies, the tree let go of as a whole";

        // The plain way: every item deleted on its own while the manager (and its own handler) lives.
        zinInterviewItemManager& m = Build();
        zpError e(0);
        // SnapshotChildren returns a list of its own, so deleting items does not disturb the loop.
        // Deleting one top item takes the items below it and leaves the other top items alone.
        for (zinInterviewItem* top : m.GetRootItem()->SnapshotChildren())
            m.DeleteItem(e, top, 0, 0);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        // Only the forms are compared at this point. The manager is still alive with its own
        // handler, so the form set and the entity may still count receivers until the reset that
        // follows.
        EXPECT_EQ(snapshot(false), std::vector(before.begin(), before.end() - 2)) << copies << " copies, deleted item by item";
        manager.reset();
        EXPECT_EQ(snapshot(), before);
    }
    // No item is left to hear a change.
    for (zccForm* form : forms)
        SetText(form, "SSN", 0, "2");
}

// Issue #234: the items of many contexts are built a batch at a time, each batch's forms asked
// for first. On generated employers of many sizes around and across the batch size, with copies
// added and deleted between builds, every copy gets its one item, counting the handled
// fields that hold data, with one record item per row that holds some, each registered with its
// form, exactly as the data says.
TEST_F(ItemTreeTest, ItemsBuiltInBatchesAreTheItemsTheDataGives)
{
    std::mt19937 random(2341);
    // This is what the test itself wrote into a copy, kept apart from the tree. The items are
    // checked against it and not against another answer of the same code.
    struct Copy {
        zccForm* form;
        bool ssn;
        std::vector<uint16_t> rows;
    };
    std::vector<Copy> copies;
    uint16_t next = 1;
    auto add = [&] {
        // The copy number keeps rising and is not used again after a deletion, so the numbers have
        // gaps in later rounds.
        Copy copy{AddW2(next++), random() % 2 == 0, {}};
        if (copy.ssn)
            SetText(copy.form, "SSN", 0, "1");
        for (uint16_t row = 1; row <= 5; ++row)
            if (random() % 3 == 0) {
                SetText(copy.form, "ROWA", row, "r");
                // Rows are noted in rising order, which is also the order in which the item is
                // expected to list its record items.
                copy.rows.push_back(row);
            }
        copies.push_back(copy);
    };
    // The sizes go up to 113 and then down again, so both adding and deleting happen between
    // builds. The last 16 and 3 are reached by deletion, with gaps among the copies.
    for (const size_t size : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 50u, 113u, 80u, 31u, 16u, 3u}) {
        while (copies.size() < size)
            add();
        while (copies.size() > size) {
            zpError e(0);
            const size_t gone = random() % copies.size();
            // The manager was reset at the end of the round before, so no tree is listening when
            // forms are deleted here.
            copies[gone].form->Delete(e);
            ASSERT_TRUE(e.IsOK()) << Printed(e);
            copies.erase(copies.begin() + std::ptrdiff_t(gone));
        }
        Build();
        zpError e(0);
        const std::vector<zinInterviewItem*> employees = Items("Employees");
        ASSERT_EQ(employees.size(), copies.size());
        std::map<const zccForm*, zinInterviewItem*> byForm;
        for (zinInterviewItem* item : employees)
            byForm[item->GetForm(e)] = item;
        // Two items with the same form would fall on one key and make the map smaller. Equal sizes
        // therefore prove one item per copy.
        ASSERT_EQ(byForm.size(), copies.size()) << "one item a copy";
        for (size_t i = 0; i < copies.size(); ++i) {
            const Copy& copy = copies[i];
            zinInterviewItem* item = byForm[copy.form];
            ASSERT_NE(item, nullptr) << size << " copies, copy " << i;
            ASSERT_EQ(item->HandledFormCount(), 1);
            EXPECT_EQ(item->GetHandledFormAt(0), copy.form);
            // Among the fields of Employees just SSN is ever filled in this test, so the count is
            // 1 or 0. The filled rows belong to the record items and do not raise it.
            EXPECT_EQ(item->GetHandledFormCountAt(0), copy.ssn ? 1 : 0) << size << " copies, copy " << i;
            EXPECT_TRUE(item->GetEventHandler().IsRegistered(copy.form, kccEventFormValueChange));
            EXPECT_TRUE(item->GetEventHandler().IsRegistered(copy.form, kccEventFormCopyNumChange));
            std::vector<uint16_t> rows;
            item->ForEachChild([&](zinInterviewItem* child) {
                // The children of an Employees item include Detail as well, so the topic name is
                // checked before a record number is noted.
                if (std::string(child->GetTopicAddress().GetText()) == "Rows") {
                    EXPECT_EQ(child->GetForm(e), copy.form);
                    rows.push_back(child->GetRecordNumber());
                }
            });
            EXPECT_EQ(rows, copy.rows) << size << " copies, copy " << i;
        }
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        manager.reset();
    }
}

// Issue #234: an item keeps its record context in its own slot. On generated employers (copies
// with and without rows, some rows empty, copies added and deleted between builds), every item of
// every repeated topic holds exactly the contexts its parent's topic gives when built again: same
// address, record and ids, one item each; and an address set on an item without a context gives it one.
TEST_F(ItemTreeTest, ContextsHeldInTheItemsAreTheContextsTheTopicsGive)
{
    // The seed matters in the first round: the single copy needs at least one filled row, because
    // the check below stops the test if Rows has no items. Size 0 is left out of the list for the
    // same reason.
    std::mt19937 random(2342);
    std::vector<zccForm*> forms;
    uint16_t next = 1;
    // This puts a context into one line of text, for instance W2[2] #4 followed by its table ids,
    // so that contexts can be sorted and shown in a failure. An id is eight characters without a
    // closing zero, so its length is given.
    auto describe = [](const zpcFormRecordContext& c) {
        std::string text = c.GetFormAddress() ? c.GetFormAddress()->GetText().GetText() : "(none)";
        text += " #" + std::to_string(c.GetRecordNumber());
        for (uint16_t i = 0; i < c.GetCount(); ++i)
            text += " " + std::string(reinterpret_cast<const char*>(c.GetAt(i)->data()), 8);
        return text;
    };
    for (const size_t size : {1u, 4u, 17u, 40u, 9u, 23u}) {
        while (forms.size() < size) {
            zccForm* form = AddW2(next++);
            for (uint16_t row = 1; row <= 4; ++row)
                if (random() % 2 == 0)
                    SetText(form, "ROWA", row, "r");
            forms.push_back(form);
        }
        while (forms.size() > size) {
            zpError e(0);
            const size_t gone = random() % forms.size();
            forms[gone]->Delete(e);
            ASSERT_TRUE(e.IsOK()) << Printed(e);
            forms.erase(forms.begin() + std::ptrdiff_t(gone));
        }
        Build();
        for (const char* topic : {"Employees", "Rows"}) {
            std::map<zinInterviewItem*, std::vector<zinInterviewItem*>> byParent;
            for (zinInterviewItem* item : Items(topic)) {
                auto* parent = zinInterviewItem::Cast(item->GetParentItem());
                // An item at the top has no parent item, and the root is used instead. The key is
                // needed below to build the contexts again from the same place.
                byParent[parent ? parent : manager->GetRootItem()].push_back(item);
            }
            ASSERT_FALSE(byParent.empty()) << topic;
            for (auto& [parent, items] : byParent) {
                zpError e(0);
                zinAttTopicHeader header;
                // The header has to be given back after the contexts are built, so the release
                // below belongs to this call.
                ASSERT_TRUE(manager->GetTopicIndex()->FindTopicHeader(e, topic, header));
                std::vector<zpcFormRecordContext> plain;
                parent->BuildRecordContexts(e, header, plain, nullptr, 0, 0);
                manager->GetTopicIndex()->ReleaseTopicHeader(e, header);
                ASSERT_TRUE(e.IsOK()) << Printed(e);
                // A multiset ignores the order but counts repeats, so a context held by two items
                // where the topic gives it once is found.
                std::multiset<std::string> held, given;
                for (const zinInterviewItem* item : items) {
                    ASSERT_NE(item->GetContext(), nullptr);
                    held.insert(describe(*item->GetContext()));
                    // The pointers must be equal: the item answers from the context it holds and
                    // keeps no second address beside it.
                    EXPECT_EQ(item->GetContextAddress(), item->GetContext()->GetFormAddress());
                    EXPECT_EQ(item->GetRecordNumber(), item->GetContext()->GetRecordNumber());
                    EXPECT_EQ(item->GetContextLevelCount(), item->GetContext()->GetCount());
                }
                for (const auto& context : plain)
                    given.insert(describe(context));
                EXPECT_EQ(held, given) << size << " copies, topic " << topic;
                // This repeats the comparison with IsEqual and not with the text. For each item,
                // as many contexts of the topic must equal its own as there are items holding it.
                for (const zinInterviewItem* item : items)
                    EXPECT_EQ(std::count_if(plain.begin(), plain.end(),
                                            [&](const auto& c) { return c.IsEqual(*item->GetContext()); }),
                              std::count_if(items.begin(), items.end(),
                                            [&](const zinInterviewItem* other) {
                                                return other->GetContext()->IsEqual(*item->GetContext());
                                            }));
            }
        }
        manager.reset();
    }
    zpError e(0);
    zinInterviewItemManager& built = Build();
    zinInterviewItem* root = built.GetRootItem();
    // The root starts without a context. Setting an address has to make one first, and GetForm
    // then finds the form through it.
    ASSERT_EQ(root->GetContext(), nullptr);
    root->SetContextAddress(e, new zccFormAddress(e, forms.front()));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(root->GetContext(), nullptr);
    EXPECT_EQ(root->GetForm(e), forms.front());
}

// issue #234: a context taken into another leaves nothing behind and carries everything over.
TEST(RecordContextTest, TakenContextCarriesItsAddressIdsAndRecord)
{
    zpcFormRecordContext from;
    from.SetFormAddress(new zccFormAddress());
    // The address of the object is remembered, so the test can see that TakeFrom hands over the
    // same one and does not copy it.
    const zccFormAddress* address = from.GetFormAddress();
    zpError e(0);
    from.AddFieldArrayID(e, "T1      ");
    from.AddFieldArrayID(e, "T2      ");
    from.SetRecordNumber(7);
    // The copy is made before the take, because from is empty afterwards and could not be compared
    // any more.
    std::unique_ptr<zpcFormRecordContext> before(from.Clone(e));
    ASSERT_TRUE(e.IsOK());
    zpcFormRecordContext to;
    // The target starts with a record number and an id of its own. Both must be replaced: an id
    // that was added to instead would leave "OLD" in the list and IsEqual would fail.
    to.SetRecordNumber(3);
    to.AddFieldArrayID(e, "OLD     ");
    to.TakeFrom(from);
    EXPECT_EQ(to.GetFormAddress(), address);
    EXPECT_TRUE(to.IsEqual(*before));
    EXPECT_EQ(from.GetFormAddress(), nullptr);
    EXPECT_EQ(from.GetCount(), 0);
    EXPECT_EQ(from.GetRecordNumber(), 0);
    // Taking a context into itself must change nothing. Emptying the source at the end, as for two
    // different objects, would lose the contents here.
    to.TakeFrom(to);
    EXPECT_TRUE(to.IsEqual(*before));
}

// issue #234: the handled forms keep their first form in the item; every answer is the one a plain
// vector of the same operations gives.
TEST(HandledFormsTest, AnswersAsAPlainVectorDoesOverRandomAddsAndRemovals)
{
    std::array<zccForm*, 6> forms{};
    // These are made-up addresses from 0x1000 to 0x6000 and no forms stand behind them. That is
    // enough as long as the list stores and compares the pointers and does not follow them.
    for (size_t i = 0; i < forms.size(); ++i)
        forms[i] = reinterpret_cast<zccForm*>(uintptr_t(0x1000 * (i + 1)));
    auto same = [](const zinHandledForms& held, const std::vector<zinHandlesForm>& plain) {
        if (held.size() != plain.size() || held.empty() != plain.empty())
            return false;
        for (size_t i = 0; i < plain.size(); ++i)
            if (held[i].mForm != plain[i].mForm || held[i].mCount != plain[i].mCount)
                return false;
        // The first form lies in the object itself and the rest in a separate block. With three
        // forms MoreSize is 2; with one or none it is 0 and MoreData must be null, so no block may
        // be kept for nothing.
        const size_t more = plain.size() > 1 ? plain.size() - 1 : 0;
        return held.MoreSize() == more && (more == 0) == (held.MoreData() == nullptr);
    };
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        // Shapes: mostly one form, a few with several; null forms and counts of 0 included.
        const uint32_t adds = 2 + seed % 7;
        zinHandledForms held;
        std::vector<zinHandlesForm> plain;
        for (int step = 0; step < 60; ++step) {
            // The value of adds runs from 2 to 8 with the seed. With 2, picks 0 and 1 add, 2 to 7
            // remove and 8 and 9 raise a count, so the list stays short; with 8 nothing is removed
            // and it grows. An empty list adds whatever the pick, since the other branches need an
            // element.
            const uint32_t pick = random() % 10;
            if (pick < adds || plain.empty()) {
                zccForm* form = random() % 8 == 0 ? nullptr : forms[random() % forms.size()];
                const auto count = uint16_t(random() % 3);
                held.emplace_back(form, count);
                plain.emplace_back(form, count);
            } else if (pick < 8) {
                const size_t at = random() % (plain.size() + 1);  // one past the end removes nothing
                held.erase(at);
                // The vector needs this check because erasing at its end is not allowed, while the
                // list under test has to accept that index and do nothing.
                if (at < plain.size())
                    plain.erase(plain.begin() + long(at));
            } else {
                const size_t at = random() % plain.size();
                held[at].mCount = uint16_t(held[at].mCount + 1);
                ++plain[at].mCount;
            }
            ASSERT_TRUE(same(held, plain)) << "seed " << seed << " step " << step;
        }
        while (!plain.empty()) {
            // Removing entry 0 each time forces the next form out of the separate block into the
            // place inside the object, down to the empty list.
            held.erase(0);
            plain.erase(plain.begin());
            ASSERT_TRUE(same(held, plain)) << "seed " << seed << " emptied";
        }
    }
}
