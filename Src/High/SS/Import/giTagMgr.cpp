// The source-tag manager.
#include "Src/High/SS/Import/giTagMgr.h"

#include <new>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Ties imported values to their sources, with context tags on forms and a reference at each marked
// value. A FindOrCreate call sets the current context in mCurrent; TagValue relies on it and
// stores the tag's number and how many parent forms up it hangs. Reading goes the other way:
// ResolveTagRef climbs by those levels, and the Get methods gather the sources found. A returned
// list is the caller's to delete, but it points to tags that live in the form data and must not be
// used after those are gone. Guarded turns exceptions into rError along the way.
static const char kThisFile[] = "giTagMgr.cpp";

namespace {

// Reported when no context tag is current, or when neither the value's form nor a form above it
// holds the current one.
constexpr Error_t_t kNotInContext = 10303;

// Runs body with rError cleared; an exception raised inside lands in rError.
template <class Body>
auto Guarded(zpError& rError, Body body) -> decltype(body())
{
    // An error already in rError is lost here, so callers that loop or chain calls must test it
    // before they call again, as GetFormValueTags does ahead of each AddValueTags.
    rError = 0;
    try {
        return body();
    } catch (const zpExceptionBase& exception) {
        rError = exception;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "out of memory in the source-tag bookkeeping");
    }
    // Reached after a caught exception. The result is value-initialized: null for the lambdas that
    // return a pointer, 0 for those that return an int.
    return decltype(body())();
}

zgiSourceTagList* NewList(zpError& rError)
{
    auto* list = new (std::nothrow) zgiSourceTagList;
    if (list == nullptr)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a list of source tags");
    return list;
}

// A list gathered when an error struck is dropped: callers get all of it or none.
zgiSourceTagList* ListUnlessError(const zpError& rError, zgiSourceTagList* list)
{
    if (rError.IsError()) {
        delete list;
        return nullptr;
    }
    return list;
}

// The objects of one class in a list, in list order (a copy: callers may delete as they go).
std::vector<zccPersistentBase*> ObjectsOf(zpMoveableArrayList* list, uint16_t classId)
{
    std::vector<zccPersistentBase*> out;
    if (list == nullptr)
        return out;
    for (uint16_t i = 0; i < list->GetCount(); ++i) {
        // The cast passes over entries that are null or of another type. The exact class id keeps
        // form tags apart from arrayed-fields tags, which share one list.
        auto* object = dynamic_cast<zccPersistentBase*>(list->GetAt(i));
        if (object != nullptr && object->GetClassID() == classId)
            out.push_back(object);
    }
    return out;
}

// Whether object is among the objects of one class in a list (ObjectsOf without the copy).
bool ListHolds(zpMoveableArrayList* list, uint16_t classId, const zccPersistentBase* object)
{
    if (list == nullptr)
        return false;
    for (uint16_t i = 0; i < list->GetCount(); ++i) {
        auto* at = dynamic_cast<zccPersistentBase*>(list->GetAt(i));
        // Addresses are compared, so another tag with the same content does not count.
        if (at != nullptr && at == object && at->GetClassID() == classId)
            return true;
    }
    return false;
}

// The tag found, or else the one make() gives; null, with code 3 at line and text when
// make() gives none, at any error.
template <class Make>
zgiImportContextSourceTag* FoundOrMade(zpError& rError, zgiImportContextSourceTag* found, Make make, uint32_t line,
                                       const char* text)
{
    if (found != nullptr)
        return found;
    // make() hands rError to a constructor that can fail and still give an object. Such a partly
    // built tag is deleted below and not returned.
    zgiImportContextSourceTag* made = make();
    if (made == nullptr)
        rError = zpCodedError(3, kThisFile, line, text);
    if (rError.IsError()) {
        delete made;
        return nullptr;
    }
    return made;
}

}  // namespace

// Form tags and arrayed-fields tags share the persistent object list, so whoever walks it has to
// filter by class id. A null form or another class id gives null, which ObjectsOf and ListHolds
// take as an empty list.
zpMoveableArrayList* zgiContextTagList(zccForm* form, uint16_t classId)
{
    if (form == nullptr)
        return nullptr;
    switch (classId) {
    case zgiFormSourceTag::kClassID:
    case zgiArrayedFieldsSourceTag::kClassID:
        return &form->GetPersistentObjectList();
    case zgiRecordSourceTag::kClassID:
        return &form->GetRecordAttachmentList();
    default:
        return nullptr;
    }
}

