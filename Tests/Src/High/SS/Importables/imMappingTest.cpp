// Where imported data lands: field addresses, mapping targets resolved in a
// form set, the mapping index's instance order and collision contexts.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Importables/imColCtx.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imFldAdr.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imMapIdx.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/Importables/imParser.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

using fvtest::ErrorText;

namespace {

// Reads the whole fixture file into a string. A file that cannot be opened gives an empty string
// and no error here, so the failure first shows where the XML is used.
std::string MappingsXml()
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Import/Mappings.xml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Id(const zctFormID& id)
{
    // GetText is handed no length, so this buffer must have room for the longest ID text plus its
    // terminator.
    char text[9];
    id.GetText(text);
    return text;
}

// Fixture for tests that need an open MAP form set with its importables. A test calls Open first,
// because the factory and the index stay null until then. Form building (Top, Child) comes from
// ValueWorld, and the helpers here add field values, targets and an evaluator on top of it.
class Mapping : public fvtest::ValueWorld {
protected:
    void Open(const std::string& xml = MappingsXml())
    {
        Write("map.tpl", xml);
        ValueWorld::Open("MAP");
        zpError e(0);
        // Built only after ValueWorld::Open, since it takes the template list of the entities that
        // belong to the opened world.
        mFactory = std::make_unique<zimImportableFactory>(e, mEntities->GetFormSetTemplateList(), nullptr, nullptr,
                                                          nullptr);
        ASSERT_TRUE(e.IsOK()) << ErrorText(e);
        // The index is borrowed from the factory: nothing here deletes it, and the pointer is of
        // use only while mFactory lives.
        mIndex = mFactory->FindMappingIndex(mSet->GetFormSetTemplate());
        ASSERT_NE(mIndex, nullptr);
    }
    void TearDown() override
    {
        // The factory was built on the base world's template list, so it goes first and the world
        // after it. The other order would leave it holding a list whose owner is gone.
        mFactory.reset();
        ValueWorld::TearDown();
    }
    // The target attribute of an importable's entry.
    const zimAttImportableMappingTarget& Target(const char* importable)
    {
        // Each call fills the one shared mEntry again, so finish with a target before asking for
        // the next. The check is an EXPECT because gtest's fatal ASSERT macros work only in
        // functions that return void.
        zpError e(0);
        EXPECT_TRUE(mIndex->FindImportable(e, zpString(importable), mEntry)) << importable;
        return mEntry.GetTarget();
    }
    // Needs Open to have run, as it takes both the factory and the form set from the fixture. Both
    // must outlive the evaluator it returns.
    zimExpressionEvaluator Evaluator()
    {
        zimExpressionEvaluator ev(mFactory.get());
        ev.SetFormSet(mSet.get());
        return ev;
    }
    static std::string Text(const zccFormAddress& address) { return address.GetText().GetText(); }
    // Stores a value at one row of a field, finding the field's number from its ID first. The
    // value is handed over to the form and not deleted here, so pass a fresh one each time. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void Put(zccForm* form, const char* field, uint16_t row, zccValue* value)
    {
        zpError e(0);
        form->SetValue(e, form->GetFieldNumber(e, zctFormID(field)), row, value, 1, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    }
    // Returns a new heap object meant to go straight into Put; the same holds for Words.
    static zccValue* Money(uint32_t cents)
    {
        zpError e(0);
        return new zccValue(e, 11, cents, 0);
    }
    static zccValue* Words(const char* text)
    {
        zpError e(0);
        return new zccValue(e, 7, text, 0);
    }

    std::unique_ptr<zimImportableFactory> mFactory;
    zimImportableMappingIndex* mIndex = nullptr;
    // Holds the entry last looked up by Target.
    zimAttImportableMappingIndexImportableEntry mEntry;
};

// ------------------------------------------------------------ field addresses

TEST(FieldAddress, TextsEqualityAndRepeatingLevels)
{
    zimFieldAddress a;
    // The 1 marks the level as repeating and the 0 means that no index is set yet. With both
    // levels and the field marked this way, CountRepeating gives 3.
    a.AppendLevel(zctFormID("W2"), 1, 0);
    a.AppendLevel(zctFormID("STATE"), 1, 0);
    a.SetField(zctFormID("AMT"), 1, 0);
    EXPECT_EQ(a.CountRepeating(), 3);
    EXPECT_FALSE(a.IsSingle());
    a.SetIndex(0, 2);
    // Positions below the level count are levels, and the position equal to it is the field. With
    // two levels, position 2 sets the index of AMT.
    a.SetIndex(a.GetLevelCount(), 3);
    zpString text;
    a.GetText(text);
    // A colon stands between levels but not between the last level and the field, hence STATEAMT.
    // STATE has no index, so it gets no brackets.
    EXPECT_STREQ(text.GetText(), "W2[2]:STATEAMT[3]");
    // Setting an index other than 0 also ends the repeating state. Positions 0 and 2 now have one,
    // which leaves position 1, STATE, as the single repeating place.
    EXPECT_EQ(a.GetFirstRepeatingLevel(), 1);
    EXPECT_EQ(a.CountRepeating(), 1);
    EXPECT_TRUE(a.HasIndex(0));
    EXPECT_FALSE(a.HasIndex(1));

    zimFieldAddress b(a);
    EXPECT_TRUE(b.IsEqual(a));
    b.SetIndex(1, 0);  // clears the repeating flag only
    // Equality looks at IDs and indexes but not at the repeating flag: STATE has index 0 in both
    // addresses, so they still match though only b is single. Index 4 below makes them differ.
    EXPECT_TRUE(b.IsEqual(a));
    EXPECT_TRUE(b.IsSingle());
    b.SetIndex(1, 4);
    EXPECT_TRUE(b.IsNotEqual(a));
}

TEST(FieldAddress, SubstitutionTakesTheListedField)
{
    // The builder's W2 mapping: BOX stands for WAGES and NAME.
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(MappingsXml(), message)) << message;
    std::vector<uint8_t> data;
    // The resource ID goes with the position given to the mapping's constructor: 19802 with 2
    // here, 19800 with 0 in the target tests.
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == 19802)
            data = r.data;
    zimAttImportableMapping w2(nullptr, 2);
    ASSERT_TRUE(w2.BindData(data.data(), uint32_t(data.size())).IsOK());
    // The field index picks from the substitution list, counting from 1. BOX[2] becomes the second
    // listed field, NAME, and its index drops to 0 because it has been used up. Index 0 picks
    // nothing and 3 lies past the two listed fields, so BOX stays as it is, and OTHER has no
    // substitution.
    struct Case {
        const char* field;
        uint16_t index;
        const char* becomes;
        uint16_t indexAfter;
    } cases[] = {{"BOX", 0, "BOX", 0}, {"BOX", 3, "BOX", 3}, {"BOX", 2, "NAME", 0}, {"OTHER", 1, "OTHER", 1}};
    for (const Case& c : cases) {
        zimFieldAddress address;
        address.AppendLevel(zctFormID("W2"), 1, 1);
        address.SetField(zctFormID(c.field), 0, c.index);
        zpError e(0);
        address.ApplySubstitution(e, w2.GetSubstitutions());
        ASSERT_TRUE(e.IsOK());
        EXPECT_EQ(Id(address.GetFieldID()), c.becomes) << c.field << c.index;
        EXPECT_EQ(address.GetFieldIndex(), c.indexAfter);
    }
}

