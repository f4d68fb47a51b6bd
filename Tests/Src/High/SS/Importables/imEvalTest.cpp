// The import expression evaluator and generic mapping values over hand-built trees.
#include <gtest/gtest.h>

#include <string>

#include "Src/High/SS/Importables/imGenVal.h"
#include "Tests/Src/High/SS/Importables/ImportablesFixture.h"

using fvtest::Printed;

namespace {

class Evaluator : public imtest::EvaluatorTest {
protected:
    // A T with NUM 10, 20, 30 and W2 children holding AMT 1 and 2.
    std::unique_ptr<zimImportableInstance> Tree()
    {
        // The factory has to exist before Root can make the T.
        Typed();
        auto t = Root("T");
        for (const char* n : {"10", "20", "30"})
            Set(*t, "NUM", n);
        zpError e(0);
        for (const char* amount : {"1", "2"}) {
            // Each call adds a new W2, so their occurrences follow the loop: the first holds 1.00
            // and the second 2.00. The tests below tell them apart by these amounts.
            zimImportableInstance* w2 = t->AddInstance(e, "W2", nullptr);
            Set(*w2, "AMT", amount);
        }
        return t;
    }
};

TEST_F(Evaluator, ValueReferencesSumWhatTheyReach)
{
    auto t = Tree();
    zimExpressionEvaluator ev(mFactory.get());
    ev.SetInstance(t.get());
    zpError e(0);
    // NUM repeats and the reference names no occurrence, so all three are added: 10 + 20 + 30 =
    // 60.
    auto sum = Eval(ev, R"(<valueRef type="integer" name="NUM"/>)", e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Text(sum.get()), "60");
    // The part leads from T into its W2 children, and the AMT of both is added: 1.00 + 2.00. T has
    // an AMT of its own, which has no value and is not on this path.
    auto through = Eval(ev, R"(<valueRef type="amount" name="AMT"><part name="W2" repeating="1"/></valueRef>)", e);
    EXPECT_EQ(Holds(through.get()), "3.00");

    // A name that reaches nothing gives a zero of the expression's type, neither null nor an
    // error, so callers can read the result without a check.
    auto none = Eval(ev, R"(<valueRef type="amount" name="NOSUCH"/>)", e);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetType(), 14);
    EXPECT_EQ(none->GetData(), 0u);

