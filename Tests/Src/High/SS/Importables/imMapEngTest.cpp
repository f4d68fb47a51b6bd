// Writing one imported instance into the forms: statements, grouping,
// completions, collisions, conversions, undo and replace, and the instance's
// source identity.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imInstRef.h"
#include "Src/High/SS/Importables/imMapEng.h"
#include "Src/High/SS/Importables/imMapIdx.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

using fvtest::ErrorText;

namespace {

// Replaces the first occurrence of the marker and nothing after it. A text without the marker
// comes back unchanged and no failure is raised, so a misspelt marker shows up only in what the
// test later reads from the forms.
std::string Replaced(std::string text, const std::string& marker, const std::string& with)
{
    const size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), with);
    return text;
}

// Mapping statements for the four slots of the engine fixture. The members are filled by position
// in Engine::Open, and as all four are strings the compiler would accept a changed order without
// complaint.
struct Statements {
    std::string emp;
    std::string hold;
    std::string pair;
    std::string box;
};

// Reads the fixture afresh on every call and fills the slots one after another, each on the result
// of the one before. Statement text that itself contains a later marker, such as the one for BOX,
// would therefore be replaced as well. If the file cannot be opened the result is an empty string,
// not an error.
std::string EngineXml(const Statements& s)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Import/Engine.xml");
    std::ostringstream text;
    text << in.rdbuf();
    std::string xml = Replaced(text.str(), "<!--EMP-->", s.emp);
    xml = Replaced(xml, "<!--HOLD-->", s.hold);
    xml = Replaced(xml, "<!--PAIR-->", s.pair);
    return Replaced(xml, "<!--BOX-->", s.box);
}

// Answers scripted per question; every question is recorded with its texts.
class RecordingCollision : public zimImportCollisionCallback {
public:
    // A nonzero answer makes the engine write over the field without calling AskFieldCollision;
    // the last FieldCase relies on that by expecting no recorded question.
    uint16_t ReplaceWithoutAsking() override { return replaceAll; }
    uint16_t AskFieldCollision(zpError&, const zpString& first, const zpString& second, const zpString& label,
                               const zpString& newText, const zpString& currentText) override
    {
        // The order is fixed because EngineFieldCollision reads the record by index: 0 and 1 are
        // the two leading texts, 2 the label, 3 the new text and 4 the current one.
        fieldQuestions.push_back({first.GetText(), second.GetText(), label.GetText(), newText.GetText(),
                                  currentText.GetText()});
        return fieldAnswer;
    }
    uint16_t AskCopyCollision(zpError&, const zpString& first, const zpString&,
                              const std::vector<zpString>& existing) override
    {
        // Keeps the first text and the number of existing entries as a decimal string; the second
        // text is dropped. The tests so far look at how many questions there are, not at their
        // content.
        copyQuestions.push_back({first.GetText(), std::to_string(existing.size())});
        return copyAnswer;
    }
    uint16_t replaceAll = 0;
    // The codes differ between the two questions. For a field 0 adds, 1 replaces and 2 keeps the
    // current value; for rows 1 replaces and 2 adds behind the existing ones. The defaults
    // therefore replace a single field but preserve existing rows.
    uint16_t fieldAnswer = 1;
    uint16_t copyAnswer = 2;
    std::vector<std::vector<std::string>> fieldQuestions;
    std::vector<std::vector<std::string>> copyQuestions;
};

class RecordingStatus : public zimImportStatusCallback {
public:
    RecordingStatus() : zimImportStatusCallback(1, 1) {}
    // The tests read this count as the number of writes: two amounts joined into one write give
    // one report, and a check-only run gives none.
    void ReportProgress() override { ++reports; }
    int reports = 0;
};

