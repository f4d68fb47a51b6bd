// The field name (2100) and field description (2102) lists of a form.
//
// Kind-1 per-field lists of length-prefixed strings.
#pragma once

#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

class zctAttFieldNameList : public zctVarSizeFieldData {
public:
    explicit zctAttFieldNameList(zctForm* form) : zctVarSizeFieldData(form, 2100, 1) {}
    zpError GetFieldData(uint16_t field, zctAttVarElemBase& element) const
    {
        return zctVarSizeFieldData::GetFieldData(field, element);
    }
};

class zctAttFieldDescList : public zctVarSizeFieldData {
public:
    explicit zctAttFieldDescList(zctForm* form) : zctVarSizeFieldData(form, 2102, 1) {}
    zpError GetFieldData(uint16_t field, zctAttVarElemBase& element) const
    {
        return zctVarSizeFieldData::GetFieldData(field, element);
    }
};
