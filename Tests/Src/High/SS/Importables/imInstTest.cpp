// Importable instances and values built by hand through the factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/SS/Importables/imUTag.h"
#include "Tests/Src/High/SS/Importables/ImportablesFixture.h"

using fvtest::Printed;

namespace {

// Each call makes a new tag that the caller has to hand on or own. The stored length leaves out
// the terminating zero.
zimUniqueInstanceTag* Tag(const char* text)
{
    auto* tag = new zimUniqueInstanceTag;
    EXPECT_TRUE(tag->CopyBytes(uint16_t(std::strlen(text)), reinterpret_cast<const uint8_t*>(text)).IsOK());
    return tag;
}

class Instances : public imtest::ImportablesTest {};

// The text first is set with a replace argument of 0, then second with the given one. The last
// field is what Holds reads back afterwards.
struct Accumulation {
    const char* name;
    const char* first;
    const char* second;
    uint16_t replace;
    const char* holds;
};

TEST_F(Instances, TextsAccumulateByType)
{
    Typed();
    // Without replace, amounts add up (1234.50 + 100 = 1334.50), texts join, a date keeps the
    // first one set, and an empty text changes nothing. With replace, the second text takes over,
    // and an empty one leaves no value at all.
    const Accumulation cases[] = {
        {"AMT", "1,234.50", "100", 0, "1334.50"},
        {"AMT", "1,234.50", "100", 1, "100.00"},
        {"TXT", "ABC", "DEF", 0, "ABCDEF"},
        {"DT", "01/02/2026", "03/04/2026", 0, "01/02/2026"},
        {"DT", "01/02/2026", "03/04/2026", 1, "03/04/2026"},
        {"AMT", "5", "", 0, "5.00"},
        {"AMT", "5", "", 1, "<none>"},
    };
    for (const Accumulation& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.first + " / " + c.second);
        // Each row starts on a new tree, since values left by an earlier row would be accumulated
        // into this one.
        auto root = Root("T");
        ASSERT_NE(root, nullptr);
        zpError e(0);
        zimImportableValue* value = root->GetOrAddValue(e, c.name, nullptr);
        ASSERT_NE(value, nullptr);
        value->SetText(e, c.first, 0);
        value->SetText(e, c.second, c.replace);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(Holds(value->GetValue()), c.holds);
    }
}

TEST_F(Instances, CheckBoxTextsAndTheirErrors)
{
    Typed();
    auto root = Root("T");
    zpError e(0);
    zimImportableValue* box = root->GetOrAddValue(e, "CB", nullptr);
    ASSERT_NE(box, nullptr);
    // "Y" is no check box text: the error is set, the value stays absent, and one message is
    // logged that names the target by its description.
    box->SetText(e, "Y", 0);
    EXPECT_EQ(e.GetCode(), kimErrValueText);
    EXPECT_EQ(box->GetValue(), nullptr);
    EXPECT_EQ(Log(), "The import value \"Y\" cannot be imported into \"Retirement plan\".\n");

    zpString text;
    // Clearing the error does not clear the log, so the count at the end is still 1 after two good
    // texts.
    e = 0;
    box->SetText(e, "X", 0);
    box->GetText(e, text);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_STREQ(text.GetText(), "Yes");
    // "0" is a value that reads "No", not an empty text that would remove it.
    box->SetText(e, "0", 1);
    box->GetText(e, text);
    EXPECT_STREQ(text.GetText(), "No");
    EXPECT_EQ(mFactory->GetErrorLog().GetCount(), 1);
}

TEST_F(Instances, ValidationTable)
{
    struct Case {
        const char* text;
        uint32_t flag;
        bool valid;
    } cases[] = {
        {"X", kimFlagBoolean, true},    {"", kimFlagBoolean, true},        {"Y", kimFlagBoolean, false},
        {"1,234.50", kimFlagAmount, true}, {" -1.5e2", kimFlagAmount, true}, {"12abc", kimFlagAmount, false},
        {"0x10", kimFlagAmount, false}, {"inf", kimFlagAmount, false},     {"1,000", kimFlagInteger, true},
        {"1.5", kimFlagInteger, false}, {"02/15/2016", kimFlagDate, true}, {"   ", kimFlagDate2, true},
        {"13/45/2016", kimFlagDate, false}, {"anything", kimFlagText, true}, {"1", 64, false},
    };
    // Validate needs neither a tree nor a factory. Amounts may have separators, a leading blank, a
    // sign and an exponent, but "0x10" and "inf", which strtod would take, are refused. Empty or
    // blank texts pass in the check box and date rows, and the flag 64 is refused even for "1".
    for (const Case& c : cases)
        EXPECT_EQ(zimImportableValue::Validate(c.text, c.flag), c.valid) << c.text << " / " << c.flag;
}

