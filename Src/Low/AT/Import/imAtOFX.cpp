// The XML-import and OFX mapping lists and their elements.
#include "Src/Low/AT/Import/imAtOFX.h"

#include <cstring>
#include <new>

#include "Src/Low/AT/Import/imLayout.h"
#include "Src/Low/AT/Import/imLayoutMemo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pExcept.h"

// Measures and binds the stored mapping list in place, so elements hold pointers into the
// attribute's data rather than copies. The functions in zimOFXLayout walk the bytes and return a
// size or kBad, and the SetData methods call them before they set their members. BindData checks
// the version, binds the three texts, then binds each mapping once so that a damaged one fails the
// load. Lookups afterwards rebind a caller's element to one mapping at a time. Statements nest
// through wrappers, whose stored size and kind let a reader pass over or bind a body.
static const char kThisFile[] = "Src/Low/AT/Import/imAtOFX";

using zimLayout::Read16;
using zimLayout::Read32;

namespace {

constexpr uint32_t kBad = kAttElemUnreadable;

// Adds the part measured at offset; false (and the offset unreadable) when it does not fit.
template <class Measure>
bool AddAt(uint32_t& offset, const uint8_t* p, uint32_t avail, Measure measure)
{
    // An offset equal to avail is refused as well, so measure is not called with zero bytes left.
    if (offset == kBad || offset >= avail) {
        offset = kBad;
        return false;
    }
    const uint32_t part = measure(p + offset, avail - offset);
    // Comparing with the remainder avoids overflow in offset + part. With avail 10 and offset 6, a
    // part of 5 exceeds the 4 bytes left and is refused.
    if (part == kBad || part > avail - offset) {
        offset = kBad;
        return false;
    }
    offset += part;
    return true;
}

// Expression nesting is counted from 0 here, separately from the depth of the statement that holds
// the expression.
uint32_t Expression(const uint8_t* p, uint32_t avail) { return zimLayout::Wrapper(p, avail, 0); }

void Copy(const zctAttString& stored, zpString& out) { out.Assign(stored.GetText(), stored.GetLength()); }

// An exact, case-sensitive match. The lengths are compared first, so "STMT" does not match a
// stored "STMTTRN" and memcmp stays within both texts. The name must not be null.
bool SameText(const zctAttString& stored, const char* name)
{
    const size_t length = std::strlen(name);
    return stored.GetLength() == length && std::memcmp(stored.GetText(), name, length) == 0;
}

// Binds e (an element or a reference) at offset and moves past it (measured already).
template <class Element>
void Next(Element& e, const uint8_t* data, uint32_t size, uint32_t& offset)
{
    // Adding GetSize is meaningful only for a readable element, so callers measure beforehand or
    // test the size right after the call.
    e.SetData(data + offset, size - offset);
    offset += e.GetSize();
}

}  // namespace