// Fixture for a form set built from the ENG template, with one source account and the factory that
// creates instances. A test calls Open first, since Root needs the factory, the account and the
// form set; then it fills a Root with Set and Child, maps or imports it, and reads the forms back
// with Find, Text and Lines. The collision and status recorders, like the factory's error log,
// live for the whole test, so their counts add up over several mappings.
class Engine : public fvtest::ValueWorld {
protected:
    // Writes the template before opening it under its name, and builds the factory afterwards
    // because the factory takes the list of form set templates. The ASSERT macros leave this
    // function but not the calling test, so the first failure reported here is the one to look at
    // when later steps fail too.
    void Open(const std::string& emp, const std::string& hold = {}, const std::string& pair = {},
              const std::string& box = R"(<field id="WAGES"/><field id="TIPS"/><field id="WAGES"/>)")
    {
        Write("eng.tpl", EngineXml({emp, hold, pair, box}));
        ValueWorld::Open("ENG");
        zpError e(0);
        mFactory = std::make_unique<zimImportableFactory>(e, mEntities->GetFormSetTemplateList(), nullptr, nullptr,
                                                          nullptr);
        ASSERT_TRUE(e.IsOK()) << ErrorText(e);
        mIndex = mFactory->FindMappingIndex(mSet->GetFormSetTemplate());
        ASSERT_NE(mIndex, nullptr);
        mAccount = std::make_unique<zimSourceAccount>("Payroll");
        // The last argument says whether the text is a key. ACME is one and the second text is
        // not, which is why SourceBindingsAreHeldOrFreshCopies finds exactly one key value.
        mAccount->AddIdentification(e, "ACME", 1);
        mAccount->AddIdentification(e, "secret", 0);
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of their making: the instances, then the factory
        // that created them, then the world holding the form set they are bound to.
        mRoots.clear();
        mFactory.reset();
        ValueWorld::TearDown();
    }
    // A root instance bound to the account and the form set; tag names its source identity.
    zimImportableInstance* Root(const char* name, const char* tag = "T1", bool bind = true)
    {
        zpError e(0);
        zimUniqueInstanceTag* unique = nullptr;
        if (tag != nullptr) {
            unique = new zimUniqueInstanceTag;
            // The tag is the bare characters without the closing null, so "T1" is two bytes. Roots
            // given the same tag and account count as the same source instance, which the reimport
            // tests build on; use different tags for instances that must stay independent.
            EXPECT_TRUE(unique->CopyBytes(uint16_t(std::string(tag).size()), reinterpret_cast<const uint8_t*>(tag)).IsOK());
        }
        // The vector owns the root until TearDown. The raw pointer handed back stays valid when
        // more roots are added, because growing the vector moves the owning pointers and not the
        // instances.
        mRoots.emplace_back(mFactory->CreateInstance(e, name, unique));
        EXPECT_TRUE(e.IsOK()) << ErrorText(e);
        mRoots.back()->SetSourceAccount(mAccount.get());
        // Binding reports into its own error, which is not checked here. With bind set to false
        // the test calls SetFormSet itself, which AnUnmappedRootHandsItsTagToItsMappedDescendants
        // needs because its children must be in place first.
        zpError set(0);
        if (bind)
            mRoots.back()->SetFormSet(set, mSet.get());
        return mRoots.back().get();
    }
    // Finds the named value or adds it, then sets its text. Called three times with CODE it yields
    // three occurrences, in call order. The name must be that of a value and not of a nested
    // instance, as the cast is unchecked. Returns null, with the failure recorded, when the value
    // can be neither found nor added.
    static zimImportableValue* Set(zimImportableInstance& parent, const char* name, const char* text)
    {
        zpError e(0);
        // Declared single values already exist; repeating ones are added.
        auto* value = static_cast<zimImportableValue*>(parent.FindChild(name, nullptr, true));
        if (value == nullptr)
            value = parent.AddValue(e, name, nullptr);
        EXPECT_NE(value, nullptr) << name;
        if (value != nullptr)
            value->SetText(e, text, 0);
        EXPECT_TRUE(e.IsOK()) << ErrorText(e);
        return value;
    }
    // Adds a new nested instance on each call, so two calls with LINE give two lines. It hides the
    // base class function of the same name, which is why tests that need a child form write
    // ValueWorld::Child.
    static zimImportableInstance* Child(zimImportableInstance& parent, const char* name)
    {
        zpError e(0);
        zimImportableInstance* child = parent.AddInstance(e, name, nullptr);
        EXPECT_NE(child, nullptr);
        return child;
    }
    // Builds a target for one top-level form. W2 targets pass a copy number from 1 up, while
    // HOLDER, used here without copies, is addressed with copy 0. The address goes to the target
    // as a raw pointer and is not deleted here.
    std::unique_ptr<zimImportableMappingTarget> FormTarget(const char* form, uint16_t copy)
    {
        zpError e(0);
        auto* address = new zccFormAddress();
        address->SetFormSet(mSet.get());
        address->AppendLevel(e, zctFormID(form), copy, 1);
        EXPECT_TRUE(e.IsOK()) << ErrorText(e);
        return std::make_unique<zimImportableMappingTarget>(zimImportableMappingTarget::kForm, address, nullptr, 0,
                                                            nullptr);
    }
    // Uses a new engine for each call, so no contexts carry over from an earlier mapping, while
    // the log, the collision answers and the report count do. The returned error speaks for the
    // run as a whole: a text that cannot be converted leaves its code at 0 and appears in Log
    // instead.
    zpError Map(zimImportableInstance* instance, zimImportableMappingTarget& target, uint8_t checkOnly = 0)
    {
        zimImportableMappingEngine engine(mIndex, checkOnly);
        zpError e(0);
        engine.MapInstance(e, instance, &target, &mFactory->GetErrorLog(), mCollision.get(), &mStatus, 0);
        return e;
    }
    zpError MapW2(zimImportableInstance* instance, uint16_t copy = 1, uint8_t checkOnly = 0)
    {
        auto target = FormTarget("W2", copy);
        return Map(instance, *target, checkOnly);
    }
    // Parses a path such as "HOLDER:CHILD[2]" and looks the form up. A malformed path, a copy
    // beyond the maximum and a form that does not exist all give null, so a null result alone does
    // not tell them apart.
    zccForm* Find(const char* text)
    {
        zpError e(0);
        zccFormAddress address(e, mSet.get(), text, 1, 1);
        zccForm* form = address.FindForm(e);
        return e.IsOK() ? form : nullptr;
    }
    // The field's text, or "<none>".
    static std::string Text(zccForm* form, const char* field, uint16_t row = 0)
    {
        // Lets callers write Text(Find(...)) without a null check: a missing form yields a text
        // that matches no expected value and names the cause in the failure message.
        if (form == nullptr)
            return "<no form>";
        zpError e(0);
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        // The values stay locked from before the lookup until the text has been taken, because the
        // value pointer is used in between. Every path after this line reaches the matching
        // unlock.
        form->LockValues(e);
        zccFormValue* value = form->GetValue(e, number, row, false);
        zpString text;
        if (value != nullptr)
            value->GetText(e, form, text, 1);
        form->UnlockValues();
        return value != nullptr ? text.GetText() : "<none>";
    }
    // The amounts of the field's itemization lines, "|"-joined.
    static std::string Lines(zccForm* form, const char* field)
    {
        zpError e(0);
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        // Looks for the itemization attached to row 0, the row used for plain fields. Its absence
        // is an expected result in several tests, where it shows that an amount was written
        // directly into the field.
        zccForm* items = form->FindItemization(number, 0, e);
        if (items == nullptr)
            return "<no itemization>";
        std::string out;
        // Stops at the first row without an amount, so lines behind a gap would not show. The
        // limit of 20 merely bounds the loop and is far above the two lines these tests expect.
        for (uint16_t row = 1; row <= 20; ++row) {
            const std::string amount = Text(items, "AMT", row);
            if (amount == "<none>")
                break;
            out += (out.empty() ? "" : "|") + amount;
        }
        return out;
    }
    // Writes straight to the form, past the engine. The collision tests rely on this: a value put
    // here counts as the user's own, and the engine asks before touching it. Call it before
    // mapping to provoke a question, or afterwards to add data that an undo must leave alone.
    void Put(zccForm* form, const char* field, uint16_t row, zccValue* value)
    {
        zpError e(0);
        form->SetValue(e, form->GetFieldNumber(e, zctFormID(field)), row, value, 1, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    }
    // The amount is given in cents, so Money(1200) reads back as "12.00". The caller passes the
    // new value on to Put.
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
    // Joins all messages of the factory's log, each ended by a line break. An empty log gives an
    // empty string and a single message ends in a line break, which the exact comparisons include
    // in their expected texts.
    std::string Log() const
    {
        std::string out;
        zpString line;
        for (uint16_t i = 0; i < mFactory->GetErrorLog().GetCount(); ++i) {
            mFactory->GetErrorLog().GetMessage(i, line);
            out += std::string(line.GetText()) + "\n";
        }
        return out;
    }

    std::unique_ptr<zimImportableFactory> mFactory;
    // Found through the factory in Open and not deleted here; engines are built on it while the
    // factory is alive.
    zimImportableMappingIndex* mIndex = nullptr;
    std::unique_ptr<zimSourceAccount> mAccount;
    // Owns the root instances only. Nested ones are reached through their parent and must not be
    // put in here too.
    std::vector<std::unique_ptr<zimImportableInstance>> mRoots;
    std::unique_ptr<RecordingCollision> mCollision = std::make_unique<RecordingCollision>();
    RecordingStatus mStatus;
};

// Copies the occurrences of CODE into rows of CODES: the first into row 1, the second into row 2.
// Tests share it wherever they need a simple repeating write.
const char kCodes[] =
    R"(<assign><address><field id="CODES" repeating="1"/></address><valueRef type="text" name="CODE" repeating="1"/></assign>)";

// ---------------------------------------------------------------- statements

TEST_F(Engine, AnAssignmentOfALiteralWritesOneValue)
{
    Open(R"(<assign><address><field id="TIPS"/></address><literal type="checkbox">1</literal></assign>)");
    zimImportableInstance* emp = Root("EMP");
    ASSERT_EQ(MapW2(emp).GetCode(), 0);
    // The literal is a checkbox, but TIPS is an amount field, so the 1 is converted and reads back
    // with two decimals.
    EXPECT_EQ(Text(Find("W2[1]"), "TIPS"), "1.00");
    EXPECT_EQ(mStatus.reports, 1);
}

TEST_F(Engine, AReferenceWithThreeOccurrencesWritesThreeRowsInOrder)
{
    Open(kCodes);
    zimImportableInstance* emp = Root("EMP");
    for (const char* code : {"A", "B", "C"})
        Set(*emp, "CODE", code);
    ASSERT_EQ(MapW2(emp).GetCode(), 0) << Log();
    zccForm* w2 = Find("W2[1]");
    EXPECT_EQ(Text(w2, "CODES", 1) + Text(w2, "CODES", 2) + Text(w2, "CODES", 3), "ABC");
    // The write ends with the third occurrence; no empty row is added after it.
    EXPECT_EQ(Text(w2, "CODES", 4), "<none>");
}

TEST_F(Engine, AnIfWithoutElseAndAFalseConditionWritesNothing)
{
    Open(std::string(R"(<if><condition><literal type="checkbox">0</literal></condition><then>)") + kCodes +
          "</then></if>");
    zimImportableInstance* emp = Root("EMP");
    Set(*emp, "CODE", "A");
    ASSERT_EQ(MapW2(emp).GetCode(), 0);
    zccForm* w2 = Find("W2[1]");
    // Both outcomes are accepted: the W2 copy may not exist at all, or exist without a row. What
    // matters is that the false condition let no code through, which the report count confirms.
    EXPECT_TRUE(w2 == nullptr || Text(w2, "CODES", 1) == "<none>");
    EXPECT_EQ(mStatus.reports, 0);
}

TEST_F(Engine, AnIfWithAValueReferenceRunsOncePerValueRestrictedToIt)
{
    // Restricted to one line each time, the branch writes that line's amount only: two writes in all.
    Open(std::string(R"(<if><condition><literal type="checkbox">1</literal></condition><then>)") +
          R"(<assign><address><field id="CODES" repeating="1"/></address><valueRef type="text" name="DESC"><part name="LINE" repeating="1"/></valueRef></assign>)" +
          R"(</then><valueRef type="amount" name="AMT"><part name="LINE" repeating="1"/></valueRef></if>)");
    zimImportableInstance* emp = Root("EMP");
    for (const char* text : {"first", "second"}) {
        zimImportableInstance* line = Child(*emp, "LINE");
        // Both lines carry the same amount, so the two runs cannot be told apart by value. The
        // first run must see "first" because it is limited to the first line, not because its
        // amount differs.
        Set(*line, "AMT", "1");
        Set(*line, "DESC", text);
    }
    ASSERT_EQ(MapW2(emp).GetCode(), 0) << Log();
    zccForm* w2 = Find("W2[1]");
    EXPECT_EQ(Text(w2, "CODES", 1), "first");
    EXPECT_EQ(Text(w2, "CODES", 2), "second");
    // Two amounts cause two runs with one description each. Without the restriction each run would
    // see both descriptions, and the rows would no longer match one line to one write.
    EXPECT_EQ(mStatus.reports, 2);
}

TEST_F(Engine, StoredSizesBeyondTheStatementsStillRun)
{
    // Unused bytes after a statement's body and after a nested list's statements.
    Open(std::string(R"(<assign pad="4"><address><field id="TIPS"/></address><literal type="checkbox">1</literal></assign>)") +
         R"(<statements pad="2"><if pad="1"><condition><literal type="checkbox">1</literal></condition><then>)" +
         kCodes + "</then></if></statements>");
    zimImportableInstance* emp = Root("EMP");
    Set(*emp, "CODE", "A");
    ASSERT_EQ(MapW2(emp).GetCode(), 0) << Log();
    zccForm* w2 = Find("W2[1]");
    // The TIPS value shows that the padded assignment ran. The row in CODES shows that the next
    // statement was found behind the spare bytes and that the padded list and condition were
    // entered.
    EXPECT_EQ(Text(w2, "TIPS"), "1.00");
    EXPECT_EQ(Text(w2, "CODES", 1), "A");
}

TEST_F(Engine, ItemizeWritesAPlainValueForOneAmountAndLinesForTwo)
{
    Open(R"(<itemize><address><field id="WAGES"/></address><valueRef type="text" name="DESC"><part name="LINE" repeating="1"/></valueRef><valueRef type="amount" name="AMT"><part name="LINE" repeating="1"/></valueRef></itemize>)");
    zimImportableInstance* one = Root("EMP", "ONE");
    zimImportableInstance* line = Child(*one, "LINE");
    Set(*line, "AMT", "7");
    Set(*line, "DESC", "bonus");
    ASSERT_EQ(MapW2(one, 1).GetCode(), 0) << Log();
    zccForm* first = Find("W2[1]");
    // A single amount goes into the field itself, and its description "bonus" creates no
    // itemization. The same statement with two amounts produces lines instead.
    EXPECT_EQ(Text(first, "WAGES"), "7.00");
    EXPECT_EQ(Lines(first, "WAGES"), "<no itemization>");

    // A separate tag and W2 copy 2 keep this import independent of the first; with the tag ONE it
    // would count as a reimport of the same instance.
    zimImportableInstance* two = Root("EMP", "TWO");
    for (const char* amount : {"10", "2.50"}) {
        zimImportableInstance* l = Child(*two, "LINE");
        Set(*l, "AMT", amount);
        Set(*l, "DESC", "part");
    }
    ASSERT_EQ(MapW2(two, 2).GetCode(), 0) << Log();
    EXPECT_EQ(Lines(Find("W2[2]"), "WAGES"), "10.00|2.50");
}

// ---------------------------------------------------------------- grouping

struct GroupCase {
    // The fields that BOX stands for, in order. The first amount goes to the first entry, the
    // second to the second, so the list decides which writes are neighbours.
    const char* box;
    const char* wages;
    // Expected number of reports, that is of separate writes.
    int writes;
};
class EngineGrouping : public Engine, public ::testing::WithParamInterface<GroupCase> {};

// Amounts are joined only while consecutive addresses are equal. An address that returns later
// starts a new write, and for WAGES, TIPS, WAGES the final 3 therefore overwrites the 10 instead
// of being added to it.
TEST_P(EngineGrouping, EqualAddressesInARowAreWrittenInOneCall)
{
    Open(R"(<assign><address><field id="BOX" repeating="1"/></address><valueRef type="amount" name="AMT"><part name="LINE" repeating="1"/></valueRef></assign>)",
         "", "", GetParam().box);
    zimImportableInstance* emp = Root("EMP");
    for (const char* amount : {"10", "2.50", "3"})
        Set(*Child(*emp, "LINE"), "AMT", amount);
    ASSERT_EQ(MapW2(emp).GetCode(), 0) << Log();
    EXPECT_EQ(Text(Find("W2[1]"), "WAGES"), GetParam().wages);
    EXPECT_EQ(mStatus.reports, GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, EngineGrouping,
    ::testing::Values(
        // WAGES, WAGES, TIPS: 10 and 2.50 in one write, then 3.
        GroupCase{R"(<field id="WAGES"/><field id="WAGES"/><field id="TIPS"/>)", "12.50", 2},
        // WAGES, TIPS, WAGES: two writes into WAGES, the second replacing the first.
        GroupCase{R"(<field id="WAGES"/><field id="TIPS"/><field id="WAGES"/>)", "3.00", 3}));

// ---------------------------------------------------------------- completions

TEST_F(Engine, AnOpenCopyLevelIsWrittenIntoEveryExistingCopy)
{
    Open("", R"(<assign><address><level form="CHILD" repeating="1"/><field id="WAGES"/></address><valueRef type="amount" name="TOTAL"/></assign>)");
    // The three copies are made before the mapping. The target names only HOLDER and the statement
    // leaves the copy of CHILD open, so the single TOTAL is written once for each copy that is
    // there.
    zccForm* holder = Top("HOLDER");
    for (uint16_t copy = 1; copy <= 3; ++copy)
        ValueWorld::Child(holder, "CHILD", copy);
    zimImportableInstance* hold = Root("HOLD");
    Set(*hold, "TOTAL", "5");
    auto target = FormTarget("HOLDER", 0);
    ASSERT_EQ(Map(hold, *target).GetCode(), 0) << Log();
    for (const char* copy : {"HOLDER:CHILD[1]", "HOLDER:CHILD[2]", "HOLDER:CHILD[3]"})
        EXPECT_EQ(Text(Find(copy), "WAGES"), "5.00") << copy;
}

TEST_F(Engine, NothingIsWrittenWhenTheFirstCompletionIsMissing)
{
    // The forms make copy 1 whenever a later copy exists, so only a holder without copies lacks it.
    Open("", R"(<assign><address><level form="CHILD" repeating="1"/><field id="WAGES"/></address><valueRef type="amount" name="TOTAL"/></assign>)");
    zccForm* holder = Top("HOLDER");
    zimImportableInstance* hold = Root("HOLD");
    Set(*hold, "TOTAL", "5");
    auto target = FormTarget("HOLDER", 0);
    ASSERT_EQ(Map(hold, *target).GetCode(), 0) << Log();
    // A single value does not create the copy it lacks. The statement is the one from the test
    // above, and the mapping still ends without an error.
    EXPECT_EQ(holder->GetChildCount(), 0);
    EXPECT_EQ(mStatus.reports, 0);
}

// The cases follow one rule: the rightmost counter above 1 goes back to 1 and its left neighbour
// goes up by one. In {1, 2, 1} that is the middle counter, giving {2, 1, 1}; in {1, 1, 4} the
// last, giving {1, 2, 1}. When the counter to reset is the first one there is nothing to its left
// to raise, and the result is false, as for {5, 1, 1} and {7}.
TEST(EngineCounters, NextCombinationIsAnOdometerOverOnes)
{
    uint16_t a[] = {1, 2, 1};
    EXPECT_TRUE(zimImportableMappingEngine::NextCombination(3, a));
    EXPECT_EQ(std::vector<uint16_t>(a, a + 3), (std::vector<uint16_t>{2, 1, 1}));
    uint16_t b[] = {5, 1, 1};
    // Only the false result is checked here; what the array holds after it is left open.
    EXPECT_FALSE(zimImportableMappingEngine::NextCombination(3, b));
    uint16_t c[] = {1, 1, 4};
    EXPECT_TRUE(zimImportableMappingEngine::NextCombination(3, c));
    EXPECT_EQ(std::vector<uint16_t>(c, c + 3), (std::vector<uint16_t>{1, 2, 1}));
    uint16_t d[] = {7};
    EXPECT_FALSE(zimImportableMappingEngine::NextCombination(1, d));
}

// ---------------------------------------------------------------- collisions

struct FieldCase {
    // When set to 1 the answer below is not consulted, because no question is asked.
    uint16_t replaceAll;
    uint16_t answer;
    const char* wages;
    const char* lines;
    // Expected number of field questions, 0 or 1.
    size_t questions;
};
class EngineFieldCollision : public Engine, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(EngineFieldCollision, AFieldHoldingTheUsersValueIsAskedAbout)
{
    const FieldCase& c = GetParam();
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    // The form and the user's 12.00 must be there before the mapping, or there would be nothing to
    // collide with. The import then brings 5.
    zccForm* w2 = Top("W2", 1);
    Put(w2, "WAGES", 0, Money(1200));
    mCollision->replaceAll = c.replaceAll;
    mCollision->fieldAnswer = c.answer;
    zimImportableInstance* emp = Root("EMP");
    Set(*emp, "WAGES", "5");
    ASSERT_EQ(MapW2(emp).GetCode(), 0) << Log();
    EXPECT_EQ(Text(w2, "WAGES"), c.wages);
    // Adding turns the field into an itemization with the user's amount first and the imported one
    // second, "12.00|5.00". Keeping or replacing leaves a plain field.
    EXPECT_EQ(Lines(w2, "WAGES"), c.lines);
    // An ASSERT and not an EXPECT, because the block below reads the first question by index.
    ASSERT_EQ(mCollision->fieldQuestions.size(), c.questions);
    if (c.questions == 1) {
        // Descriptions, label, new and current text, the amounts normalised to their usual text.
        const std::vector<std::string>& q = mCollision->fieldQuestions[0];
        EXPECT_EQ(q[0], "W-2");
        EXPECT_EQ(q[1], "1,234.50");
        EXPECT_EQ(q[3], "5.00");
        EXPECT_EQ(q[4], "12.00");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, EngineFieldCollision,
                         ::testing::Values(FieldCase{0, 0, "<none>", "12.00|5.00", 1},      // add
                                           FieldCase{0, 2, "12.00", "<no itemization>", 1},  // keep
                                           FieldCase{0, 1, "5.00", "<no itemization>", 1},   // replace
                                           FieldCase{1, 0, "5.00", "<no itemization>", 0})); // never asked

struct RowCase {
    uint16_t answer;
    // Rows 1 to 6 after the mapping, joined by "|".
    const char* rows;
};
class EngineRowCollision : public Engine, public ::testing::WithParamInterface<RowCase> {};

// Rows 1 and 2 both collide, yet one question settles the whole run of rows. With add, the two
// existing rows shift what is written: the first code goes to 2 + 1 = 3 and the second to 2 + 2 =
// 4. With replace the codes start at row 1.
TEST_P(EngineRowCollision, ExistingRowsWithUserDataAreAskedAboutOnce)
{
    Open(kCodes);
    zccForm* w2 = Top("W2", 1);
    Put(w2, "CODES", 1, Words("old1"));
    Put(w2, "CODES", 2, Words("old2"));
    mCollision->copyAnswer = GetParam().answer;
    zimImportableInstance* emp = Root("EMP");
    Set(*emp, "CODE", "A");
    Set(*emp, "CODE", "B");
    ASSERT_EQ(MapW2(emp).GetCode(), 0) << Log();
    std::string rows;
    // Six rows cover the longest case, four filled rows, and two more to show that nothing is
    // written beyond them.
    for (uint16_t row = 1; row <= 6; ++row)
        rows += (row > 1 ? "|" : "") + Text(w2, "CODES", row);
    EXPECT_EQ(rows, GetParam().rows);
    // Two codes are written but asked about once, so the answer given for the first row also holds
    // for the second.
    EXPECT_EQ(mCollision->copyQuestions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, EngineRowCollision,
                         ::testing::Values(RowCase{2, "old1|old2|A|B|<none>|<none>"},  // add: rows 3 and 4
                                           RowCase{1, "A|B|<none>|<none>|<none>|<none>"}));  // replace

TEST_F(Engine, AFieldListTargetHasNoContextsAndRowsNeverShift)
{
    Open("", "", R"(<assign><address><field id="Y" repeating="1"/></address><valueRef type="amount" name="Y"/></assign>)");
    zccForm* arr = Top("ARR");
    Put(arr, "X", 1, Money(100));
    Put(arr, "Y", 1, Money(100));
    zimImportableInstance* pair = Root("PAIR");
    Set(*pair, "Y", "4");
    zpError e(0);
    auto* address = new zccFormAddress(e, mSet.get(), "ARR", 1, 1);
    auto* ids = new std::vector<zctFormID>{zctFormID("X"), zctFormID("Y")};
    const zctFormID x("X");
    // The target names row 2 of the table, with X and Y as its columns. The row comes from the
    // target, not from counting the rows already filled.
    zimImportableMappingTarget target(zimImportableMappingTarget::kFieldList, address, &x, 2, ids);
    zimImportableMappingEngine engine(mIndex, 0);
    // The status callback may be null. The engine is built here and not through Map because its
    // contexts are read after the run.
    engine.MapInstance(e, pair, &target, &mFactory->GetErrorLog(), mCollision.get(), nullptr, 0);
    ASSERT_EQ(e.GetCode(), 0) << ErrorText(e) << Log();
    EXPECT_TRUE(engine.GetContexts().empty());
    // The one value of Y would be row 1 on its own; the target places it in row 2. Row 1, already
    // filled, is untouched and raises no question, since the row has been chosen beforehand.
    EXPECT_EQ(Text(arr, "Y", 2), "4.00");
    EXPECT_EQ(Text(arr, "Y", 1), "1.00");
    EXPECT_TRUE(mCollision->copyQuestions.empty());
}

TEST_F(Engine, ACheckOnlyEngineWritesNothingAndAddsEveryAskedContext)
{
    Open(std::string(kCodes) +
          R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    zccForm* w2 = Top("W2", 1);
    Put(w2, "CODES", 1, Words("old1"));
    Put(w2, "WAGES", 0, Money(1200));
    mCollision->copyAnswer = 1;  // replace, were it a real run
    zimImportableInstance* emp = Root("EMP");
    Set(*emp, "CODE", "A");
    Set(*emp, "WAGES", "5");
    // The second argument makes this a check-only engine. It asks the questions of a real run and
    // records contexts, which are read from the engine below.
    zimImportableMappingEngine engine(mIndex, 1);
    auto target = FormTarget("W2", 1);
    zpError e(0);
    engine.MapInstance(e, emp, target.get(), &mFactory->GetErrorLog(), mCollision.get(), &mStatus, 0);
    ASSERT_EQ(e.GetCode(), 0) << ErrorText(e);
    EXPECT_EQ(mCollision->copyQuestions.size(), 1u);
    // One context comes from the rows of CODES. The collision on the single field WAGES adds none.
    ASSERT_EQ(engine.GetContexts().size(), 1u);
    EXPECT_TRUE(engine.GetContexts()[0]->IsOffsetSet());
    // One row of CODES is filled, so the offset is 1 and the new code would go to row 2. This
    // holds although the scripted answer is replace, which in a real run would start at row 1.
    EXPECT_EQ(engine.GetContexts()[0]->GetOffset(), 1);
    EXPECT_EQ(Text(w2, "CODES", 1), "old1");
    EXPECT_EQ(Text(w2, "CODES", 2), "<none>");
    EXPECT_EQ(Text(w2, "WAGES"), "12.00");
    EXPECT_EQ(mStatus.reports, 0);
}

// ---------------------------------------------------------------- conversion

struct ConversionCase {
    const char* raw;
    const char* wages;
    // The complete expected log, not a part of it; an empty text means that the conversion was
    // exact.
    const char* log;
    // The default lets most cases leave the field out; the ones that need whole numbers name
    // COUNT.
    const char* field = "WAGES";
};
class EngineConversion : public Engine, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(EngineConversion, TextsAreConvertedToTheFieldsTypeOrLogged)
{
    Open(std::string(R"(<assign><address><field id=")") + GetParam().field +
         R"("/></address><valueRef type="text" name="RAW"/></assign>)");
    zimImportableInstance* emp = Root("EMP");
    Set(*emp, "RAW", GetParam().raw);
    // The code stays 0 for every case, including the unreadable text, because conversion problems
    // go to the log and do not stop the run.
    EXPECT_EQ(MapW2(emp).GetCode(), 0);
    // A number that loses places is still written, rounded, and reported as well: 12.345 becomes
    // 12.35 in WAGES and 12.50 becomes 13 in COUNT. An unreadable text writes nothing.
    EXPECT_EQ(Text(Find("W2[1]"), GetParam().field), GetParam().wages);
    EXPECT_EQ(Log(), GetParam().log);
}

// COUNT keeps whole numbers: a number that loses its places there is reported too.
INSTANTIATE_TEST_SUITE_P(
    Texts, EngineConversion,
    ::testing::Values(ConversionCase{"12.345", "12.35", "The import value \"12.345\" cannot be imported into \"\".\n"},
                      ConversionCase{"abc", "<none>", "The import value \"abc\" cannot be imported into \"\".\n"},
                      ConversionCase{"12.34", "12.34", ""},
                      ConversionCase{"12.50", "13", "The import value \"12.50\" cannot be imported into \"\".\n",
                                     "COUNT"},
                      ConversionCase{"12", "12", "", "COUNT"}));

// A text the field's type cannot read is reported; what the field held stays.
TEST_F(Engine, AnUnreadableTextLeavesTheFieldsValue)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="text" name="RAW"/></assign>)");
    zccForm* w2 = Top("W2", 1);
    Put(w2, "WAGES", 0, Money(1200));
    zimImportableInstance* emp = Root("EMP");
    Set(*emp, "RAW", "abc");
    EXPECT_EQ(MapW2(emp).GetCode(), 0);
    // The scripted answer is replace by default, so the 12.00 does not survive because of a
    // decision to keep it. It survives because no converted value reaches the field.
    EXPECT_EQ(Text(w2, "WAGES"), "12.00");
    EXPECT_EQ(Log(), "The import value \"abc\" cannot be imported into \"\".\n");
}

// ---------------------------------------------------------------- undo and replace

TEST_F(Engine, ReimportingAnInstanceRemovesWhatTheNewDataNoLongerWrites)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)"
          R"(<assign><address><field id="NAME"/></address><valueRef type="text" name="NAME"/></assign>)");
    zimImportableInstance* first = Root("EMP", "I");
    Set(*first, "WAGES", "5");
    Set(*first, "NAME", "Pat");
    ASSERT_EQ(MapW2(first).GetCode(), 0) << Log();
    zccForm* w2 = Find("W2[1]");
    // Typed in after the import, so it does not belong to instance I. The later undo of I's data
    // must leave it standing.
    Put(w2, "TIPS", 0, Money(300));
    EXPECT_EQ(Text(w2, "NAME"), "Pat");

