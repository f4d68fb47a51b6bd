// Import expressions: the small compiled trees that import mappings,
// importable descriptions and OFX mappings hold in the templates.
//
// Wherever such template data needs a computed value (a condition, a value to
// assign, a text to show) it stores an expression: a wrapper (one kind byte)
// and the body of that kind, which starts with a 32-bit value-type flag word.
// The classes here only read template bytes in place; the evaluators work
// from them. Each element is measured whole before it is bound (imLayout.h):
// an element whose bytes reach past the data it was given reports
// kAttElemUnreadable from GetSize and binds none of its parts, so no accessor
// reads outside the attribute. Numbers are little-endian.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// Value-type flags of import data and the field-value types they stand for.
enum : uint32_t {
    kimFlagBoolean = 1,
    kimFlagDate = 2,
    kimFlagAmount = 4,
    kimFlagInteger = 8,
    kimFlagText = 16,
    kimFlagDate2 = 32,
};
// 3, 4, 14, 10, 7 or 4 for the flags above; 0 for any other word.
uint16_t zimValueTypeFromFlags(uint32_t flags);
// The flag of a field-value type; 0 for types without one (outside 3-24 included).
uint32_t zimFlagsFromValueType(uint16_t type);

// Operators of binary nodes.
enum : uint8_t {
    kimOpAdd = 1,
    kimOpSubtract,
    kimOpMultiply,
    kimOpDivide,
    kimOpRemainder,
    kimOpLess,
    kimOpGreater,
    kimOpEqual,
    kimOpNotEqual,
    kimOpGreaterOrEqual,
    kimOpLessOrEqual,
    kimOpAnd,
    kimOpOr,
};
// Operators of unary nodes.
enum : uint8_t {
    kimOpNegate = 1,
    kimOpNone,
    kimOpNot,
};

// Node kinds (the kind byte of a wrapper).
enum : uint8_t {
    kimExprBase = 0,
    kimExprLiteral,
    kimExprUnary,
    kimExprBinary,
    kimExprValueRef,
    kimExprOFXTagRef,
    kimExprConcat,
    kimExprDateInRange,
    kimExprHasValue,
    kimExprNumCopies,
    kimExprProductTypeIs,
    kimExprUsesAccrualBasis,
    kimExprLastKind = kimExprUsesAccrualBasis,
};

class zimAttExpression;

// ------------------------------------------------------------ references

// u8 repeating flag, then the name.
class zimAttRefPart : public zctAttVarElemBase {
public:
    zimAttRefPart() = default;
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t IsRepeating() const { return mRepeating; }
    const zctAttString& GetName() const { return mName; }
    void GetName(zpString& out) const;

private:
    const uint8_t* mData = nullptr;
    uint32_t mSize = 2;
    uint16_t mRepeating = 0;
    zctAttString mName;
};

// A path of reference parts naming importables from the current instance down.
class zimAttImportableRef : public zctAttVarListPartBase {
public:
    zimAttImportableRef() : zctAttVarListPartBase(0, 0, 0) {}
    using zctAttVarListPartBase::GetSize;
    // Binds the reference at data of at most avail bytes.
    void SetData(const uint8_t* data, uint32_t avail) override;
    // Bytes the reference occupies; kAttElemUnreadable when it reaches past its data.
    virtual uint32_t GetSize() const;

protected:
    uint32_t mRefSize = 2;
};

// s16 maximum text length (0 none), the value's reference part, then the importable path.
class zimAttImportableValueRef : public zimAttImportableRef {
public:
    zimAttImportableValueRef() = default;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;

    int16_t GetMaxLength() const { return mMaxLength; }
    const zimAttRefPart& GetValuePart() const { return mValuePart; }
    // Binds part to the stored value part; false when unbound.
    bool BindValuePart(zimAttRefPart& part) const;
    // Byte 0 of the reference (null when unbound).
    const uint8_t* GetRawData() const { return mRaw; }
    // The importable path is the list this object is.
    const zctAttVarListPartBase& GetPath() const { return *this; }

private:
    const uint8_t* mRaw = nullptr;
    uint32_t mRawAvail = 0;
    int16_t mMaxLength = 0;
    zimAttRefPart mValuePart;
};