namespace zimOFXLayout {

uint32_t Limit(const uint8_t* p, uint32_t avail)
{
    // Two bytes of maximum and at least one byte of name are needed.
    if (avail < 3)
        return kBad;
    const uint32_t name = zimLayout::String(p + 2, avail - 2);
    return name == kBad ? kBad : 2 + name;
}

namespace {

// Returns the bytes the body uses, which may be fewer than avail; StatementWrapper compares the
// result with the stored size.
uint32_t StatementBody(uint8_t kind, const uint8_t* p, uint32_t avail, int depth)
{
    uint32_t offset = 0;
    switch (kind) {
    case zimAttOFXMappingStatement::kAssign:
        // Starts at 1 to step over the flag byte; the target reference and then the expression
        // follow it.
        offset = 1;
        return avail >= 1 && AddAt(offset, p, avail, zimLayout::ValueRef) && AddAt(offset, p, avail, Expression)
                   ? offset
                   : kBad;
    case zimAttOFXMappingStatement::kIf: {
        if (avail < 2)
            return kBad;
        offset = 2;
        if (!AddAt(offset, p, avail, Expression))
            return kBad;
        // Each branch is itself a wrapper one level deeper, so a chain of nested ifs ends at
        // kMaxImportNesting instead of recursing as far as the data says.
        auto branch = [depth](const uint8_t* b, uint32_t n) { return StatementWrapper(b, n, depth + 1); };
        // Any nonzero flag means the branch is stored. With flags 0 and 1, the else wrapper
        // directly follows the condition.
        if (p[0] && !AddAt(offset, p, avail, branch))
            return kBad;
        if (p[1] && !AddAt(offset, p, avail, branch))
            return kBad;
        return offset;
    }
    // The list and the wrappers in it share one depth: a list in a wrapper at depth 0 is measured
    // at depth 1, and so are its wrappers.
    case zimAttOFXMappingStatement::kList: return StatementList(p, avail, depth + 1);
    default: return 0;  // a kind the engine refuses: nothing of it is read
    }
}

}  // namespace

uint32_t StatementWrapper(const uint8_t* p, uint32_t avail, int depth)
{
    if (depth > kMaxImportNesting || avail < 3)
        return kBad;
    // The total includes the two size bytes and the kind byte, hence the minimum of 3. A total of
    // 10 leaves 7 bytes for the body.
    const uint32_t total = Read16(p);
    if (total < 3 || total > avail)
        return kBad;
    thread_local zimLayoutMemo memo;
    // Only results from depth 0 are kept or reused. A wrapper that fits the nesting limit from
    // depth 0 could exceed it when it lies deeper, so a nested call has to measure again.
    if (depth == 0 && memo.Knows(p, total))
        return total;
    // The stored size is the wrapper's; the body must lie inside it.
    const uint32_t body = StatementBody(p[2], p + 3, total - 3, depth);
    if (body == kBad || body > total - 3)
        return kBad;
    if (depth == 0)
        memo.Remember(p, total);
    // The stored total is returned even when the body uses less, so the next element starts where
    // the stored size says. This is also how a wrapper of an unknown kind is passed over.
    return total;
}

uint32_t StatementList(const uint8_t* p, uint32_t avail, int depth)
{
    if (depth > kMaxImportNesting || avail < 4)
        return kBad;
    const uint32_t total = Read16(p);
    if (total < 4 || total > avail)
        return kBad;
    // Separate from the memo in StatementWrapper, because a list and a wrapper both start with a
    // u16 size but have different contents after it.
    thread_local zimLayoutMemo memo;
    if (depth == 0 && memo.Knows(p, total))
        return total;
    const uint16_t count = Read16(p + 2);
    // Wrappers start after the size and the count. They are bounded by total, not avail, so none
    // can run past the list's own end; a count of 0 is valid with a total of 4.
    uint32_t offset = 4;
    for (uint16_t i = 0; i < count; ++i)
        if (!AddAt(offset, p, total, [depth](const uint8_t* w, uint32_t n) { return StatementWrapper(w, n, depth); }))
            return kBad;
    if (depth == 0)
        memo.Remember(p, total);
    return total;
}

// The parts have no offsets of their own, so each one is found only by measuring those before it.
// SetData must bind them in this same order.
uint32_t Mapping(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    if (!AddAt(offset, p, avail, zimLayout::OFXTagRef) || !AddAt(offset, p, avail, zimLayout::RefPartList))
        return kBad;
    if (offset + 2 > avail)
        return kBad;
    const uint16_t limits = Read16(p + offset);
    offset += 2;
    for (uint16_t i = 0; i < limits; ++i)
        if (!AddAt(offset, p, avail, Limit))
            return kBad;
    // The statements start again at depth 0, which also lets their size be remembered for the
    // later binding.
    if (!AddAt(offset, p, avail, [](const uint8_t* s, uint32_t n) { return StatementList(s, n, 0); }))
        return kBad;
    return offset;
}

}  // namespace zimOFXLayout

// ------------------------------------------------------------ elements

void zimAttOFXMappingImportableLimit::SetData(const uint8_t* data, uint32_t avail)
{
    // The members are cleared before measuring, so an element reused in a loop keeps nothing of
    // its former binding when the new data is unreadable.
    mMaximum = 0;
    mName.SetData(nullptr, 0);
    mSize = data ? zimOFXLayout::Limit(data, avail) : 3;
    if (!data || mSize == kBad)
        return;
    mMaximum = Read16(data);
    mName.SetData(data + 2, mSize - 2);
}