    // Another source's instance leaves the first import alone.
    zimImportableInstance* other = Root("EMP", "J");
    // Instance J has no NAME. If mapping it undid the data of I, the name would be gone in the
    // check below.
    Set(*other, "WAGES", "6");
    auto target = FormTarget("W2", 1);
    ASSERT_EQ(Map(other, *target).GetCode(), 0) << Log();
    EXPECT_EQ(Text(w2, "NAME"), "Pat");

    zimImportableInstance* again = Root("EMP", "I");
    Set(*again, "WAGES", "7");
    ASSERT_EQ(MapW2(again).GetCode(), 0) << Log();
    EXPECT_EQ(Text(w2, "WAGES"), "7.00");
    EXPECT_EQ(Text(w2, "NAME"), "<none>");
    EXPECT_EQ(Text(w2, "TIPS"), "3.00");
}

TEST_F(Engine, AReplacingSourceClearsTheMappedFieldsFirst)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    zccForm* w2 = Top("W2", 1);
    Put(w2, "NAME", 0, Words("typed"));
    Put(w2, "WAGES", 0, Money(100));
    Put(w2, "TIPS", 0, Money(200));
    // The instance has no values, so whatever disappears was cleared and not overwritten.
    zimImportableInstance* emp = Root("EMP");
    // Set after Root, because Root assigns the account and the flag is also taken from the
    // account's supported importables.
    emp->SetReplaceFlag(1);
    ASSERT_EQ(MapW2(emp).GetCode(), 0) << Log();
    // NAME is cleared although the statement mentions only WAGES: clearing follows the mapping's
    // own list of fields and not its statements. TIPS is not cleared and keeps 2.00.
    EXPECT_EQ(Text(w2, "NAME"), "<none>");
    EXPECT_EQ(Text(w2, "WAGES"), "<none>");
    EXPECT_EQ(Text(w2, "TIPS"), "2.00");
    // The user's values are cleared before the writes, so nothing is left to ask about.
    EXPECT_TRUE(mCollision->fieldQuestions.empty());
}

