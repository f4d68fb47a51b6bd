// Import helpers of the interview: source keys of a form's bindings and table row utilities.
//
// The keys come from the source bindings the general import keeps with the
// imported values; each key names a source instance of the entity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zimSourceBindingList;
class zimSourceInstanceDatabase;
class zpString;

// Appends the keys of the sources bound to a field element, a form or a record.
void zimCollectFieldSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form,
                               const zctFormID& fieldID, uint16_t index);
void zimCollectFormSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form);
void zimCollectRecordSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form,
                                const zctFormID& tableID, uint16_t record);
// Appends the alternate key of each source instance a binding of the form
// leads to, each distinct key once.
void zimCollectFormAlternateKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form,
                                 const zimSourceInstanceDatabase& database);
// Appends the key of each binding, in order (duplicates stay).
void zimAppendSourceKeys(zpError& rError, std::vector<std::string>& keys, const zimSourceBindingList* bindings);

// Deletes the table's rows that hold no data, from the last used row down.
void zimDeleteUnusedRows(zpError& rError, zccForm* form, const zctFormID& arrayID);
// The first row in which none of the fields has a value; 0 when none (or on error).
uint16_t zimFindFirstEmptyRow(zpError& rError, zccForm* form, const std::vector<zctFormID>& fieldIDs);
// Drops the first "$" and writes the text in the type's standard form; a text
// the type cannot read stays as it was, without error.
void zimNormalizeValueText(zpError& rError, zpString& text, uint8_t type);
