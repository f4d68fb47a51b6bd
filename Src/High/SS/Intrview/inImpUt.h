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
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zimSourceBindingList;
class zimSourceInstanceDatabase;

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

// A base text and the text currently in force, with a changed flag. One pair
// is process-wide (the import reads its current text); others are ordinary objects.
class zimTextPair {
public:
    // The current text goes back to the base text; the flag stays as it is.
    void Reset();
    // A new current text; the base stays.
    void SetCurrent(const zpString& text);
    // Base and current text both become the text.
    void SetBoth(const zpString& text);
    const zpString& GetBase() const { return mBase; }
    const zpString& GetCurrent() const { return mCurrent; }
    uint16_t IsChanged() const { return mChanged; }

private:
    zpString mBase;
    zpString mCurrent;
    uint16_t mChanged = 0;
};

// The process-wide pair and its three operations; it is emptied at program exit.
zimTextPair& zimSharedTextPair();
void zimResetSharedText();
void zimSetSharedCurrentText(const zpString& text);
void zimSetSharedTexts(const zpString& text);