void zimAttOFXMappingImportableLimit::GetName(zpString& out) const { Copy(mName, out); }

void zimAttOFXMappingStatementWrapper::SetData(const uint8_t* data, uint32_t avail)
{
    mBody = nullptr;
    mBodySize = 0;
    mKind = 0;
    mSize = data ? zimOFXLayout::StatementWrapper(data, avail, 0) : 3;
    if (!data || mSize == kBad)
        return;
    mKind = data[2];
    mBody = data + 3;
    mBodySize = mSize - 3;
}

// On a different kind the statement is unbound rather than left on its earlier data, so its former
// values can't be mistaken for this body's.
bool zimAttOFXMappingStatementWrapper::Bind(zimAttOFXMappingStatement& statement) const
{
    if (!mBody || statement.GetKind() != mKind) {
        statement.SetData(nullptr, 0);
        return false;
    }
    statement.SetData(mBody, mBodySize);
    return statement.IsBound();
}

std::unique_ptr<zimAttOFXMappingStatement> zimAttOFXMappingStatementWrapper::NewStatement(zpError& rError) const
{
    if (rError.IsError() || !mBody)
        return nullptr;
    std::unique_ptr<zimAttOFXMappingStatement> statement;
    switch (mKind) {
    case zimAttOFXMappingStatement::kAssign: statement.reset(new (std::nothrow) zimAttOFXMappingAssignmentStatement); break;
    case zimAttOFXMappingStatement::kIf: statement.reset(new (std::nothrow) zimAttOFXMappingIfStatement); break;
    case zimAttOFXMappingStatement::kList: statement.reset(new (std::nothrow) zimAttOFXMappingStatementList); break;
    // A kind not listed gives null without an error; callers tell it from a failed allocation by
    // looking at rError.
    default: return nullptr;
    }
    if (!statement) {
        rError = 3;
        return nullptr;
    }
    // The switch created a statement of the stored kind and mBody is set, so Bind takes its
    // binding path here.
    Bind(*statement);
    return statement;
}

void zimAttOFXMappingAssignmentStatement::SetData(const uint8_t* data, uint32_t avail)
{
    mFirst = 0;
    mTarget.SetData(nullptr, 0);
    mExpression.SetData(nullptr, 0);
    mBound = false;
    mSize = 1;
    if (!data)
        return;
    // From here until both parts are measured, an early return leaves the statement unbound with
    // an unreadable size.
    mSize = kBad;
    uint32_t offset = 1;
    if (avail < 1 || !AddAt(offset, data, avail, zimLayout::ValueRef) || !AddAt(offset, data, avail, Expression))
        return;
    mFirst = data[0];
    // The first pass only measured; the offset goes back to 1 so the second pass binds the same
    // two parts.
    offset = 1;
    Next(mTarget, data, avail, offset);
    Next(mExpression, data, avail, offset);
    mSize = offset;
    mBound = true;
}

void zimAttOFXMappingIfStatement::SetData(const uint8_t* data, uint32_t avail)
{
    mHasThen = mHasElse = 0;
    mCondition.SetData(nullptr, 0);
    mThen.SetData(nullptr, 0);
    mElse.SetData(nullptr, 0);
    mBound = false;
    mSize = 2;
    if (!data)
        return;
    mSize = kBad;
    if (avail < 2)
        return;
    uint32_t offset = 2;
    if (!AddAt(offset, data, avail, Expression))
        return;
    offset = 2;
    Next(mCondition, data, avail, offset);
    // Then is bound before else, matching the stored order. An absent branch gives a null pointer
    // and moves the offset by nothing.
    for (auto* branch : {data[0] ? &mThen : nullptr, data[1] ? &mElse : nullptr}) {
        if (!branch)
            continue;
        if (offset >= avail)
            return;
        Next(*branch, data, avail, offset);
        // The wrapper measures itself while it is being bound, so its size is tested before the
        // moved offset is used for the next branch.
        if (branch->GetSize() == kBad || offset > avail)
            return;
    }
    // The flags are set only once every stored branch is bound; after a failure both stay 0 even
    // if the condition was already bound.
    mHasThen = data[0];
    mHasElse = data[1];
    mSize = offset;
    mBound = true;
}

