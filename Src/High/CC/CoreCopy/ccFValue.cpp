// zccFormValue: state bits, texts and the template checks of a form's field value.
#include "Src/High/CC/CoreCopy/ccFValue.h"

#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "ccFValue";

namespace {

zpError Raise(Error_t_t code, uint32_t line) { return zpError{zpExceptionBase(code, kThisFile, line, false)}; }

bool IsMissing(const zpError& error) { return error.GetCode() == 200 || error.GetCode() == 202; }

} // namespace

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
    zctAttFieldLimitsList list(formTemplate);
    zctAttFieldLimits limits;
    zpError error = list.Load();
    bool found = false;
    if (error.IsOK())
        found = list.FindFieldData(mFieldNumber, limits, error);
    list.Unload();
    if (IsMissing(error) || (error.IsOK() && !found))
        return;  // no limits
    if (error.IsError()) {
        rError = error;
        return;
    }
    if (mType == kText) {
        uint16_t maxLength = 0;
        if (!limits.GetMaxLength(maxLength))
            return;
        zpString text;
        FormatText(rError, text, 3);
        if (rError.IsOK() && text.GetLength() > maxLength)
            result = Raise(536, __LINE__);
        return;
    }
    const bool dateType = mType == kDate || mType == kMonth;
    if (!dateType && !(mType >= 10 && mType <= 20))
        return;
    int32_t lower = 0, upper = 0;
    const bool hasLower = limits.GetLowerLimit(lower);
    const bool hasUpper = limits.GetUpperLimit(upper);
    if (!hasLower && !hasUpper)
        return;
    int64_t quantity = static_cast<int32_t>(GetData());
    if (dateType) {
        zpString text;
        GetHandleText(rError, text);
        if (rError.IsError())
            return;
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
            if (parse.IsError() && parse.GetCode() != 1 && parse.GetCode() != 6) {
                rError = parse;
                return;
            }
        }
        quantity = date.GetJulianDay();
    }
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
    if (rError.IsOK() && read && !found)
        result = Raise(546, __LINE__);
}
