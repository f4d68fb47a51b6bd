// zAttImportRelatedFieldAddresses: the fields of a form set that data import touches (4451).
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"

class zAttImportRelatedFieldAddresses : public zctAttFixFieldAddressList {
public:
    explicit zAttImportRelatedFieldAddresses(zctFormSet* formSet) : zctAttFixFieldAddressList(formSet, 4451) {}
};
