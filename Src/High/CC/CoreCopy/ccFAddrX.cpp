// The form, form-address, field-address and field exceptions: reasons, copies and printing.

#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"

#include <new>
#include <ostream>
#include <string>

namespace {

// The position of a text is its reason code, so the order must follow the codes: 2 to 10 are the
// kReason values of zccFormAddress, for example 4 (kReasonMultiWithoutNumber) gives "Multiple copy
// form must have a copy number." Inserting a text in the middle would shift the message of every
// later code.
const char* const kReasonTable[zccFormExceptionBase::kReasonCount] = {
    "No Error",
    "Unknown Error",
    "Form does not exist",
    "Single copy form cannot have a copy number.",
    "Multiple copy form must have a copy number.",
    "Copy number is greater than the maximum number of copies.",
    "The itemizations are not legal in form address.",
    "Maximum form ID length is exceeded. Form IDs cannot be more than 8 characters.",
    "The number of copies is already specified.",
    "Index numbers cannot be more than 5 digits.",
    "Invalid chracters in copy number (e.g., non-digits).",
    "FormSet does not exist",
};

// Shared body of the Clone overrides. Exception is deduced from the static type of the argument,
// so each class has to call it from its own override; called from a base class it would copy only
// the base part. The result is a heap object that the receiver must delete, or null when memory
// runs out.
template <class Exception>
zpExceptionBase* NewCopy(const Exception& exception)
{
    // Two allocations can fail here. The nothrow form returns null when there is no room for the
    // object itself, while the handler catches a bad_alloc thrown by the copy constructor as it
    // copies members. Any other exception passes through.
    try {
        return new (std::nothrow) Exception(exception);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

using ccform::IdText;

} // namespace

// ---- zccFormExceptionBase ----

zccFormExceptionBase::zccFormExceptionBase(Error_t_t code, const char* source, uint32_t line, uint32_t reason)
    : zpExceptionBase(code, source, line, true), mReason(reason)
{
    // Each object holds its own array of pointers to the texts, and GetReasonText reads that
    // array, not the table.
    for (uint32_t i = 0; i < kReasonCount; ++i)
        mReasonTexts[i] = kReasonTable[i];
}

// A memberwise copy is enough for the reason texts, because the pointers refer to string literals,
// which live as long as the program.
zccFormExceptionBase::zccFormExceptionBase(const zccFormExceptionBase& other) = default;
zccFormExceptionBase& zccFormExceptionBase::operator=(const zccFormExceptionBase& other) = default;
zccFormExceptionBase::~zccFormExceptionBase() = default;

const char* zccFormExceptionBase::GetReasonText() const
{
    // The bound check keeps an unlisted reason code from reading past the array; such a code still
    // prints a fixed text.
    return mReason < kReasonCount ? mReasonTexts[mReason] : "Undefined form address error.";
}

zpExceptionBase* zccFormExceptionBase::Clone() const
{
    return NewCopy(*this);
}

// A throw expression uses the static type, so every class overrides this to throw itself. Without
// the override, a handler for the derived type would not match and the derived members would be
// lost.
void zccFormExceptionBase::Throw() const
{
    throw zccFormExceptionBase(*this);
}

void zccFormExceptionBase::Print(std::ostream& out) const
{
    // Adds no reason text; the derived classes that show a reason write it themselves and then
    // call zpExceptionBase::Print directly.
    zpExceptionBase::Print(out);
}

// ---- zccFormAddressException ----

zccFormAddressException::zccFormAddressException(Error_t_t code, const char* source, uint32_t line,
                                                 const zccFormAddress& address, uint32_t reason)
    : zccFormExceptionBase(code, source, line, reason), mAddress(address)
{
}

zccFormAddressException::zccFormAddressException(const zccFormAddressException& other) = default;
zccFormAddressException& zccFormAddressException::operator=(const zccFormAddressException& other) = default;
zccFormAddressException::~zccFormAddressException() = default;

zpExceptionBase* zccFormAddressException::Clone() const
{
    return NewCopy(*this);
}

void zccFormAddressException::Throw() const
{
    throw zccFormAddressException(*this);
}

void zccFormAddressException::Print(std::ostream& out) const
{
    // The first GetText yields the address's zpString, the second its characters. After a failed
    // parse the text may already be cut back to the levels that passed, so the level count printed
    // next helps to place the failure.
    out << "zccFormAddressException: form address = " << mAddress.GetText().GetText() << "\n";
    out << " number of form specs = " << mAddress.GetLevelCount() << "\n";
    out << " problem = " << GetReasonText() << "\n";
    out << " Inherited info follows" << "\n";
    zpExceptionBase::Print(out);
}

// ---- zccFormFieldAddressException ----

zccFormFieldAddressException::zccFormFieldAddressException(Error_t_t code, const char* source, uint32_t line,
                                                           const zccFormAddress& address, uint16_t fieldNumber)
    : zccFormAddressException(code, source, line, address, 1), mFieldNumber(fieldNumber), mKind(kBadFieldNumber)
{
}

// Reason 1 is passed to the base for all three kinds, so the inherited part prints "problem =
// Unknown Error". The real cause is carried by mKind and the field members.
zccFormFieldAddressException::zccFormFieldAddressException(Error_t_t code, const char* source, uint32_t line,
                                                           const zccFormAddress& address, const zctFormID& fieldID)
    : zccFormAddressException(code, source, line, address, 1), mFieldID(fieldID), mKind(kBadFieldID)
{
}

// An index of 0 is meaningful here: it records that an arrayed field was addressed without an
// element, and Print words it differently from an index that is too large.
zccFormFieldAddressException::zccFormFieldAddressException(Error_t_t code, const char* source, uint32_t line,
                                                           const zccFormAddress& address, const zctFormID& fieldID,
                                                           uint16_t index)
    : zccFormAddressException(code, source, line, address, 1), mFieldID(fieldID), mIndex(index), mKind(kBadIndex)
{
}

zccFormFieldAddressException::zccFormFieldAddressException(const zccFormFieldAddressException& other) = default;
zccFormFieldAddressException&
zccFormFieldAddressException::operator=(const zccFormFieldAddressException& other) = default;
zccFormFieldAddressException::~zccFormFieldAddressException() = default;

zpExceptionBase* zccFormFieldAddressException::Clone() const
{
    return NewCopy(*this);
}

void zccFormFieldAddressException::Throw() const
{
    throw zccFormFieldAddressException(*this);
}

// Writes the field problem first, then the form address through zccFormAddressException::Print,
// which goes on to zpExceptionBase. The "Inherited info follows" line therefore appears twice,
// once for each step down.
void zccFormFieldAddressException::Print(std::ostream& out) const
{
    out << "zccFormFieldAddressException: invalid ";
    // mKind tells which members the constructor filled: the number alone, the id alone, or the id
    // with an index. Each branch reads only those.
    switch (mKind) {
    case kBadFieldNumber:
        out << "field index. The field number " << mFieldNumber << " does not exist in the form.";
        break;
    case kBadFieldID:
        out << "field ID! " << "Field ID " << IdText(mFieldID)
            << " is not a valid field for the form defined by this address." << "\n";
        break;
    default:
        // Only the bad field id is cut at its first blank; here the id stands whole.
        out << "element index number! " << std::string(mFieldID.GetChars(), 8)
            << " is an arrayed field and it is being accessed ";
        // With index 12 the text ends "with index = 12 that exceeded its length."; with 0 it says
        // that the index number was 0.
        if (mIndex != 0)
            out << "with index = " << mIndex << " that exceeded its length." << "\n";
        else
            out << "with an index number of 0." << "\n";
        break;
    }
    out << " Inherited info follows" << "\n";
    zccFormAddressException::Print(out);
}

// ---- zccFormFieldException ----

zccFormFieldException::zccFormFieldException(Error_t_t code, const char* source, uint32_t line,
                                             const zpString& formSetID, const zctFormID& formID, uint32_t reason,
                                             uint32_t maxCopyNumber)
    : zccFormExceptionBase(code, source, line, reason), mMaxCopyNumber(maxCopyNumber), mFormSetID(formSetID),
      mFormID(formID)
{
}

zccFormFieldException::zccFormFieldException(const zccFormFieldException& other) = default;
zccFormFieldException& zccFormFieldException::operator=(const zccFormFieldException& other) = default;
zccFormFieldException::~zccFormFieldException() = default;

zpExceptionBase* zccFormFieldException::Clone() const
{
    // The deduced type is zccFormFieldException here, so the form set id, form id and copy limit
    // go into the clone too.
    return NewCopy(*this);
}

void zccFormFieldException::Throw() const
{
    throw zccFormFieldException(*this);
}

void zccFormFieldException::Print(std::ostream& out) const
{
    // The form id is written with an explicit length of 8, so no terminator is needed and a
    // shorter id keeps its padding: "W2" is followed by six blanks.
    out << "zccFormFieldException: FormSetID$FormID = " << mFormSetID.GetText() << "$"
        << std::string(mFormID.GetChars(), 8) << "\n";
    // A limit of 0 means there is none to report, and the line is left out.
    if (mMaxCopyNumber > 0)
        out << " max copy number is = " << mMaxCopyNumber << "\n";
    out << " problem = " << GetReasonText() << "\n";
    out << " Inherited info follows" << "\n";
    // Calls the root class directly; zccFormExceptionBase::Print would only forward to it.
    zpExceptionBase::Print(out);
}
