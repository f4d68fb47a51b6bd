// Import expression nodes, their wrapper and the reference elements.
#include "Src/Low/AT/Import/imExpr.h"

#include <new>

#include "Src/Low/AT/Import/imLayout.h"

using zimLayout::Read16;
using zimLayout::Read32;

// Converts between expression flags and value types, and binds references and expression nodes to
// stored bytes without copying them. A wrapper holds a kind byte and a body; it either binds a
// node the caller supplies or creates one through zimNewExpression. The base SetData measures a
// node's body, reads its flags and then calls Decode, where each derived node places its members
// behind the 4 flag bytes. References measure themselves first and bind their parts only when the
// size is readable.
uint16_t zimValueTypeFromFlags(uint32_t flags)
{
    // The whole value is compared, not single bits, so a combination of flags that equals none of
    // these cases gives 0.
    switch (flags) {
    case kimFlagBoolean:
        return 3;
    case kimFlagDate:
    case kimFlagDate2:
        return 4;
    case kimFlagAmount:
        return 14;
    case kimFlagInteger:
        return 10;
    case kimFlagText:
        return 7;
    default:
        return 0;
    }
}

uint32_t zimFlagsFromValueType(uint16_t type)
{
    // Several types share one flag, so a round trip may change the type: 5 gives kimFlagDate2,
    // which converts back to 4, and 11 comes back as 14.
    switch (type) {
    case 3:
        return kimFlagBoolean;
    case 4:
    case 5:
    case 6:
        return kimFlagDate2;
    case 7:
    case 8:
    case 9:
    case 21:
    case 24:
        return kimFlagText;
    case 10:
    case 12:
        return kimFlagInteger;
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        return kimFlagAmount;
    default:
        return 0;
    }
}

// ------------------------------------------------------------ references

uint32_t zimAttRefPart::GetSize() const { return mSize; }

void zimAttRefPart::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mRepeating = 0;
    mName.SetData(nullptr, 0);
    if (!data) {
        mSize = 2;
        return;
    }
    // An unreadable size is kept in mSize, so a caller that walks several parts can see the
    // failure through GetSize, while the name stays empty.
    mSize = zimLayout::RefPart(data, avail);
    if (mSize == kAttElemUnreadable)
        return;
    mRepeating = data[0];
    // The name follows the repeating byte and takes all the rest: a part of 9 bytes has 8 for its
    // name.
    mName.SetData(data + 1, mSize - 1);
}

void zimAttRefPart::GetName(zpString& out) const
{
    out.Assign(mName.GetText(), mName.GetLength());
}

void zimAttImportableRef::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data) {
        mRefSize = 2;
        zctAttVarListPartBase::SetData(nullptr, 0);
        return;
    }
    mRefSize = zimLayout::RefPartList(data, avail);
    // The base list receives the data only when it was measured. Otherwise it is bound to nothing
    // while mRefSize still reports the failure.
    zctAttVarListPartBase::SetData(mRefSize == kAttElemUnreadable ? nullptr : data,
                                   mRefSize == kAttElemUnreadable ? 0 : mRefSize);
}

uint32_t zimAttImportableRef::GetSize() const { return mRefSize; }

void zimAttImportableValueRef::SetData(const uint8_t* data, uint32_t avail)
{
    // The start is kept so that BindValuePart can bind a caller's own part to the same bytes
    // later.
    mRaw = data;
    mRawAvail = data ? avail : 0;
    mMaxLength = 0;
    mValuePart.SetData(nullptr, 0);
    zctAttVarListPartBase::SetData(nullptr, 0);
    if (!data) {
        // The unbound size is 2 bytes of maximum length plus 2 each for an empty part and an empty
        // path.
        mRefSize = 6;
        return;
    }
    mRefSize = zimLayout::ValueRef(data, avail);
    if (mRefSize == kAttElemUnreadable)
        return;
    // The maximum length is stored in 16 bits and read as signed, so 0xFFFF becomes -1.
    mMaxLength = int16_t(zimLayout::Read16(data));
    mValuePart.SetData(data + 2, mRefSize - 2);
    // The path starts behind the value part, so that part must be bound first. A part of 7 bytes
    // puts the path at 9.
    const uint32_t path = 2 + mValuePart.GetSize();
    zctAttVarListPartBase::SetData(data + path, mRefSize - path);
}

