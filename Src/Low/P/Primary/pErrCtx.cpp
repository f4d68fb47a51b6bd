// The error contexts: cloned, printed and chained.

#include "Src/Low/P/Primary/pErrCtx.h"

#include <new>
#include <ostream>

#include "Src/Low/P/Primary/pErrChain.h"

using zpErrorDetail::OwnedText;

// ---- zpErrorContextBase ----

zpErrorContextBase::zpErrorContextBase(const zpErrorContextBase& other)
    : mNext(zpErrorDetail::CloneChain(other.mNext)), mSourceFile(other.mSourceFile), mLine(other.mLine)
{
}

// A deep copy: the links behind other are cloned, so each context owns its own chain.
zpErrorContextBase& zpErrorContextBase::operator=(const zpErrorContextBase& other)
{
    if (this == &other)
        return *this;
    zpErrorDetail::AssignChain(mNext, other.mNext);
    mSourceFile = other.mSourceFile;
    mLine = other.mLine;
    return *this;
}

zpErrorContextBase::~zpErrorContextBase()
{
    // Each link is detached before it is deleted, so its own run of this destructor finds no next
    // link and the depth stays constant.
    zpErrorDetail::DeleteChain(mNext, &zpErrorContextBase::mNext);
}

// The copy constructor clones the links behind this one too, so a clone carries its whole tail.
// Null means out of memory. A derived class needs its own Clone, or its copies in a chain shrink
// to this base type.
zpErrorContextBase* zpErrorContextBase::Clone() const
{
    return new (std::nothrow) zpErrorContextBase(*this);
}

void zpErrorContextBase::Print(std::ostream& out) const
{
    out << "zpErrorContextBase: source file = ";
    zpErrorDetail::PrintSource(out, mSourceFile, mLine);
}

// Whatever hangs behind other is appended with it; if the clone fails, the chain keeps its old
// end.
void zpErrorContextBase::Append(const zpErrorContextBase& other)
{
    zpErrorDetail::AppendClone(this, other, &zpErrorContextBase::mNext);
}

// ---- zpChangeErrorContext ----

zpChangeErrorContext::~zpChangeErrorContext() = default;

zpErrorContextBase* zpChangeErrorContext::Clone() const
{
    return new (std::nothrow) zpChangeErrorContext(*this);
}

void zpChangeErrorContext::Print(std::ostream& out) const
{
    zpErrorDetail::PrintChangeHead(out, "zpChangeErrorContext", mOldCode, mNewCode);
    // The qualified name bypasses virtual dispatch; a plain Print(out) would call this method
    // again without end.
    zpErrorContextBase::Print(out);
}

// ---- zpCStringContext ----

zpCStringContext::zpCStringContext(const char* sourceFile, uint32_t line, const char* text) noexcept
    : zpErrorContextBase(sourceFile, line), mText(OwnedText::CopyOf(text))
{
}

zpCStringContext::zpCStringContext(const char* sourceFile, uint32_t line, const char* format,
                                   const char* a1, const char* a2, const char* a3) noexcept
    : zpErrorContextBase(sourceFile, line), mText(OwnedText::Format(format, a1, a2, a3))
{
}

// The base part clones the chain, as in any context copy.
zpCStringContext::zpCStringContext(const zpCStringContext& other) = default;
zpCStringContext& zpCStringContext::operator=(const zpCStringContext& other) = default;
zpCStringContext::~zpCStringContext() = default;

zpErrorContextBase* zpCStringContext::Clone() const
{
    return new (std::nothrow) zpCStringContext(*this);
}

void zpCStringContext::Print(std::ostream& out) const
{
    // A null text is printed as a note, so a failed copy still yields a readable context.
    zpErrorDetail::PrintTextHead(out, "zpCStringContext", mText.Get());
    zpErrorContextBase::Print(out);
}