    // The restriction pins W2 to its second occurrence, counted from 1, so the sum of 3.00 shrinks
    // to 2.00. It holds for later evaluations until it is cleared.
    ev.SetRestriction(zpString("W2"), 2);
    EXPECT_TRUE(ev.IsRestricted());
    auto second = Eval(ev, R"(<valueRef type="amount" name="AMT"><part name="W2" repeating="1"/></valueRef>)", e);
    EXPECT_EQ(Holds(second.get()), "2.00");
    // The next result is 2.00 as well. With the restriction still set, it would not show that the
    // skip mark had any effect.
    ev.ClearRestriction();
    // Skipped instances are not seen.
    static_cast<zimImportableInstance*>(t->FindValueByName("W2", 0))->SetSkipMark(1);
    // The first W2, with its 1.00, is now left out. The error is shared by the whole test, so the
    // check at the end covers each evaluation since the first.
    auto skipped = Eval(ev, R"(<valueRef type="amount" name="AMT"><part name="W2" repeating="1"/></valueRef>)", e);
    EXPECT_EQ(Holds(skipped.get()), "2.00");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(Evaluator, OccurrencePathsNameEachRepeatingStep)
{
    auto t = Tree();
    zimExpressionEvaluator ev(mFactory.get());
    ev.SetInstance(t.get());
    zpError e(0);
    // The node itself is needed here, so the steps of Eval are done by hand and stop before
    // evaluation. The bytes go into mBytes because the wrapper holds a pointer to them.
    mBytes.push_back(fvtest::BuildExpression(R"(<valueRef type="amount" name="AMT"><part name="W2" repeating="1"/></valueRef>)"));
    zimAttExpressionWrapper wrapper;
    wrapper.SetData(mBytes.back().data(), uint32_t(mBytes.back().size()));
    zimAttValueRefExpression node;
    ASSERT_TRUE(wrapper.Bind(node));
    zimExpressionEvaluator::ResolvedList resolved;
    ev.ResolveValueReference(e, node.GetValueRef(), resolved);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // One entry for each AMT reached, in the order of the W2 children, so index 1 belongs to the
    // second W2.
    ASSERT_EQ(resolved.size(), 2u);
    // The path has an entry for the repeating step alone, with W2's occurrence 2. AMT does not
    // repeat, so it adds none and answers 0 as its occurrence, yet it counts towards the depth of
    // 2.
    EXPECT_EQ(resolved[1]->GetPathLength(), 1);
    EXPECT_EQ(resolved[1]->GetPathAt(0), 2);
    // Level 0 is the first level below the mapped instance: the second W2.
    EXPECT_EQ(resolved[1]->IsRepeatingAt(0), 1);
    EXPECT_EQ(resolved[1]->GetOccurrence(0), 2);
    EXPECT_EQ(resolved[1]->GetOccurrence(1), 0);
    EXPECT_EQ(resolved[1]->GetDepth(), 2);
}

TEST_F(Evaluator, MaximumLengthCutsIntoAText)
{
    Typed();
    auto t = Root("T");
    Set(*t, "SHORT", "ABCDEFG");
    Set(*t, "AMT", "1.5");
    zimExpressionEvaluator ev(mFactory.get());
    ev.SetInstance(t.get());
    zpError e(0);
    // Seven characters cut to four: "ABCDEFG" becomes "ABCD" and stays a text, type 7.
    auto cut = Eval(ev, R"(<valueRef type="text" name="SHORT" maxLength="4"/>)", e);
    EXPECT_EQ(Text(cut.get()), "ABCD");
    EXPECT_EQ(cut->GetType(), 7);
    // As text the amount is "1.50", four characters. A limit of 4 leaves it whole and it stays an
    // amount, type 14. The limit of 3 below cuts it to "1.5", and the result is then a text, type
    // 7.
    auto amount = Eval(ev, R"(<valueRef type="amount" name="AMT" maxLength="4"/>)", e);
    EXPECT_EQ(amount->GetType(), 14);
    EXPECT_EQ(Holds(amount.get()), "1.50");
    auto shorter = Eval(ev, R"(<valueRef type="amount" name="AMT" maxLength="3"/>)", e);
    EXPECT_EQ(shorter->GetType(), 7);
    EXPECT_EQ(Text(shorter.get()), "1.5");

    auto t2 = Root("T");
    Set(*t2, "SHORT", "ABC");
    // One evaluator can serve several trees: setting another instance makes later references start
    // from that one.
    ev.SetInstance(t2.get());
    // A text below the limit comes back as it is, without padding.
    auto whole = Eval(ev, R"(<valueRef type="text" name="SHORT" maxLength="4"/>)", e);
    EXPECT_EQ(Text(whole.get()), "ABC");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(Evaluator, DatesInRangeTakeTheStartYear)
{
    Typed();
    // The field date is the text set into DT, start and end are the bounds written into the
    // expression, and in is the expected answer.
    struct Case {
        const char* date;
        const char* start;
        const char* end;
        bool in;
    } cases[] = {
        {"02/15/2016", "01/01/2017", "03/31/2017", true},
        {"04/15/2016", "01/01/2017", "03/31/2017", false},
        // The bounds are month and day: their years play no part.
        {"05/01/2016", "01/01/2017", "03/31/2018", false},
        {"02/15/2016", "01/01", "03/31", true},
        {"02/29/2016", "02/28/2017", "03/01/2017", true},
        {"02/29/2016", "02/28/2017", "02/28/2017", false},
        {"02/29/2016", "03/01/2017", "03/31/2017", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // Each case needs a new tree: setting a second date with Set would keep the first one.
        auto t = Root("T");
        Set(*t, "DT", c.date);
        zimExpressionEvaluator ev(mFactory.get());
        ev.SetInstance(t.get());
        zpError e(0);
        // The month and day decide: 02/15/2016 lies in 01/01 to 03/31 although the bounds are in
        // 2017. February 29 has its own place between 02/28 and 03/01, even with bounds in a year
        // that lacks it, so it is outside a range that ends on 02/28 and outside one that starts
        // on 03/01.
        auto in = Eval(ev, std::string(R"(<dateInRange type="checkbox" name="DT" startType="date" endType="date" start=")") +
                               c.start + "\" end=\"" + c.end + "\"/>",
                       e);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(in->GetType(), 3);
        EXPECT_EQ(in->GetData(), c.in ? 1u : 0u);
    }
    // DT exists in this tree but has no date. The answer is then a check box of 0, not null.
    auto empty = Root("T");
    zimExpressionEvaluator ev(mFactory.get());
    ev.SetInstance(empty.get());
    zpError e(0);
    auto none = Eval(ev, R"(<dateInRange type="checkbox" name="DT" start="01/01/2017" end="03/31/2017"/>)", e);
    EXPECT_EQ(none->GetData(), 0u);
}

TEST_F(Evaluator, OperatorsTable)
{
    // The operands are all literals, so the evaluator needs a factory but no instance.
    Typed();
    zimExpressionEvaluator ev(mFactory.get());
    // The field text is the expected result, as 0 or 1 for a check box and as Holds writes it for
    // the other types. In the first two rows the operand's type matters: "not" gives 1 for the
    // integer 5 but 0 for a check box of 1.
    struct Case {
        const char* xml;
        const char* text;
        uint8_t type;
    } cases[] = {
        {R"(<unary op="not" type="checkbox"><literal type="integer">5</literal></unary>)", "1", 3},
        {R"(<unary op="not" type="checkbox"><literal type="checkbox">1</literal></unary>)", "0", 3},
        {R"(<unary op="neg" type="amount"><literal type="amount">2.50</literal></unary>)", "-2.50", 14},
        {R"(<unary op="nop" type="integer"><literal type="integer">7</literal></unary>)", "7", 10},
        {R"(<binary op="add" type="amount"><literal type="amount">1.25</literal><literal type="amount">2</literal></binary>)", "3.25", 14},
        {R"(<binary op="sub" type="integer"><literal type="integer">10</literal><literal type="integer">4</literal></binary>)", "6", 10},
        {R"(<binary op="lt" type="checkbox"><literal type="integer">1</literal><literal type="integer">2</literal></binary>)", "1", 3},
        {R"(<binary op="ge" type="checkbox"><literal type="integer">1</literal><literal type="integer">2</literal></binary>)", "0", 3},
        {R"(<binary op="eq" type="checkbox"><literal type="text">A</literal><literal type="text">A</literal></binary>)", "1", 3},
        {R"(<binary op="or" type="checkbox"><literal type="checkbox">0</literal><literal type="checkbox">1</literal></binary>)", "1", 3},
        {R"(<binary op="and" type="checkbox"><literal type="checkbox">1</literal><literal type="checkbox">0</literal></binary>)", "0", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Each row starts with a new error, so a failure in one row is not carried into the next.
        zpError e(0);
        auto v = Eval(ev, c.xml, e);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetType(), c.type);
        // Check boxes are compared by their data, so "1" means 1u. The other types go through
        // Holds, where 1.25 + 2 reads "3.25".
        if (c.type == 3)
            EXPECT_EQ(std::to_string(v->GetData()), c.text);
        else
            EXPECT_EQ(Holds(v.get()), c.text);
    }
}

TEST_F(Evaluator, AndEvaluatesBothOperands)
{
    Typed();
    zimExpressionEvaluator ev(mFactory.get());
    zpError e(0);
    // The right operand cannot be made here: reaching it is code 3 even though the left one is false.
    auto v = Eval(ev, R"(<binary op="and" type="checkbox"><literal type="checkbox">0</literal><ofxTagRef type="text" tag="X"/></binary>)", e);
    // An evaluator that stopped at the false left operand would return a check box of 0 without an
    // error, so the two checks together tell the behaviours apart.
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(e.GetCode(), 3);
}

TEST_F(Evaluator, OtherEvaluatorsNodesGiveNoValue)
{
    Typed();
    zimExpressionEvaluator ev(mFactory.get());
    zpError e(0);
    auto made = Eval(ev, R"(<ofxTagRef type="text" tag="X"/>)", e);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(e.GetCode(), 3);

    // The code 3 from above is still held. It has to be cleared, or the IsOK check below would
    // report the old error.
    e = 0;
    zimAttExpressionWrapper wrapper;
    // These are the ofxTagRef bytes that Eval has just stored in mBytes.
    wrapper.SetData(mBytes.back().data(), uint32_t(mBytes.back().size()));
    std::unique_ptr<zimAttExpression> elsewhere = wrapper.NewExpression(e);
    ASSERT_NE(elsewhere, nullptr);
    // Given a node that already exists, the evaluator answers null and leaves the error alone,
    // while going through the wrapper gave code 3. As a condition the same node counts as false.
    std::unique_ptr<zccValue> value(ev.Evaluate(e, *elsewhere));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(ev.EvaluateCondition(e, *elsewhere), 0);
}

TEST_F(Evaluator, CopiesProductTypeAndAccrualBasis)
{
    auto t = Tree();
    zimExpressionEvaluator ev(mFactory.get());
    ev.SetInstance(t.get());
    zpError e(0);
    // Instances are counted, not values: the two W2 give 2, while NUM gives 0 although it has
    // three occurrences, and an empty path gives 0. The temporary result lives to the end of the
    // full expression, so the pointer is good while Text reads it.
    EXPECT_EQ(Text(Eval(ev, R"(<numCopies type="integer"><part name="W2"/></numCopies>)", e).get()), "2");
    EXPECT_EQ(Text(Eval(ev, R"(<numCopies type="integer"><part name="NUM"/></numCopies>)", e).get()), "0");
    EXPECT_EQ(Text(Eval(ev, R"(<numCopies type="integer"></numCopies>)", e).get()), "0");
    // The product type belongs to the factory and is read when the expression is evaluated, so a
    // change made after the evaluator was built still counts.
    mFactory->SetProductType(2);
    EXPECT_EQ(Eval(ev, R"(<productTypeIs type="checkbox" product="2"/>)", e)->GetData(), 1u);
    EXPECT_EQ(Eval(ev, R"(<productTypeIs type="checkbox" product="3"/>)", e)->GetData(), 0u);
    // The evaluator keeps this setting itself, and it starts at 0.
    EXPECT_EQ(Eval(ev, R"(<usesAccrualBasis type="checkbox"/>)", e)->GetData(), 0u);
    ev.SetUsesAccrualBasis(1);
    EXPECT_EQ(Eval(ev, R"(<usesAccrualBasis type="checkbox"/>)", e)->GetData(), 1u);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(Evaluator, NestingDeeperThanTheLimitIsRefused)
{
    Typed();
    // The unary prefix the builder lays before an operand, repeated by hand past the limit.
    const std::vector<uint8_t> leaf = fvtest::BuildExpression(R"(<literal type="integer">1</literal>)");
    const std::vector<uint8_t> one =
        fvtest::BuildExpression(R"(<unary op="nop" type="integer"><literal type="integer">1</literal></unary>)");
    // The prefix is found by cutting the leaf's length off the end, which needs the longer
    // expression to have more bytes than the leaf.
    ASSERT_GT(one.size(), leaf.size());
    const std::vector<uint8_t> prefix(one.begin(), one.end() - long(leaf.size()));
    auto nested = [&](int depth) {
        std::vector<uint8_t> bytes;
        // The operand's bytes follow directly on the prefix, so a depth of 2 lays out prefix,
        // prefix, leaf and reads as nop(nop(1)).
        for (int i = 0; i < depth; ++i)
            bytes.insert(bytes.end(), prefix.begin(), prefix.end());
        bytes.insert(bytes.end(), leaf.begin(), leaf.end());
        return bytes;
    };
    zimExpressionEvaluator ev(mFactory.get());
    // Both sides of the limit: 63 operators over the literal are evaluated, and 64 are refused
    // with code 3.
    for (int depth : {63, 64}) {
        const std::vector<uint8_t> bytes = nested(depth);
        zimAttExpressionWrapper wrapper;
        wrapper.SetData(bytes.data(), uint32_t(bytes.size()));
        zpError e(0);
        std::unique_ptr<zccValue> v(ev.EvaluateWrapper(e, wrapper));
        EXPECT_EQ(e.GetCode(), depth < 64 ? 0 : 3) << depth;
    }
}

// ------------------------------------------------------------ groups

class Groups : public imtest::ImportablesTest {};

TEST_F(Groups, CombineAddsJoinsOrKeepsTheFirst)
{
    Typed();
    auto t = Root("T");
    zpError e(0);
    // These pointers lead into t's tree, so t has to outlive the groups built on them.
    std::vector<zimImportableValue*> amounts;
    // The empty text leaves the second AMT in place without a value.
    for (const char* amount : {"10", "", "2.50"}) {
        zimImportableInstance* w2 = t->AddInstance(e, "W2", nullptr);
        zimImportableValue* value = w2->GetOrAddValue(e, "AMT", nullptr);
        value->SetText(e, amount, 0);
        amounts.push_back(value);
    }
    // The group takes over the mapping values made with new; nothing here deletes them. The list
    // in braces is the occurrence path, so {1} stands for the first W2.
    zimWrappedValues sum(e, new zimGenericMappingValue(amounts[0], {1}), nullptr);
    sum.Add(e, new zimGenericMappingValue(amounts[1], {2}), nullptr);
    sum.Add(e, new zimGenericMappingValue(amounts[2], {3}), nullptr);
    // Amounts are added, and the member without a value is passed over: 10.00 + 2.50 = 12.50. The
    // combined value is a new object that the caller owns.
    std::unique_ptr<zccValue> total(sum.Combine(e));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Holds(total.get()), "12.50");
    EXPECT_FALSE(sum.HasDescriptions());
    EXPECT_FALSE(sum.IsEmpty());

    auto names = Root("T");
    zimImportableInstance* a = names->AddInstance(e, "W2", nullptr);
    zimImportableInstance* b = names->AddInstance(e, "W2", nullptr);
    zimImportableValue* na = Set(*a, "NAME", "A");
    zimImportableValue* nb = Set(*b, "NAME", "B");
    // The third argument is the description that goes with the value. It gets a mapping value of
    // its own, though both refer to the same NAME.
    zimWrappedValues joined(e, new zimGenericMappingValue(na, {1}), new zimGenericMappingValue(na, {1}));
    joined.Add(e, new zimGenericMappingValue(nb, {2}), nullptr);
    // Texts are joined in the order they were added, with nothing between them. One member with a
    // description is enough for HasDescriptions, although the second was added without one.
    std::unique_ptr<zccValue> text(joined.Combine(e));
    EXPECT_EQ(Text(text.get()), "AB");
    EXPECT_TRUE(joined.HasDescriptions());

    zimImportableValue* box = Set(*t, "CB", "X");
    // CB lies directly under T, with no repeating step above it, so its path is empty.
    zimWrappedValues kept(e, new zimGenericMappingValue(box, {}), nullptr);
    kept.Add(e, new zimGenericMappingValue(amounts[0], {1}), nullptr);
    // A check box can be neither added nor joined, so the first member stands and the amount of
    // 10.00 added after it has no effect.
    std::unique_ptr<zccValue> first(kept.Combine(e));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), 3);
    zpString description;
    // No description was given to this group, so the text comes from the declaration of CB.
    kept.GetDescriptionText(e, 0, description);
    EXPECT_STREQ(description.GetText(), "Retirement plan");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(Groups, ConstantsAndEmptyGroups)
{
    Typed();
    zpError e(0);
    // These mapping values are made from a number and refer to no value in a tree.
    zimGenericMappingValue one(e, 1), two(e, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(one.GetValue()->GetType(), 10);
    EXPECT_EQ(one.GetValue()->GetData(), 1u);
    // The value is 1 for the constant 1 and 0 for the constant 2, so GetConstant is the one that
    // tells which constant was given.
    EXPECT_EQ(two.GetValue()->GetData(), 0u);
    EXPECT_EQ(two.GetConstant(), 2);
    EXPECT_EQ(one.GetTypeFlag(), 1u);
    EXPECT_EQ(one.GetDepth(), 1);
    EXPECT_EQ(one.GetOccurrence(0), 0);

    auto t = Root("T");
    // AMT exists as soon as T does, but no text was set. A group of such members counts as empty
    // and combines to null without an error, unlike a reference that reaches nothing, which gives
    // a typed zero.
    zimImportableValue* amount = t->GetOrAddValue(e, "AMT", nullptr);
    zimWrappedValues empty(e, new zimGenericMappingValue(amount, {}), nullptr);
    EXPECT_TRUE(empty.IsEmpty());
    std::unique_ptr<zccValue> none(empty.Combine(e));
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(e.IsOK());
}

}  // namespace