// ------------------------------------------------------------ targets

TEST_F(Mapping, FormTargetsAreTheExistingCopiesInOrder)
{
    Open();
    for (uint16_t copy : {1, 2, 3})
        Top("W2", copy);
    zimExpressionEvaluator ev = Evaluator();
    zimExpressionEvaluator::TargetList targets;
    zpError e(0);
    ev.GetExistingTargets(e, Target("W2"), targets);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    // Fatal on purpose: the loop below indexes three entries and would run past the end of a
    // shorter list.
    ASSERT_EQ(targets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(targets[i]->GetKind(), zimImportableMappingTarget::kForm);
        // Copy numbers start at 1, so entry 0 must read W2[1].
        EXPECT_EQ(Text(*targets[i]->GetFormAddress()), "W2[" + std::to_string(i + 1) + "]");
        EXPECT_TRUE(targets[i]->HasCopyNumber());
        EXPECT_TRUE(targets[i]->CheckAddress(e));
    }
    zpString title;
    targets[0]->GetText(e, title);
    EXPECT_FALSE(title.IsEmpty());

    // A second level no copy holds: nothing, and no error.
    std::vector<uint8_t> bytes;
    TemplateBuilder builder;
    std::string message;
    // A second template supplies just the mapping target. The search itself still runs over the
    // MAP form set that Open made, where the W2 copies have no HOLDER beneath them.
    ASSERT_TRUE(builder.LoadXml(R"(<template><home group="1"><formSet id="18500" set="APPLICATION" number="1"/><strings id="7000"><s></s></strings>
        <importables id="4450"><importable name="X"/></importables>
        <importableMappings><mapping importable="X"><target kind="1"><level form="W2" repeating="1"/><level form="HOLDER"/></target></mapping></importableMappings>
        </home></template>)", message)) << message;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == 19800)
            bytes = r.data;
    zimAttImportableMapping deep(nullptr, 0);
    ASSERT_TRUE(deep.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zimExpressionEvaluator::TargetList none;
    ev.GetExistingTargets(e, deep.GetTarget(), none);
    EXPECT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_TRUE(none.empty());
}

TEST_F(Mapping, AFirstLevelFormTargetAlsoFindsChildForms)
{
    Open();
    zccValueForm* holder = Top("HOLDER");
    for (uint16_t copy : {1, 2})
        Child(holder, "CHILD", copy);
    std::vector<uint8_t> bytes;
    TemplateBuilder builder;
    std::string message;
    // The target names CHILD as its first level and says nothing of HOLDER, yet both copies
    // attached to HOLDER must be found.
    ASSERT_TRUE(builder.LoadXml(R"(<template><home group="1"><formSet id="18500" set="APPLICATION" number="1"/><strings id="7000"><s></s></strings>
        <importables id="4450"><importable name="X"/></importables>
        <importableMappings><mapping importable="X"><target kind="1"><level form="CHILD" repeating="1"/></target></mapping></importableMappings>
        </home></template>)", message)) << message;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == 19800)
            bytes = r.data;
    zimAttImportableMapping children(nullptr, 0);
    ASSERT_TRUE(children.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zimExpressionEvaluator ev = Evaluator();
    zimExpressionEvaluator::TargetList targets;
    zpError e(0);
    ev.GetExistingTargets(e, children.GetTarget(), targets);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(targets.size(), 2u);
}

TEST_F(Mapping, RowTargetsAreTheRowsThatHoldData)
{
    Open();
    zccValueForm* table = Top("TBLF");
    // One row has only AMT and the other only TEXT, so data in a single column is enough for a row
    // to count. Row 2 is left empty and must be skipped, giving indexes 1 and 3 rather than 1 and
    // 2.
    Put(table, "AMT", 1, Money(100));
    Put(table, "TEXT", 3, Words("third"));
    zimExpressionEvaluator ev = Evaluator();
    zimExpressionEvaluator::TargetList rows;
    zpError e(0);
    ev.GetExistingTargets(e, Target("ROWITEM"), rows);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetIndex(), 1);
    EXPECT_EQ(rows[1]->GetIndex(), 3);
    // A row target carries the ID of the table, not that of the column that happened to hold data.
    EXPECT_EQ(Id(rows[1]->GetID()), "ROWS");
    EXPECT_TRUE(rows[1]->CheckAddress(e));
    // SetIndex takes the row without complaint; it is CheckAddress that turns row 9 down. The
    // target's ID is not touched by the change.
    rows[1]->SetIndex(9);
    EXPECT_FALSE(rows[1]->CheckAddress(e));
    EXPECT_EQ(Id(rows[1]->GetID()), "ROWS");
}

// Asked for the last place only, the search gives the full list's last entry (rows 1 and 3 hold data, 2 not).
TEST_F(Mapping, LastRowTargetIsTheFullListsLast)
{
    Open();
    zccValueForm* table = Top("TBLF");
    zimExpressionEvaluator ev = Evaluator();
    zimExpressionEvaluator::TargetList none;
    zpError e(0);
    // With no data in the table, the search for the last place gives an empty list and no error.
    // The same evaluator finds the rows added afterwards, so it reads the form set anew on each
    // call.
    ev.GetExistingTargets(e, Target("ROWITEM"), none, true);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_TRUE(none.empty());
    Put(table, "AMT", 1, Money(100));
    Put(table, "TEXT", 3, Words("third"));
    zimExpressionEvaluator::TargetList all, last;
    ev.GetExistingTargets(e, Target("ROWITEM"), all);
    ev.GetExistingTargets(e, Target("ROWITEM"), last, true);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->GetIndex(), all.back()->GetIndex());
    EXPECT_EQ(Id(last[0]->GetID()), Id(all.back()->GetID()));
    // Pins the row itself, since the comparisons above would also hold if both searches were wrong
    // in the same way.
    EXPECT_EQ(last[0]->GetIndex(), 3);
}

TEST_F(Mapping, FieldListTargetsNameThemselvesByTheirFirstField)
{
    Open();
    zccValueForm* pairs = Top("ARR");
    zimExpressionEvaluator ev = Evaluator();
    zimExpressionEvaluator::TargetList found;
    zpError e(0);
    ev.GetExistingTargets(e, Target("PAIR"), found);
    EXPECT_TRUE(found.empty());
    // Row 2 holds only the second field of the pair and row 4 only the first. Either one makes the
    // row a target.
    Put(pairs, "Y", 2, Money(5));
    Put(pairs, "X", 4, Money(125));
    ev.GetExistingTargets(e, Target("PAIR"), found);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetIndex(), 2);
    // The target lists both fields of the pair, whichever of them holds data at that row.
    ASSERT_EQ(found[0]->GetIDCount(), 2);
    EXPECT_EQ(Id(found[0]->GetIDAt(1)), "Y");
    zpString text;
    found[0]->GetText(e, text);
    EXPECT_STREQ(text.GetText(), "");  // X holds nothing at row 2
    found[1]->GetText(e, text);
    // Row 4 does hold X, so this target has a text.
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_TRUE(e.IsOK()) << ErrorText(e);
}

TEST_F(Mapping, NewTargetsAreRowOneAndCopyOne)
{
    Open();
    // Copies 1 and 2 both exist, and the new form target is still W2[1]: it begins at the first
    // copy and does not look for a free one.
    Top("W2", 1);
    Top("W2", 2);
    zimExpressionEvaluator ev = Evaluator();
    zpError e(0);
    zimAttFormAddress form;
    ASSERT_TRUE(Target("W2").BindFormAddress(form));
    auto target = ev.NewFormTarget(e, form);
    ASSERT_NE(target, nullptr) << ErrorText(e);
    EXPECT_EQ(Text(*target->GetFormAddress()), "W2[1]");
    zimAttFieldAddress field;
    ASSERT_TRUE(Target("ROWITEM").BindFieldAddress(field));
    auto row = ev.NewFieldTarget(e, field);
    ASSERT_NE(row, nullptr) << ErrorText(e);
    EXPECT_EQ(row->GetIndex(), 1);
    EXPECT_EQ(Id(row->GetID()), "ROWS");
    // Holding this reference is fine here because Target is not called again before its last use,
    // the field list below.
    const zimAttImportableMappingTarget& pair = Target("PAIR");
    ASSERT_TRUE(pair.BindFieldAddress(field));
    auto list = ev.NewFieldListTarget(e, field, pair.GetFieldList());
    ASSERT_NE(list, nullptr) << ErrorText(e);
    EXPECT_EQ(list->GetIndex(), 1);
    EXPECT_EQ(list->GetIDCount(), 2);
    EXPECT_EQ(Id(list->GetIDAt(0)), "X");
}

// ------------------------------------------------------------ the mapping index

class Ordering : public Mapping {
protected:
    // Sorts instances named by "A1" (importable A, ID 1) with values, over a template with orderings.
    std::vector<std::string> Sort(const std::string& orderings, const std::vector<std::pair<std::string, int>>& in,
                                  Error_t_t* failure = nullptr)
    {
        std::string xml = MappingsXml();
        // Cuts from the first ordering up to the W2 mapping and puts the test's orderings there.
        // The fixture file must keep both markers in this order; without the first one, replace
        // throws std::out_of_range.
        const size_t from = xml.find("<ordering kind=\"1\">");
        const size_t to = xml.find("<mapping importable=\"W2\"");
        xml.replace(from, to - from, orderings);
        Open(xml);
        // This vector owns the instances while the list holds plain pointers to them, so sorting
        // moves pointers only and the instances stay alive until the IDs have been read back.
        std::vector<std::unique_ptr<zimImportableInstance>> owned;
        std::vector<zimImportableInstance*> list;
        zpError e(0);
        for (const auto& [label, value] : in) {
            // Drops the last character to get the importable's name, OTHER2 giving OTHER, so a
            // label must end in exactly one digit.
            const std::string importable = label.substr(0, label.size() - 1);
            owned.emplace_back(mFactory->CreateInstance(e, importable.c_str(), nullptr));
            EXPECT_NE(owned.back(), nullptr) << label;
            owned.back()->GetOrAddValue(e, "ID", nullptr)->SetText(e, label.c_str(), 1);
            // A value of 0 means that the instance gets no V at all, not a V of 0.
            if (value != 0)
                owned.back()->GetOrAddValue(e, "V", nullptr)->SetText(e, std::to_string(value).c_str(), 1);
            list.push_back(owned.back().get());
        }
        EXPECT_TRUE(e.IsOK()) << ErrorText(e);
        // Sorts the list in place. Its error code goes to the caller through failure and is not
        // checked here, so a test that cares must pass that pointer.
        mIndex->SortInstances(e, list);
        if (failure != nullptr)
            *failure = e.GetCode();
        std::vector<std::string> out;
        for (zimImportableInstance* i : list) {
            zpString id;
            // Each instance was given an ID above, so the lookup has one to find.
            static_cast<zimImportableValue*>(i->FindValueByName("ID", 0))->GetText(e, id);
            out.push_back(id.GetText());
        }
        return out;
    }
    using Names = std::vector<std::string>;
};

TEST_F(Ordering, KindOneTakesOneImportableFirst)
{
    // The instances of B move to the front and those of A follow, each group in its input order.
    EXPECT_EQ(Sort(R"(<ordering kind="1"><importable name="B"/></ordering>)", {{"A1", 0}, {"B1", 0}, {"A2", 0}, {"B2", 0}}),
              (Names{"B1", "B2", "A1", "A2"}));
}

TEST_F(Ordering, KindTwoTakesTheNamesInTurn)
{
    // One instance is taken for each name in turn: A1, then B1. After that B has run out, so A2
    // and A3 follow one another.
    EXPECT_EQ(Sort(R"(<ordering kind="2"><importable name="A"/><importable name="B"/></ordering>)",
                   {{"A1", 0}, {"A2", 0}, {"A3", 0}, {"B1", 0}}),
              (Names{"A1", "B1", "A2", "A3"}));
}

TEST_F(Ordering, KindTwoPassesTheTurnOfANameWithoutInstances)
{
    // B has no instances, so its turn is passed over and A and OTHER alternate as if B were not
    // listed.
    EXPECT_EQ(Sort(R"(<ordering kind="2"><importable name="A"/><importable name="B"/><importable name="OTHER"/></ordering>)",
                   {{"A1", 0}, {"A2", 0}, {"OTHER1", 0}, {"OTHER2", 0}}),
              (Names{"A1", "OTHER1", "A2", "OTHER2"}));
}

TEST_F(Ordering, KindThreeTakesTheLeastValueFirst)
{
    const char* byValue = R"(<ordering kind="3"><importable name="A"><valueRef type="integer" name="V"/></importable>
        <importable name="B"><valueRef type="integer" name="V"/></importable></ordering>)";
    // Values 5, 3, 3 at name positions 1, 0, 1.
    EXPECT_EQ(Sort(byValue, {{"B1", 5}, {"A2", 3}, {"B3", 3}}), (Names{"A2", "B3", "B1"}));
}