TEST_F(Engine, AnImportableWithoutMappingIsRefused)
{
    Open("");
    zimImportableInstance* emp = Root("EMP");
    auto target = FormTarget("W2", 1);
    zimImportableMappingIndex* index = mIndex;
    // A mapping without statements is still a mapping: the run succeeds and does nothing. The
    // error below is for an importable that has none.
    EXPECT_EQ(Map(emp, *target).GetCode(), 0);
    zimImportableInstance* line = Child(*emp, "LINE");
    { zpError set(0); line->SetFormSet(set, mSet.get()); }
    zimImportableMappingEngine engine(index, 0);
    zpError e(0);
    engine.MapInstance(e, line, target.get(), &mFactory->GetErrorLog(), nullptr, nullptr, 0);
    // LINE is known as an importable but has no mapping of its own, and being nested in a mapped
    // EMP does not help when it is mapped directly.
    EXPECT_EQ(e.GetCode(), kimErrNoMapping);
}

TEST_F(Engine, AnAddressBeyondTheFormsMaximumIsPassedOver)
{
    // The fourth copy cannot be addressed: that value is left out and the run goes on.
    Open("", R"(<assign><address><level form="CHILD" repeating="1"/><field id="WAGES"/></address><valueRef type="amount" name="AMT"><part name="PART" repeating="1"/></valueRef></assign>)");
    Top("HOLDER");
    zimImportableInstance* hold = Root("HOLD");
    // Four parts ask for CHILD copies 1 to 4, one amount each, and the engine makes the copies as
    // it goes. The form allows three.
    for (const char* amount : {"1", "2", "3", "4"})
        Set(*Child(*hold, "PART"), "AMT", amount);
    auto target = FormTarget("HOLDER", 0);
    const zpError e = Map(hold, *target);
    EXPECT_EQ(e.GetCode(), 0) << ErrorText(e);
    EXPECT_EQ(Text(Find("HOLDER:CHILD[4]"), "WAGES"), "<no form>");
    EXPECT_EQ(Text(Find("HOLDER:CHILD[3]"), "WAGES"), "3.00");

    // A cleared field entry with the path CHILD reaches every copy of it below the holder.
    std::vector<uint8_t> bytes;
    // Builds the stored form of one entry: the field's name padded to eight bytes, a two-byte path
    // count of 1 with the low byte first, then the path names of eight bytes each. The size is 8
    // only after the first name, so the count is inserted once, and the entry has 18 bytes.
    for (const char* id : {"WAGES   ", "CHILD   "}) {
        bytes.insert(bytes.end(), id, id + 8);
        if (bytes.size() == 8)
            bytes.insert(bytes.end(), {1, 0});
    }
    zimAttImportableMappingFieldEntry entry;
    entry.SetData(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(entry.GetPathCount(), 1);
    std::vector<zccForm*> forms;
    zimImportableMappingEngine::CollectForms(Find("HOLDER"), entry, forms, 0);
    // The forms are compared by pointer and in copy order.
    EXPECT_EQ(forms, (std::vector<zccForm*>{Find("HOLDER:CHILD[1]"), Find("HOLDER:CHILD[2]"), Find("HOLDER:CHILD[3]")}));
}

TEST_F(Engine, RunMapsBelowABaseFormAddress)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    zimImportableInstance* emp = Root("EMP");
    Set(*emp, "WAGES", "8");
    zpError e(0);
    zccFormAddress base(e, mSet.get(), "W2[2]", 1, 1);
    zimImportableMappingEngine engine(mIndex, 0);
    // Run works from a base address and needs no ready-made target. The copy W2[2] does not exist
    // beforehand and is there afterwards.
    engine.Run(e, emp, base, 0, 0, &mStatus, 0);
    ASSERT_EQ(e.GetCode(), 0) << ErrorText(e);
    EXPECT_EQ(Text(Find("W2[2]"), "WAGES"), "8.00");
    EXPECT_EQ(mStatus.reports, 1);
}

