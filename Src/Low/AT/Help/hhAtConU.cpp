// The content-unit records of expanded help text parsed in place, and their external references.

#include "Src/Low/AT/Help/hhAtConU.h"

#include <cctype>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

const char kThisFile[] = "Src/Low/AT/Help/hhAtConU";

constexpr uint32_t kStyleBold = 1;
constexpr uint32_t kStyleBoldItalic = 3;
constexpr uint32_t kStyleItalic = 19;

zpError OutOfMemory(uint32_t line) { return zpRaisedError(3, kThisFile, line, false); }

// A variable record inside a link; null when it does not fit.
const uint8_t* ParseVariable(std::unique_ptr<zhhAttVariable>& out, uint32_t style, const uint8_t* p,
                             const uint8_t* end)
{
    out.reset(new (std::nothrow) zhhAttVariable);
    if (!out) {
        // Without the unit the record is still stepped over.
        zhhAttVariable scratch;
        return scratch.Parse(p, end);
    }
    out->SetStyle(style);
    return out->Parse(p, end);
}

}  // namespace

void zhhAttContentUnit::CollectExternalRefs(zpError&, std::vector<zhhExternalKey>&) const {}

void zhhAttContentUnit::CollectExternalAddresses(zpError&, std::vector<uint16_t>&) const {}

void zhhAttContentUnit::SetStyleByName(zpError& rError, const std::string& name)
{
    if (rError.IsError())
        return;
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (uint32_t style = 0; style < khhAttStyleCount; ++style)
        if (lower == zhhAttStyleKeyword(style)) {
            mStyle = style;
            return;
        }
    rError = zpRaisedError(11317, kThisFile, __LINE__, false);
}

void zhhAttContentUnit::SetBold(uint16_t on)
{
    if (on)
        mStyle = mStyle == kStyleItalic ? kStyleBoldItalic : kStyleBold;
    else if (mStyle == kStyleBoldItalic)
        mStyle = kStyleItalic;
    else if (mStyle == kStyleBold)
        mStyle = 0;
}

void zhhAttContentUnit::SetItalic(uint16_t on)
{
    if (on)
        mStyle = mStyle == kStyleBold ? kStyleBoldItalic : kStyleItalic;
    else if (mStyle == kStyleBoldItalic)
        mStyle = kStyleBold;
    else if (mStyle == kStyleItalic)
        mStyle = 0;
}

const uint8_t* zhhAttTextRun::ParseRun(const uint8_t* p, const uint8_t* end)
{
    mText = p;
    while (p < end && !zhhIsControlCode(*p))
        ++p;
    mLength = static_cast<uint32_t>(p - mText);
    return p;
}

const uint8_t* zhhAttTextRun::Parse(const uint8_t* p, const uint8_t* end) { return ParseRun(p, end); }

const uint8_t* zhhAttVariable::Parse(const uint8_t* p, const uint8_t* end)
{
    zhhCursor c(SkipOwnCode(p, end, khhCodeVariable), end);
    mVariable = c.Word();
    mIndex = c.Word();
    mIndexIsVariable = c.Byte();
    mFormat = 0;
    if (!c.Ok())
        return nullptr;
    if (c.Has(1) && *c.Position() == khhCodeFormat) {
        c.Skip(1);
        mFormat = c.Byte();
    }
    return c.Ok() ? c.Position() : nullptr;
}

void zhhAttVariable::CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const
{
    if (rError.IsError())
        return;
    try {
        zhhAddExternalKey(keys, {mVariable, mIndex, mIndexIsVariable});
    } catch (const std::bad_alloc&) {
        rError = OutOfMemory(__LINE__);
    }
}

