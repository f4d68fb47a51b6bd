// Import expressions: node sizes and fields read in place, the value-type
// conversions, the builder's grammar and damaged expression bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/Import/imExpr.h"
#include "Tests/Src/Low/AT/Import/ImportFixture.h"

using fvtest::BuildExpression;

namespace {

// The wrapper points into the vector's own storage, so the vector has to outlive it and must not
// grow or be reassigned while the wrapper or a node bound from it is in use.
zimAttExpressionWrapper Wrap(const std::vector<uint8_t>& bytes)
{
    zimAttExpressionWrapper w;
    w.SetData(bytes.data(), uint32_t(bytes.size()));
    return w;
}

// Copies by length, because a string in the block is followed directly by the next field and has
// no terminator.
std::string Text(const zctAttString& s) { return std::string(s.GetText(), s.GetLength()); }

TEST(ImportExpression, SizesMeasuredInPlace)
{
    // The binary's 20 bytes are its kind byte, four bytes of flags and the operator byte, 6 in
    // all, then two literals of 7 each: kind, four flag bytes, a length byte and one character.
    // The value reference's last 9 are 4 for the length byte and AMT and 5 for its remaining
    // fields.
    const struct {
        const char* xml;
        uint32_t size;
    } cases[] = {
        {"<binary op='add' type='amount'><literal type='text'>1</literal><literal type='text'>2</literal></binary>", 20},
        {"<empty/>", 1},
        {"<productTypeIs type='checkbox' product='3'/>", 1 + 5},
        {"<usesAccrualBasis type='checkbox'/>", 1 + 4},
        {"<valueRef type='amount' name='AMT'/>", 1 + 4 + 9},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = BuildExpression(c.xml);
        // Trailing bytes do not change a node's size.
        bytes.insert(bytes.end(), {7, 7, 7, 7, 7, 7});
        EXPECT_EQ(Wrap(bytes).GetSize(), c.size) << c.xml;
    }
    // A wrapper of an unknown kind has only its kind byte.
    const std::vector<uint8_t> twelve = {12, 1, 2, 3, 4, 5};
    EXPECT_EQ(Wrap(twelve).GetSize(), 1u);
    EXPECT_FALSE(Wrap(twelve).HasBody());

    // The bodies on their own: kind 10 is 5 bytes, kind 11 4, the value reference 9.
    std::vector<uint8_t> k10 = BuildExpression("<productTypeIs product='3'/>");
    std::vector<uint8_t> k11 = BuildExpression("<usesAccrualBasis/>");
    zimAttProductTypeIsFunctionExpression product;
    // A node class binds to the body alone, so the kind byte that the wrapper reads is skipped
    // here.
    product.SetData(k10.data() + 1, uint32_t(k10.size() - 1));
    EXPECT_EQ(product.GetSize(), 5u);
    EXPECT_EQ(product.GetProductType(), 3);
    zimAttUsesAccrualBasisFunctionExpression accrual;
    accrual.SetData(k11.data() + 1, uint32_t(k11.size() - 1));
    EXPECT_EQ(accrual.GetSize(), 4u);
    std::vector<uint8_t> ref = BuildExpression("<valueRef name='AMT'/>");
    zimAttImportableValueRef valueRef;
    // The reference inside the node starts after the kind byte and the four flag bytes, hence 5.
    valueRef.SetData(ref.data() + 5, uint32_t(ref.size() - 5));
    EXPECT_EQ(valueRef.GetSize(), 9u);
}

// The two conversions are not inverses. Flags 2 and 32 both give type 4, but type 4 gives back
// only 32, and type 12 goes to flag 8, which comes back as type 10.
TEST(ImportExpression, ValueTypeFlags)
{
    EXPECT_EQ(zimValueTypeFromFlags(2), 4);
    EXPECT_EQ(zimValueTypeFromFlags(32), 4);
    EXPECT_EQ(zimValueTypeFromFlags(1), 3);
    EXPECT_EQ(zimValueTypeFromFlags(4), 14);
    EXPECT_EQ(zimValueTypeFromFlags(8), 10);
    EXPECT_EQ(zimValueTypeFromFlags(16), 7);
    // 3 is flags 1 and 2 together. Each converts alone, but the pair names no single type and
    // gives 0.
    EXPECT_EQ(zimValueTypeFromFlags(3), 0);
    EXPECT_EQ(zimValueTypeFromFlags(64), 0);
    EXPECT_EQ(zimFlagsFromValueType(4), 32u);
    // All of these types share flag 16, which converts back to 7 alone, so the exact type is lost
    // on the way.
    for (uint16_t type : {7, 8, 9, 21, 24})
        EXPECT_EQ(zimFlagsFromValueType(type), 16u) << type;
    EXPECT_EQ(zimFlagsFromValueType(3), 1u);
    EXPECT_EQ(zimFlagsFromValueType(12), 8u);
    EXPECT_EQ(zimFlagsFromValueType(17), 4u);
    for (uint16_t type : {0, 1, 2, 25, 200})
        EXPECT_EQ(zimFlagsFromValueType(type), 0u) << type;
}

TEST(ImportExpression, BinaryTreeReadsBack)
{
    const std::vector<uint8_t> bytes = BuildExpression(
        "<binary op='and' type='checkbox'>"
        "  <unary op='not' type='checkbox'><literal type='checkbox'>1</literal></unary>"
        "  <binary op='11' type='checkbox'><literal type='integer'>3</literal><literal type='integer'>10</literal></binary>"
        "</binary>");
    zimAttExpressionWrapper w = Wrap(bytes);
    // The root's size must cover both subtrees to the last byte, since measuring a node means
    // measuring its operands.
    ASSERT_EQ(w.GetSize(), bytes.size());
    zpError e(0);
    // The returned node belongs to the caller and still reads from bytes.
    std::unique_ptr<zimAttExpression> node = w.NewExpression(e);
    ASSERT_TRUE(node && e.IsOK());
    ASSERT_EQ(node->GetKind(), kimExprBinary);
    // The cast relies on the kind checked just above; the pointer type itself says nothing about
    // the node's class.
    auto* top = static_cast<zimAttBinaryExpression*>(node.get());
    EXPECT_EQ(top->GetOperator(), kimOpAnd);
    EXPECT_EQ(top->GetFlags(), 1u);
    // The checkbox type is stored as flag 1, and the value type is derived from it: 1 gives 3.
    EXPECT_EQ(top->GetValueType(), 3);

    zimAttUnaryExpression left;
    // Bind fills an object that the caller supplies, so walking down the tree this way needs no
    // allocation. It succeeds only when the node's kind matches the object's class.
    ASSERT_TRUE(top->GetLeft().Bind(left));
    EXPECT_EQ(left.GetOperator(), kimOpNot);
    zimAttLiteralExpression one;
    ASSERT_TRUE(left.GetOperand().Bind(one));
    EXPECT_TRUE(one.IsTrue());

    zimAttBinaryExpression right;
    ASSERT_TRUE(top->GetRight().Bind(right));
    // The operator was given as the number 11 in the XML; the builder takes numbers as well as
    // names such as and.
    EXPECT_EQ(right.GetOperator(), kimOpLessOrEqual);
    zimAttLiteralExpression ten;
    ASSERT_TRUE(right.GetRight().Bind(ten));
    EXPECT_EQ(Text(ten.GetString()), "10");
    // The text 10 begins with 1 but is not the text 1, so it does not count as true.
    EXPECT_FALSE(ten.IsTrue());
    EXPECT_EQ(ten.GetValueType(), 10);
    // A node of another kind is not bound.
    zimAttLiteralExpression wrong;
    EXPECT_FALSE(top->GetLeft().Bind(wrong));
}

TEST(ImportExpression, ReferencesReadBack)
{
    const std::vector<uint8_t> bytes = BuildExpression(
        "<valueRef type='text' name='STATEID' repeating='1' maxLength='12'>"
        "<part name='W2' repeating='1'/><part name='STATE' repeating='1'/></valueRef>");
    zimAttValueRefExpression node;
    ASSERT_TRUE(Wrap(bytes).Bind(node));
    const zimAttImportableValueRef& ref = node.GetValueRef();
    EXPECT_EQ(ref.GetMaxLength(), 12);
    EXPECT_EQ(Text(ref.GetValuePart().GetName()), "STATEID");
    EXPECT_EQ(ref.GetValuePart().IsRepeating(), 1);
    zimAttRefPart part;
    // BindValuePart fills a separate part with the same name and repeating data that GetValuePart
    // exposes.
    ASSERT_TRUE(ref.BindValuePart(part));
    EXPECT_EQ(Text(part.GetName()), "STATEID");
    EXPECT_EQ(ref.GetRawData(), bytes.data() + 5);
    ASSERT_EQ(ref.GetPath().GetCount(), 2);
    // Path indexes start at 0, so 1 is the second part, STATE. The value's own name STATEID is not
    // in the path, which is why the count is 2.
    ASSERT_TRUE(ref.GetPath().GetAt(1, part).IsOK());
    EXPECT_EQ(Text(part.GetName()), "STATE");

    const std::vector<uint8_t> ofx = BuildExpression(
        "<hasValue type='checkbox' tagType='text' tag='EMPLOYER' number='9' flag='1' min='2' max='30' flag2='0'>"
        "<part name='TAXW2' repeating='1'/></hasValue>");
    zimAttHasValueFunctionExpression has;
    ASSERT_TRUE(Wrap(ofx).Bind(has));
    // A bound node's size leaves out the kind byte, so it is one less than the whole expression.
    EXPECT_EQ(has.GetSize(), ofx.size() - 1);
    const zimAttOFXTagRefExpression& inner = has.GetTagExpression();
    // The tag expression inside has flags of its own: 16 from tagType text, while the outer node
    // is a checkbox.
    EXPECT_EQ(inner.GetFlags(), 16u);
    const zimAttOFXTagRef& tag = inner.GetTagRef();
    EXPECT_EQ(tag.GetNumber(), 9u);
    EXPECT_EQ(tag.GetFirstFlag(), 1);
    zimOFXTagLimits limits;
    tag.GetLimits(limits);
    EXPECT_EQ(limits.minChars, 2);
    EXPECT_EQ(limits.maxChars, 30);
    EXPECT_EQ(limits.secondFlag, 0);
    EXPECT_EQ(Text(tag.GetTagPart().GetName()), "EMPLOYER");
    EXPECT_EQ(tag.GetPath().GetCount(), 1);

    // Defaults of an unbound OFX tag reference.
    zimAttOFXTagRef unbound;
    // The same limits object still holds 2, 30 and 0 from the bound tag, so the values below show
    // that the call writes all three fields even with nothing bound.
    unbound.GetLimits(limits);
    EXPECT_EQ(limits.minChars, 65535);
    EXPECT_EQ(limits.maxChars, 65535);
    EXPECT_EQ(limits.secondFlag, 1);
    EXPECT_EQ(unbound.GetFirstFlag(), 0);
}

TEST(ImportExpression, FunctionsReadBack)
{
    zimAttDateInRangeFunctionExpression range;
    const std::vector<uint8_t> dates = BuildExpression(
        "<dateInRange type='checkbox' name='PAYDATE' start='01/01/2026' end='12/31/2026' startType='date'>"
        "<part name='W2'/></dateInRange>");
    ASSERT_TRUE(Wrap(dates).Bind(range));
    EXPECT_EQ(Text(range.GetStart().GetString()), "01/01/2026");
    EXPECT_EQ(range.GetStart().GetFlags(), 32u);
    EXPECT_EQ(Text(range.GetEnd().GetString()), "12/31/2026");
    // Only startType was given. The end literal has no type, and its flags stay 0.
    EXPECT_EQ(range.GetEnd().GetFlags(), 0u);
    EXPECT_EQ(Text(range.GetValueRef().GetValuePart().GetName()), "PAYDATE");
    EXPECT_EQ(range.GetSize(), dates.size() - 1);

    zimAttConcatFunctionExpression concat;
    const std::vector<uint8_t> joined = BuildExpression(
        "<concat type='text'><literal>a</literal><empty/><numCopies type='integer'><part name='W2'/></numCopies>"
        "</concat>");
    ASSERT_TRUE(Wrap(joined).Bind(concat));
    ASSERT_EQ(concat.GetList().GetCount(), 3);
    zimAttExpressionWrapper each;
    std::vector<uint8_t> kinds;
    // The list keeps its own position for GetNext, and Rewind puts it back to the first element
    // before the walk.
    concat.GetList().Rewind();
    while (concat.GetList().GetNext(each))
        kinds.push_back(each.GetKind());
    // The empty element is a real list entry of one byte, read back as the base kind, so the
    // element after it must start one byte later.
    EXPECT_EQ(kinds, (std::vector<uint8_t>{kimExprLiteral, kimExprBase, kimExprNumCopies}));
    zimAttNumCopiesFunctionExpression copies;
    ASSERT_TRUE(concat.GetList().GetAt(2, each).IsOK());
    ASSERT_TRUE(each.Bind(copies));
    EXPECT_EQ(copies.GetImportableRef().GetCount(), 1);
    // Two bytes of count, then the single part: one byte besides its name, and three for the
    // length byte and W2.
    EXPECT_EQ(copies.GetImportableRef().GetSize(), 2u + 1 + 3);
}

TEST(ImportExpression, EveryTruncationIsUnreadable)
{
    // The expression mixes many node kinds, nested and side by side, so the cuts fall inside the
    // fields of different classes and not only at the ends of nodes.
    const std::vector<uint8_t> bytes = BuildExpression(
        "<concat type='text'><binary op='add'><literal>1</literal><valueRef name='A'><part name='W2'/></valueRef>"
        "</binary><dateInRange name='D' start='1' end='2'/><hasValue tag='T'><part name='P'/></hasValue>"
        "<unary op='neg'><numCopies><part name='X'/></numCopies></unary><ofxTagRef tag='Q'/>"
        "<productTypeIs product='1'/><usesAccrualBasis/></concat>");
    // The uncut expression has to be readable first, or the failures in the loop would prove
    // nothing about cutting.
    ASSERT_EQ(Wrap(bytes).GetSize(), bytes.size());
    // Starting at 1 keeps the kind byte in every cut, so the body bound below can be empty but its
    // start is never past the end.
    for (size_t n = 1; n < bytes.size(); ++n) {
        // An exact copy, so that the sanitizer sees any read past it.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        zimAttExpressionWrapper w = Wrap(cut);
        EXPECT_EQ(w.GetSize(), kAttElemUnreadable) << n;
        EXPECT_FALSE(w.HasBody()) << n;
        zpError e(0);
        EXPECT_EQ(w.NewExpression(e), nullptr);
        zimAttConcatFunctionExpression node;
        node.SetData(cut.data() + 1, uint32_t(cut.size() - 1));
        EXPECT_FALSE(node.IsBound()) << n;
        // An unbound node answers an empty list, so code that loops over the count simply does
        // nothing.
        EXPECT_EQ(node.GetList().GetCount(), 0) << n;
    }
}

TEST(ImportExpression, NestingDeeperThanSixtyFourLevelsIsUnreadable)
{
    // Builds levels minus one unary nodes around one literal, so the literal counts as a level:
    // nested(64) is 63 unaries of 6 bytes and a 6 byte literal, 384 bytes.
    auto nested = [](int levels) {
        std::vector<uint8_t> out;
        for (int i = 1; i < levels; ++i)
            out.insert(out.end(), {kimExprUnary, 0, 0, 0, 0, kimOpNone});
        out.insert(out.end(), {kimExprLiteral, 0, 0, 0, 0, 0});
        return out;
    };
    // The pair stands on either side of the limit. Both are complete and differ by one unary, so
    // depth is the only reason for the second to be unreadable.
    const std::vector<uint8_t> ok = nested(64), deep = nested(65);
    EXPECT_EQ(Wrap(ok).GetSize(), ok.size());
    EXPECT_EQ(Wrap(deep).GetSize(), kAttElemUnreadable);
}

TEST(ImportExpression, BuilderRefusesWhatTheReaderRefuses)
{
    // In order: an unknown element, an unknown operator, a missing operand, a missing operator, an
    // unknown type, a missing name, an expression where a part belongs, a missing end, a missing
    // product, and a child under a node that takes none.
    const char* bad[] = {
        "<sum type='amount'/>",
        "<binary op='xor'><literal/><literal/></binary>",
        "<binary op='add'><literal/></binary>",
        "<unary><literal/></unary>",
        "<literal type='money'>1</literal>",
        "<valueRef/>",
        "<valueRef name='A'><literal/></valueRef>",
        "<dateInRange name='A' start='1'/>",
        "<productTypeIs/>",
        "<empty><literal/></empty>",
    };
    for (const char* xml : bad) {
        std::vector<uint8_t> out;
        std::string message;
        EXPECT_FALSE(tbImportBlocks::ExpressionFromText(xml, out, message)) << xml;
        EXPECT_FALSE(message.empty()) << xml;
    }
    // A long literal takes the long string form.
    const std::string text(300, 'x');
    // A length of 300 does not fit in one byte. The string then starts with 255 and a two byte
    // length, which is the 3 in the size below, and the 255 stands at index 5 behind the kind and
    // flags.
    const std::vector<uint8_t> long_ = BuildExpression("<literal type='text'>" + text + "</literal>");
    ASSERT_EQ(long_.size(), 1u + 4 + 3 + 300);
    EXPECT_EQ(long_[5], 255);
    zimAttLiteralExpression literal;
    ASSERT_TRUE(Wrap(long_).Bind(literal));
    EXPECT_EQ(Text(literal.GetString()), text);
}

}  // namespace
