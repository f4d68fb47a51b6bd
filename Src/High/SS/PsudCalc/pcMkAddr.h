// Pseudo-calc form lookups and data checks that other subsystems share.
//
// Free functions over the form data; none keeps state. The data import asks
// them before it removes a form that an earlier import left empty.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zctForm;
class zctFormID;

// A template that allows several copies: copy kind 2, or 4 unless it allows one copy only.
bool zpcIsMultiCopyForm(const zctForm* formTemplate);
// True when neither the form nor any form beneath it holds data in mode
// (1 counts every set value, 2 leaves out the marks the form does not count
// as data); false when rError is set or there is no form.
bool zpcIsFormTreeEmpty(zpError& rError, zccForm* form, uint16_t mode);
// Whether an import may place data at the addressed form, row of a field
// array (field and row) or row of a list of fields (row and ids): the form
// exists, each field is one of its fields and a row lies within its table.
bool pcCheckAddress(zpError& rError, zccForm* form, const zctFormID* fieldID, uint16_t index,
                    const std::vector<zctFormID>* ids);