TEST_F(Instances, DescriptionsSplitAtTheLastUnescapedCaret)
{
    Typed();
    auto d1 = Root("D1");
    zpError e(0);
    zpString shortText, longText, display;
    // The second caret is escaped, so the text is split at the first one into "W-2" and
    // "Acme\^Co", and the backslash is then dropped.
    d1->GetDescription(e, shortText, longText);
    // The display text joins the two parts with a blank.
    d1->GetDisplayText(e, display);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_STREQ(shortText.GetText(), "W-2");
    EXPECT_STREQ(longText.GetText(), "Acme^Co");
    EXPECT_STREQ(display.GetText(), "W-2 Acme^Co");
    auto d2 = Root("D2");
    // D2's limit applies to the joined text: five characters of "W-2 Acme^Co" are "W-2 A".
    d2->GetDisplayText(e, display);
    EXPECT_STREQ(display.GetText(), "W-2 A");
}

// A value's display text is its declaration's description; a declaration without one gives an
// empty text, every time it is asked.
TEST_F(Instances, ValueDisplayTextsAreTheirDescriptions)
{
    Typed();
    auto root = Root("T");
    ASSERT_NE(root, nullptr);
    zpError e(0);
    for (const auto& [name, text] : {std::pair{"CB", "Retirement plan"}, std::pair{"AMT", ""}, std::pair{"TXT", ""}}) {
        zimImportableValue* value = root->GetOrAddValue(e, name, nullptr);
        ASSERT_NE(value, nullptr) << name;
        // The second pass checks that asking once does not change the next answer.
        for (int pass = 0; pass < 2; ++pass) {
            // The text starts out filled, so a call that left it untouched would fail the
            // comparison with an empty description.
            zpString display("left over");
            value->GetDisplayText(e, display);
            ASSERT_TRUE(e.IsOK()) << Printed(e);
            EXPECT_STREQ(display.GetText(), text) << name << " " << pass;
        }
    }
}

TEST_F(Instances, DescriptionsFollowTheValuesAndTheirConditions)
{
    Fixture();
    auto w2 = Root("W2");
    ASSERT_NE(w2, nullptr);
    zpString display;
    zpError e(0);
    w2->GetDisplayText(e, display);
    // EIN has no value yet, so the text ends after the joining blank.
    EXPECT_STREQ(display.GetText(), "W-2 ");
    Set(*w2, "EIN", "12-3456789");
    // The text is made anew at each call, so the EIN set since the last one shows up.
    w2->GetDisplayText(e, display);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_STREQ(display.GetText(), "W-2 12-3456789");

    // LOCAL's only description applies once its wages are above 0.
    zimImportableInstance* local = w2->AddInstance(e, "LOCAL", nullptr);
    ASSERT_NE(local, nullptr);
    local->GetDisplayText(e, display);
    // The variable still held the W-2 text. With no description that applies, it is emptied, not
    // left alone.
    EXPECT_STREQ(display.GetText(), "");
    Set(*local, "LCLWAGES", "10");
    local->GetDisplayText(e, display);
    EXPECT_STREQ(display.GetText(), "Local");
}

TEST_F(Instances, TreesFollowTheirDeclarations)
{
    Fixture();
    auto w2 = Root("W2");
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(w2->GetRepeating(), 1u);
    EXPECT_EQ(w2->GetPosition(), 0);
    // The non-repeating values exist at once without a value; STATE and LOCAL repeat, so they wait.
    std::string names;
    for (uint16_t i = 0; i < w2->GetChildCount(); ++i)
        names += std::string(w2->GetChild(i)->GetName().GetText()) + " ";
    EXPECT_EQ(names, "EIN WAGES DUEDATE ");
    // The three children exist, but none holds a value, and that is what HasValue asks.
    EXPECT_FALSE(w2->HasValue(true));

    zpError e(0);
    zimImportableInstance* state1 = w2->GetOrAddInstance(e, "STATE", nullptr);
    // STATE repeats and no tag is given, so there is nothing to match and each call adds another
    // instance.
    zimImportableInstance* state2 = w2->GetOrAddInstance(e, "STATE", nullptr);
    ASSERT_NE(state1, nullptr);
    EXPECT_NE(state1, state2);
    EXPECT_EQ(state2->GetSequence(), state1->GetSequence() + 1);
    // In declared order, STATE stands between WAGES and DUEDATE.
    EXPECT_EQ(w2->GetChild(2), state1);
    EXPECT_EQ(state1->GetNextSibling(), state2);
    EXPECT_EQ(state2->GetNextSibling()->GetName(), "DUEDATE");
    EXPECT_EQ(state2->GetPreviousSibling(), state1);

    // A repeating value is absent until a text is set.
    EXPECT_EQ(state1->FindChild("STWAGES", nullptr, true)->GetName(), "STWAGES");
    zimImportableInstance* local = w2->AddInstance(e, "LOCAL", nullptr);
    EXPECT_EQ(local->GetChildCount(), 0);
    Set(*local, "LCLWAGES", "1");
    // LCLWAGES repeats, so this second Set adds a child beside the first and does not add 2 to its
    // amount.
    Set(*local, "LCLWAGES", "2");
    EXPECT_EQ(local->GetChildCount(), 2);
    // With true the count goes down the tree and finds the two LCLWAGES under LOCAL. With false it
    // stays with the children of W2 itself, which have no values.
    EXPECT_EQ(w2->CountValues(true), 2);
    EXPECT_EQ(w2->CountValues(false), 0);

    // Undeclared names and names under another parent are skipped without an error.
    EXPECT_EQ(w2->AddValue(e, "NOSUCH", nullptr), nullptr);
    EXPECT_EQ(w2->AddInstance(e, "DETAIL", nullptr), nullptr);
    EXPECT_EQ(mFactory->CreateInstance(e, "NOSUCH", nullptr), nullptr);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Log(), "");
}

