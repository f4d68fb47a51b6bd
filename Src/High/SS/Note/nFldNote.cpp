// The whole of znFieldNote, the note index and the note class's registration.

#include "Src/High/SS/Note/nFldNote.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps a text and a kind for one field and row of a form, writes and reads them through the
// persistence stream, and files the note in one sorted, process-wide list. A constructor sets
// mIndexed once the note is filed, and the destructor goes by that flag when it takes the note out
// again. The text functions and RemoveFromIndex do nothing when rError already holds an error, so
// calls can be chained and checked once. Store and Load must keep the same order: base data,
// length, text, kind.
static const char kThisFile[] = "nFldNote";

namespace {

zccPersistentBase* MakeEmpty()
{
    return new (std::nothrow) znFieldNote();
}

// Makes a note of kind 0. The cast is unchecked, so the form must really be a zccForm. If the
// constructor fails, the caller gets the error in rError together with a non-null note that is not
// in the index.
zccPersistentBase* MakeAtField(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index)
{
    auto* note = new (std::nothrow) znFieldNote(rError, static_cast<zccForm*>(form), field, index, 0);
    if (note == nullptr && rError.IsOK())
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a field note");
    return note;
}

zccPersistentClassRecord gRecord = {"znFieldNote", znFieldNote::kClassID, zccPersistentClassRecord::kField,
                                    MakeEmpty,     nullptr,               nullptr,
                                    nullptr,       nullptr,               MakeAtField,
                                    nullptr};

// Compares instead of subtracting, because a difference of two uintptr_t values can wrap and need
// not fit in an int16_t.
int16_t Sign(uintptr_t a, uintptr_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int16_t IndexCompare(const void* element, const void* key, uintptr_t)
{
    return CompareNotes(static_cast<const znFieldNote*>(element), static_cast<const znFieldNote*>(key));
}

} // namespace

void znRegisterFieldNoteClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

zpArrayList& znNoteIndex()
{
    static zpArrayList index(false, 0, 1, IndexCompare, 0);
    return index;
}

namespace {
// The index exists before the first note of any source is made.
struct NoteIndexInit {
    NoteIndexInit() { znNoteIndex(); }
} sNoteIndexInit;
} // namespace

// Orders by the form's memory address, then field number, then row. On one form, field 12 row 3
// against field 12 row 5 ties on the field and gives -1 on the row. The form part differs from run
// to run, so this order serves searching and not display.
int16_t CompareNoteToAddress(const znFieldNote* note, const zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    if (note == nullptr)
        return 0;
    const auto* own = static_cast<const zccForm*>(note->GetForm());
    if (int16_t order = Sign(reinterpret_cast<uintptr_t>(own), reinterpret_cast<uintptr_t>(form)))
        return order;
    if (int16_t order = Sign(note->GetFieldNumber(), fieldNumber))
        return order;
    return Sign(note->GetFieldIndex(), row);
}

int16_t CompareNotes(const znFieldNote* a, const znFieldNote* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    return CompareNoteToAddress(a, static_cast<const zccForm*>(b->GetForm()), b->GetFieldNumber(),
                                b->GetFieldIndex());
}

void AddToIndex(znFieldNote* note)
{
    zpArrayList& index = znNoteIndex();
    // A note loaded unattached takes its address later, so the order is checked again.
    if (!index.GetSortedFlag() || !index.IsSorted()) {
        index.SetCompareFunction(IndexCompare);
        index.Sort();
    }
    (void)index.InsertSorted(note);
}

void RemoveFromIndex(zpError& rError, znFieldNote* note)
{
    if (rError.IsError())
        return;
    zpArrayList& index = znNoteIndex();
    // Searches by pointer from end to end, not by note order: a note that was attached after it
    // was filed may stand at a place that no longer fits its address.
    for (uint16_t i = 0; i < index.GetCount(); ++i) {
        if (index.GetAt(i) == note) {
            index.RemoveAt(i);
            return;
        }
    }
    rError = zpCodedError(knErrNoNote, kThisFile, __LINE__, "the note is not in the note index");
}

znFieldNote::znFieldNote()
{
    AddToIndex(this);
    mIndexed = true;
}

znFieldNote::znFieldNote(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row, uint16_t kind)
    : zccPersistentBase(rError, form, fieldNumber, row, kKindField), mKind(kind)
{
    // A note whose base failed stays out of the index with mIndexed false, so deleting it does not
    // look for an entry that was never made.
    if (rError.IsError())
        return;
    AddToIndex(this);
    mIndexed = true;
}

znFieldNote::znFieldNote(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row, uint16_t kind,
                         const zpString& text)
    : zccPersistentBase(rError, form, fieldNumber, row, kKindField), mKind(kind)
{
    // SetText leaves an error from the base untouched, so the one check below covers both
    // failures.
    SetText(rError, text);
    if (rError.IsError())
        return;
    AddToIndex(this);
    mIndexed = true;
}

znFieldNote::~znFieldNote()
{
    if (mIndexed) {
        // A fresh error is needed because RemoveFromIndex returns at once on one already set. The
        // result is dropped, as a destructor has nobody to report it to.
        zpError ignored(0);
        RemoveFromIndex(ignored, this);
    }
}

const zccPersistentClassRecord* znFieldNote::GetClassRecord() const
{
    return &gRecord;
}

zccForm* znFieldNote::GetNoteForm() const
{
    return static_cast<zccForm*>(GetForm());
}

void znFieldNote::GetText(zpError& rError, zpString& out) const
{
    if (rError.IsError())
        return;
    out = mText;
}

void znFieldNote::SetText(zpError& rError, const zpString& text)
{
    if (rError.IsError())
        return;
    if (text.GetLength() > kMaxTextLength) {
        rError = zpCodedError(knErrNoteTooLong, kThisFile, __LINE__, "a note is longer than 32000 characters");
        return;
    }
    mText = text;
}

void znFieldNote::GetDescription(zpError& rError, zpString& out) const
{
    if (rError.IsError())
        return;
    zccForm* form = GetNoteForm();
    // A note without a form yields an empty description and no error.
    out.Clear();
    if (form == nullptr)
        return;
    form->GetFullTitle(rError, out, false, false);
    zpString label;
    form->GetFieldLabel(rError, label, GetFieldNumber(), GetFieldIndex());
    if (rError.IsError())
        return;
    rError = out.Append(": ");
    if (rError.IsOK())
        rError = out.Append(label);
}

zpError znFieldNote::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    // The cast loses nothing: SetText and Load both hold the text to 32000 characters, which fits
    // in 16 bits.
    const auto length = static_cast<uint16_t>(mText.GetLength());
    out << length;
    // An empty text is written as the length 0 alone, with no block after it; Load skips the block
    // on the same condition.
    if (length != 0) {
        zosRawBlock block;
        block.length = length;
        block.data = const_cast<char*>(mText.GetText());
        out << block;
    }
    out << static_cast<uint16_t>(mKind);
    return out.GetStatus();
}