const uint8_t* zhhAttHyperTo::Parse(const uint8_t* p, const uint8_t* end)
{
    p = SkipOwnCode(p, end, khhCodeHyperTo);
    mTargetVariable.reset();
    mDisplayVariable.reset();
    mTarget = nullptr;
    mTargetLength = 0;
    mLiteral = 0;
    // Part A: the literal target name, or 8 and the variable that holds it.
    if (p < end && *p == khhCodeEnd) {
        p = ParseVariable(mTargetVariable, GetStyle(), p + 1, end);
        if (p == nullptr)
            return nullptr;
    } else {
        mLiteral = 1;
        mTarget = p;
        while (p < end && !zhhIsControlCode(*p))
            ++p;
        mTargetLength = static_cast<uint16_t>(p - mTarget);
    }
    if (p >= end)
        return nullptr;
    ++p;
    // Part B: the target form set's name.
    mFormSet = p;
    while (p < end && !zhhIsControlCode(*p))
        ++p;
    mFormSetLength = static_cast<uint16_t>(p - mFormSet);
    if (p >= end)
        return nullptr;
    ++p;
    // Part C: 8, or the display variable.
    if (p >= end)
        return nullptr;
    if (*p == khhCodeEnd)
        ++p;
    else if ((p = ParseVariable(mDisplayVariable, GetStyle(), p, end)) == nullptr)
        return nullptr;
    return ParseRun(p, end);
}

void zhhAttHyperTo::CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const
{
    if (mTargetVariable)
        mTargetVariable->CollectExternalRefs(rError, keys);
    if (mDisplayVariable)
        mDisplayVariable->CollectExternalRefs(rError, keys);
}

const uint8_t* zhhAttHyperToUrl::Parse(const uint8_t* p, const uint8_t* end)
{
    p = SkipOwnCode(p, end, khhCodeUrl);
    mVariable.reset();
    mUrl = p;
    while (p < end && !zhhIsControlCode(*p))
        ++p;
    mUrlLength = static_cast<uint32_t>(p - mUrl);
    if (p >= end)
        return nullptr;
    ++p;
    if (p >= end)
        return nullptr;
    if (*p == khhCodeEnd) {
        ++p;
    } else {
        if ((p = ParseVariable(mVariable, GetStyle(), p, end)) == nullptr || p >= end)
            return nullptr;
        ++p;
    }
    return ParseRun(p, end);
}

void zhhAttHyperToUrl::CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const
{
    if (mVariable)
        mVariable->CollectExternalRefs(rError, keys);
}

const uint8_t* zhhAttHyperToHelp::Parse(const uint8_t* p, const uint8_t* end)
{
    zhhCursor c(SkipOwnCode(p, end, khhCodeHelpLink), end);
    mDisplayVariable.reset();
    mFormId = c.Position();
    c.Skip(9);
    mFieldId = c.Position();
    c.Skip(9);
    if (!c.Ok() || !c.Has(1)) {
        mFormId = mFieldId = nullptr;
        return nullptr;
    }
    p = c.Position();
    if (*p == khhCodeEnd)
        ++p;
    else if ((p = ParseVariable(mDisplayVariable, GetStyle(), p, end)) == nullptr)
        return nullptr;
    return ParseRun(p, end);
}

