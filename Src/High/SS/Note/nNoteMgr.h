// The note manager: creating, finding, listing and deleting field notes, and
// carrying notes over from another saved entity.
//
// Notes are listed in the order a user tabs through a form, and imported
// notes land on their own field when they can, else on the nearest free place.
#pragma once

#include <cstdint>

#include "Src/High/SS/Note/nFldNote.h"
#include "Src/Low/P/Primary/pAList.h"

class zccForm;
class zccFormSet;
class zosStream;
class zctAttFieldPickListList;

// Status bits of ImportNotes.
inline constexpr uint8_t knImportNothing = 1;
inline constexpr uint8_t knImportMisplaced = 2;

// Null with rError set when the form or field takes no notes (11600, 11601),
// the field already has one (11603) or memory ran out (3).
znFieldNote* CreateNote(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row, uint16_t kind);
// 11604 when the field has no note.
void DeleteNote(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row);
bool HasNote(zccForm* form, uint16_t fieldNumber, uint16_t row);
znFieldNote* FindNote(zccForm* form, uint16_t fieldNumber, uint16_t row);

// Appends the form's notes of kind filter (2: both kinds) in tab order.
void CollectNotesOfForm(zpError& rError, zccForm* form, zpArrayList& out, uint16_t filter);
// which 0 or 1: the notes of that kind; 2: every kind-1 note of every form, then every kind-0 note.
void CollectNotesOfForms(zpError& rError, const zpArrayList& forms, zpArrayList& out, uint16_t which);

// Reads the notes of one form set of the entity file on source (the selector
// names it; null: the target's id) and places them in the target form set.
void ImportNotes(zpError& rError, uint8_t& status, zccFormSet* target, zosStream& source,
                 const zpString* selector);

// The display text of a field's pick-list choice whose stored value is valueText.
bool GetPickListDisplayText(const zctAttFieldPickListList* pickLists, uint16_t fieldIndex, const zpString& valueText,
                            zpString* out);
