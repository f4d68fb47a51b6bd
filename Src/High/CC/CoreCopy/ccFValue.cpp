// zccFormValue: state bits, texts and the template checks of a form's field value.
#include "Src/High/CC/CoreCopy/ccFValue.h"

#include <functional>
#include <new>
#include <unordered_map>
#include <utility>

#include "Src/High/CC/CoreCopy/ccFLimMemo.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Src/Low/P/Primary/pExcept.h"

// Checks a field value against its template: the format of date texts, the lower, upper and length
// limits, and the pick list. CheckLimits gets its limits through FindLimits, which asks the memo
// of the current thread first, reads the template's list on a miss and keeps the answer. The memo
// is optional: with none alive, or none with a table, each check reads the list again. The checks
// write result only on a violation, so a caller must start it as OK and look at rError first.
static const char kThisFile[] = "ccFValue";

namespace {

zpError Raise(Error_t_t code, uint32_t line) { return zpError{zpExceptionBase(code, kThisFile, line, false)}; }

// These two codes mean that the template has no such data, which the checks treat as an answer and
// not as a failure.
bool IsMissing(const zpError& error) { return error.GetCode() == 200 || error.GetCode() == 202; }

// The field's limits: false when it has none, or with rError when the list cannot be read.
bool FindLimits(zpError& rError, zctForm* formTemplate, uint16_t field, zccFieldLimitsMemo::Limits& out)
{
    zccFieldLimitsMemo* memo = zccFieldLimitsMemo::Current();
    // A kept entry with bits 0 is a hit as well: it says that the field has no limits and saves
    // reading the list again.
    if (memo != nullptr && memo->Find(formTemplate, field, out))
        return out.bits != 0;
    zctAttFieldLimitsList list(formTemplate);
    zctAttFieldLimits limits;
    zpError error = list.Load();
    bool found = false;
    if (error.IsOK())
        found = list.FindFieldData(field, limits, error);
    list.Unload();
    if (IsMissing(error) || (error.IsOK() && !found)) {
        out = {};
        // Absence is kept like real limits, but a read error is not, so the next check tries
        // again.
        if (memo != nullptr)
            memo->Keep(formTemplate, field, out);
        return false;
    }
    if (error.IsError()) {
        rError = error;
        return false;
    }
    out = {};
    limits.GetLowerLimit(out.lower);
    limits.GetUpperLimit(out.upper);
    limits.GetMaxLength(out.maxLength);
    // Bit 1 stands for a lower limit, 2 for an upper one and 4 for a maximum length; 6 means upper
    // limit and length. The values in out count only where their bit is set.
    out.bits = uint16_t(limits.GetPresenceBits() & 7);
    if (memo != nullptr)
        memo->Keep(formTemplate, field, out);
    return out.bits != 0;
}

// One pointer per thread, so the memo needs no lock, but it must be created and destroyed on the
// same thread.
thread_local zccFieldLimitsMemo* tCurrentMemo = nullptr;

} // namespace

// ---- zccFieldLimitsMemo ----

struct zccFieldLimitsMemo::Table {
    struct KeyHash {
        size_t operator()(const std::pair<const zctForm*, uint16_t>& key) const noexcept
        {
            // Equal hashes cost only time, because the map still compares the whole pair.
            return std::hash<const void*>()(key.first) * 31 + key.second;
        }
    };
    // The key is the template's address, not its content. A template must stay alive and keep its
    // limits while the memo exists, or Find would answer with old data.
    std::unordered_map<std::pair<const zctForm*, uint16_t>, Limits, KeyHash> answers;
};

zccFieldLimitsMemo::zccFieldLimitsMemo() : mOuter(tCurrentMemo)
{
    // Only the outermost memo of a thread gets a table and becomes current. An inner one stays
    // passive, so nested scopes share the outer answers.
    if (mOuter == nullptr) {
        // If memory runs out the table stays null: Find then misses, Keep does nothing, and checks
        // are slower but give the same results.
        mTable.reset(new (std::nothrow) Table);
        tCurrentMemo = this;
    }
}

zccFieldLimitsMemo::~zccFieldLimitsMemo()
{
    // True only for the outermost memo; the end of an inner one leaves the current memo in place.
    if (tCurrentMemo == this)
        tCurrentMemo = mOuter;
}

zccFieldLimitsMemo* zccFieldLimitsMemo::Current() noexcept { return tCurrentMemo; }

bool zccFieldLimitsMemo::Find(const zctForm* form, uint16_t field, Limits& out) const noexcept
{
    if (mTable == nullptr)
        return false;
    const auto at = mTable->answers.find({form, field});
    if (at == mTable->answers.end())
        return false;
    out = at->second;
    return true;
}

void zccFieldLimitsMemo::Keep(const zctForm* form, uint16_t field, const Limits& limits) noexcept
{
    if (mTable == nullptr)
        return;
    // The exception has to be caught here, because one that leaves a noexcept function ends the
    // program.
    try {
        mTable->answers[{form, field}] = limits;
    } catch (const std::bad_alloc&) {
        // Unkept: the next check reads the list again.
    }
}

size_t zccFieldLimitsMemo::GetCount() const noexcept { return mTable != nullptr ? mTable->answers.size() : 0; }

zccFormValue::~zccFormValue() = default;

void zccFormValue::FormatText(zpError& rError, zpString& out, uint16_t mode) const
{
    Format(rError, out, mode, mFormatCode);
}

void zccFormValue::SetFromText(zpError& rError, const char* text, uint16_t mode)
{
    zccValue::SetFromText(rError, mType, text, mode, 0, kDefaultTable);
}