uint32_t zimAttImportableValueRef::GetSize() const { return mRefSize; }

bool zimAttImportableValueRef::BindValuePart(zimAttRefPart& part) const
{
    // mRaw is set even for unreadable data, so the size has to be tested as well.
    if (!mRaw || mRefSize == kAttElemUnreadable) {
        part.SetData(nullptr, 0);
        return false;
    }
    part.SetData(mRaw + 2, mRefSize - 2);
    return true;
}

void zimAttOFXTagRef::SetData(const uint8_t* data, uint32_t avail)
{
    mNumber = 0;
    mFirstFlag = 0;
    mLimits = zimOFXTagLimits();
    mTag.SetData(nullptr, 0);
    zctAttVarListPartBase::SetData(nullptr, 0);
    if (!data) {
        mRefSize = 13;
        return;
    }
    mRefSize = zimLayout::OFXTagRef(data, avail);
    if (mRefSize == kAttElemUnreadable)
        return;
    // The path is measured again for its own length, since mRefSize covers the whole reference.
    const uint32_t path = zimLayout::RefPartList(data, avail);
    zctAttVarListPartBase::SetData(data, path);
    const uint8_t* p = data + path;
    mNumber = zimLayout::Read32(p);
    // The two flags are read differently: this one is set only by a stored 1, the second by any
    // nonzero byte. A stored 2 gives 0 here and 1 there.
    mFirstFlag = p[4] == 1 ? 1 : 0;
    mLimits.minChars = zimLayout::Read16(p + 5);
    mLimits.maxChars = zimLayout::Read16(p + 7);
    mLimits.secondFlag = p[9] != 0 ? 1 : 0;
    // The fixed fields take 10 bytes (4 + 1 + 2 + 2 + 1), and the tag has what is left after them
    // and the path.
    mTag.SetData(p + 10, mRefSize - path - 10);
}

uint32_t zimAttOFXTagRef::GetSize() const { return mRefSize; }

// ------------------------------------------------------------ wrapper

void zimAttExpressionWrapper::SetData(const uint8_t* data, uint32_t avail)
{
    mBody = nullptr;
    mBodyAvail = 0;
    mKind = 0;
    mSize = 1;
    if (!data)
        return;
    mSize = zimLayout::Wrapper(data, avail, 0);
    if (mSize == kAttElemUnreadable)
        return;
    mKind = data[0];
    // A wrapper of one byte has a kind but no body. mBody then stays null, so Bind and
    // NewExpression both decline it.
    if (mSize > 1) {
        mBody = data + 1;
        mBodyAvail = mSize - 1;
    }
}

bool zimAttExpressionWrapper::Bind(zimAttExpression& node) const
{
    // On a mismatch the node is left as it was, so callers must go by the result and not by the
    // node's own state.
    if (!mBody || node.GetKind() != mKind)
        return false;
    node.SetData(mBody, mBodyAvail);
    return node.IsBound();
}

std::unique_ptr<zimAttExpression> zimAttExpressionWrapper::NewExpression(zpError& rError) const
{
    // A wrapper without a body gives null and leaves rError alone; that is an absent expression,
    // not a failure.
    if (rError.IsError() || !mBody)
        return nullptr;
    std::unique_ptr<zimAttExpression> node = zimNewExpression(mKind);
    // Null means an unlisted kind or a failed allocation, and both are reported as 3.
    if (!node) {
        rError = 3;
        return nullptr;
    }
    node->SetData(mBody, mBodyAvail);
    return node;
}

// The new node is not bound to data yet; the caller does that with SetData.
std::unique_ptr<zimAttExpression> zimNewExpression(uint8_t kind)
{
    zimAttExpression* node = nullptr;
    switch (kind) {
    case kimExprBase:
        node = new (std::nothrow) zimAttExpression;
        break;
    case kimExprLiteral:
        node = new (std::nothrow) zimAttLiteralExpression;
        break;
    case kimExprUnary:
        node = new (std::nothrow) zimAttUnaryExpression;
        break;
    case kimExprBinary:
        node = new (std::nothrow) zimAttBinaryExpression;
        break;
    case kimExprValueRef:
        node = new (std::nothrow) zimAttValueRefExpression;
        break;
    case kimExprOFXTagRef:
        node = new (std::nothrow) zimAttOFXTagRefExpression;
        break;
    case kimExprConcat:
        node = new (std::nothrow) zimAttConcatFunctionExpression;
        break;
    case kimExprDateInRange:
        node = new (std::nothrow) zimAttDateInRangeFunctionExpression;
        break;
    case kimExprHasValue:
        node = new (std::nothrow) zimAttHasValueFunctionExpression;
        break;
    case kimExprNumCopies:
        node = new (std::nothrow) zimAttNumCopiesFunctionExpression;
        break;
    case kimExprProductTypeIs:
        node = new (std::nothrow) zimAttProductTypeIsFunctionExpression;
        break;
    case kimExprUsesAccrualBasis:
        node = new (std::nothrow) zimAttUsesAccrualBasisFunctionExpression;
        break;
    default:
        break;
    }
    return std::unique_ptr<zimAttExpression>(node);
}