// ---------------------------------------------------------------- source identity

TEST_F(Engine, SourceBindingsAreHeldOrFreshCopies)
{
    Open("");
    zpError e(0);
    zimImportableInstance* bare = Root("EMP");
    // Without an account there is no binding. That is a null result and not an error, so callers
    // have to check the pointer itself.
    bare->SetSourceAccount(nullptr);
    EXPECT_EQ(bare->GetSourceBinding(e, false), nullptr);
    EXPECT_TRUE(e.IsOK());

    zimImportableInstance* emp = Root("EMP");
    // With false the instance returns the binding it holds, the same pointer each time, which the
    // caller must not delete. With true the caller receives a new copy and owns it, hence the
    // unique_ptr below.
    zimSourceBinding* held = emp->GetSourceBinding(e, false);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(emp->GetSourceBinding(e, false), held);
    EXPECT_STREQ(held->GetSourceText().GetText(), "Payroll");
    ASSERT_EQ(held->GetKeyValueCount(), 1);  // the password is no key
    EXPECT_STREQ(held->GetKeyValueAt(0)->GetText(), "ACME");
    std::unique_ptr<zimSourceBinding> a(emp->GetSourceBinding(e, true));
    std::unique_ptr<zimSourceBinding> b(emp->GetSourceBinding(e, true));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), held);
    EXPECT_NE(a.get(), b.get());
    // The copies are separate objects but compare equal to the held binding.
    EXPECT_EQ(a->Compare(*held), 0);

    // The replace flag comes from the account's supported importable of that name.
    EXPECT_EQ(emp->GetReplaceFlag(), 0);
    // The name matches EMP although it is written in lower case. The account is then assigned once
    // more, and the flag is expected to have changed only after that.
    mAccount->AddSupportedImportable("emp", 1);
    emp->SetSourceAccount(mAccount.get());
    EXPECT_EQ(emp->GetReplaceFlag(), 1);
}

TEST_F(Engine, ExistingTargetsAndTheirSourceAreFound)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    // Copy 1 holds nothing imported and the import goes into copy 2. Both are found as existing
    // targets, because the search goes by the forms that are there and not by who filled them.
    Top("W2", 1);
    zimImportableInstance* emp = Root("EMP", "I");
    Set(*emp, "WAGES", "5");
    ASSERT_EQ(MapW2(emp, 2).GetCode(), 0) << Log();
    zpError e(0);
    std::vector<std::unique_ptr<zimImportableMappingTarget>> found;
    emp->FindExistingTargets(e, found);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    ASSERT_EQ(found.size(), 2u);
    zimImportableInstance* stranger = Root("EMP", "K");
    int own = 0, strange = 0;
    for (const auto& target : found) {
        own += emp->IsSameSourceData(e, *target) ? 1 : 0;
        strange += stranger->IsSameSourceData(e, *target) ? 1 : 0;
    }
    // Only copy 2 carries the data of instance I. The stranger has the same account but another
    // tag and matches neither copy.
    EXPECT_EQ(own, 1);
    EXPECT_EQ(strange, 0);
}

// ---------------------------------------------------------------- the import road

TEST_F(Engine, AnUnmappedInstanceStaysUnmapped)
{
    Open("");
    zimImportableInstance* emp = Root("EMP");
    zimImportableInstance* line = Child(*emp, "LINE");
    EXPECT_TRUE(emp->IsMapped());
    EXPECT_FALSE(line->IsMapped());
    // Analysed and mapped are separate answers: LINE has been looked at, and the result was that
    // it has no mapping.
    EXPECT_TRUE(line->IsAnalysed());
    EXPECT_FALSE(emp->HasMappedDescendants());
}

