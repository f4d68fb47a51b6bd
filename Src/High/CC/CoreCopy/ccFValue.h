// zccFormValue: the value of one field (or one element of a field array) as a form keeps it.
//
// A value record with its place in the form and the state word that tells how
// the value came about. Value forms keep these records in their hash table and
// hand out pointers into that storage: callers read and test them, never own
// or delete them. Besides the state bits this class gives the text of a value
// (a link value shows the title of the linked form) and the three checks a
// value goes through against its field template: format, limits, pick list.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;

class zccFormValue : public zccCommonIOValue {
public:
    // State bits tested by number.
    enum : uint16_t {
        kStateHasValue = 1,
        kStateItemized = 16,
    };

    zccFormValue() noexcept = default;
    zccFormValue(const zccFormValue&) = delete;
    zccFormValue& operator=(const zccFormValue&) = delete;
    // Releases the value's text (zccValue).
    virtual ~zccFormValue();

    bool HasStateFlags(uint16_t mask) const noexcept { return (mStateFlags & mask) == mask; }
    // No text any more, the text itself left in its table: for a table that goes as a whole.
    void ForgetText() noexcept { StoreData(kNoText); }

    // zccValue::Format in the mode with the value's format code as style.
    void FormatText(zpError& rError, zpString& out, uint16_t mode) const;
    // A link value shows the title of the linked form (empty when there is none
    // or it cannot be had); any other value its text in the mode. Form is any
    // form class with GetLinkedForm (error, field, element) and GetTitle (error, out).
    template <class Form>
    void GetText(zpError& rError, Form* form, zpString& out, uint16_t mode) const
    {
        if (rError.IsError())
            return;
        if (mType != kDynamicLink) {
            FormatText(rError, out, mode);
            return;
        }
        out.Clear();
        if (form == nullptr)
            return;
        zpError error(0);
        auto* linked = form->GetLinkedForm(error, mFieldNumber, mElementIndex);
        if (error.IsError() || linked == nullptr)
            return;
        linked->GetTitle(error, out);
        if (error.IsError())
            out.Clear();
    }
    // zccValue::SetFromText with the value's type; mode is the suffix switch.
    void SetFromText(zpError& rError, const char* text, uint16_t mode);

    // The checks put a violation into result and an error that stops the check into rError.
    // Date texts (types 4-6) against the field's type and format code.
    void CheckFormatText(zpError& rError, zpError& result) const;
    // The field's limits from the form template (536 too long, 537 below, 538 above).
    void CheckLimits(zpError& rError, zpError& result, zctForm* formTemplate) const;
    // The field's pick list (546 not in it; 103 no template, 213 no such field).
    void CheckPickList(zpError& rError, zpError& result, zctForm* formTemplate) const;
};
