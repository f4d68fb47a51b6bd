// zefWrapperDataFormatter's fields, empty fields and record ends.

#include "Src/High/SS/EFiling/efWrpFmt.h"

#include <string>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "efWrpFmt";

namespace {

zpError NoTarget(uint32_t line) { return zpCodedError(zefWrapperDataFormatter::kErrNoTarget, kThisFile, line, "no record text"); }

}  // namespace

zefWrapperDataFormatter::~zefWrapperDataFormatter() = default;

zpError zefWrapperDataFormatter::AddField(const zpString& text, int16_t limit)
{
    if (mTarget == nullptr)
        return NoTarget(__LINE__);
    if (!mTarget->IsEmpty()) {
        zpError appended = mTarget->Append(kFieldSeparator);
        if (appended.IsError())
            return appended;
    }
    // A separator, carriage return or line feed inside a field would move
    // every later field of the record or end it early.
    std::string copy(text.GetText(), text.GetLength());
    for (char& c : copy)
        if (c == '|' || c == '\r' || c == '\n')
            c = ' ';
    if (limit >= 0 && copy.size() > static_cast<size_t>(limit))
        copy.resize(static_cast<size_t>(limit));
    zpString field;
    field.Assign(copy.c_str(), static_cast<uint32_t>(copy.size()));
    return mTarget->Append(field);
}

zpError zefWrapperDataFormatter::AddField(const char* text, int16_t limit)
{
    return AddField(zpString(text != nullptr ? text : ""), limit);
}

zpError zefWrapperDataFormatter::AddField(uint32_t value, int16_t limit)
{
    return AddField(zpString(std::to_string(value).c_str()), limit);
}

zpError zefWrapperDataFormatter::AddField(int32_t value, int16_t limit)
{
    return AddField(zpString(std::to_string(value).c_str()), limit);
}

zpError zefWrapperDataFormatter::AddField(char value, int16_t limit)
{
    const char text[2] = {value, '\0'};
    return AddField(zpString(text), limit);
}

zpError zefWrapperDataFormatter::AddEmptyField()
{
    if (mTarget == nullptr)
        return NoTarget(__LINE__);
    if (mTarget->IsEmpty() && !mLeadingEmpty) {
        mLeadingEmpty = true;
        return zpError(0);
    }
    return mTarget->Append(kFieldSeparator);
}

zpError zefWrapperDataFormatter::EndRecord()
{
    if (mTarget == nullptr)
        return NoTarget(__LINE__);
    return mTarget->Append(kRecordEnd);
}

zpError zefWrapperDataFormatter::FormatValue(zccForm* form, const zccFormValue* value, uint16_t maximum, zpString& out,
                                             uint8_t compact)
{
    zpError result(0);
    if (value == nullptr)
        return result;
    auto digitsOnly = [&out]() { return out.StripNonDigits(); };
    switch (value->GetType()) {
    case 3:
        out.Assign(value->GetData() != 0 ? "1" : "0");
        break;
    case 4:
        if (compact != 0) {
            zpDate date;
            value->GetDate(result, date);
            if (result.IsError())
                return result;
            zpString text;
            if ((result = date.Format(text, "%Y%m%d")).IsError())
                return result;
            out = text;
        } else {
            value->Format(result, out, 3, 1);
        }
        break;
    case 6:
    case 11:
        value->Format(result, out, 3, 1);
        if (result.IsOK())
            result = digitsOnly();
        break;
    case 8:
    case 9:
    case 12:
        value->Format(result, out, 3, 2);
        break;
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 24:
        value->Format(result, out, 3, 0);
        break;
    case 21: {
        value->GetText(result, form, out, 1);
        const uint8_t option = value->GetFormatCode();
        if (result.IsOK() && (option == 2 || (option == 1 && compact == 1)))
            result = digitsOnly();
        break;
    }
    default:
        value->GetText(result, form, out, 1);
        break;
    }
    if (result.IsOK() && out.GetLength() > maximum) {
        if (maximum == 0)
            out.Clear();
        else
            result = out.Delete(maximum, out.GetLength() - 1);
    }
    return result;
}