zpError zhhAttHyperToHelp::GetTargetIDs(zpError& rError, zctFormID*& form, zctFormID*& field) const
{
    form = field = nullptr;
    if (rError.IsError())
        return rError;
    std::unique_ptr<zctFormID> madeForm(new (std::nothrow) zctFormID);
    std::unique_ptr<zctFormID> madeField(madeForm ? new (std::nothrow) zctFormID : nullptr);
    if (!madeForm || !madeField)
        return rError = OutOfMemory(__LINE__);
    static const char kBlank[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    madeForm->SetRaw(mFormId ? reinterpret_cast<const char*>(mFormId) : kBlank);
    madeField->SetRaw(mFieldId ? reinterpret_cast<const char*>(mFieldId) : kBlank);
    form = madeForm.release();
    field = madeField.release();
    return rError;
}

void zhhAttHyperToHelp::CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const
{
    if (mDisplayVariable)
        mDisplayVariable->CollectExternalRefs(rError, keys);
}

const uint8_t* zhhAttAddressBase::ParseAddress(const uint8_t* p, const uint8_t* end, bool withExternalId)
{
    mRecord = nullptr;
    mExternalId = 0;
    zhhCursor c(p, end);
    const uint8_t levels = c.Byte();
    c.Skip(uint64_t(levels) * khhAddressLevelSize + 11);
    if (withExternalId)
        mExternalId = c.Word();
    if (!c.Ok()) {
        mExternalId = 0;
        return nullptr;
    }
    mRecord = p;
    return c.Position();
}

void zhhAttAddressBase::ReadLevels(zpError& rError, std::vector<zhhAttAddressLevel>& levels,
                                   zhhAttFieldPart& field) const
{
    levels.clear();
    if (rError.IsError() || mRecord == nullptr)
        return;
    const uint8_t* p = mRecord + 1;
    try {
        levels.resize(mRecord[0]);
    } catch (const std::bad_alloc&) {
        rError = OutOfMemory(__LINE__);
        return;
    }
    for (zhhAttAddressLevel& level : levels)
        p = zhhAttReadAddressLevel(p, level);
    field.indexKind = p[0];
    zhhAttReadID(p + 1, field.fieldId);
    field.index = static_cast<uint16_t>(p[9] | (p[10] << 8));
}

void zhhAttAddressBase::CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const
{
    if (rError.IsError() || mRecord == nullptr)
        return;
    std::vector<zhhAttAddressLevel> levels;
    zhhAttFieldPart field;
    ReadLevels(rError, levels, field);
    try {
        for (const zhhAttAddressLevel& level : levels)
            if (level.kind == 3)
                zhhAddExternalKey(keys, {level.number, 0, 0});
        if (rError.IsOK() && field.indexKind == 2)
            zhhAddExternalKey(keys, {field.index, 0, 0});
    } catch (const std::bad_alloc&) {
        rError = OutOfMemory(__LINE__);
    }
}

const uint8_t* zhhAttGotoLine::Parse(const uint8_t* p, const uint8_t* end)
{
    return ParseAddress(SkipOwnCode(p, end, khhCodeGotoLine), end, false);
}

void zhhAttAddressReference::CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const
{
    // An address the routine holds under an id needs no keys of its own.
    if (GetExternalAddressId() == 0)
        zhhAttAddressBase::CollectExternalRefs(rError, keys);
}

void zhhAttAddressReference::CollectExternalAddresses(zpError& rError, std::vector<uint16_t>& ids) const
{
    if (rError.IsError() || GetExternalAddressId() == 0)
        return;
    try {
        ids.push_back(GetExternalAddressId());
    } catch (const std::bad_alloc&) {
        rError = OutOfMemory(__LINE__);
    }
}

const uint8_t* zhhAttValueReference::Parse(const uint8_t* p, const uint8_t* end)
{
    p = SkipOwnCode(p, end, khhCodeValue);
    mFormat = 0;
    if (p < end && *p == khhCodeFormat) {
        if (end - p < 2)
            return nullptr;
        mFormat = p[1];
        p += 2;
    }
    return ParseAddress(p, end, true);
}

const uint8_t* zhhAttDataSourceRef::Parse(const uint8_t* p, const uint8_t* end)
{
    return ParseAddress(SkipOwnCode(p, end, khhCodeDataSource), end, true);
}

const uint8_t* zhhAttTableReference::Parse(const uint8_t* p, const uint8_t* end)
{
    mSpecs = nullptr;
    mColumns = 0;
    p = ParseAddress(SkipOwnCode(p, end, khhCodeTable), end, true);
    if (p == nullptr)
        return nullptr;
    zhhCursor c(p, end);
    if (c.Has(1) && *c.Position() == khhCodeEnd)
        c.Skip(1);
    const uint8_t columns = c.Byte();
    const uint8_t* specs = c.Position();
    if (!c.Skip(uint64_t(columns) * khhColumnSpecSize))
        return nullptr;
    mSpecs = specs;
    mColumns = columns;
    return c.Position();
}

void zhhAttTableReference::ReadColumnSpecs(zpError& rError, std::vector<zhhAttColSpec_t>& specs) const
{
    if (rError.IsError())
        return;
    try {
        const uint8_t* p = mSpecs;
        for (uint16_t i = 0; i < mColumns; ++i) {
            zhhAttColSpec_t spec;
            p = zhhAttReadColumnSpec(p, spec);
            specs.push_back(spec);
        }
    } catch (const std::bad_alloc&) {
        rError = OutOfMemory(__LINE__);
    }
}