// The form must not be null. A table counts as found when first is not 0 and last is not below it:
// 12 to 15 passes, while 0 to 0 for a missing table, or 12 to 11, gives code 213.
bool zgiTableFields(zpError& rError, zccForm* form, uint16_t arrayNumber, uint16_t& first, uint16_t& last)
{
    first = last = 0;
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr) {
        rError = zpCodedError(213, kThisFile, __LINE__, "the form has no template");
        return false;
    }
    // The table is used between LockFields and UnlockFields, and its two numbers are copied out so
    // that nothing of it is needed later. A failed lock returns without an unlock.
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return false;
    if (zctTable* table = formTemplate->GetTable(arrayNumber)) {
        first = table->GetFirstField();
        last = table->GetLastField();
    }
    formTemplate->UnlockFields();
    if (first == 0 || last < first) {
        rError = zpCodedError(213, kThisFile, __LINE__, "the template has no such table");
        return false;
    }
    return true;
}

// Copies the field number and element index of each value and gives up the lock before returning,
// so callers can visit the values through other form calls without holding it. On an error the
// result may be incomplete, so rError decides.
std::vector<std::pair<uint16_t, uint16_t>> zgiValuePositions(zpError& rError, zccForm* form)
{
    std::vector<std::pair<uint16_t, uint16_t>> out;
    form->LockValues(rError);
    if (rError.IsError())
        return out;
    const uint16_t count = form->GetValueCount();
    // An error ends the loop instead of returning, because UnlockValues has to run after a
    // successful lock.
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        const zccFormValue* value = form->GetValueAt(rError, i);
        if (value != nullptr)
            out.emplace_back(value->GetFieldNumber(), value->GetElementIndex());
    }
    form->UnlockValues();
    return out;
}

// ---------------------------------------------------------------- finding and creating

zgiImportContextSourceTag* zgiSourceTagManager::FindTag(zccForm* form, const zgiSourceTag* tag, const Place& place,
                                                        uint16_t& nextNumber) const
{
    // Ends as one more than the highest number seen, whether or not those tags match: numbers 1, 4
    // and 2 give 5. It is complete when null is returned; a match ends the walk early, and then no
    // new number is needed.
    nextNumber = 1;
    for (zccPersistentBase* object : ObjectsOf(zgiContextTagList(form, place.classId), place.classId)) {
        auto* candidate = static_cast<zgiImportContextSourceTag*>(object);
        if (candidate->GetTagNumber() >= nextNumber)
            nextNumber = static_cast<uint16_t>(candidate->GetTagNumber() + 1);
        const zgiSourceTag* own = candidate->GetSourceTag();
        // Two missing sources count as equal; if just one is missing, the pointer comparison gives
        // false. Otherwise the bytes decide, not the addresses.
        const bool sameSource = own != nullptr && tag != nullptr ? own->IsEqual(*tag) : own == tag;
        if (!sameSource || candidate->GetForm() != form)
            continue;
        // Table and row matter for record tags alone, and the index for arrayed-fields tags alone.
        // A form tag is settled by its source, so the other members of place are ignored for it.
        if (place.classId == zgiRecordSourceTag::kClassID &&
            (candidate->GetTableNumber() != place.arrayNumber || candidate->GetRowNumber() != place.row))
            continue;
        if (place.classId == zgiArrayedFieldsSourceTag::kClassID &&
            static_cast<zgiArrayedFieldsSourceTag*>(candidate)->GetIndex() != place.index)
            continue;
        return candidate;
    }
    return nullptr;
}

// A second call with the same source on the same form returns the tag made by the first and makes
// it current again. The lambda captures next by reference, so the new tag gets the number FindTag
// worked out.
zgiImportContextSourceTag* zgiSourceTagManager::FindOrCreateFormTag(zpError& rError, const zgiSourceTag* tag,
                                                                   zccForm* form)
{
    return Guarded(rError, [&]() -> zgiImportContextSourceTag* {
        uint16_t next = 1;
        zgiImportContextSourceTag* found = FindTag(form, tag, {zgiFormSourceTag::kClassID, 0, 0, 0}, next);
        const auto make = [&] { return new (std::nothrow) zgiFormSourceTag(rError, tag, next, form); };
        found = FoundOrMade(rError, found, make, __LINE__, "no memory for a form source tag");
        // A failure leaves the former current tag in place.
        if (found != nullptr)
            mCurrent = found;
        return found;
    });
}

