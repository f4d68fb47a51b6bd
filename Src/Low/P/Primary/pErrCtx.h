// Error contexts: the small records each layer adds to an error on its way up.
//
// A context says where (source file and line) and, in the derived records,
// what: a message text or the note that the code was translated. Contexts form
// a singly linked chain owned from its head; copying a link clones the chain
// from it to the end. Allocation never throws here: a clone that cannot be
// made is simply missing, a message that cannot be copied prints as such.
//
//   rError.AddContext(zpCStringContext(kThisFile, __LINE__, "reading the header"));
#pragma once

#include <cstdint>
#include <iosfwd>

#include "Src/Low/P/Primary/pErrText.h"
#include "Src/Low/P/Primary/pError.h"

class zpErrorContextBase {
public:
    zpErrorContextBase(const char* sourceFile, uint32_t line) noexcept
        : mNext(nullptr), mSourceFile(sourceFile), mLine(line)
    {
    }
    zpErrorContextBase(const zpErrorContextBase& other);
    zpErrorContextBase& operator=(const zpErrorContextBase& other);
    // Deletes the whole rest of the chain.
    virtual ~zpErrorContextBase();

    // A copy of this link and of the chain behind it; null when out of memory.
    virtual zpErrorContextBase* Clone() const;
    virtual void Print(std::ostream& out) const;

    // Puts a clone of other (and its tail) behind the last link of this chain.
    void Append(const zpErrorContextBase& other);

    const zpErrorContextBase* GetNext() const noexcept { return mNext; }
    const char* GetSourceFile() const noexcept { return mSourceFile; }
    uint32_t GetLine() const noexcept { return mLine; }

protected:
    zpErrorContextBase* mNext;
    const char* mSourceFile; // not owned; may be null
    uint32_t mLine;
};

// Records that a layer translated the code into its own meaning.
class zpChangeErrorContext : public zpErrorContextBase {
public:
    zpChangeErrorContext(const zpErrorContextBase& where, Error_t_t oldCode, Error_t_t newCode)
        : zpErrorContextBase(where), mOldCode(oldCode), mNewCode(newCode)
    {
    }
    zpChangeErrorContext(const zpChangeErrorContext& other) = default;
    zpChangeErrorContext& operator=(const zpChangeErrorContext& other) = default;
    ~zpChangeErrorContext() override;

    zpErrorContextBase* Clone() const override;
    void Print(std::ostream& out) const override;

    Error_t_t GetOldCode() const noexcept { return mOldCode; }
    Error_t_t GetNewCode() const noexcept { return mNewCode; }

private:
    Error_t_t mOldCode;
    Error_t_t mNewCode;
};

// A message: what the layer was doing when the error passed.
class zpCStringContext : public zpErrorContextBase {
public:
    zpCStringContext(const char* sourceFile, uint32_t line, const char* text) noexcept;
    // The message from a format whose only directives are "%s", one per
    // following text that is not null; with a1 null the format is taken as is.
    zpCStringContext(const char* sourceFile, uint32_t line, const char* format, const char* a1,
                     const char* a2 = nullptr, const char* a3 = nullptr) noexcept;
    zpCStringContext(const zpCStringContext& other);
    zpCStringContext& operator=(const zpCStringContext& other);
    ~zpCStringContext() override;

    zpErrorContextBase* Clone() const override;
    void Print(std::ostream& out) const override;

    // The message; null when no memory was left for its copy.
    const char* GetText() const noexcept { return mText.Get(); }

private:
    zpErrorDetail::OwnedText mText;
};