// ------------------------------------------------------------ nodes

void zimAttExpression::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mFlags = 0;
    // GetKind is virtual, so the layout measured is that of the derived node.
    mSize = data ? zimLayout::ExpressionBody(GetKind(), data, avail, 0) : mUnboundSize;
    if (IsBound())
        mFlags = Read32(data);
    // Called for unbound nodes too, so that derived members are cleared. It must come after mData
    // and mSize are set, because the Decode methods read both.
    Decode();
}

void zimAttLiteralExpression::Decode()
{
    mText.SetData(IsBound() ? mData + 4 : nullptr, IsBound() ? mSize - 4 : 0);
}

void zimAttLiteralExpression::GetText(zpString& out) const { out.Assign(mText.GetText(), mText.GetLength()); }

// Only the text "1" counts as true; "01", "true" and an empty text do not. The length test comes
// first, so an empty text is not indexed.
bool zimAttLiteralExpression::IsTrue() const { return mText.GetLength() == 1 && mText.GetText()[0] == '1'; }

void zimAttUnaryExpression::Decode()
{
    const bool on = IsBound();
    mOperator = on ? mData[4] : 0;
    // The operand starts behind the 4 flag bytes and the operator byte.
    mOperand.SetData(on ? mData + 5 : nullptr, on ? mSize - 5 : 0);
}

void zimAttBinaryExpression::Decode()
{
    const bool on = IsBound();
    mOperator = on ? mData[4] : 0;
    mLeft.SetData(on ? mData + 5 : nullptr, on ? mSize - 5 : 0);
    // The right operand has no stored offset, so the left one must be bound before it. A left
    // operand of 8 bytes puts the right one at 13.
    const uint32_t right = 5 + mLeft.GetSize();
    mRight.SetData(on ? mData + right : nullptr, on ? mSize - right : 0);
}

void zimAttValueRefExpression::Decode()
{
    mRef.SetData(IsBound() ? mData + 4 : nullptr, IsBound() ? mSize - 4 : 0);
}

void zimAttOFXTagRefExpression::Decode()
{
    mRef.SetData(IsBound() ? mData + 4 : nullptr, IsBound() ? mSize - 4 : 0);
}

void zimAttConcatFunctionExpression::Decode()
{
    mList.SetData(IsBound() ? mData + 4 : nullptr, IsBound() ? mSize - 4 : 0);
}

void zimAttDateInRangeFunctionExpression::Decode()
{
    const bool on = IsBound();
    mRef.SetData(on ? mData + 4 : nullptr, on ? mSize - 4 : 0);
    // Each part starts where the one before it ends, so the order of binding matters. A reference
    // of 12 bytes puts the start date at 16, and if that takes 3, the end date is at 19.
    const uint32_t start = 4 + mRef.GetSize();
    mStart.SetData(on ? mData + start : nullptr, on ? mSize - start : 0);
    const uint32_t end = start + mStart.GetSize();
    mEnd.SetData(on ? mData + end : nullptr, on ? mSize - end : 0);
}

void zimAttHasValueFunctionExpression::Decode()
{
    mInner.SetData(IsBound() ? mData + 4 : nullptr, IsBound() ? mSize - 4 : 0);
}

void zimAttNumCopiesFunctionExpression::Decode()
{
    mRef.SetData(IsBound() ? mData + 4 : nullptr, IsBound() ? mSize - 4 : 0);
}

// The product type is the single byte behind the flags, and 0 when the node is unbound.
void zimAttProductTypeIsFunctionExpression::Decode() { mProductType = IsBound() ? mData[4] : 0; }
