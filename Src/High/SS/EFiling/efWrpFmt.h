// zefWrapperDataFormatter: the one writer of the wrapper's text records:
// fields joined by "|", each cut to its limit, a record closed by "[]\r\n".
// Beside it, the rule that turns a form field's value into wrapper text.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormValue;

class zefWrapperDataFormatter : public zpBase {
public:
    static constexpr Error_t_t kErrNoTarget = 11;
    static constexpr const char* kFieldSeparator = "|";
    static constexpr const char* kRecordEnd = "[]\r\n";
    // No limit for FormatValue.
    static constexpr uint16_t kNoLimit = 65535;

    // target is the record text being built; the formatter never owns it.
    explicit zefWrapperDataFormatter(zpString* target) : mTarget(target) {}
    ~zefWrapperDataFormatter() override;

    // A negative limit is none; 0 always gives an empty field.
    zpError AddField(const zpString& text, int16_t limit = -1);
    zpError AddField(const char* text, int16_t limit = -1);
    zpError AddField(uint32_t value, int16_t limit = -1);
    zpError AddField(int32_t value, int16_t limit = -1);
    zpError AddField(char value, int16_t limit = -1);
    zpError AddEmptyField();
    zpError EndRecord();

    // The wrapper text of one form value into out; no value leaves out as it was.
    static zpError FormatValue(zccForm* form, const zccFormValue* value, uint16_t maximum, zpString& out,
                               uint8_t compact);

private:
    zpString* mTarget;
    bool mLeadingEmpty = false;
};

// The names the bank-product records use for the value rule.
inline zpError zefFormatWrapperValue(zccForm* form, const zccFormValue* value, uint16_t maximum, zpString& out,
                                     uint8_t compact)
{
    return zefWrapperDataFormatter::FormatValue(form, value, maximum, out, compact);
}