TEST_F(Engine, AnUnmappedRootHandsItsTagToItsMappedDescendants)
{
    Open("");
    zpError e(0);
    // Left unbound because binding the root is what analyses the tree and passes its tag down. The
    // stubs and their accounts have to be in place before that.
    zimImportableInstance* batch = Root("BATCH", "B1", false);
    zimImportableInstance* one = Child(*batch, "STUB");
    zimImportableInstance* two = Child(*batch, "STUB");
    Set(*one, "TIPS", "1");
    Set(*two, "TIPS", "2");
    one->SetSourceAccount(mAccount.get());
    two->SetSourceAccount(mAccount.get());
    batch->SetFormSet(e, mSet.get());
    ASSERT_TRUE(e.IsOK()) << ErrorText(e) << " " << e.GetCode();
    EXPECT_FALSE(batch->IsMapped());
    EXPECT_TRUE(batch->HasMappedDescendants());
    EXPECT_EQ(batch->GetImportState(), 2u);
    for (zimImportableInstance* stub : {one, two}) {
        EXPECT_EQ(stub->GetImportState(), 1u);
        ASSERT_NE(stub->GetTag(), nullptr);
        // The tag is compared by content, so this does not depend on whether the stubs share the
        // root's object.
        EXPECT_TRUE(stub->GetTag()->IsEqual(*batch->GetTag()));
    }
    // Each descendant goes in on its own; the root is recorded once the last is in.
    for (zimImportableInstance* stub : {one, two}) {
        std::unique_ptr<zimImportableMappingTarget> target = stub->CreateTarget(e);
        // The target is created just before its import, inside the loop. The second stub then
        // finds copy 1 taken and gets copy 2; creating both targets first would not show this.
        ASSERT_NE(target, nullptr) << ErrorText(e) << Log();
        stub->ImportInto(e, target.release());
        ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    }
    EXPECT_EQ(Text(Find("W2[1]"), "TIPS"), "1.00");
    EXPECT_EQ(Text(Find("W2[2]"), "TIPS"), "2.00");
    EXPECT_EQ(batch->GetImportState(), 0u);
    // Two stubs were imported but one reference is recorded, for the root whose tag they share.
    EXPECT_EQ(mAccount->GetInstanceRefCount(), 1);
}

TEST_F(Engine, TheOneFormWithoutFurtherCopiesIsTaken)
{
    Open("", R"(<assign><address><field id="NOTE"/></address><literal type="checkbox">1</literal></assign>)");
    Top("HOLDER");
    zimImportableInstance* hold = Root("HOLD");
    zpError e(0);
    std::vector<std::unique_ptr<zimImportableMappingTarget>> candidates;
    hold->FindExistingTargets(e, candidates);
    ASSERT_EQ(candidates.size(), 1u);
    // The 9 is a position that cannot occur with one candidate, so the 0 checked below must have
    // been set by the call.
    uint16_t index = 9, reason = 0;
    EXPECT_TRUE(hold->SelectExistingTarget(e, candidates, index, &reason));
    EXPECT_EQ(index, 0);
    // The reason tells how the form was chosen: 1 here for the single form that has no further
    // copies, 2 for a copy holding this instance's own earlier import, and 3 for a copy recognised
    // by its identifying value.
    EXPECT_EQ(reason, 1);
}

TEST_F(Engine, ASecondImportFindsItsOwnCopy)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    zpError e(0);
    zimImportableInstance* first = Root("EMP", "I");
    Set(*first, "WAGES", "5");
    std::unique_ptr<zimImportableMappingTarget> target = first->CreateTarget(e);
    ASSERT_NE(target, nullptr) << ErrorText(e) << Log();
    // Goes through ImportInto and not the engine alone, because this is the way that also records
    // a reference in the account. The target's ownership passes along with it.
    first->ImportInto(e, target.release());
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    // Adds a second existing copy so that there is a real choice; the earlier import must be
    // recognised in copy 1.
    Top("W2", 2);

    zimImportableInstance* again = Root("EMP", "I");
    Set(*again, "WAGES", "6");
    std::vector<std::unique_ptr<zimImportableMappingTarget>> candidates;
    again->FindExistingTargets(e, candidates);
    ASSERT_EQ(candidates.size(), 2u);
    uint16_t index = 9, reason = 0;
    ASSERT_TRUE(again->SelectExistingTarget(e, candidates, index, &reason));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(reason, 2);
    // Releasing leaves a null entry at this position, so the candidate list must not be searched
    // again afterwards.
    again->ImportInto(e, candidates[index].release());
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(Text(Find("W2[1]"), "WAGES"), "6.00");
    EXPECT_EQ(Find("W2[3]"), nullptr);
    // One reference per placed block, no duplicates.
    EXPECT_EQ(mAccount->GetInstanceRefCount(), 1);

    zimImportableInstanceRef* ref = mAccount->GetInstanceRefAt(0);
    EXPECT_TRUE(ref->HasTargets(*mFactory));
    // The reference is enough to take the data out again, without the instance that brought it in.
    ref->RemoveImportedData(e, *mFactory);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(Text(Find("W2[1]"), "WAGES"), "<none>");
}

TEST_F(Engine, AFullTableAndTheLastCopyAreReportedAndTheRunGoesOn)
{
    Open("");
    zccForm* table = Top("TBLF");
    // Five filled rows use up the table, so no free row is left for a new item.
    for (uint16_t row = 1; row <= 5; ++row)
        Put(table, "AMT", row, Money(100));
    zpError e(0);
    zimImportableInstance* item = Root("ROWITEM");
    EXPECT_EQ(item->CreateTarget(e), nullptr);
    // A full table gives a null target with no error. The reason goes into the log, which lets a
    // caller go on with the next instance; the same holds for the W2 copies below.
    EXPECT_TRUE(e.IsOK()) << ErrorText(e);
    for (uint16_t copy = 1; copy <= 3; ++copy)
        Top("W2", copy);
    zimImportableInstance* emp = Root("EMP");
    EXPECT_EQ(emp->CreateTarget(e), nullptr);
    EXPECT_TRUE(e.IsOK()) << ErrorText(e);
    // Both refusals end up in the same log, so each message is searched for and not compared with
    // the whole text.
    const std::string log = Log();
    EXPECT_NE(log.find("cannot be imported because there are too many items to import. Please go back to the "
                       "source, combine items, and re-import."),
              std::string::npos)
        << log;
    EXPECT_EQ(Find("W2[4]"), nullptr);
    EXPECT_NE(log.find("The maximum number of copies of \"W2\" already exists."), std::string::npos) << log;
}

TEST_F(Engine, AFreeRowOfTheTableIsTheNewTarget)
{
    Open("");
    zccForm* table = Top("TBLF");
    Put(table, "AMT", 1, Money(100));
    zpError e(0);
    zimImportableInstance* item = Root("ROWITEM");
    Set(*item, "AMT", "4");
    std::unique_ptr<zimImportableMappingTarget> target = item->CreateTarget(e);
    ASSERT_NE(target, nullptr) << ErrorText(e) << Log();
    // Row 1 is taken, so the first free row is 2. Creating the target only picks the row;
    // ImportInto writes the 4.00.
    EXPECT_EQ(target->GetIndex(), 2);
    item->ImportInto(e, target.release());
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(Text(table, "AMT", 2), "4.00");
}