// The search is confined to one table row, so the same source gets separate tags in row 5 and row
// 6. They are still numbered in one sequence over the form's record tags, since FindTag counts
// before it compares.
zgiImportContextSourceTag* zgiSourceTagManager::FindOrCreateRecordTag(zpError& rError, const zgiSourceTag* tag,
                                                                     zccForm* form, uint16_t arrayNumber,
                                                                     uint16_t row)
{
    return Guarded(rError, [&]() -> zgiImportContextSourceTag* {
        uint16_t next = 1;
        zgiImportContextSourceTag* found =
            FindTag(form, tag, {zgiRecordSourceTag::kClassID, arrayNumber, row, 0}, next);
        const auto make = [&] {
            return new (std::nothrow) zgiRecordSourceTag(rError, tag, next, form, arrayNumber, row);
        };
        found = FoundOrMade(rError, found, make, __LINE__, "no memory for a record source tag");
        if (found != nullptr)
            mCurrent = found;
        return found;
    });
}

// An existing tag is matched by source and index; ids is used when a new tag is made, which copies
// them.
zgiImportContextSourceTag* zgiSourceTagManager::FindOrCreateArrayedFieldsTag(zpError& rError,
                                                                            const zgiSourceTag* tag, zccForm* form,
                                                                            const IDList* ids, uint16_t index)
{
    return Guarded(rError, [&]() -> zgiImportContextSourceTag* {
        uint16_t next = 1;
        zgiImportContextSourceTag* found =
            FindTag(form, tag, {zgiArrayedFieldsSourceTag::kClassID, 0, 0, index}, next);
        const auto make = [&] {
            return new (std::nothrow) zgiArrayedFieldsSourceTag(rError, tag, next, ids, index, form);
        };
        found = FoundOrMade(rError, found, make, __LINE__, "no memory for an arrayed-fields source tag");
        if (found != nullptr)
            mCurrent = found;
        return found;
    });
}

// ---------------------------------------------------------------- value marks

uint16_t zgiSourceTagManager::CountLevels(zpError& rError, zccForm* form)
{
    // This method has no Guarded of its own, so an incoming error is kept. TagValue supplies the
    // guard.
    if (rError.IsError())
        return 0;
    if (mCurrent == nullptr) {
        rError = zpCodedError(kNotInContext, kThisFile, __LINE__, "no import context tag is current");
        return 0;
    }
    // The climb starts at the value's own form: a tag held there gives 0, one on the parent 1, one
    // on the grandparent 2. A failure also returns 0, so the caller must look at rError before it
    // uses the result.
    const uint16_t classId = mCurrent->GetClassID();
    uint16_t levels = 0;
    for (zccForm* at = form; at != nullptr; at = at->GetParentForm(), ++levels)
        if (ListHolds(zgiContextTagList(at, classId), classId, mCurrent))
            return levels;
    rError = zpCodedError(kNotInContext, kThisFile, __LINE__, "the value lies outside the current import context");
    return 0;
}

void zgiSourceTagManager::TagValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    Guarded(rError, [&]() {
        // The old mark goes first, so that the new one does not join it at the same position. If a
        // step below fails, the value is left without a mark. Deleting null does nothing.
        delete dynamic_cast<zccPersistentBase*>(form->FindFieldObject(zgiTagRef::kClassID, fieldNumber, row));
        const uint16_t levels = CountLevels(rError, form);
        if (rError.IsError())
            return 0;
        const uint16_t classId = mCurrent->GetClassID();
        // CountLevels has succeeded, so the class is one that zgiContextTagList knows; with the
        // form and record classes ruled out, arrayed fields remains.
        const uint16_t kind = classId == zgiFormSourceTag::kClassID     ? zgiTagRef::kKindForm
                              : classId == zgiRecordSourceTag::kClassID ? zgiTagRef::kKindRecordTag
                                                                        : zgiTagRef::kKindArrayedFields;
        // The constructor gets the form and position to hang the mark on, so the pointer is not
        // kept on success. After a failed construction the object is deleted here.
        auto* ref = new (std::nothrow) zgiTagRef(rError, kind, levels, mCurrent->GetTagNumber(), form, fieldNumber, row);
        if (ref == nullptr)
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a value's source mark");
        else if (rError.IsError())
            delete ref;
        return 0;
    });
}