TEST_F(Ordering, InstancesNoOrderingNamesKeepTheirPlace)
{
    // The ordering names B, of which there is no instance, so both entries fall to the unnamed
    // rest and stay as they were.
    EXPECT_EQ(Sort(R"(<ordering kind="1"><importable name="B"/></ordering>)", {{"OTHER1", 0}, {"OTHER2", 0}}),
              (Names{"OTHER1", "OTHER2"}));
    // The fixture's two orderings: OTHER first, then A and B in turn.
}

TEST_F(Ordering, AFailingOrderingStillGivesBackEveryInstance)
{
    // Without the failure the second ordering would take B2 (value 1) before B1 (value 2); a value
    // type the value layer cannot make ends it at the first B, and the rest follow in their order.
    Error_t_t failure = 0;
    const auto out = Sort(R"(<ordering kind="1"><importable name="A"/></ordering>
        <ordering kind="3"><importable name="B"><valueRef type="64" name="NOSUCH"/></importable></ordering>)",
                          {{"B1", 2}, {"A1", 0}, {"B2", 1}}, &failure);
    EXPECT_EQ(out, (Names{"A1", "B1", "B2"}));
    // The failed ordering is not reported as an error: SortInstances leaves the code at 0, and
    // only the order of the B instances shows that their values were not used.
    EXPECT_EQ(failure, 0);
}

