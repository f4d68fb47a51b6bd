// The help content units: styles, string content and text runs, stored and loaded.

#include "Src/High/SS/Hlx_Help/hbContnt.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/High/SS/Hlx_Help/hhExtRef.h"
#include "Src/Low/AT/Help/hhAtConU.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Implements the units that make up help text: the shared style and line end, plain text, and
// addresses that name a form field. Store and Load work in layers, a derived class calling its
// base first and then handling its own part in the same order, so the two must change together. An
// address is a list of form levels plus a field spec; mLevels is null until SetAddress,
// CopyAddressOf or Load fills it. An address with external parts needs ResolveExternals before
// WithFieldValue, which finds the form and passes the field's value to a sink.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hbContnt";

// The copy type of a form filed in numbered copies 1 and up.
constexpr uint16_t kCopiedFormType = 2;

// Ids are eight characters padded with blanks and carry no terminator: AB becomes AB and six
// blanks, a longer text is cut at eight, and null gives all blanks.
void CopyId(char* dest8, const char* text)
{
    std::memset(dest8, ' ', 8);
    if (text == nullptr)
        return;
    for (int i = 0; i < 8 && text[i] != '\0'; ++i)
        dest8[i] = text[i];
}

// The id up to its first blank, at most eight characters.
void AppendId(zpError& rError, zpString& text, const char* chars8)
{
    size_t n = 0;
    while (n < 8 && chars8[n] != ' ' && chars8[n] != '\0')
        ++n;
    if (rError.IsOK())
        text.AppendBuffer(rError, chars8, n);
}

