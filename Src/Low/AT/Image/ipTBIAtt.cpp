// The whole of zipTBIFieldAttr: the trial-balance import's field strings and flags.

#include "Src/Low/AT/Image/ipTBIAtt.h"

namespace {
// Reads a field's strings by index from attribute 4420; a missing string becomes an empty one
// without error, and Flag builds its yes or no on that.
constexpr Error_t_t kMissingString = 200;
}

zipTBIFieldAttr::zipTBIFieldAttr(zctForm* owner) : zctAttFieldStringListData(owner, 4420) {}
zipTBIFieldAttr::~zipTBIFieldAttr() = default;

zpError zipTBIFieldAttr::GetFieldString(uint16_t field, uint16_t index, zpString& text) const
{
    text.Assign("");
    zpError error = GetString(field, index, text);
    if (error.IsError()) {
        text.Assign("");
        if (error.GetCode() == kMissingString)
            return zpError(0);
    }
    return error;
}

zpError zipTBIFieldAttr::Flag(uint16_t field, uint16_t index, bool& flag) const
{
    zpString text;
    zpError error = GetFieldString(field, index, text);
    // The content does not matter: "0" also sets the flag, while a missing string or an error
    // clears it.
    flag = error.IsOK() && !text.IsEmpty();
    return error;
}