TEST_F(Ordering, KindThreeAfterKindOne)
{
    // Orderings apply one after another. The first takes A1, then the second sorts the B instances
    // by V, so B2 with 1 comes before B1 with 2.
    const auto sorted = Sort(R"(<ordering kind="1"><importable name="A"/></ordering>
        <ordering kind="3"><importable name="B"><valueRef type="integer" name="V"/></importable></ordering>)",
                             {{"B1", 2}, {"A1", 0}, {"B2", 1}});
    EXPECT_EQ(sorted, (Names{"A1", "B2", "B1"}));
}

TEST_F(Ordering, ParsersOrderInstancesByTheFormSetsIndex)
{
    // The fixture's orderings: OTHER first, then A and B in turn.
    Open();
    zpError e(0);
    std::vector<std::unique_ptr<zimImportableInstance>> owned;
    std::vector<zimImportableInstance*> list;
    for (const char* name : {"B", "A", "OTHER", "B", "A"}) {
        owned.emplace_back(mFactory->CreateInstance(e, name, nullptr));
        list.push_back(owned.back().get());
    }
    zimFormatParser parser(1, mFactory.get());
    // The parser gets only the form set and finds the matching index through the factory it was
    // built with.
    parser.OrderInstances(e, mSet.get(), list);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    // The input is B, A, OTHER, B, A at positions 0 to 4. OTHER at 2 leads, then the turns give A
    // at 1, B at 0, A at 4 and B at 3. Comparing pointers also tells the two instances of a name
    // apart.
    std::vector<zimImportableInstance*> expected = {owned[2].get(), owned[1].get(), owned[0].get(), owned[4].get(),
                                                    owned[3].get()};
    EXPECT_EQ(list, expected);
}