bool IsLetterOrDigit(char c)
{
    // Plain ASCII ranges give the same answer in every locale and accept a negative char, which
    // isalnum does not allow.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

// --- zhbContentUnit ---

zpError zhbContentUnit::SetStyle(zpError& rError, uint32_t style)
{
    if (rError.IsOK())
        mStyle = style;
    return rError;
}

zpString zhbContentUnit::GetStyleName() const
{
    return zpString(zhhStyleName(mStyle));
}

zpError zhbContentUnit::Store(zpError& rError, zosStream& out) const
{
    // Load reads line end and style in this order. A style above 16 bits loses its upper part:
    // 0x12345 comes back as 0x2345.
    zhhWriteNumber(rError, out, GetLineEnd());
    // The style travels in 16 bits.
    zhhWriteNumber(rError, out, static_cast<uint16_t>(mStyle));
    return rError;
}

zpError zhbContentUnit::Load(zpError& rError, zosStream& in)
{
    // Reading into locals leaves the members as they were when a read fails.
    uint16_t lineEnd = 0;
    uint16_t style = 0;
    zhhReadNumber(rError, in, lineEnd);
    if (rError.IsOK())
        SetLineEnd(lineEnd);
    zhhReadNumber(rError, in, style);
    if (rError.IsOK())
        mStyle = style;
    return rError;
}

// --- zhbStringContent ---

void zhbStringContent::Accept(zhbContentUnitVisitor& visitor)
{
    // The type of *this here selects the Visit overload for string content, so a derived class
    // without its own Accept is visited as one too.
    visitor.Visit(*this);
}

zpError zhbStringContent::Store(zpError& rError, zosStream& out) const
{
    zhbContentUnit::Store(rError, out);
    zhhWriteText(rError, out, mText);
    return rError;
}

zpError zhbStringContent::Load(zpError& rError, zosStream& in)
{
    zhbContentUnit::Load(rError, in);
    zhhReadText(rError, in, mText);
    return rError;
}

void zhbStringContent::GetText(zpError& rError, zpString& text) const
{
    if (rError.IsOK())
        text = mText;
}

void zhbStringContent::SetText(zpError& rError, const zpString& text)
{
    if (rError.IsOK())
        mText = text;
}

// --- zhbTextRun ---

zhbTextRun::zhbTextRun(const zpString& text, uint32_t style, uint16_t lineEnd)
{
    mText = text;
    mStyle = style;
    mLineEnd = lineEnd;
}

zhbContentUnit* zhbTextRun::Clone() const
{
    // The caller owns the copy; null means the object could not be allocated.
    return new (std::nothrow) zhbTextRun(*this);
}

// --- address records ---

zhbAddressLevel zhbAddressLevel::Make(uint8_t kind, const char* formId, uint16_t number)
{
    zhbAddressLevel level;
    level.kind = kind;
    CopyId(level.formId, formId);
    level.number = number;
    return level;
}

zhbFieldSpec zhbFieldSpec::Make(uint8_t indexKind, const char* fieldId, uint16_t index)
{
    zhbFieldSpec spec;
    spec.indexKind = indexKind;
    CopyId(spec.fieldId, fieldId);
    spec.index = index;
    return spec;
}

// --- zhbAddressContent ---

zhbAddressContent::zhbAddressContent(const zhbAddressContent& other) : zhbContentUnit(other) {}

void zhbAddressContent::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

void zhbAddressContent::SetAddress(std::unique_ptr<zhbLevelList> levels, const zhbFieldSpec& field)
{
    mLevels = std::move(levels);
    mField = field;
}

std::unique_ptr<zhbLevelList> zhbAddressContent::CopyLevels() const
{
    if (!mLevels)
        return nullptr;
    try {
        return std::make_unique<zhbLevelList>(*mLevels);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The copy constructor copies the base part alone, so a copied unit starts without an address;
// this supplies it and can report failure. The levels are copied before anything is replaced, so
// when the source has none or memory runs out, the old address stays.
bool zhbAddressContent::CopyAddressOf(const zhbAddressContent& other)
{
    std::unique_ptr<zhbLevelList> levels = other.CopyLevels();
    if (!levels)
        return false;
    SetAddress(std::move(levels), other.mField);
    return true;
}

zpError zhbAddressContent::Store(zpError& rError, zosStream& out) const
{
    zhbContentUnit::Store(rError, out);
    // A unit never given an address stores no levels.
    const size_t count = mLevels ? mLevels->size() : 0;
    // The count travels in 16 bits: 65537 levels would be written as 1, so a list over 65535 is an
    // error and its levels are not written.
    if (count > 0xFFFF && rError.IsOK())
        rError = zhhError(khhErrTextTooLong, kThisFile, __LINE__);
    zhhWriteNumber(rError, out, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count && rError.IsOK(); ++i) {
        const zhbAddressLevel& level = (*mLevels)[i];
        zhhWriteNumber(rError, out, level.kind);
        zhhWriteId(rError, out, level.formId);
        zhhWriteNumber(rError, out, level.number);
    }
    // externalAddressId is not written, and Load leaves that member alone.
    zhhWriteNumber(rError, out, mField.indexKind);
    zhhWriteId(rError, out, mField.fieldId);
    zhhWriteNumber(rError, out, mField.index);
    return rError;
}

zpError zhbAddressContent::Load(zpError& rError, zosStream& in)
{
    zhbContentUnit::Load(rError, in);
    if (rError.IsError())
        return rError;
    if (!mLevels) {
        mLevels.reset(new (std::nothrow) zhbLevelList());
        if (!mLevels) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return rError;
        }
    }
    mLevels->clear();
    uint16_t count = 0;
    zhhReadNumber(rError, in, count);
    // One record at a time: a damaged count ends at the end of the stream.
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        uint16_t kind = 0;
        zhbAddressLevel level;
        zhhReadNumber(rError, in, kind);
        zhhReadId(rError, in, level.formId);
        zhhReadNumber(rError, in, level.number);
        // A record that was cut short is dropped, while the levels read before it stay in the
        // list.
        if (rError.IsError())
            break;
        level.kind = static_cast<uint8_t>(kind);
        try {
            mLevels->push_back(level);
        } catch (const std::bad_alloc&) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        }
    }
    uint16_t indexKind = 0;
    zhhReadNumber(rError, in, indexKind);
    if (rError.IsOK())
        mField.indexKind = static_cast<uint8_t>(indexKind);
    zhhReadId(rError, in, mField.fieldId);
    zhhReadNumber(rError, in, mField.index);
    return rError;
}