void zimAttOFXMappingStatementList::SetData(const uint8_t* data, uint32_t avail)
{
    mStatements.SetData(nullptr, 0);
    mBound = false;
    mSize = data ? zimOFXLayout::StatementList(data, avail, 0) : 4;
    if (!data || mSize == kBad)
        return;
    // The leading u16 size is skipped because the list part begins at the count. A list of 20
    // bytes passes on 18.
    mStatements.SetData(data + 2, mSize - 2);
    mBound = true;
}

void zimAttOFXMapping::SetData(const uint8_t* data, uint32_t avail)
{
    mTag.SetData(nullptr, 0);
    mImportable.SetData(nullptr, 0);
    mLimits.SetData(nullptr, 0);
    mStatements.SetData(nullptr, 0);
    mBound = false;
    // Measuring the whole mapping first means the binding below walks bytes already accepted,
    // within mSize.
    mSize = data ? zimOFXLayout::Mapping(data, avail) : 2;
    if (!data || mSize == kBad)
        return;
    uint32_t offset = 0;
    Next(mTag, data, mSize, offset);
    Next(mImportable, data, mSize, offset);
    // The limits have a count but no stored size, so they are added up again, starting with the 2
    // bytes of the count. Two limits of 8 and 11 bytes give 21.
    uint32_t limits = 2;
    for (uint16_t i = 0, n = Read16(data + offset); i < n; ++i)
        limits += zimOFXLayout::Limit(data + offset + limits, mSize - offset - limits);
    mLimits.SetData(data + offset, limits);
    offset += limits;
    Next(mStatements, data, mSize, offset);
    mBound = true;
}

// Orders by bytes over the common length, then puts the shorter name first: "STMT" comes before
// "STMTTRN". The other object must be a zimAttOFXMapping, as the cast is unchecked.
int zimAttOFXMapping::Compare(const zpBase& other) const
{
    const auto& o = static_cast<const zimAttOFXMapping&>(other);
    const zctAttString& a = mTag.GetTagPart().GetName();
    const zctAttString& b = o.mTag.GetTagPart().GetName();
    const uint32_t n = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
    const int c = n ? std::memcmp(a.GetText(), b.GetText(), n) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.GetLength() < b.GetLength() ? -1 : (a.GetLength() > b.GetLength() ? 1 : 0);
}

void zimAttOFXMapping::GetTagName(zpString& out) const { mTag.GetTagPart().GetName(out); }

void zimAttOFXMapping::GetImportableName(zpString& out) const
{
    out.Clear();
    zimAttRefPart part;
    if (mImportable.GetCount() > 0 && mImportable.GetAt(0, part).IsOK())
        part.GetName(out);
}

