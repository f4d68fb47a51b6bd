// The note manager's operations: notes made, found, listed, deleted and imported.

#include "Src/High/SS/Note/nNoteMgr.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Finds, makes, deletes and lists the notes of forms, and copies notes from a stored stream into
// another form set. FindNote is the common lookup, and CreateNote holds the rules on where a note
// may stand, so the import places its copies through CreateNote too. The import works in three
// passes: the note's own place, then a free row of the same field, then the first free place on
// the form. Each pass hands what it could not place to a later one through the conflicts and
// orphans lists. A separate helper at the end looks up the display text of a pick list value.
static const char kThisFile[] = "nNoteMgr";

namespace {

constexpr uint16_t kFormAliasClass = 316;
constexpr uint32_t kTemplateNoNotes = 0x4;
constexpr uint16_t kItemizationKind = 8;

// Filter 2 lets every kind through; any other value must equal the note's kind, so filter 0 takes
// kind 0 and rejects kind 1.
bool PassesFilter(const znFieldNote* note, uint16_t filter)
{
    return filter == 2 || note->GetKind() == filter;
}

// Brackets the template's field records.
class FieldLock {
public:
    explicit FieldLock(zctForm* formTemplate) : mTemplate(formTemplate)
    {
        // Remembers whether the lock was really obtained, since the destructor may only undo a
        // lock that succeeded. A null template is allowed and simply counts as not locked.
        mLocked = mTemplate != nullptr && mTemplate->LockFields().IsOK();
    }
    ~FieldLock()
    {
        if (mLocked)
            (void)mTemplate->UnlockFields();
    }
    // A copy would unlock the same template a second time.
    FieldLock(const FieldLock&) = delete;
    FieldLock& operator=(const FieldLock&) = delete;
    bool IsLocked() const { return mLocked; }

private:
    zctForm* mTemplate;
    bool mLocked = false;
};

} // namespace

znFieldNote* FindNote(zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    if (form == nullptr)
        return nullptr;
    zpBase* found = form->FindFieldObject(znFieldNote::kClassID, fieldNumber, row);
    // The class is checked before the cast because the lookup returns only a zpBase.
    return found != nullptr && found->GetClassID() == znFieldNote::kClassID ? static_cast<znFieldNote*>(found)
                                                                            : nullptr;
}

bool HasNote(zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    return FindNote(form, fieldNumber, row) != nullptr;
}

// Checks the form, then the field, then whether the place is free, and only then allocates. Every
// null result comes with an error in rError, so callers can test either one.
znFieldNote* CreateNote(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row, uint16_t kind)
{
    if (rError.IsError())
        return nullptr;
    // A null form ends up with a null template and is refused with 11600 like a form that takes no
    // notes.
    zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr || (formTemplate->GetFlags() & kTemplateNoNotes) != 0 ||
        form->GetChangeKind() != 0 || formTemplate->GetCopyType() == kItemizationKind) {
        rError = zpCodedError(knErrNotesNotAllowedOnForm, kThisFile, __LINE__, "this form takes no notes");
        return nullptr;
    }
    {
        // The inner scope releases the field records before the note is looked up and made.
        FieldLock lock(formTemplate);
        if (lock.IsLocked() && formTemplate->IsSecondGroupField(fieldNumber)) {
            rError = zpCodedError(knErrNotesNotAllowedOnField, kThisFile, __LINE__, "this field takes no notes");
            return nullptr;
        }
    }
    // This keeps a place to one note. PlaceCopy depends on the code 11603 to tell a taken place
    // from a real failure.
    if (HasNote(form, fieldNumber, row)) {
        rError = zpCodedError(knErrNoteExists, kThisFile, __LINE__, "the field already has a note");
        return nullptr;
    }
    auto* note = new (std::nothrow) znFieldNote(rError, form, fieldNumber, row, kind);
    if (note == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a field note");
        return nullptr;
    }
    if (rError.IsError()) {
        // The failed note never entered the index, so its destructor leaves the index alone.
        delete note;
        return nullptr;
    }
    return note;
}

