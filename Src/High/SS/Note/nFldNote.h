// znFieldNote: a user's free-text note on one field (and row) of one form instance.
//
// A note is a persistent object attached to its field, so it is stored and
// read back with the entity's data file. Every note in existence is also in
// one process-wide index, so that the notes of a process can be found without
// walking every form.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;

// Error codes of the notes.
inline constexpr Error_t_t knErrNotesNotAllowedOnForm = 11600;
inline constexpr Error_t_t knErrNotesNotAllowedOnField = 11601;
inline constexpr Error_t_t knErrNoteTooLong = 11602;
inline constexpr Error_t_t knErrNoteExists = 11603;
inline constexpr Error_t_t knErrNoNote = 11604;
inline constexpr Error_t_t knErrNoAttachment = 11606;
inline constexpr Error_t_t knErrEmptyEntry = 11607;

class znFieldNote : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 2200;
    static constexpr uint32_t kMaxTextLength = 32000;

    // Unattached, for loading; the persistence layer attaches it.
    znFieldNote();
    znFieldNote(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row, uint16_t kind);
    // A text above the limit is 11602 and the note stays out of the index.
    znFieldNote(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row, uint16_t kind,
                const zpString& text);
    ~znFieldNote() override;

    uint16_t GetClassID() const override { return kClassID; }
    // An empty note does not keep its form alive.
    bool IsStorable() const override { return mText.IsEmpty(); }
    bool QueryFlag5() const override { return true; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    void GetText(zpError& rError, zpString& out) const;
    // Above the limit: 11602, the text unchanged.
    void SetText(zpError& rError, const zpString& text);
    const zpString& GetText() const noexcept { return mText; }
    uint16_t GetKind() const noexcept { return static_cast<uint16_t>(mKind); }
    zccForm* GetNoteForm() const;
    // The form's title, ": ", the field's label.
    void GetDescription(zpError& rError, zpString& out) const;

private:
    uint32_t mKind = 0;
    zpString mText;
    bool mIndexed = false;
};

// The process-wide index of every note (not owning), in note-address order.
zpArrayList& znNoteIndex();
// -1, 0 or 1 in the index order; a missing argument compares as 0.
int16_t CompareNotes(const znFieldNote* a, const znFieldNote* b);
int16_t CompareNoteToAddress(const znFieldNote* note, const zccForm* form, uint16_t fieldNumber, uint16_t row);
void AddToIndex(znFieldNote* note);
// 11604 when the note is not in the index.
void RemoveFromIndex(zpError& rError, znFieldNote* note);

// Registers the note class with the persistent-class registry.
void znRegisterFieldNoteClass();