// What an OFX tag reference says about the text it reads.
struct zimOFXTagLimits {
    uint16_t minChars = 65535;
    uint16_t maxChars = 65535;  // 65535: no limit
    uint16_t secondFlag = 1;
};

// The path of OFX aggregates, u32 number, u8 flag, u16 minimum and maximum
// character counts, u8 flag, then the tag's own reference part.
class zimAttOFXTagRef : public zctAttVarListPartBase {
public:
    zimAttOFXTagRef() : zctAttVarListPartBase(0, 0, 0) {}
    using zctAttVarListPartBase::GetSize;
    void SetData(const uint8_t* data, uint32_t avail) override;
    virtual uint32_t GetSize() const;

    const zctAttVarListPartBase& GetPath() const { return *this; }
    const zimAttRefPart& GetTagPart() const { return mTag; }
    uint32_t GetNumber() const { return mNumber; }
    uint16_t GetFirstFlag() const { return mFirstFlag; }
    void GetLimits(zimOFXTagLimits& out) const { out = mLimits; }

private:
    uint32_t mRefSize = 13;
    uint32_t mNumber = 0;
    uint16_t mFirstFlag = 0;
    zimOFXTagLimits mLimits;
    zimAttRefPart mTag;
};

// ------------------------------------------------------------ wrapper

// One kind byte and the body of that kind. Kinds 0 and above 11 have no body
// (size 1); so has a wrapper bound to nothing.
class zimAttExpressionWrapper : public zctAttVarElemBase {
public:
    zimAttExpressionWrapper() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    // The stored kind byte (0 when unbound).
    uint8_t GetKind() const { return mKind; }
    bool HasBody() const { return mBody != nullptr; }
    const uint8_t* GetBody() const { return mBody; }
    // Binds node to the body when its kind is the stored one.
    bool Bind(zimAttExpression& node) const;
    // A new node of the stored kind bound to the body; null without a body
    // (and code 3 in rError when it cannot be allocated).
    std::unique_ptr<zimAttExpression> NewExpression(zpError& rError) const;

private:
    const uint8_t* mBody = nullptr;
    uint32_t mBodyAvail = 0;
    uint32_t mSize = 1;
    uint8_t mKind = 0;
};

// ------------------------------------------------------------ nodes

// Kind 0, and the base of every node: the 32-bit value-type flag word.
class zimAttExpression : public zctAttVarElemBase {
public:
    zimAttExpression() = default;
    uint32_t GetSize() const override { return mSize; }
    // Binds the node to its body (the flag word first).
    void SetData(const uint8_t* data, uint32_t avail) override;
    virtual uint8_t GetKind() const { return kimExprBase; }

    bool IsBound() const { return mData != nullptr && mSize != kAttElemUnreadable; }
    uint32_t GetFlags() const { return mFlags; }
    uint16_t GetValueType() const { return zimValueTypeFromFlags(mFlags); }

protected:
    explicit zimAttExpression(uint32_t unboundSize) : mSize(unboundSize), mUnboundSize(unboundSize) {}
    // Binds the parts behind the flag word, or unbinds them when the node is not bound.
    virtual void Decode() {}

    const uint8_t* mData = nullptr;
    uint32_t mSize = 4;
    uint32_t mUnboundSize = 4;
    uint32_t mFlags = 0;
};

// Kind 1: a literal text.
class zimAttLiteralExpression : public zimAttExpression {
public:
    zimAttLiteralExpression() : zimAttExpression(5) {}
    uint8_t GetKind() const override { return kimExprLiteral; }
    const zctAttString& GetString() const { return mText; }
    void GetText(zpString& out) const;
    // The text is exactly "1".
    bool IsTrue() const;

protected:
    void Decode() override;

private:
    zctAttString mText;
};

// Kind 2: an operator and one operand.
class zimAttUnaryExpression : public zimAttExpression {
public:
    zimAttUnaryExpression() : zimAttExpression(6) {}
    uint8_t GetKind() const override { return kimExprUnary; }
    uint8_t GetOperator() const { return mOperator; }
    const zimAttExpressionWrapper& GetOperand() const { return mOperand; }

protected:
    void Decode() override;

private:
    uint8_t mOperator = 0;
    zimAttExpressionWrapper mOperand;
};

