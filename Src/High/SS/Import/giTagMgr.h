// zgiSourceTagManager: the bookkeeping of import source tags.
//
// Finds or creates the context tag of an import context, marks each imported
// value with a reference to that tag, resolves references back to source
// tags, collects the sources of a value, a row, a set of field arrays or a
// whole form with its sub-forms, and deletes the context tags of a source.
// It knows nothing of import formats; the general import owns one.
//
// Where the context tags hang: form and arrayed-fields tags in the form's
// own list, record tags at the form's record positions (array number, row).
// Tag numbers are unique among the tags of one class in that list: a new tag
// gets the highest number in use plus one, so after every tag is gone the
// numbering starts at 1 again.
//
// Returned lists do not own their tags (the context tags do): the caller
// deletes the list, never its elements. Every operation clears rError first;
// an exception raised inside ends up in rError.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Src/High/SS/Import/giSrcTag.h"

class zccForm;

class zgiSourceTagManager : public zpBase {
public:
    using IDList = zpTArrayList<zctFormID>;

    zgiSourceTagManager() = default;

    // --- context tags; each makes the tag found or created the current tag ---
    zgiImportContextSourceTag* FindOrCreateFormTag(zpError& rError, const zgiSourceTag* tag, zccForm* form);
    zgiImportContextSourceTag* FindOrCreateRecordTag(zpError& rError, const zgiSourceTag* tag, zccForm* form,
                                                     uint16_t arrayNumber, uint16_t row);
    // At most one tag exists per form, index and source: the list is not compared.
    zgiImportContextSourceTag* FindOrCreateArrayedFieldsTag(zpError& rError, const zgiSourceTag* tag,
                                                            zccForm* form, const IDList* ids, uint16_t index);
    zgiImportContextSourceTag* GetCurrentTag() const noexcept { return mCurrent; }
    void ClearCurrentTag() noexcept { mCurrent = nullptr; }

    // --- value marks ---
    // Replaces the value's reference by one to the current tag.
    void TagValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row);
    void RemoveValueTagRef(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row);

    // --- deleting the context tags of a source (references to them stay) ---
    void DeleteFormTags(zpError& rError, const zgiSourceTag* tag, zccForm* form);
    void DeleteRecordTags(zpError& rError, const zgiSourceTag* tag, zccForm* form, uint16_t arrayNumber,
                          uint16_t row);
    void DeleteArrayedFieldsTags(zpError& rError, const zgiSourceTag* tag, zccForm* form, const IDList* ids,
                                 uint16_t index);

    // --- sources of values (each tag once), or null when none ---
    // A value with an itemization answers the sources of the itemization's values.
    zgiSourceTagList* GetValueTags(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row);
    zgiSourceTagList* GetFormValueTags(zpError& rError, zccForm* form);
    zgiSourceTagList* GetRecordValueTags(zpError& rError, zccForm* form, uint16_t arrayNumber, uint16_t row);
    zgiSourceTagList* GetArrayedFieldsValueTags(zpError& rError, zccForm* form, const IDList* ids,
                                                uint16_t index);

    // --- sources of contexts (one entry per context tag), or null when none ---
    zgiSourceTagList* GetFormContextTags(zpError& rError, zccForm* form);
    zgiSourceTagList* GetRecordContextTags(zpError& rError, zccForm* form, uint16_t arrayNumber, uint16_t row);
    zgiSourceTagList* GetArrayedFieldsContextTags(zpError& rError, zccForm* form, const IDList* ids,
                                                  uint16_t index);

    // --- tests ---
    bool IsValueTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form, uint16_t fieldNumber,
                           uint16_t row);
    bool IsFormContextTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form);
    bool IsRecordContextTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form, uint16_t arrayNumber,
                                   uint16_t row);
    bool IsArrayedFieldsContextTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form,
                                          const IDList* ids, uint16_t index);

    // --- the steps the operations above share ---
    // The source tag the reference points to; null when its tag is gone or its
    // form chain ends first; 3 for a kind other than 1, 2 or 3.
    const zgiSourceTag* ResolveTagRef(zpError& rError, const zgiTagRef& ref);
    // Parent steps from form up to the form carrying the current tag; 10303 when none does.
    uint16_t CountLevels(zpError& rError, zccForm* form);
    // Merge into list, which is made when still null.
    void AddValueTags(zpError& rError, zgiSourceTagList*& list, zccForm* form, uint16_t fieldNumber, uint16_t row);
    void AddFormTags(zpError& rError, zgiSourceTagList*& list, zccForm* form);
    // Appends each tag of source that destination lacks; the first failed addition ends it.
    static zpError MergeTagLists(zgiSourceTagList& destination, const zgiSourceTagList& source);
    // Same index, same count, and every id of a found in b.
    static bool SameArrayedFields(const IDList* a, uint16_t indexA, const IDList* b, uint16_t indexB);

private:
    // Where a position's context tag is looked for.
    struct Place {
        uint16_t classId;
        uint16_t arrayNumber;
        uint16_t row;
        uint16_t index;
    };
    // The first matching tag, and the next free tag number of the class.
    zgiImportContextSourceTag* FindTag(zccForm* form, const zgiSourceTag* tag, const Place& place,
                                       uint16_t& nextNumber) const;
    void DeleteTags(zpError& rError, const zgiSourceTag* tag, zccForm* form, const Place& place);
    bool ContainsTag(zpError& rError, zgiSourceTagList* list, const zgiSourceTag* tag);

    zgiImportContextSourceTag* mCurrent = nullptr;
};

// The list of a form that holds the context tags of one class; null for another class.
zpMoveableArrayList* zgiContextTagList(zccForm* form, uint16_t classId);
// The (field number, row) of every value of a form, in the form's order.
std::vector<std::pair<uint16_t, uint16_t>> zgiValuePositions(zpError& rError, zccForm* form);
// The first and last field numbers of the template table arrayNumber; 213 when there is none.
bool zgiTableFields(zpError& rError, zccForm* form, uint16_t arrayNumber, uint16_t& first, uint16_t& last);
