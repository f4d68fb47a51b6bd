#include "Src/Low/P/Primary/pErrCtx.h"

#include <cstring>
#include <new>
#include <ostream>

namespace {

const char kNullTextNote[] = "pointer is NULL (probably ran out of memory during error handling)";

// A heap copy of text that does not throw; null when text is null or memory is out.
char* CopyText(const char* text) noexcept
{
    if (text == nullptr)
        return nullptr;
    size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// Replaces each "%s" by the next of the given texts and "%%" by "%". Any other
// directive, and a "%s" left without a text, is copied literally: the format
// may come from anywhere, so it is never handed to printf.
char* FormatText(const char* format, const char* const* args, int argCount) noexcept
{
    size_t room = std::strlen(format) + 1;
    for (int i = 0; i < argCount; ++i)
        room += std::strlen(args[i]);
    char* out = new (std::nothrow) char[room];
    if (out == nullptr)
        return nullptr;
    char* p = out;
    int next = 0;
    for (const char* f = format; *f != '\0'; ++f) {
        if (f[0] == '%' && f[1] == 's' && next < argCount) {
            size_t n = std::strlen(args[next]);
            std::memcpy(p, args[next], n);
            p += n;
            ++next;
            ++f;
        } else if (f[0] == '%' && f[1] == '%') {
            *p++ = '%';
            ++f;
        } else {
            *p++ = *f;
        }
    }
    *p = '\0';
    return out;
}

} // namespace

// ---- zpErrorContextBase ----

zpErrorContextBase::zpErrorContextBase(const zpErrorContextBase& other)
    : mNext(other.mNext != nullptr ? other.mNext->Clone() : nullptr),
      mSourceFile(other.mSourceFile),
      mLine(other.mLine)
{
}

zpErrorContextBase& zpErrorContextBase::operator=(const zpErrorContextBase& other)
{
    if (this == &other)
        return *this;
    zpErrorContextBase* tail = other.mNext != nullptr ? other.mNext->Clone() : nullptr;
    delete mNext;
    mNext = tail;
    mSourceFile = other.mSourceFile;
    mLine = other.mLine;
    return *this;
}

zpErrorContextBase::~zpErrorContextBase()
{
    // Unlink before deleting so a long chain does not recurse once per link.
    zpErrorContextBase* link = mNext;
    while (link != nullptr) {
        zpErrorContextBase* after = link->mNext;
        link->mNext = nullptr;
        delete link;
        link = after;
    }
}

zpErrorContextBase* zpErrorContextBase::Clone() const
{
    return new (std::nothrow) zpErrorContextBase(*this);
}

void zpErrorContextBase::Print(std::ostream& out) const
{
    out << "zpErrorContextBase: source file = ";
    if (mSourceFile != nullptr)
        out << mSourceFile << ", line " << mLine;
    else
        out << "unspecified";
}

void zpErrorContextBase::Append(const zpErrorContextBase& other)
{
    zpErrorContextBase* last = this;
    while (last->mNext != nullptr)
        last = last->mNext;
    last->mNext = other.Clone();
}

// ---- zpChangeErrorContext ----

zpChangeErrorContext::~zpChangeErrorContext() = default;

zpErrorContextBase* zpChangeErrorContext::Clone() const
{
    return new (std::nothrow) zpChangeErrorContext(*this);
}

void zpChangeErrorContext::Print(std::ostream& out) const
{
    out << "zpChangeErrorContext: old error code = " << mOldCode << " new error code = " << mNewCode
        << "\n Inherited info follows\n";
    zpErrorContextBase::Print(out);
}

// ---- zpCStringContext ----

zpCStringContext::zpCStringContext(const char* sourceFile, uint32_t line, const char* text) noexcept
    : zpErrorContextBase(sourceFile, line), mText(CopyText(text))
{
}

zpCStringContext::zpCStringContext(const char* sourceFile, uint32_t line, const char* format,
                                   const char* a1, const char* a2, const char* a3) noexcept
    : zpErrorContextBase(sourceFile, line), mText(nullptr)
{
    if (format == nullptr) {
        mText = CopyText("");
        return;
    }
    if (a1 == nullptr) {
        mText = CopyText(format);
        return;
    }
    const char* args[3] = {a1, a2, a3};
    int count = 1;
    if (a2 != nullptr)
        count = a3 != nullptr ? 3 : 2;
    mText = FormatText(format, args, count);
}

zpCStringContext::zpCStringContext(const zpCStringContext& other)
    : zpErrorContextBase(other), mText(CopyText(other.mText))
{
}

zpCStringContext& zpCStringContext::operator=(const zpCStringContext& other)
{
    if (this == &other)
        return *this;
    zpErrorContextBase::operator=(other);
    delete[] mText;
    mText = CopyText(other.mText);
    return *this;
}

zpCStringContext::~zpCStringContext()
{
    delete[] mText;
}

zpErrorContextBase* zpCStringContext::Clone() const
{
    return new (std::nothrow) zpCStringContext(*this);
}

void zpCStringContext::Print(std::ostream& out) const
{
    out << "zpCStringContext: string ";
    if (mText != nullptr)
        out << "= " << mText;
    else
        out << kNullTextNote;
    out << "\n Inherited info follows\n";
    zpErrorContextBase::Print(out);
}