TEST_F(Engine, AnotherSourcesInstanceFindsTheCopyTitledWithItsIdentifyingValue)
{
    Open(R"(<assign><address><field id="SSN"/></address><valueRef type="text" name="SSN"/></assign>)"
         R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    zpError e(0);
    Top("W2", 1);
    zimImportableInstance* first = Root("EMP", "I");
    Set(*first, "SSN", "123-45-6789");
    Set(*first, "WAGES", "5");
    ASSERT_EQ(MapW2(first, 2).GetCode(), 0) << Log();

    // A different account and a different tag, so the match by source identity cannot succeed and
    // the identifying value has to decide.
    zimSourceAccount other("Bank");
    other.AddIdentification(e, "OTHER", 1);
    zimImportableInstance* again = Root("EMP", "J");
    again->SetSourceAccount(&other);
    Set(*again, "SSN", "123-45-6789");
    std::vector<std::unique_ptr<zimImportableMappingTarget>> candidates;
    again->FindExistingTargets(e, candidates);
    ASSERT_EQ(candidates.size(), 2u);
    uint16_t index = 9, reason = 0;
    ASSERT_TRUE(again->SelectExistingTarget(e, candidates, index, &reason)) << ErrorText(e);
    EXPECT_EQ(reason, 3);
    zpString title;
    candidates[index]->GetText(e, title);
    // The chosen candidate carries the social security number as its title, which is the text the
    // new instance was matched by.
    EXPECT_STREQ(title.GetText(), "123-45-6789");

    zimImportableInstance* stranger = Root("EMP", "K");
    stranger->SetSourceAccount(&other);
    Set(*stranger, "SSN", "987-65-4321");
    // The candidates can be used again because none was released above. A number that matches no
    // title gives false, leaving the caller without an existing target.
    EXPECT_FALSE(stranger->SelectExistingTarget(e, candidates, index, &reason));
}

TEST_F(Engine, AChildMissingARequiredValueKeepsTheInstanceOut)
{
    Open("", R"(<assign><address><field id="NOTE"/></address><literal type="text">held</literal></assign>)");
    zpError e(0);
    Top("HOLDER");
    zimImportableInstance* hold = Root("HOLD");
    Child(*hold, "NEED");
    std::unique_ptr<zimImportableMappingTarget> target = hold->CreateTarget(e);
    // The missing value does not prevent a target from being created. It is found during the
    // import, and then the instance is refused.
    ASSERT_NE(target, nullptr) << ErrorText(e) << Log();
    hold->ImportInto(e, target.release());
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    zpString shortText, longText;
    hold->GetDescription(e, shortText, longText);
    ASSERT_EQ(mFactory->GetErrorLog().GetCount(), 1);
    EXPECT_EQ(Log(), "\"" + std::string(shortText.GetText()) + "\" is missing a required value and cannot be imported.\n");
    // The assignment is a literal that does not depend on the child, yet it is not written: the
    // whole instance stays out and no reference is recorded.
    EXPECT_EQ(Text(Find("HOLDER"), "NOTE"), "<none>");
    EXPECT_EQ(mAccount->GetInstanceRefCount(), 0);
}

TEST_F(Engine, TheEntityKeepsItsSourcesAndTheirReferencesRemoveTheData)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    zpError e(0);
    zimSource::FieldList fields;
    fields.emplace_back(new zimSourceIdentificationField("User", 1));
    fields.emplace_back(new zimSourceIdentificationField("Password", 0));
    zimSourceDatabase sources;
    sources.Add(e, new zimSource(e, zimSource::kAccounting, "Payroll", "Payroll", "XML", &fields, nullptr, 1));
    zimSourceInstanceDatabase* database = zimSourceInstanceDatabase::GetOrCreate(e, mSet->GetEntity());
    ASSERT_NE(database, nullptr) << ErrorText(e);
    EXPECT_EQ(zimSourceInstanceDatabase::GetOrCreate(e, mSet->GetEntity()), database);
    zimSourceInstance* instance = database->FindOrAddSourceInstance(e, *sources.GetAt(0), false);
    ASSERT_NE(instance, nullptr);
    // The texts stand in the order of the source's fields: 0 for User, a key, and 1 for Password,
    // which is none.
    std::vector<zpString> texts(2);
    texts[0].Assign("ACME");
    texts[1].Assign("hunter2");
    zimSourceAccount* account = instance->FindOrAddAccount(e, texts, sources, nullptr);
    ASSERT_NE(account, nullptr) << ErrorText(e);
    // The call empties the caller's vector, so the texts must not be read from it afterwards.
    EXPECT_TRUE(texts.empty());
    account->AddToCount(2);

    zimImportableInstance* emp = Root("EMP", "I");
    // Replaces the account Root assigned by the one the entity keeps, so that the reference is
    // recorded where it will be stored.
    emp->SetSourceAccount(account);
    Set(*emp, "WAGES", "5");
    emp->ImportInto(e, emp->CreateTarget(e).release());
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    ASSERT_EQ(account->GetInstanceRefCount(), 1);
    EXPECT_EQ(account->FindInstanceRefs(*mFactory).size(), 1u);

    // Stores a database into memory and returns the raw bytes, which allows two databases to be
    // compared exactly. The stream is flushed before its buffer is read.
    auto stored = [](zimSourceInstanceDatabase& db) {
        zpError err(0);
        zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
        EXPECT_TRUE(db.Store(out).IsOK());
        out.Flush();
        const zosExpandableBuffer* buffer = out.GetTarget();
        return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    };
    const std::string bytes = stored(*database);
    // The password is used in memory but must not appear in the stored form. The same is checked
    // below for the saved entity file.
    EXPECT_EQ(bytes.find("hunter2"), std::string::npos);
    const zosPath path(e, fvtest::FrameworkPath(mFolder + "/sources.dat").c_str());
    mSet->GetEntity()->SaveToFile(e, path);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    {
        std::ifstream file(mFolder + "/sources.dat", std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(saved.find("hunter2"), std::string::npos);
    }
    // A second entity loads the saved file on its own, so the checks below read what was stored
    // and not the objects still in memory.
    auto entity = std::make_unique<zccEntity>(e, mEntities.get(), nullptr);
    entity->AttachFile(e, path);
    entity->LoadPersistentObjects(e, nullptr);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    auto* loaded = dynamic_cast<zimSourceInstanceDatabase*>(entity->FindPersistentObject(1752));
    ASSERT_NE(loaded, nullptr);
    // Loading and storing again gives the same bytes, so nothing that is stored gets lost or
    // changes on the way.
    EXPECT_EQ(stored(*loaded), bytes);
    ASSERT_EQ(loaded->GetCount(), 1);
    const zimSourceAccount* back = loaded->GetAt(0)->GetAccountAt(0);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetIdentificationText(0).GetText(), "ACME");
    // The password's position is still there after loading, but its text is empty because it was
    // not written. Positions therefore stay in line with the source's fields.
    EXPECT_TRUE(back->GetIdentificationText(1).IsEmpty());
    EXPECT_EQ(back->GetCount(), 2u);
    EXPECT_EQ(back->GetInstanceRefCount(), 1);
    EXPECT_EQ(loaded->GetTotalCount(), 2u);
    fvtest::DeleteFormSets(entity.get());
    entity.reset();

    // Back to the first entity: removing the references also removes the imported data from the
    // forms and sets the account's count to 0.
    account->RemoveInstanceRefs(e, *mFactory);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_EQ(account->GetInstanceRefCount(), 0);
    EXPECT_EQ(account->GetCount(), 0u);
    EXPECT_EQ(Text(Find("W2[1]"), "WAGES"), "<none>");
}

TEST_F(Engine, BindingNamesAreCollectedFromSourceTags)
{
    Open("");
    zpError e(0);
    zimImportableInstance* emp = Root("EMP", "I");
    zimSourceBinding* binding = emp->GetSourceBinding(e, false);
    ASSERT_NE(binding, nullptr);
    std::unique_ptr<zgiSourceTag> tag(binding->GetSourceTag(e, true));
    ASSERT_NE(tag, nullptr);
    std::vector<zpString> names;
    // The same tag is given twice and yields two names: the function collects one name per tag and
    // does not remove duplicates.
    zimCollectBindingNames(e, {tag.get(), tag.get()}, names);
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].GetText(), "Payroll");

    auto* junk = new uint8_t[3]{0, 9, 'x'};
    zgiSourceTag bad(3, junk);
    names.clear();
    // The malformed tag stands between two good ones. Collecting stops there with an error; the
    // name gathered before it remains and the third tag is not reached.
    zimCollectBindingNames(e, {tag.get(), &bad, tag.get()}, names);
    EXPECT_TRUE(e.IsError());
    EXPECT_EQ(names.size(), 1u);
}

TEST_F(Engine, StockDetailsAreCountedUnderStockInformationOnly)
{
    Open("");
    zimImportableInstance* one = Root("STOCKINFO", "S1");
    zimImportableInstance* two = Root("STOCKINFO", "S2");
    zimImportableInstance* emp = Root("EMP", "E");
    for (int i = 0; i < 2; ++i)
        Child(*one, "DETAILS");
    Child(*two, "DETAILS");
    Child(*emp, "LINE");
    // Two details under the first instance and one under the second make 3. The child of EMP does
    // not count.
    EXPECT_EQ(CountStockDetails({one, two, emp}), 3u);
    EXPECT_EQ(CountStockDetails({emp}), 0u);
}

TEST_F(Engine, TheMappingIsAnalysedOnce)
{
    Open("");
    zpError e(0);
    zimImportableInstance* emp = Root("EMP");
    zimImportableInstance* line = Child(*emp, "LINE");
    ASSERT_TRUE(emp->IsMapped());
    ASSERT_FALSE(line->IsMapped());
    // Without a form set a new look would find no mapping for EMP.
    emp->SetFormSet(e, nullptr);
    // The earlier answer is remembered in both directions: the mapped instance stays mapped and
    // the unmapped one stays unmapped.
    EXPECT_TRUE(emp->IsMapped());
    EXPECT_FALSE(line->IsMapped());
}

TEST_F(Engine, AReferenceWhoseFormsAreGoneHasNoTargets)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    zpError e(0);
    zimImportableInstance* emp = Root("EMP", "I");
    Set(*emp, "WAGES", "5");
    emp->ImportInto(e, emp->CreateTarget(e).release());
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    ASSERT_EQ(mAccount->GetInstanceRefCount(), 1);
    zimImportableInstanceRef* ref = mAccount->GetInstanceRefAt(0);
    EXPECT_TRUE(ref->HasTargets(*mFactory));
    zccForm* copy = Find("W2[1]");
    ASSERT_NE(copy, nullptr);
    // Removing the form detaches it without destroying it, so it is deleted separately.
    mSet->RemoveForm(e, copy);
    delete copy;
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    EXPECT_FALSE(ref->HasTargets(*mFactory));
    // The search leaves out references whose forms are gone, so its result can be smaller than the
    // account's own list.
    EXPECT_TRUE(mAccount->FindInstanceRefs(*mFactory).empty());
}