void DeleteNote(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    if (rError.IsError())
        return;
    znFieldNote* note = FindNote(form, fieldNumber, row);
    if (note == nullptr) {
        rError = zpCodedError(knErrNoNote, kThisFile, __LINE__, "the field has no note");
        return;
    }
    // Must come before the delete, because the form set is reached through the note. The note's
    // destructor then takes it out of the index.
    note->SetFormSetModified();
    delete note;
}

// Appends pointers to the live notes, not copies, so an entry is good only until its note is
// deleted. What the list already held stays in front.
void CollectNotesOfForm(zpError& rError, zccForm* form, zpArrayList& out, uint16_t filter)
{
    if (rError.IsError() || form == nullptr)
        return;
    if (form->GetClassID() == kFormAliasClass) {
        // An alias keeps no notes of its own: its places are asked one by one.
        zccFieldIterator places(form, nullptr);
        uint16_t found = 0, field = 0, row = 0, anchor = 0, table = 0;
        for (places.First(rError, found, field, row, anchor, table); rError.IsOK() && found != 0;
             places.Next(rError, found, field, row, anchor, table)) {
            znFieldNote* note = FindNote(form, field, row);
            if (note != nullptr && PassesFilter(note, filter))
                rError = out.Append(note);
        }
        return;
    }
    std::vector<znFieldNote*> notes;
    zpMoveableArrayList& attached = form->GetFieldAttachmentList();
    for (uint16_t i = 0; i < attached.GetCount(); ++i) {
        zpBase* object = attached.GetAt(i);
        // The attachment list can hold objects of other classes, so each entry is checked before
        // it is cast.
        if (object == nullptr || object->GetClassID() != znFieldNote::kClassID)
            continue;
        auto* note = static_cast<znFieldNote*>(object);
        if (PassesFilter(note, filter))
            notes.push_back(note);
    }
    if (notes.size() > 1) {
        zccFieldIterator places(form, nullptr);
        // Puts the notes in the order in which the iterator visits the form's places. A failed
        // comparison counts as not less, and the stable sort keeps notes that compare equal in
        // attachment order.
        std::stable_sort(notes.begin(), notes.end(), [&](const znFieldNote* a, const znFieldNote* b) {
            int16_t order = 0;
            zpError ignored(0);
            places.ComparePositions(ignored, a->GetFieldNumber(), a->GetFieldIndex(), b->GetFieldNumber(),
                                    b->GetFieldIndex(), order);
            return ignored.IsOK() && order < 0;
        });
    }
    for (znFieldNote* note : notes) {
        rError = out.Append(note);
        if (rError.IsError())
            return;
    }
}

void CollectNotesOfForms(zpError& rError, const zpArrayList& forms, zpArrayList& out, uint16_t which)
{
    if (rError.IsError())
        return;
    // With 2, all forms are gone through for kind 1 and then again for kind 0, so forms A and B
    // give A's and B's notes of kind 1 before A's and B's of kind 0. Any other value makes a
    // single pass with that kind, and the second entry is not used.
    const uint16_t passes[2] = {which == 2 ? uint16_t(1) : which, 0};
    const int passCount = which == 2 ? 2 : 1;
    for (int pass = 0; pass < passCount && rError.IsOK(); ++pass) {
        // The casts check nothing, so every entry of the list must be a zccForm.
        for (uint16_t i = 0; i < forms.GetCount() && rError.IsOK(); ++i)
            CollectNotesOfForm(rError, static_cast<zccForm*>(static_cast<zccFormBase*>(forms.GetAt(i))), out,
                               passes[pass]);
    }
}

// ---------------------------------------------------------------- import