void zhbAddressContent::GetAddressText(zpError& rError, zpString& text) const
{
    if (rError.IsError())
        return;
    // Levels are joined by colons and the field follows a dot. Level FORMA with copy 2, level SUB
    // with every copy, and field LINE1 with element 3 give FORMA[2]:SUB[].LINE1[3]. Kinds without
    // a branch here, such as an external copy not yet resolved, add no brackets.
    text.Clear();
    if (!mLevels) {
        rError = zhhError(khhErrNoLevels, kThisFile, __LINE__);
        return;
    }
    bool first = true;
    for (const zhbAddressLevel& level : *mLevels) {
        if (!first)
            text.Append(rError, ":");
        first = false;
        AppendId(rError, text, level.formId);
        if (level.kind == zhbAddressLevel::kCopy) {
            text.Append(rError, "[");
            // AppendUInt returns its error instead of taking rError, so without the test it could
            // wipe out an earlier one.
            if (rError.IsOK())
                rError = text.AppendUInt(level.number);
            text.Append(rError, "]");
        } else if (level.kind == zhbAddressLevel::kEveryCopy) {
            text.Append(rError, "[]");
        }
    }
    text.Append(rError, ".");
    AppendId(rError, text, mField.fieldId);
    if (rError.IsError())
        return;
    switch (mField.indexKind) {
    case zhbFieldSpec::kElement:
        text.Append(rError, "[");
        if (rError.IsOK())
            rError = text.AppendUInt(mField.index);
        text.Append(rError, "]");
        break;
    case zhbFieldSpec::kRowLetter: {
        // The row letter is kept as a character code in the index: 66 prints as [B].
        const char c = static_cast<char>(mField.index);
        if (!IsLetterOrDigit(c)) {
            rError = zhhError(khhErrBadRow, kThisFile, __LINE__);
            return;
        }
        text.Append(rError, "[");
        text.AppendChar(rError, c);
        text.Append(rError, "]");
        break;
    }
    case zhbFieldSpec::kEveryRow:
        text.Append(rError, "[]");
        break;
    default:
        break;
    }
}

void zhbAddressContent::GetFieldIndex(zpError& rError, zctForm* formTemplate, uint16_t& index) const
{
    if (rError.IsError())
        return;
    // Without a row letter no template is needed: an element index is taken as it stands, and any
    // other kind gives 0.
    if (mField.indexKind != zhbFieldSpec::kRowLetter) {
        index = mField.indexKind == zhbFieldSpec::kElement ? mField.index : 0;
        return;
    }
    if (!mLevels || mLevels->empty()) {
        rError = zhhError(khhErrNoLevels, kThisFile, __LINE__);
        return;
    }
    if (formTemplate == nullptr) {
        rError = zhhError(khhErrNotInTable, kThisFile, __LINE__);
        return;
    }
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return;
    zctFormID fieldId;
    fieldId.SetRaw(mField.fieldId);
    // rowStart is the character code of the table's first row, and 0 when the field is in no
    // table. The lock is released before the tests below, so their returns need not do it.
    const uint8_t rowStart = formTemplate->GetTableTypeOfField(formTemplate->FindField(fieldId));
    formTemplate->UnlockFields();
    const char c = static_cast<char>(mField.index);
    if (rowStart == 0) {
        rError = zhhError(khhErrNotInTable, kThisFile, __LINE__);
        return;
    }
    if (!IsLetterOrDigit(c) || static_cast<uint8_t>(c) < rowStart) {
        rError = zhhError(khhErrBadRow, kThisFile, __LINE__);
        return;
    }
    // Rows count from 1: with rowStart 65 (A), the letter C (67) gives 67 - 65 + 1 = 3. A
    // character below rowStart was refused above, so the subtraction cannot go negative.
    index = static_cast<uint16_t>(static_cast<uint8_t>(c) - rowStart + 1);
}

void zhbAddressContent::ResolveExternals(zpError& rError, zhhExtRefList* references)
{
    if (rError.IsError())
        return;
    if (!mLevels) {
        rError = zhhError(khhErrNoLevels, kThisFile, __LINE__);
        return;
    }
    // The key is the number stored in the address. An entry without a value counts as 0, and a
    // value is cut to its low 16 bits: 0x10005 gives 5.
    auto look = [&](uint16_t key, uint16_t& out) -> bool {
        if (references == nullptr) {
            rError = zhhError(khhErrExtRefNoList, kThisFile, __LINE__);
            return false;
        }
        zhhExternalReference* found = references->Find(key, 0, 0);
        if (found == nullptr) {
            rError = zhhError(khhErrExtRefNotFound, kThisFile, __LINE__);
            return false;
        }
        out = found->GetValue() != nullptr ? static_cast<uint16_t>(found->GetValue()->GetData() & 0xFFFF) : 0;
        return true;
    };
    for (zhbAddressLevel& level : *mLevels) {
        if (level.kind != zhbAddressLevel::kExternalCopy)
            continue;
        uint16_t number = 0;
        if (!look(level.number, number))
            return;
        // Changing the kind along with the number marks the level as resolved, so a second call
        // passes over it. If a later key fails, the levels done so far stay resolved.
        level.number = number;
        level.kind = zhbAddressLevel::kCopy;
    }
    if (mField.indexKind == zhbFieldSpec::kExternalIndex) {
        uint16_t index = 0;
        if (!look(mField.index, index))
            return;
        mField.index = index;
        mField.indexKind = zhbFieldSpec::kElement;
    }
}

