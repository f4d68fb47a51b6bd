// zefFormSetInfo: the e-file facts of a form-set template, as far as the
// editors ask them: whether the set carries the e-file ids (absent means the
// set is not e-filed) and where the e-file election and the state e-file
// status are kept.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zctFormSet;

// Attribute 4180: the form and field of the e-file election.
class zattElfIDs : public zctAttGenericFieldAddress {
public:
    explicit zattElfIDs(zctFormSet* formSet) : zctAttGenericFieldAddress(formSet, 4180) {}
    void GetIDs(zctFormID& form, zctFormID& field) const { GetAddress(form, field); }
};

class zefFormSetInfo : public zpBase {
public:
    explicit zefFormSetInfo(zctFormSet* formSet) : mFormSet(formSet) {}

    // 1 when the set carries the ids; absent is 0 with no error.
    bool HasElfIDs(zpError& rError);
    bool GetElfIDs(zpError& rError, zctFormID& form, zctFormID& field);
    // 1 only when attribute 4182 was found.
    bool GetStateEFStatusFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);

private:
    zctFormSet* mFormSet;
};