namespace {

// A note waiting for a later import pass. The note pointer is borrowed from the collected list and
// must not outlive it; the form is kept as address text and resolved again in each pass.
struct Pending {
    znFieldNote* note;
    zctFormID formID;
    std::string address;
    zctFormID fieldID;
    uint16_t row;
};

zccForm* ResolveForm(zccFormSet* target, const std::string& address)
{
    // The error stays local: an address that cannot be resolved is an ordinary outcome for the
    // import and shows only as null.
    zpError local(0);
    zccFormAddress resolved(local, target, address.c_str(), 1, 1);
    if (local.IsError())
        return nullptr;
    zccForm* form = resolved.FindOrCreateForm(local, true);
    return local.IsOK() ? form : nullptr;
}

// Places a copy of the source note; false when the place is taken (11603, rError left clear).
bool PlaceCopy(zpError& rError, zccForm* form, uint16_t field, uint16_t row, const znFieldNote* source)
{
    // A local error lets a taken place be told apart. True means placed, false with rError clear
    // means taken, and false with an error means a real failure.
    zpError local(0);
    znFieldNote* note = CreateNote(local, form, field, row, source->GetKind());
    if (local.GetCode() == knErrNoteExists)
        return false;
    if (local.IsError()) {
        rError = local;
        return false;
    }
    note->SetText(rError, source->GetText());
    return rError.IsOK();
}

} // namespace

