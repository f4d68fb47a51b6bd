// Filling the bank-product records from the forms: one entry of a record
// attribute read as text, a named value, and the fill operations of the R,
// O and WI records. A read that fails raises its error as an exception.
#pragma once

#include <string>

#include "Src/High/SS/EFConv/efBnkOPR.h"
#include "Src/High/SS/EFConv/efBnkR.h"
#include "Src/High/SS/EFConv/efBnkWI.h"
#include "Src/Low/AT/EFiling/zefAttEFBankTransAttr.h"

class zccFormSet;

zpString& zefReadBankTransValue(zccFormSet* formSet, const zefAttEFBankTransAttr& attribute, uint16_t entry,
                                zpString& out, bool digits);
zpString& zefReadBankRecordValue(zccFormSet* formSet, const zctAttFixFieldAddressList& attribute, uint16_t entry,
                                 zpString& out, bool digits);
// A name the form set does not list is empty; with optional a failed read is empty too.
zpString zefReadNamedValue(zccFormSet* formSet, const std::string& name, bool digits, bool optional);

zpError zefFillRRecord(zccFormSet* formSet, const zefAttEFBankTransAttr& attribute, zefRRecord& record);
zpError zefFillORecord(zccFormSet* formSet, const zefAttORecord& attribute, zefORecord& record);
zpError zefFillWIRecord(zccFormSet* formSet, const zefAttWIRecord& attribute, zefWIRecord& record);

// The names the wrapper side uses for the fill operations.
inline zpError zefLoadRRecord(zccFormSet* f, const zefAttEFBankTransAttr& a, zefRRecord& r) { return zefFillRRecord(f, a, r); }
inline zpError zefLoadORecord(zccFormSet* f, const zefAttORecord& a, zefORecord& r) { return zefFillORecord(f, a, r); }
inline zpError zefLoadWIRecord(zccFormSet* f, const zefAttWIRecord& a, zefWIRecord& r) { return zefFillWIRecord(f, a, r); }