// Kind 3: an operator and two operands.
class zimAttBinaryExpression : public zimAttExpression {
public:
    zimAttBinaryExpression() : zimAttExpression(7) {}
    uint8_t GetKind() const override { return kimExprBinary; }
    uint8_t GetOperator() const { return mOperator; }
    const zimAttExpressionWrapper& GetLeft() const { return mLeft; }
    const zimAttExpressionWrapper& GetRight() const { return mRight; }

protected:
    void Decode() override;

private:
    uint8_t mOperator = 0;
    zimAttExpressionWrapper mLeft;
    zimAttExpressionWrapper mRight;
};

// Kind 4: the value of an importable value.
class zimAttValueRefExpression : public zimAttExpression {
public:
    zimAttValueRefExpression() : zimAttExpression(10) {}
    uint8_t GetKind() const override { return kimExprValueRef; }
    const zimAttImportableValueRef& GetValueRef() const { return mRef; }

protected:
    void Decode() override;

private:
    zimAttImportableValueRef mRef;
};

// Kind 5: the text of an OFX tag.
class zimAttOFXTagRefExpression : public zimAttExpression {
public:
    zimAttOFXTagRefExpression() : zimAttExpression(17) {}
    uint8_t GetKind() const override { return kimExprOFXTagRef; }
    const zimAttOFXTagRef& GetTagRef() const { return mRef; }

protected:
    void Decode() override;

private:
    zimAttOFXTagRef mRef;
};

// Kind 6: the texts of its operands joined.
class zimAttConcatFunctionExpression : public zimAttExpression {
public:
    zimAttConcatFunctionExpression() : zimAttExpression(6), mList(0, 0, 0) {}
    uint8_t GetKind() const override { return kimExprConcat; }
    // A list of zimAttExpressionWrapper elements.
    zctAttVarListPartBase& GetList() { return mList; }
    const zctAttVarListPartBase& GetList() const { return mList; }

protected:
    void Decode() override;

private:
    zctAttVarListPartBase mList;
};

// Kind 7: whether a date value lies between two literal dates.
class zimAttDateInRangeFunctionExpression : public zimAttExpression {
public:
    zimAttDateInRangeFunctionExpression() : zimAttExpression(20) {}
    uint8_t GetKind() const override { return kimExprDateInRange; }
    const zimAttImportableValueRef& GetValueRef() const { return mRef; }
    const zimAttLiteralExpression& GetStart() const { return mStart; }
    const zimAttLiteralExpression& GetEnd() const { return mEnd; }

protected:
    void Decode() override;

private:
    zimAttImportableValueRef mRef;
    zimAttLiteralExpression mStart;
    zimAttLiteralExpression mEnd;
};

// Kind 8: whether an OFX tag holds a value.
class zimAttHasValueFunctionExpression : public zimAttExpression {
public:
    zimAttHasValueFunctionExpression() : zimAttExpression(21) {}
    uint8_t GetKind() const override { return kimExprHasValue; }
    const zimAttOFXTagRefExpression& GetTagExpression() const { return mInner; }

protected:
    void Decode() override;

private:
    zimAttOFXTagRefExpression mInner;
};

// Kind 9: how many instances a path reaches.
class zimAttNumCopiesFunctionExpression : public zimAttExpression {
public:
    zimAttNumCopiesFunctionExpression() : zimAttExpression(6) {}
    uint8_t GetKind() const override { return kimExprNumCopies; }
    const zimAttImportableRef& GetImportableRef() const { return mRef; }

protected:
    void Decode() override;

private:
    zimAttImportableRef mRef;
};

// Kind 10: whether the product is of a type.
class zimAttProductTypeIsFunctionExpression : public zimAttExpression {
public:
    zimAttProductTypeIsFunctionExpression() : zimAttExpression(5) {}
    uint8_t GetKind() const override { return kimExprProductTypeIs; }
    uint8_t GetProductType() const { return mProductType; }

protected:
    void Decode() override;

private:
    uint8_t mProductType = 0;
};

// Kind 11: whether the return uses the accrual basis.
class zimAttUsesAccrualBasisFunctionExpression : public zimAttExpression {
public:
    zimAttUsesAccrualBasisFunctionExpression() = default;
    uint8_t GetKind() const override { return kimExprUsesAccrualBasis; }
};

// A new unbound node of kind (kinds 0-11; null for another kind or without memory).
std::unique_ptr<zimAttExpression> zimNewExpression(uint8_t kind);