// Copies are made in the target and the collected notes serve only as sources. An error that stops
// the import does not take back the copies already placed.
void ImportNotes(zpError& rError, uint8_t& status, zccFormSet* target, zosStream& source,
                 const zpString* selector)
{
    // Cleared before the error check, so the caller never reads an old status.
    status = 0;
    if (rError.IsError())
        return;
    zctFormSet* setTemplate = target != nullptr ? target->GetFormSetTemplate() : nullptr;
    zccEntityList* entities = target != nullptr ? target->GetEntityList() : nullptr;
    if (setTemplate == nullptr || entities == nullptr) {
        rError = zpCodedError(6, kThisFile, __LINE__, "no form set to import notes into");
        return;
    }
    zccPersistentObjectList collected;
    const uint16_t noteClass = znFieldNote::kClassID;
    // The selector names the source's form set; by default the one of the target's id.
    const zpString& formSetName = selector != nullptr ? *selector : target->GetFormSetID();
    entities->ScanStreamForFieldObjects(rError, source, &formSetName, &noteClass, &collected, nullptr);
    if (rError.IsError())
        return;
    if (collected.GetCount() == 0) {
        // A source without notes is reported through the status and is not an error.
        status |= knImportNothing;
        return;
    }

    std::vector<Pending> conflicts;
    std::vector<Pending> orphans;
    for (uint16_t i = 0; i < collected.GetCount(); ++i) {
        zpBase* object = static_cast<zpBase*>(collected.GetAt(i));
        if (object == nullptr || object->GetClassID() != znFieldNote::kClassID) {
            rError = zpCodedError(knErrEmptyEntry, kThisFile, __LINE__, "an imported entry holds no note");
            return;
        }
        auto* note = static_cast<znFieldNote*>(object);
        zccAttachmentPoint* point = note->GetAttachmentPoint();
        // The class check guards the cast below, which is needed for the form address and the
        // field's ID.
        if (point == nullptr || point->GetClassID() != zccFieldAttachmentPoint::kClassID) {
            rError = zpCodedError(knErrNoAttachment, kThisFile, __LINE__, "an imported note has no attachment");
            return;
        }
        auto* fieldPoint = static_cast<zccFieldAttachmentPoint*>(point);
        Pending pending{note, zctFormID(), fieldPoint->GetFormAddress().GetText().GetText(),
                        zctFormID(fieldPoint->GetID().c_str()), note->GetFieldIndex()};
        {
            zpError local(0);
            zccFormAddress parsed(local, target, pending.address.c_str(), 1, 1);
            uint32_t number = 0;
            if (local.IsOK())
                parsed.GetFormID(pending.formID, number);
            if (local.IsError() || setTemplate->FindForm(pending.formID) == nullptr) {
                // The target's template does not know this form, so no later pass could place the
                // note; it is flagged and not queued.
                status |= knImportMisplaced;
                continue;
            }
        }
        zccForm* form = ResolveForm(target, pending.address);
        if (form == nullptr) {
            status |= knImportMisplaced;
            orphans.push_back(pending);
            continue;
        }
        zctForm* formTemplate = form->GetFormTemplate();
        uint16_t field = 0;
        bool inTable = false;
        uint16_t rows = 0;
        {
            FieldLock lock(formTemplate);
            // The field is looked up by its ID in the target's template, so the import does not
            // depend on the source's field numbers. Zero means not found.
            field = lock.IsLocked() ? formTemplate->FindField(pending.fieldID) : 0;
            if (field != 0 && formTemplate->GetTableIndexOfField(field) != 0) {
                inTable = true;
                rows = formTemplate->GetTableRowCount(field);
            }
        }
        // Either the field is gone, or the note names a row while the field is not in a table.
        // Trying other rows cannot help, so the note skips the second pass.
        if (field == 0 || (pending.row != 0 && !inTable)) {
            orphans.push_back(pending);
            continue;
        }
        // Row 9 of a table that has 6 rows goes to the second pass. Outside a table both values
        // are 0, and the note goes on to be placed.
        if (pending.row > rows) {
            conflicts.push_back(pending);
            continue;
        }
        // Local, so that one refused note does not end the import for the rest.
        zpError local(0);
        const bool placed = PlaceCopy(local, form, field, pending.row, note);
        if (placed)
            continue;
        if (local.IsError())
            continue; // another creation failure drops the note
        (pending.row != 0 ? conflicts : orphans).push_back(pending);
    }

    // Second pass: the field is kept and the row may change. With 4 rows of which 1 and 2 have
    // notes, the copy goes to row 3.
    for (const Pending& pending : conflicts) {
        zccForm* form = setTemplate->FindForm(pending.formID) != nullptr ? ResolveForm(target, pending.address)
                                                                          : nullptr;
        zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
        uint16_t field = 0;
        uint16_t rows = 0;
        {
            // Accepts the null template of an unresolved form; the lock then fails and the field
            // stays 0.
            FieldLock lock(formTemplate);
            field = lock.IsLocked() ? formTemplate->FindField(pending.fieldID) : 0;
            if (field != 0)
                rows = formTemplate->GetTableRowCount(field);
        }
        if (field == 0)
            continue;
        bool placed = false;
        // The test for row 0 stops the loop at 65535 rows, where the increment wraps to 0 and the
        // upper bound alone would never end it.
        for (uint16_t row = 1; row <= rows && row != 0 && !placed; ++row) {
            if (HasNote(form, field, row))
                continue;
            placed = PlaceCopy(rError, form, field, row, pending.note);
            if (rError.IsError())
                return;
        }
        // No free row is left. The third pass has not begun, so the list may still grow here.
        if (!placed)
            orphans.push_back(pending);
    }

    // Third pass: the copy takes the first place without a note in the iterator's order, so it may
    // land on another field than the one it came from.
    for (const Pending& pending : orphans) {
        if (setTemplate->FindForm(pending.formID) == nullptr) {
            status |= knImportMisplaced;
            continue;
        }
        zccForm* form = ResolveForm(target, pending.address);
        if (form == nullptr)
            continue;
        zccFieldIterator places(form, nullptr);
        uint16_t found = 0, field = 0, row = 0, anchor = 0, table = 0;
        // Kept apart from rError: a failing walk ends the search for this note only, and the next
        // one is still tried.
        zpError walk(0);
        for (places.First(walk, found, field, row, anchor, table); walk.IsOK() && found != 0;
             places.Next(walk, found, field, row, anchor, table)) {
            if (HasNote(form, field, row))
                continue;
            // A place that refuses the note (11601 included) stops the import with its error.
            zpError local(0);
            if (PlaceCopy(local, form, field, row, pending.note))
                break;
            if (local.IsError()) {
                rError = local;
                return;
            }
        }
    }
}

bool GetPickListDisplayText(const zctAttFieldPickListList* pickLists, uint16_t fieldIndex, const zpString& valueText,
                            zpString* out)
{
    // Each early false leaves the output as it was, so a caller can put its own fallback text
    // there beforehand.
    if (out == nullptr || pickLists == nullptr || !pickLists->IsLoaded())
        return false;
    zctAttFieldPickListData data;
    if (pickLists->GetFieldData(fieldIndex, data).IsError())
        return false;
    zctAttPickListEntryPart entries;
    if (data.GetEntries(entries).IsError())
        return false;
    // Tested only after the field's entries were found, so an empty value gives true with an empty
    // text for a field with a pick list, but false for one whose list data cannot be read.
    if (valueText.IsEmpty()) {
        out->Clear();
        return true;
    }
    return entries.FindDisplayText(valueText, *out);
}
