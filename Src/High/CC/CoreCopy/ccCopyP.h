// zccCopyPath: the copy numbers of a form and of its multi-copy ancestors, root first.
//
// A form that exists in several copies is told apart from its siblings by its
// copy number, and a form nested under such forms by the copy numbers of every
// multi-copy ancestor. Value forms, aliases and interview tables build,
// compare, store and read these paths to tell whether two forms stand in the
// same copy context. At most 20 numbers are built or read.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zosStream;
class zccFormBase;

class zccCopyPath {
public:
    static constexpr uint16_t kMaxDepth = 20;
    // Whether a form contributes its copy number; the form class installs the
    // template-aware test (a top-level multi-copy form, or an associated form
    // whose copy limit is not 1).
    using MultiCopyTest = bool (*)(const zccFormBase* form);

    zccCopyPath() noexcept = default;
    zccCopyPath(const zccCopyPath&) = delete;
    zccCopyPath& operator=(const zccCopyPath&) = delete;
    ~zccCopyPath();

    uint16_t GetCount() const noexcept { return mCount; }
    uint16_t GetAt(uint16_t index) const noexcept;
    // No range check: callers stay below the count.
    void SetAt(uint16_t index, uint16_t number) noexcept { mNumbers[index] = number; }
    // 3 leaves the path unchanged.
    zpError Append(uint16_t number);
    void RemoveLast() noexcept;
    // other's numbers, then extra when it is not 0; 3 leaves the path empty.
    zpError Assign(const zccCopyPath& other, uint16_t extra);
    // 6 when more than 20 forms contribute; a failed build leaves the path empty.
    zpError BuildFromForm(const zccFormBase* form);

    bool operator==(const zccCopyPath& other) const noexcept;
    bool operator<(const zccCopyPath& other) const noexcept;
    bool operator>(const zccCopyPath& other) const noexcept;

    // One number a line, the count first; a stored count above 20 is error 6.
    void Read(zpError& rError, zosStream& in);
    void Write(zpError& rError, zosStream& out) const;

    static MultiCopyTest SetMultiCopyTest(MultiCopyTest test);
    static bool IsMultiCopy(const zccFormBase* form);

private:
    void Clear() noexcept;
    int Order(const zccCopyPath& other) const noexcept;
    // Room for count numbers: the inline ones when they fit, else a new block
    // (null without memory). The path's own numbers are not copied.
    uint16_t* Take(uint32_t count) noexcept;
    // The numbers into place: a block from Take becomes the path's own.
    void Adopt(uint16_t* numbers, uint16_t count) noexcept;

    // Every loaded form builds one: paths of up to three numbers (nearly all)
    // live in the path itself, beside the count.
    static constexpr uint16_t kInline = 3;

    uint16_t mCount = 0;
    uint16_t mInline[kInline] = {};
    uint16_t* mNumbers = nullptr;  // mInline, a block of its own, or null when empty
};