// When the lookup yields no mark, the delete does nothing and rError stays clear.
void zgiSourceTagManager::RemoveValueTagRef(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    Guarded(rError, [&]() {
        delete dynamic_cast<zccPersistentBase*>(form->FindFieldObject(zgiTagRef::kClassID, fieldNumber, row));
        return 0;
    });
}

// Reverses what TagValue stored: with levels 2 it climbs to the grandparent form, then looks there
// for a tag of the class that belongs to the kind and with the stored number. The returned source
// still belongs to its context tag.
const zgiSourceTag* zgiSourceTagManager::ResolveTagRef(zpError& rError, const zgiTagRef& ref)
{
    return Guarded(rError, [&]() -> const zgiSourceTag* {
        auto* at = dynamic_cast<zccForm*>(ref.GetForm());
        for (uint16_t i = 0; i < ref.GetLevels() && at != nullptr; ++i)
            at = at->GetParentForm();
        uint16_t classId = 0;
        switch (ref.GetKind()) {
        case zgiTagRef::kKindForm:
            classId = zgiFormSourceTag::kClassID;
            break;
        case zgiTagRef::kKindRecordTag:
            classId = zgiRecordSourceTag::kClassID;
            break;
        case zgiTagRef::kKindArrayedFields:
            classId = zgiArrayedFieldsSourceTag::kClassID;
            break;
        // The kind can come from stored data, and a default-made reference has 0, so other values
        // must be expected. They are an error even if the climb above ran out of forms.
        default:
            rError = zpCodedError(3, kThisFile, __LINE__, "a value's source mark names no kind of context");
            return nullptr;
        }
        // Fewer parents than levels, or no tag with that number, means that the source is not
        // known: the result is null and rError stays clear.
        if (at == nullptr)
            return nullptr;
        for (zccPersistentBase* object : ObjectsOf(zgiContextTagList(at, classId), classId)) {
            auto* tag = static_cast<zgiImportContextSourceTag*>(object);
            if (tag->GetTagNumber() == ref.GetTagNumber())
                return tag->GetSourceTag();
        }
        return nullptr;
    });
}

// ---------------------------------------------------------------- deleting

void zgiSourceTagManager::DeleteTags(zpError& rError, const zgiSourceTag* tag, zccForm* form, const Place& place)
{
    Guarded(rError, [&]() {
        uint16_t next = 1;
        // Several tags can match, and each round searches anew because the list has changed. The
        // loop relies on delete to take the tag off its form; otherwise the same one would be
        // found again.
        while (zgiImportContextSourceTag* found = FindTag(form, tag, place, next)) {
            // Cleared before the tag dies, so that a later TagValue reports 10303 instead of
            // following a dangling pointer. References at values are left as they are.
            if (found == mCurrent)
                mCurrent = nullptr;
            delete found;
        }
        return 0;
    });
}

void zgiSourceTagManager::DeleteFormTags(zpError& rError, const zgiSourceTag* tag, zccForm* form)
{
    DeleteTags(rError, tag, form, {zgiFormSourceTag::kClassID, 0, 0, 0});
}

void zgiSourceTagManager::DeleteRecordTags(zpError& rError, const zgiSourceTag* tag, zccForm* form,
                                           uint16_t arrayNumber, uint16_t row)
{
    DeleteTags(rError, tag, form, {zgiRecordSourceTag::kClassID, arrayNumber, row, 0});
}

// The id list takes no part in the match, in line with FindOrCreateArrayedFieldsTag: source and
// index decide.
void zgiSourceTagManager::DeleteArrayedFieldsTags(zpError& rError, const zgiSourceTag* tag, zccForm* form,
                                                  const IDList*, uint16_t index)
{
    DeleteTags(rError, tag, form, {zgiArrayedFieldsSourceTag::kClassID, 0, 0, index});
}

