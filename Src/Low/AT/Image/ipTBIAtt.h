// zipTBIFieldAttr: per-field string lists that the trial-balance import reads
// (strings 0 and 3 as texts, strings 1 and 2 as flags).
#pragma once

#include "Src/Low/CT/BaseAttr/ctFldSL.h"

class zipTBIFieldAttr : public zctAttFieldStringListData {
public:
    // The strings of a field's list.
    enum : uint16_t { kLineName = 0, kSignReversed = 1, kAccepting = 2, kDescriptionField = 3 };

    explicit zipTBIFieldAttr(zctForm* owner);
    ~zipTBIFieldAttr() override;

    // A string the field's list lacks (200) is empty, not an error.
    zpError GetFieldString(uint16_t field, uint16_t index, zpString& text) const;
    // Empty: the field's own name stands for the tax line.
    zpError GetLineName(uint16_t field, zpString& text) const { return GetFieldString(field, kLineName, text); }
    zpError IsSignReversedField(uint16_t field, bool& flag) const { return Flag(field, kSignReversed, flag); }
    zpError IsAcceptingField(uint16_t field, bool& flag) const { return Flag(field, kAccepting, flag); }
    // The field of the same form taking the account description; empty for none.
    zpError GetDescriptionFieldID(uint16_t field, zpString& id) const
    {
        return GetFieldString(field, kDescriptionField, id);
    }

private:
    zpError Flag(uint16_t field, uint16_t index, bool& flag) const;
};