TEST_F(Mapping, MappingsAreFoundByName)
{
    Open();
    zpError e(0);
    std::unique_ptr<zimAttImportableMapping> w2 = mIndex->GetMapping(e, zpString("W2"));
    ASSERT_NE(w2, nullptr) << ErrorText(e);
    EXPECT_EQ(w2->GetMode(), 1);
    // A is an importable that can be created and ordered, but it has no mapping. The lookup gives
    // null and also sets the error code, which the next check reads.
    EXPECT_EQ(mIndex->GetMapping(e, zpString("A")), nullptr);
    EXPECT_EQ(e.GetCode(), kimErrNoImportable);
    // The APPLICATION set maps nothing: the factory holds one index, for MAP.
    EXPECT_EQ(mFactory->GetMappingIndexCount(), 1);
}

// ------------------------------------------------------------ collisions

TEST_F(Mapping, TableCollisionsCountAndListTheirRows)
{
    Open();
    zccValueForm* table = Top("TBLF");
    Put(table, "AMT", 1, Money(100));
    Put(table, "TEXT", 1, Words("first"));
    Put(table, "TEXT", 3, Words("third"));
    // An empty child form ID with a table ID makes a context for table rows; the child form test
    // fills them the other way round.
    zimCollisionContext rows(table, zctFormID(), zctFormID("ROWS"));
    zpError e(0);
    // Row 2 is empty, so ListExisting gives two texts where the count is 3. Do not take the count
    // for the length of the list.
    EXPECT_EQ(rows.CountExisting(e), 3);
    std::vector<zpString> texts;
    rows.ListExisting(e, texts);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(texts.size(), 2u);

    zccFormFieldAddress address(e, mSet.get(), "TBLF.AMT[2]", 0);
    // The offset equals the count above, so shifted rows land behind the existing data: AMT[2]
    // becomes AMT[5]. The address names a column, yet it still belongs to the ROWS context.
    rows.SetOffset(3);
    rows.ShiftAddress(e, address);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(address.GetIndex(), 5);
    EXPECT_TRUE(rows.ContainsAddress(e, address));
    rows.DeleteExisting(e);
    EXPECT_EQ(rows.CountExisting(e), 0);
    EXPECT_TRUE(e.IsOK()) << ErrorText(e);
}