// ---------------------------------------------------------------- collecting

zpError zgiSourceTagManager::MergeTagLists(zgiSourceTagList& destination, const zgiSourceTagList& source)
{
    // Tags are compared by content, but the pointer is appended, not a copy. If destination holds
    // A, and source has another tag with A's bytes and then B, the result is A, B. A failed Append
    // leaves the tags added so far.
    for (uint16_t i = 0; i < source.GetCount(); ++i) {
        zgiSourceTag* tag = source.GetAt(i);
        bool held = false;
        for (uint16_t j = 0; j < destination.GetCount() && !held; ++j)
            held = destination.GetAt(j)->IsEqual(*tag);
        if (!held) {
            zpError added = destination.Append(tag);
            if (added.IsError())
                return added;
        }
    }
    return 0;
}

void zgiSourceTagManager::AddValueTags(zpError& rError, zgiSourceTagList*& list, zccForm* form,
                                       uint16_t fieldNumber, uint16_t row)
{
    zgiSourceTagList* found = GetValueTags(rError, form, fieldNumber, row);
    if (rError.IsOK() && found != nullptr) {
        // The first list found is taken over as it is, and the return skips the delete at the end.
        // Later ones are merged and then freed, which frees the list but not its tags.
        if (list == nullptr) {
            list = found;
            return;
        }
        rError = MergeTagLists(*list, *found);
    }
    delete found;
}

// Part of a recursion: GetFormValueTags calls this for child forms, and GetValueTags calls it for
// a value with an itemization.
void zgiSourceTagManager::AddFormTags(zpError& rError, zgiSourceTagList*& list, zccForm* form)
{
    zgiSourceTagList* found = GetFormValueTags(rError, form);
    if (rError.IsOK() && found != nullptr) {
        if (list == nullptr) {
            list = found;
            return;
        }
        rError = MergeTagLists(*list, *found);
    }
    delete found;
}

// With rError clear, null means that no source is known. A value with an itemization is answered
// by the values of that form, and a mark at the value itself is then not looked at.
zgiSourceTagList* zgiSourceTagManager::GetValueTags(zpError& rError, zccForm* form, uint16_t fieldNumber,
                                                    uint16_t row)
{
    zgiSourceTagList* list = nullptr;
    Guarded(rError, [&]() {
        if (form == nullptr)
            return 0;
        if (zccForm* items = form->FindItemization(fieldNumber, row, rError)) {
            AddFormTags(rError, list, items);
            return 0;
        }
        // A null itemization can mean none or a failed lookup; rError tells which before the
        // value's own mark is tried.
        if (rError.IsError())
            return 0;
        auto* ref = dynamic_cast<zgiTagRef*>(form->FindFieldObject(zgiTagRef::kClassID, fieldNumber, row));
        if (ref == nullptr)
            return 0;
        const zgiSourceTag* tag = ResolveTagRef(rError, *ref);
        if (rError.IsError() || tag == nullptr)
            return 0;
        list = NewList(rError);
        // The list's element type is not const, hence the cast. The tag still belongs to its
        // context tag.
        if (list != nullptr)
            rError = list->Append(const_cast<zgiSourceTag*>(tag));
        return 0;
    });
    return ListUnlessError(rError, list);
}

// Gathers over the form's own values first and then over its child forms. A source met several
// times appears once, since later lists go through MergeTagLists.
zgiSourceTagList* zgiSourceTagManager::GetFormValueTags(zpError& rError, zccForm* form)
{
    zgiSourceTagList* list = nullptr;
    Guarded(rError, [&]() {
        if (form == nullptr)
            return 0;
        for (const auto& [field, row] : zgiValuePositions(rError, form)) {
            // A failed zgiValuePositions may still have given some positions. This test stops
            // before they are used, and before AddValueTags would clear the error.
            if (rError.IsError())
                break;
            AddValueTags(rError, list, form, field, row);
        }
        for (uint16_t i = 0; i < form->GetChildCount() && rError.IsOK(); ++i)
            if (auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i)))
                AddFormTags(rError, list, child);
        return 0;
    });
    return ListUnlessError(rError, list);
}