zpError znFieldNote::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    zpError result = zccPersistentBase::Load(in, keep);
    // Set again because the base receives keep by reference and may have changed it; the caller
    // gets 1 whether or not the load succeeds.
    keep = 1;
    if (result.IsError())
        return result;
    result = in.GetStatus();
    if (result.IsError())
        return result;
    uint16_t length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (length > kMaxTextLength) {
        // The text is passed over and the kind read, so that the stream stays in step.
        char scrap[512];
        // Reads the unwanted text in pieces of at most 512 bytes. A length of 40000 takes 78 full
        // pieces and a last one of 64.
        for (uint32_t left = length; left > 0 && in.GetStatus().IsOK();) {
            zosRawBlock block;
            block.length = uint16_t(std::min<uint32_t>(left, sizeof scrap));
            block.data = scrap;
            in >> block;
            // Without this exit a read that delivers nothing would leave the remaining count
            // unchanged, and the loop could run forever.
            if (block.length == 0)
                break;
            left -= block.length;
        }
        uint16_t kind = 0;
        in >> kind;
        if (in.GetStatus().IsOK())
            mKind = kind;
        return zpCodedError(knErrNoteTooLong, kThisFile, __LINE__, "a stored note is longer than 32000 characters");
    }
    std::vector<char> buffer;
    if (length != 0) {
        try {
            buffer.resize(size_t(length) + 1, '\0');
        } catch (const std::bad_alloc&) {
            return zpCodedError(3, kThisFile, __LINE__, "no memory for a note's text");
        }
        zosRawBlock block;
        block.length = length;
        block.data = buffer.data();
        in >> block;
        // Code 146 is let through here so that the length comparison below decides whether the
        // text came in whole.
        if (in.GetStatus().IsError() && in.GetStatus().GetCode() != 146)
            return in.GetStatus();
        if (block.length != length)
            return zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a stored note is cut short");
    }
    if (length == 0) {
        mText.Clear();
    } else {
        result = mText.Assign(buffer.data(), length);
        if (result.IsError())
            return result;
    }
    uint16_t kind = 0;
    in >> kind;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    // Reached only after a clean read, so a failed one never puts a half-read kind into the note.
    mKind = kind;
    return 0;
}