TEST_F(Mapping, ChildFormCollisions)
{
    Open();
    zccValueForm* holder = Top("HOLDER");
    for (uint16_t copy : {1, 2, 3})
        Child(holder, "CHILD", copy);
    zimCollisionContext children(holder, zctFormID("CHILD"), zctFormID());
    zimCollisionContext other(Top("TBLF"), zctFormID("CHILD"), zctFormID());
    // Contexts on different forms have no order between them and give a value of their own. Within
    // one form, the table context sorts before the child form context, and a context equals
    // itself.
    EXPECT_EQ(zimCollisionContext::CompareContexts(children, other), zimCollisionContext::kOtherForm);
    zimCollisionContext rows(holder, zctFormID(), zctFormID("ROWS"));
    EXPECT_EQ(zimCollisionContext::CompareContexts(rows, children), -1);
    EXPECT_EQ(zimCollisionContext::CompareContexts(children, children), 0);
    zpError e(0);
    EXPECT_EQ(children.CountExisting(e), 3);
    zpString formTitle, childTitle;
    children.GetTitles(e, formTitle, childTitle);
    EXPECT_FALSE(formTitle.IsEmpty());
    EXPECT_STREQ(childTitle.GetText(), "Child Statement");

    zccFormFieldAddress address(e, mSet.get(), "HOLDER:CHILD[1].WAGES", 0);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_TRUE(children.ContainsAddress(e, address));
    children.SetOffset(2);
    // The shift moves the copy number of the child form and leaves the field alone: copy 1 plus 2
    // gives CHILD[3].
    children.ShiftAddress(e, address);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(address.GetText(), "HOLDER:CHILD[3].WAGES");

    // Past the most copies CHILD may have under one form.
    zccFormFieldAddress far(e, mSet.get(), "HOLDER:CHILD[2].WAGES", 0);
    // The offset of 2 still applies, so copy 2 would become 4, which is the number the message
    // must name.
    children.ShiftAddress(e, far);
    EXPECT_TRUE(e.IsError());
    // The form's title comes from GetTitles, so the expected message follows the template if that
    // title changes.
    const std::string expected = std::string("adding copy 4 of \"Child Statement\" to \"") + formTitle.GetText() +
                                 "\" would exceed maximum allowed copies attached to that form";
    EXPECT_NE(ErrorText(e).find(expected), std::string::npos) << ErrorText(e);

    // Clears the error left by the refused shift; otherwise the check after the delete would see
    // the old failure.
    e = 0;
    children.DeleteExisting(e);
    EXPECT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(children.CountExisting(e), 0);
}

}  // namespace