zgiSourceTagList* zgiSourceTagManager::GetRecordValueTags(zpError& rError, zccForm* form, uint16_t arrayNumber,
                                                          uint16_t row)
{
    zgiSourceTagList* list = nullptr;
    Guarded(rError, [&]() {
        if (form == nullptr)
            return 0;
        // A form without a template gives null without an error here, whereas zgiTableFields
        // reports 213.
        zctForm* formTemplate = form->GetFormTemplate();
        if (formTemplate == nullptr)
            return 0;
        // The fields stay locked for the whole walk; a table the template lacks merges nothing.
        rError = formTemplate->LockFields();
        if (rError.IsError())
            return 0;
        uint16_t first = 0;
        uint16_t last = 0;
        if (zctTable* table = formTemplate->GetTable(arrayNumber)) {
            first = table->GetFirstField();
            last = table->GetLastField();
        }
        // The counter has 32 bits because last may be 65535: a 16-bit one would wrap to 0 after it
        // and the loop would not end. A first of 0 means that no table was found and skips the
        // loop.
        for (uint32_t field = first; first != 0 && field <= last && rError.IsOK(); ++field)
            AddValueTags(rError, list, form, static_cast<uint16_t>(field), row);
        // Besides the table's fields, the row may have a form of its own, whose values are added
        // as well.
        if (rError.IsOK())
            if (zccForm* element = form->GetArrayElement(rError, arrayNumber, row); element && rError.IsOK())
                AddFormTags(rError, list, element);
        // Errors above end the loop without a return, so that control still reaches this unlock.
        formTemplate->UnlockFields();
        return 0;
    });
    return ListUnlessError(rError, list);
}

zgiSourceTagList* zgiSourceTagManager::GetArrayedFieldsValueTags(zpError& rError, zccForm* form, const IDList* ids,
                                                                 uint16_t index)
{
    zgiSourceTagList* list = nullptr;
    Guarded(rError, [&]() {
        if (form == nullptr || ids == nullptr)
            return 0;
        for (uint16_t i = 0; i < ids->GetCount() && rError.IsOK(); ++i) {
            const uint16_t field = form->GetFieldNumber(rError, *ids->GetAt(i));
            // An id that yields field number 0 is skipped and not treated as an error. index
            // serves as the row in each of the arrays.
            if (rError.IsOK() && field != 0)
                AddValueTags(rError, list, form, field, index);
        }
        return 0;
    });
    return ListUnlessError(rError, list);
}

// Looks at the tags on the form and not at its values, so a source shows up even if no value
// refers to it. A null form needs no test: its tag list is null, and ObjectsOf then gives nothing.
zgiSourceTagList* zgiSourceTagManager::GetFormContextTags(zpError& rError, zccForm* form)
{
    zgiSourceTagList* list = nullptr;
    Guarded(rError, [&]() {
        for (zccPersistentBase* object :
             ObjectsOf(zgiContextTagList(form, zgiFormSourceTag::kClassID), zgiFormSourceTag::kClassID)) {
            auto* tag = static_cast<zgiImportContextSourceTag*>(object);
            if (tag->GetSourceTag() == nullptr)
                continue;
            // The list is made at the first hit, so that no hit gives null and not an empty list.
            // Tags without a source were skipped above, because users of the list call IsEqual on
            // its entries.
            if (list == nullptr && (list = NewList(rError)) == nullptr)
                break;
            rError = list->Append(const_cast<zgiSourceTag*>(tag->GetSourceTag()));
            if (rError.IsError())
                break;
        }
        return 0;
    });
    return ListUnlessError(rError, list);
}

zgiSourceTagList* zgiSourceTagManager::GetRecordContextTags(zpError& rError, zccForm* form, uint16_t arrayNumber,
                                                            uint16_t row)
{
    zgiSourceTagList* list = nullptr;
    Guarded(rError, [&]() {
        for (zccPersistentBase* object :
             ObjectsOf(zgiContextTagList(form, zgiRecordSourceTag::kClassID), zgiRecordSourceTag::kClassID)) {
            auto* tag = static_cast<zgiImportContextSourceTag*>(object);
            // Record tags of different tables share the form's attachment list, so table and row
            // are both compared: when asked for array 2, row 5, a tag of array 3, row 5 is passed
            // over.
            if (tag->GetSourceTag() == nullptr || tag->GetTableNumber() != arrayNumber || tag->GetRowNumber() != row)
                continue;
            if (list == nullptr && (list = NewList(rError)) == nullptr)
                break;
            rError = list->Append(const_cast<zgiSourceTag*>(tag->GetSourceTag()));
            if (rError.IsError())
                break;
        }
        return 0;
    });
    return ListUnlessError(rError, list);
}