TEST_F(Instances, TaggedChildrenAreFoundByTheirTags)
{
    Fixture();
    auto w2 = Root("W2");
    zpError e(0);
    zimImportableInstance* ny = w2->GetOrAddInstance(e, "STATE", Tag("NY"));
    zimImportableInstance* ca = w2->GetOrAddInstance(e, "STATE", Tag("CA"));
    ASSERT_NE(ny, nullptr);
    EXPECT_NE(ny, ca);
    // This tag is a new object with the same bytes: the match is by content, and the existing
    // instance comes back.
    EXPECT_EQ(w2->GetOrAddInstance(e, "STATE", Tag("NY")), ny);
    // FindChild only reads the key, so the test keeps ownership of it.
    std::unique_ptr<zimUniqueInstanceTag> key(Tag("CA"));
    EXPECT_EQ(w2->FindChild("STATE", key.get(), false), ca);
    // The tag matches, but the last argument asks for a value and STATE is an instance.
    EXPECT_EQ(w2->FindChild("STATE", key.get(), true), nullptr);
    // Without a tag only a non-repeating child answers.
    EXPECT_EQ(w2->FindChild("STATE", nullptr, false), nullptr);
    EXPECT_EQ(w2->FindChild("WAGES", nullptr, true)->GetName(), "WAGES");
    // Three values made with the W2 and two states. The repeated request for NY added nothing.
    EXPECT_EQ(w2->GetChildCount(), 5);
}

// Past the children made at once the lists grow by steps: rows added out of tag
// order keep the declared order, their sibling links and their look-ups.
TEST_F(Instances, ManyRowsKeepOrderLinksAndLookUps)
{
    Fixture();
    auto w2 = Root("W2");
    zpError e(0);
    std::vector<zimImportableInstance*> rows;
    // The tags run downwards, so rows[0] is ST40 and the row for ST i is rows[40 - i], which the
    // look-ups below use.
    for (int i = 40; i >= 1; --i)
        rows.push_back(w2->GetOrAddInstance(e, "STATE", Tag(("ST" + std::to_string(i)).c_str())));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Three values made at once plus 40 states. EIN and WAGES stand at 0 and 1, the states at 2 to
    // 41, and DUEDATE at 42.
    ASSERT_EQ(w2->GetChildCount(), 43);
    EXPECT_EQ(w2->GetChild(1)->GetName(), "WAGES");
    EXPECT_EQ(w2->GetChild(42)->GetName(), "DUEDATE");
    const zimImportableOrValueBase* at = w2->GetChild(0);
    // The sibling links and the index are followed side by side, so a link that disagrees with the
    // child list shows at the first wrong position.
    for (uint16_t i = 0; i < w2->GetChildCount(); ++i, at = at->GetNextSibling()) {
        ASSERT_EQ(at, w2->GetChild(i));
        if (i >= 2 && i < 42) {
            EXPECT_EQ(at, rows[i - 2]);  // by creation sequence
        }
        EXPECT_EQ(at->GetPreviousSibling(), i > 0 ? w2->GetChild(uint16_t(i - 1)) : nullptr);
    }
    // After as many steps as there are children, the last link has to be null.
    EXPECT_EQ(at, nullptr);
    for (int i = 1; i <= 40; ++i) {
        std::unique_ptr<zimUniqueInstanceTag> key(Tag(("ST" + std::to_string(i)).c_str()));
        EXPECT_EQ(w2->FindChild("STATE", key.get(), false), rows[size_t(40 - i)]);
        // Asking again with an equal tag has to return the same row. The count of 43 below
        // confirms that none was added.
        EXPECT_EQ(w2->GetOrAddInstance(e, "STATE", Tag(("ST" + std::to_string(i)).c_str())), rows[size_t(40 - i)]);
    }
    EXPECT_EQ(w2->GetChildCount(), 43);
    EXPECT_EQ(w2->FindChild("WAGES", nullptr, true), w2->GetChild(1));
}