void zccFormValue::CheckFormatText(zpError& rError, zpError& result) const
{
    if (rError.IsError() || mType < 4 || mType > 6)
        return;
    zpString text;
    GetHandleText(rError, text);
    if (rError.IsError())
        return;
    uint16_t isText = 0;
    const zpError check = zctValidateFieldText(text.GetText(), mType, mFormatCode, isText);
    if (check.IsError())
        result = check;
}

void zccFormValue::CheckLimits(zpError& rError, zpError& result, zctForm* formTemplate) const
{
    if (rError.IsError())
        return;
    if (formTemplate == nullptr) {
        rError = Raise(103, __LINE__);
        return;
    }
    zccFieldLimitsMemo::Limits limits;
    if (!FindLimits(rError, formTemplate, mFieldNumber, limits))
        return;  // no limits, or rError
    if (mType == kText) {
        uint16_t maxLength = 0;
        if ((limits.bits & 4) == 0)
            return;
        maxLength = limits.maxLength;
        zpString text;
        FormatText(rError, text, 3);
        // The formatted text is measured, not the stored one. With a maximum of 10, a length of 10
        // passes and 11 gives 536.
        if (rError.IsOK() && text.GetLength() > maxLength)
            result = Raise(536, __LINE__);
        return;
    }
    const bool dateType = mType == kDate || mType == kMonth;
    // Types outside the text, date and 10 to 20 groups have no limits to test and pass.
    if (!dateType && !(mType >= 10 && mType <= 20))
        return;
    const bool hasLower = (limits.bits & 1) != 0;
    const bool hasUpper = (limits.bits & 2) != 0;
    const int32_t lower = hasLower ? limits.lower : 0;
    const int32_t upper = hasUpper ? limits.upper : 0;
    if (!hasLower && !hasUpper)
        return;
    // The data is read as signed: 0xFFFFFFFF counts as -1 and falls below a lower limit of 0.
    int64_t quantity = static_cast<int32_t>(GetData());
    if (dateType) {
        zpString text;
        GetHandleText(rError, text);
        if (rError.IsError())
            return;
        // Two date layouts to try in turn, with -1 for none. Format code 8 tries 1 and then 13,
        // code 10 tries 9 and then 7; a code above 17 sets neither, and the date stays at its
        // start value.
        int8_t first = -1, second = -1;
        if (mType == kMonth) {
            first = 7;
            second = 1;
        } else {
            const uint8_t c = mFormatCode;
            if (c <= 4 || c == 8 || (c >= 13 && c <= 17)) {
                first = 1;
                second = 13;
            } else if ((c >= 5 && c <= 7) || (c >= 9 && c <= 12)) {
                first = 9;
                second = 7;
            }
        }
        zpDate date(0);
        if (first >= 0) {
            zpError parse = ParseTemplateDate(date, text.GetText(), mType, first);
            if (parse.IsError())
                parse = ParseTemplateDate(date, text.GetText(), mType, second);
            // Codes 1 and 6 do not stop the check, which goes on with what the date then holds;
            // other errors end it through rError.
            if (parse.IsError() && parse.GetCode() != 1 && parse.GetCode() != 6) {
                rError = parse;
                return;
            }
        }
        // For dates the limits are therefore compared as Julian day numbers.
        quantity = date.GetJulianDay();
    }
    // Both limits are inclusive: with 5 and 10, the values 5 and 10 pass, 4 gives 537 and 11 gives
    // 538.
    if (hasLower && quantity < lower)
        result = Raise(537, __LINE__);
    else if (hasUpper && quantity > upper)
        result = Raise(538, __LINE__);
}

void zccFormValue::CheckPickList(zpError& rError, zpError& result, zctForm* formTemplate) const
{
    if (rError.IsError())
        return;
    if (formTemplate == nullptr) {
        rError = Raise(103, __LINE__);
        return;
    }
    // From here on there is no early return, so that UnlockFields below runs on each path.
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return;
    const zctFieldRecord* field = formTemplate->GetField(mFieldNumber);
    bool read = false;
    bool found = false;
    if (field == nullptr) {
        rError = Raise(213, __LINE__);
    } else if ((field->GetFlags() & kFieldPickList) != 0) {
        zctAttFieldPickListList list(formTemplate);
        zctAttFieldPickListData data;
        zctAttPickListEntryPart entries;
        zpError error = list.Load();
        if (error.IsOK())
            error = list.GetFieldData(mFieldNumber, data);
        if (error.IsOK())
            error = data.GetEntries(entries);
        if (IsMissing(error)) {
            read = true;  // no entry: an empty list
        } else if (error.IsError()) {
            rError = error;
        } else {
            read = true;
            for (uint16_t i = 0; i < entries.GetCount() && !found; ++i) {
                zctAttPickListEntry entry;
                entries.GetAt(i, entry);
                zpString text;
                entry.GetText(text);
                zpError convert(0);
                // Each entry is converted to the type of this value and compared as a value, not
                // as text. An entry that cannot be converted ends the check with rError and not
                // with a violation.
                zccValue choice(convert, mType, text.GetText(), mFlags);
                if (convert.IsError()) {
                    rError = convert;
                    read = false;
                    break;
                }
                found = choice.Equals(*this, 0);
            }
        }
        list.Unload();
    }
    formTemplate->UnlockFields();
    // A field without the pick list flag leaves read false and passes. A flagged field whose list
    // is missing has read true and nothing found, so any value gives 546.
    if (rError.IsOK() && read && !found)
        result = Raise(546, __LINE__);
}