zgiSourceTagList* zgiSourceTagManager::GetArrayedFieldsContextTags(zpError& rError, zccForm* form,
                                                                   const IDList* ids, uint16_t index)
{
    zgiSourceTagList* list = nullptr;
    Guarded(rError, [&]() {
        for (zccPersistentBase* object : ObjectsOf(zgiContextTagList(form, zgiArrayedFieldsSourceTag::kClassID),
                                                   zgiArrayedFieldsSourceTag::kClassID)) {
            auto* tag = static_cast<zgiArrayedFieldsSourceTag*>(object);
            const IDList* own = tag->GetFieldIDs();
            // Here the set of field ids has to agree as well as the index, which FindTag does not
            // ask for.
            if (tag->GetSourceTag() == nullptr || !SameArrayedFields(ids, index, own, tag->GetIndex()))
                continue;
            if (list == nullptr && (list = NewList(rError)) == nullptr)
                break;
            rError = list->Append(const_cast<zgiSourceTag*>(tag->GetSourceTag()));
            if (rError.IsError())
                break;
        }
        return 0;
    });
    return ListUnlessError(rError, list);
}

// Order does not matter: A, B equals B, A at the same index. A null list counts as empty, so two
// null lists are equal too.
bool zgiSourceTagManager::SameArrayedFields(const IDList* a, uint16_t indexA, const IDList* b, uint16_t indexB)
{
    if (indexA != indexB)
        return false;
    const uint16_t countA = a != nullptr ? a->GetCount() : 0;
    const uint16_t countB = b != nullptr ? b->GetCount() : 0;
    if (countA != countB)
        return false;
    // With equal counts and no id repeated within a list, finding each id of a in b is enough, and
    // the reverse search is not needed.
    for (uint16_t i = 0; i < countA; ++i) {
        bool found = false;
        for (uint16_t j = 0; j < countB && !found; ++j)
            found = *a->GetAt(i) == *b->GetAt(j);
        if (!found)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- tests

bool zgiSourceTagManager::ContainsTag(zpError& rError, zgiSourceTagList* list, const zgiSourceTag* tag)
{
    // Takes the list over and deletes it even when rError is set. The tags in it survive, as the
    // list does not own them. A null tag is not found, although FindTag treats two missing sources
    // as equal.
    bool found = false;
    if (rError.IsOK() && list != nullptr && tag != nullptr)
        for (uint16_t i = 0; i < list->GetCount() && !found; ++i)
            found = list->GetAt(i)->IsEqual(*tag);
    delete list;
    return found;
}

// For a value with an itemization, one value inside it that came from tag is enough. False can
// also stem from an error, so rError has to be checked.
bool zgiSourceTagManager::IsValueTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form,
                                            uint16_t fieldNumber, uint16_t row)
{
    zgiSourceTagList* list = GetValueTags(rError, form, fieldNumber, row);
    return ContainsTag(rError, list, tag);
}

bool zgiSourceTagManager::IsFormContextTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form)
{
    zgiSourceTagList* list = GetFormContextTags(rError, form);
    return ContainsTag(rError, list, tag);
}

// Asks about one row; a tag on the form as a whole does not count, even if it has the same source.
bool zgiSourceTagManager::IsRecordContextTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form,
                                                    uint16_t arrayNumber, uint16_t row)
{
    zgiSourceTagList* list = GetRecordContextTags(rError, form, arrayNumber, row);
    return ContainsTag(rError, list, tag);
}

// ids must name the whole set stored in the tag, in whatever order. A shorter list gives false
// through the count test in SameArrayedFields.
bool zgiSourceTagManager::IsArrayedFieldsContextTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form,
                                                           const IDList* ids, uint16_t index)
{
    zgiSourceTagList* list = GetArrayedFieldsContextTags(rError, form, ids, index);
    return ContainsTag(rError, list, tag);
}