TEST_F(Instances, RequiredValuesAreLookedForInTheWholeTree)
{
    Fixture();
    auto w2 = Root("W2");
    // EIN exists from the start, but without a value it counts as missing. Giving it a text is
    // enough to satisfy the check.
    EXPECT_TRUE(w2->IsMissingRequiredValue());
    Set(*w2, "EIN", "12-3456789");
    EXPECT_FALSE(w2->IsMissingRequiredValue());
    EXPECT_EQ(w2->FindIdentifyingValue()->GetName(), "EIN");
}

TEST_F(Instances, ScopedWalksLeaveOutWhatTheDeclarationsSay)
{
    Fixture();
    auto w2 = Root("W2");
    zpError e(0);
    Set(*w2, "WAGES", "100");
    zimImportableInstance* first = w2->AddInstance(e, "LOCAL", nullptr);
    zimImportableInstance* second = w2->AddInstance(e, "LOCAL", nullptr);
    Set(*first, "LCLWAGES", "1");
    ASSERT_NE(second, nullptr);
    // LOCAL is scope 2: only the first is in; LCLWAGES is scope 1; values without a value are out.
    std::string all, scoped;
    // The second argument turns scoping on or off. With 0 the walk gives the starting instance
    // first and then each child ahead of its next sibling, with or without a value.
    zimImportableOrValueIterator every(w2.get(), 0);
    for (auto* n = every.First(); n != nullptr; n = every.Next())
        all += std::string(n->GetName().GetText()) + " ";
    zimImportableOrValueIterator walk(w2.get(), 1);
    for (auto* n = walk.First(); n != nullptr; n = walk.Next())
        scoped += std::string(n->GetName().GetText()) + " ";
    // The second LOCAL has no LCLWAGES after it, because a repeating value does not exist until it
    // is set.
    EXPECT_EQ(all, "W2 EIN WAGES DUEDATE LOCAL LCLWAGES LOCAL ");
    // EIN and DUEDATE drop out for lack of a value, LCLWAGES and the second LOCAL because of their
    // scopes.
    EXPECT_EQ(scoped, "W2 WAGES LOCAL ");

    // Mapped-only walks give the marked instances.
    second->SetMappedMark(1);
    // The third argument limits the walk to marked instances, so the unmarked W2 and the first
    // LOCAL are passed over.
    zimImportableInstanceIterator mapped(w2.get(), 0, 1);
    EXPECT_EQ(mapped.First(), second);
    EXPECT_EQ(mapped.Next(), nullptr);
    // With both arguments 0 each instance is given in tree order, and the values between them are
    // left out.
    zimImportableInstanceIterator instances(w2.get(), 0, 0);
    EXPECT_EQ(instances.First(), w2.get());
    EXPECT_EQ(instances.Next(), first);
    EXPECT_EQ(instances.Next(), second);
    EXPECT_EQ(instances.Next(), nullptr);
}

TEST_F(Instances, AncestorsAndDepth)
{
    Fixture();
    auto w2 = Root("W2");
    zpError e(0);
    zimImportableInstance* state = w2->AddInstance(e, "STATE", nullptr);
    zimImportableValue* wages = Set(*state, "STWAGES", "5");
    // The root W2 is at depth 0, STATE at 1 and STWAGES at 2.
    EXPECT_EQ(wages->GetDepth(), 2);
    EXPECT_TRUE(wages->IsAncestor(w2.get()));
    zpString name;
    wages->GetAncestorName(1, name);
    EXPECT_STREQ(name.GetText(), "STATE");
    // Levels count down from the root: level 1 is STATE, which repeats, and level 2 is STWAGES
    // itself, which does not.
    EXPECT_TRUE(wages->IsAncestorRepeating(1));
    EXPECT_FALSE(wages->IsAncestorRepeating(2));
    state->SetImportState(2);
    EXPECT_EQ(wages->GetParent()->FindStateAncestor(), nullptr);
    EXPECT_EQ(w2->FindValueByName("WAGES", 0)->GetName(), "WAGES");
}

}  // namespace