void zhbAddressContent::BuildFormAddress(zpError& rError, zccFormSet* formSet, zccFormAddress& address) const
{
    if (rError.IsError())
        return;
    if (!mLevels) {
        rError = zhhError(khhErrNoLevels, kThisFile, __LINE__);
        return;
    }
    address.SetFormSet(formSet);
    for (const zhbAddressLevel& level : *mLevels) {
        zctFormID formId;
        formId.SetRaw(level.formId);
        // Only a kCopy level passes its number; every other kind, an unresolved external one
        // included, becomes copy 0.
        address.AppendLevel(rError, formId, level.kind == zhbAddressLevel::kCopy ? level.number : 0, 1);
        if (rError.IsError())
            return;
    }
}

// On an error the unit is left without levels, and later calls such as BuildFormAddress report
// khhErrNoLevels. The address is built in full and set last, so no partial one is seen.
zhbAddressContent::zhbAddressContent(zpError& rError, const zhhAttAddressBase& element)
{
    std::vector<zhhAttAddressLevel> stored;
    zhhAttFieldPart part;
    element.ReadLevels(rError, stored, part);
    if (rError.IsError())
        return;
    std::unique_ptr<zhbLevelList> levels(new (std::nothrow) zhbLevelList);
    if (!levels) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    try {
        for (const zhhAttAddressLevel& level : stored) {
            zhbAddressLevel l;
            l.kind = level.kind;
            std::copy(level.id, level.id + 8, l.formId);
            l.number = level.number;
            levels->push_back(l);
        }
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    zhbFieldSpec field;
    field.indexKind = part.indexKind;
    std::copy(part.fieldId, part.fieldId + 8, field.fieldId);
    field.index = part.index;
    field.externalAddressId = element.GetExternalAddressId();
    SetAddress(std::move(levels), field);
}

// The sink runs while the form's values are locked, so it must copy what it needs and not keep the
// reference. It is not called when the form or the value is not found, and that need not set
// rError, so a caller that must know has to record the call itself.
void zhbAddressContent::WithFieldValue(zpError& rError, zccFormSet* formSet, const ValueSink& sink) const
{
    if (rError.IsError())
        return;
    zccFormFieldAddress address(formSet);
    BuildFormAddress(rError, formSet, address);
    if (rError.IsError())
        return;
    uint16_t index = 0;
    if (mField.indexKind == zhbFieldSpec::kRowLetter) {
        // The row letter counts in the last level's template (every copy shares it).
        zctFormID formId;
        // BuildFormAddress has already refused a null mLevels, so only an empty list is left to
        // handle; the eight blanks keep the id well formed until the error below.
        formId.SetRaw(mLevels->empty() ? "        " : mLevels->back().formId);
        // Null when there is no form set, so the test below stops there and formSet is not
        // dereferenced.
        zctForm* formTemplate = mLevels->empty() || formSet == nullptr || formSet->GetFormSetTemplate() == nullptr
                                    ? nullptr
                                    : formSet->GetFormSetTemplate()->FindForm(formId);
        if (mLevels->empty()) {
            rError = zhhError(khhErrNoLevels, kThisFile, __LINE__);
            return;
        }
        // A copied form has no copy numbered 0: its template alone counts. Any other form
        // needs its instance.
        if (formTemplate == nullptr ||
            (formTemplate->GetCopyType() != kCopiedFormType && formSet->FindFormByFormID(formId) == nullptr)) {
            rError = zhhError(kccErrAddressNoForm, kThisFile, __LINE__);
            return;
        }
        GetFieldIndex(rError, formTemplate, index);
    } else if (mField.indexKind == zhbFieldSpec::kElement) {
        index = mField.index;
    }
    zctFormID fieldId;
    fieldId.SetRaw(mField.fieldId);
    address.Set(rError, fieldId, index, false);
    if (rError.IsError())
        return;
    zccForm* form = address.FindForm(rError);
    if (rError.IsError() || form == nullptr)
        return;
    const uint16_t fieldNumber = address.GetFieldNumber(rError);
    form->LockValues(rError);
    if (rError.IsError())
        return;
    // From here on there is no early return, so UnlockValues runs whether or not a value was
    // found.
    zccFormValue* value = form->GetValue(rError, fieldNumber, index, false);
    if (rError.IsOK() && value != nullptr)
        sink(rError, *form, *value);
    form->UnlockValues();
}