TEST_F(Engine, AReferenceIsStoredAndKnowsWhenItsFormSetIsGone)
{
    Open(R"(<assign><address><field id="WAGES"/></address><valueRef type="amount" name="WAGES"/></assign>)");
    zpError e(0);
    zimImportableInstance* emp = Root("EMP", "I");
    Set(*emp, "WAGES", "5");
    emp->ImportInto(e, emp->CreateTarget(e).release());
    ASSERT_TRUE(e.IsOK()) << ErrorText(e);
    ASSERT_EQ(mAccount->GetInstanceRefCount(), 1);
    const zimImportableInstanceRef& ref = *mAccount->GetInstanceRefAt(0);
    EXPECT_STREQ(ref.GetDescription().GetText(), "W-2 $1,234.5");
    EXPECT_STREQ(ref.GetImportableName().GetText(), "EMP");
    EXPECT_STREQ(zimImportableInstanceRef().GetImportableName().GetText(), "");

    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    ref.Store(e, out);
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    std::vector<uint8_t> bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    // Takes the bytes by value because the input stream wants a pointer it could write through;
    // the caller's bytes stay as they were.
    auto load = [&](std::vector<uint8_t> stored, zimImportableInstanceRef& into, uint16_t& loaded) {
        zpError err(0);
        zosIMStream in(stored.data(), uint32_t(stored.size()), zosStream::kBinary | zosStream::kInput);
        zosStreamByteSwapper reader(err, in, false);
        into.Load(err, reader, mSet->GetEntity(), loaded);
        return err;
    };
    zimImportableInstanceRef copy;
    uint16_t loaded = 0;
    ASSERT_TRUE(load(bytes, copy, loaded).IsOK());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(copy.Compare(ref), 0);
    EXPECT_STREQ(copy.GetFormSetID().GetText(), ref.GetFormSetID().GetText());
    EXPECT_TRUE(copy.HasTargets(*mFactory));

    // The same reference naming a form set the entity does not hold.
    std::vector<uint8_t> other{0, 6, 'N', 'O', 'S', 'U', 'C', 'H'};
    // The stored form begins with the form set's ID: a two-byte length, high byte first, and then
    // the characters. The new prefix holds 6 and the six letters of NOSUCH, and the original
    // length and ID are skipped so that the rest follows unchanged.
    other.insert(other.end(), bytes.begin() + 2 + ref.GetFormSetID().GetLength(), bytes.end());
    zimImportableInstanceRef lost;
    ASSERT_TRUE(load(other, lost, loaded).IsOK());
    // An unknown form set does not make the reference look empty. The problem is reported when the
    // data is to be removed, with the ID in the message, and the existing forms are left
    // untouched.
    EXPECT_TRUE(lost.HasTargets(*mFactory));
    lost.RemoveImportedData(e, *mFactory);
    EXPECT_EQ(e.GetCode(), kimErrNoFormSet);
    EXPECT_NE(ErrorText(e).find("NOSUCH"), std::string::npos) << ErrorText(e);
    EXPECT_EQ(Text(Find("W2[1]"), "WAGES"), "5.00");
}

// ---------------------------------------------------------------- sources

TEST(ImportSources, ADatabaseListsItsSourcesByDisplayNameIgnoringCase)
{
    zpError e(0);
    zimSourceDatabase database;
    // Added out of order on purpose; the positions checked below come from sorting and not from
    // the order of adding.
    for (const char* name : {"b", "A", "c"})
        database.Add(e, new zimSource(e, zimSource::kBank, name, name, 1));
    ASSERT_EQ(database.GetCount(), 3);
    std::string order;
    for (uint16_t i = 0; i < 3; ++i)
        order += database.GetAt(i)->GetDisplayName().GetText();
    EXPECT_EQ(order, "Abc");
    EXPECT_EQ(database.FindByName("b"), database.GetAt(1));
    // Listing ignores case but the search by name does not: "b" is found and "B" is not.
    EXPECT_EQ(database.FindByName("B"), nullptr);

    std::unique_ptr<zimSourceDatabase> copy(database.Clone(e));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetCount(), 3);
    for (uint16_t i = 0; i < 3; ++i) {
        // A clone contains sources of its own, and each points back to the clone and not to the
        // database it was copied from.
        EXPECT_EQ(copy->GetAt(i)->GetDatabase(), copy.get());
        EXPECT_NE(copy->GetAt(i), database.GetAt(i));
    }
}

TEST(ImportSources, KindsFromAnInterviewMask)
{
    // The bits of the mask are not the bits of the kinds: 1 becomes 8, and 2 with 8 becomes 1 with
    // 4, while 64 keeps its value. A mask must therefore be converted before it is compared with a
    // kind.
    EXPECT_EQ(zimSource::KindFromMask(1), 8);
    EXPECT_EQ(zimSource::KindFromMask(2 | 8), 1 | 4);
    EXPECT_EQ(zimSource::KindFromMask(64), 64);
    EXPECT_EQ(zimSource::KindFromMask(0), 0);
}

TEST(ImportSources, TheSourcesOfADatabaseShareOneSignOnCookie)
{
    zpError e(0);
    zimSource::SetInitialSessionCookie("first");
    zimSource alone(e, zimSource::kBank, "X", "X", 1);
    // This source belongs to no database, so setting a cookie has no effect on it or on the shared
    // one.
    alone.SetSessionCookie("abc");
    EXPECT_TRUE(alone.GetSessionCookie().IsEmpty());

    zimSourceDatabase database, other;
    database.Add(e, new zimSource(e, zimSource::kBank, "one", "one", 1));
    database.Add(e, new zimSource(e, zimSource::kBank, "two", "two", 1));
    // Lives in another database and has another kind, which shows that the cookie is shared across
    // databases and not kept per database.
    other.Add(e, new zimSource(e, zimSource::kBrokerage, "three", "three", 1));
    // Outside a database nothing was set.
    EXPECT_STREQ(database.GetAt(1)->GetSessionCookie().GetText(), "first");
    // A cookie set through one source is what every source of a database answers, a clone's too.
    database.GetAt(0)->SetSessionCookie("changed");
    EXPECT_TRUE(zimSource::IsSessionCookieChanged());
    std::unique_ptr<zimSource> clone(database.GetAt(1)->Clone(e));
    ASSERT_NE(clone, nullptr);
    for (const zimSource* source : {database.GetAt(0), database.GetAt(1), other.GetAt(0), clone.get()})
        EXPECT_STREQ(source->GetSessionCookie().GetText(), "changed") << source->GetName().GetText();
    // A reset through any source puts the first text back for all.
    other.GetAt(0)->ResetSessionCookie();
    EXPECT_FALSE(zimSource::IsSessionCookieChanged());
    EXPECT_STREQ(database.GetAt(0)->GetSessionCookie().GetText(), "first");
    EXPECT_TRUE(alone.GetSessionCookie().IsEmpty());
    // The cookie is static and outlives the test, so it is set once more to keep "first" from
    // reaching tests that run later in the same process.
    zimSource::SetInitialSessionCookie("");
}

TEST(ImportSources, AnAccountTakesItsKeysAndImportablesFromItsSource)
{
    zpError e(0);
    zimSource::FieldList fields;
    fields.emplace_back(new zimSourceIdentificationField("User", 1));
    fields.emplace_back(new zimSourceIdentificationField("Password", 0));
    zimSource::ImportableList importables;
    importables.emplace_back(new zimSource::SupportedImportable("ANYTHING", 1));
    zimSource source(e, zimSource::kPayroll, "Payroll", "Payroll", "XML", &fields, &importables, 1);
    // The source takes over the entries and leaves the caller's list empty.
    EXPECT_TRUE(fields.empty());
    // Importable names are matched without regard to case, for the flag as well as for the support
    // check.
    EXPECT_EQ(source.FindSupportedFlag("anything"), 1);
    EXPECT_TRUE(source.SupportsImportable("Anything"));
    EXPECT_FALSE(source.SupportsImportable("W2"));

    std::vector<zpString> texts(2);
    texts[0].Assign("acme");
    texts[1].Assign("secret");
    zimSourceAccount account(e, source, texts);
    ASSERT_TRUE(e.IsOK());
    // Creating the account empties the caller's texts, just as FindOrAddAccount does.
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(account.GetSupportedFlag("anything"), 1);
    // The key flags come from the source's fields by position: User at 0 is a key, Password at 1
    // is not.
    EXPECT_EQ(account.IsKeyIdentification(0), 1);
    EXPECT_EQ(account.IsKeyIdentification(1), 0);
    EXPECT_STREQ(account.GetSourceName().GetText(), "Payroll");
}

}  // namespace
