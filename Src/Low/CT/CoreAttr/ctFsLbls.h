// Form-set label, option and single-address attributes.
//
// Two string lists of a form set (labels 4100, options 4150) keep form ids at
// fixed positions that other subsystems read: positions 0 and 9 of the labels
// are the form and the field of the taxpayer's identification number; positions 0, 2 and 3
// of the options are read by the tax summary. The two single-address
// attributes name the field with the state e-file status (4182) and the field
// with the joint-return status (4510).
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"

// A string list whose fixed positions hold form ids.
class zctAttFsFormIDList : public zctAttStringList {
public:
    zctAttFsFormIDList(zctFormSet* formSet, uint16_t type) : zctAttStringList(formSet, type) {}

    // The string at position as a form id (blank beyond the count); the list must be loaded.
    zpError GetFormIDAt(uint16_t position, zctFormID& out) const;
};

class zctAttFsLabelList : public zctAttFsFormIDList {
public:
    explicit zctAttFsLabelList(zctFormSet* formSet) : zctAttFsFormIDList(formSet, 4100) {}
    // The form (string 0) and field (string 9) of the taxpayer's identification
    // number; the list must be loaded. A failure leaves that id as it was.
    zpError GetTaxpayerIDAddress(zctFormID& form, zctFormID& field) const
    {
        zpError error = GetFormIDAt(9, field);
        zpError formError = GetFormIDAt(0, form);
        return error.IsError() ? error : formError;
    }
};

class zctAttFsOptionList : public zctAttFsFormIDList {
public:
    explicit zctAttFsOptionList(zctFormSet* formSet) : zctAttFsFormIDList(formSet, 4150) {}
};

class zctAttStateEFStatus : public zctAttGenericFieldAddress {
public:
    explicit zctAttStateEFStatus(zctFormSet* formSet) : zctAttGenericFieldAddress(formSet, 4182) {}
};

class zctAttTSJStatus : public zctAttGenericFieldAddress {
public:
    explicit zctAttTSJStatus(zctFormSet* formSet) : zctAttGenericFieldAddress(formSet, 4510) {}
};