// The first match wins. Without one, maximum keeps the caller's value, and rError tells a failed
// read from a missing limit.
bool zimAttOFXMapping::FindLimit(zpError& rError, const char* name, uint16_t& maximum) const
{
    if (rError.IsError())
        return false;
    zimAttOFXMappingImportableLimit limit;
    for (uint16_t i = 0; i < mLimits.GetCount(); ++i) {
        rError = mLimits.GetAt(i, limit);
        if (rError.IsError())
            return false;
        if (SameText(limit.GetName(), name)) {
            maximum = limit.GetMaximum();
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------ the list attribute

zimAttOFXMappingList::zimAttOFXMappingList(zctFormSetList* list, uint16_t index)
    : zimAttMappingListBase(list ? list->GetApplicationFormSet() : nullptr, kType), mMappings(4, 0, 0)
{
    SetIndex(index);
}

zimAttOFXMappingList::~zimAttOFXMappingList()
{
    // Runs while the members still exist. The qualified name fixes the call to this class's
    // Unload, which is what a virtual call in a destructor would reach anyway.
    if (IsLoaded())
        zimAttOFXMappingList::Unload();
}

void zimAttOFXMappingList::Unbind()
{
    // The version is 0 whenever nothing is bound, since BindData sets it as its last step.
    mVersion = 0;
    mRoot.SetData(nullptr, 0);
    mLow.SetData(nullptr, 0);
    mHigh.SetData(nullptr, 0);
    mMappings.SetData(nullptr, 0);
}

zpError zimAttOFXMappingList::Damaged(uint32_t line, const char* what)
{
    // Everything is unbound before the error is built, so a failed load leaves no partly bound
    // texts or mappings. The line passed in is that of the failed check.
    Unbind();
    zpError error(zctAttributeException(kimErrOFXMappingFormat, kThisFile, line, *this));
    error.AddContext(zpCStringContext(kThisFile, line, what));
    return error;
}

zpError zimAttOFXMappingList::BindData(const uint8_t* data, uint32_t size)
{
    Unbind();
    // The size is tested before Read32 so that a block under 4 bytes is not read.
    if (!data || size < 4 || Read32(data) != kVersion)
        return Damaged(__LINE__, "XML-import mapping list of an unknown version");
    uint32_t offset = 4;
    // The texts lie one after another, so each one's size gives the start of the next.
    for (zctAttString* s : {&mRoot, &mLow, &mHigh}) {
        const uint32_t n = offset < size ? zimLayout::String(data + offset, size - offset) : kBad;
        if (n == kBad)
            return Damaged(__LINE__, "XML-import mapping list texts reach past its data");
        s->SetData(data + offset, n);
        offset += n;
    }
    if (offset >= size)
        return Damaged(__LINE__, "XML-import mapping list ends before its mappings");
    // The list is measured whole, and each mapping through its offset.
    mMappings.SetData(data + offset, size - offset);
    zimAttOFXMapping mapping;
    const uint32_t listSize = mMappings.GetSize(mapping);
    if (listSize > size - offset)
        return Damaged(__LINE__, "XML-import mappings reach past the list's data");
    mMappings.SetData(data + offset, listSize);
    for (uint16_t i = 0; i < mMappings.GetCount(); ++i)
        if (mMappings.GetAt(i, mapping).IsError() || !mapping.IsBound())
            return Damaged(__LINE__, "an XML-import mapping reaches past its data");
    mVersion = kVersion;
    return 0;
}

zpError zimAttOFXMappingList::Unload()
{
    // The texts and mappings point into the attribute's data, so they are dropped before the base
    // class unloads it.
    Unbind();
    return zctAttBase::Unload();
}

void zimAttOFXMappingList::GetRootNode(zpString& out) const { Copy(mRoot, out); }
void zimAttOFXMappingList::GetLowVersion(zpString& out) const { Copy(mLow, out); }
void zimAttOFXMappingList::GetHighVersion(zpString& out) const { Copy(mHigh, out); }

void zimAttOFXMappingList::FindMapping(zpError& rError, uint16_t n, const char* tagName, zimAttOFXMapping& out) const
{
    out.SetData(nullptr, 0);
    if (rError.IsError() || tagName == nullptr)
        return;
    uint16_t seen = 0;
    for (uint16_t i = 0; i < mMappings.GetCount(); ++i) {
        rError = mMappings.GetAt(i, out);
        if (rError.IsError()) {
            out.SetData(nullptr, 0);
            return;
        }
        // The counter moves only on a name match. For n = 1 and the names A, B, B, looking for B
        // returns the third mapping.
        if (SameText(out.GetTagRef().GetTagPart().GetName(), tagName) && seen++ == n)
            return;
    }
    // The loop leaves out on the last mapping it read, so it is unbound to report that there was
    // no match.
    out.SetData(nullptr, 0);
}

uint16_t zimAttOFXMappingList::CountMappings(zpError& rError, const char* tagName) const
{
    if (rError.IsError() || tagName == nullptr)
        return 0;
    uint16_t count = 0;
    zimAttOFXMapping mapping;
    for (uint16_t i = 0; i < mMappings.GetCount(); ++i) {
        rError = mMappings.GetAt(i, mapping);
        // The matches counted so far are returned along with the error, so the count is complete
        // only when rError is clear.
        if (rError.IsError())
            return count;
        if (SameText(mapping.GetTagRef().GetTagPart().GetName(), tagName))
            ++count;
        else if (count > 0)
            break;
    }
    return count;
}
