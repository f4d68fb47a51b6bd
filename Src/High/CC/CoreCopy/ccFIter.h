// zccFormIterator and zccFormValueIterator: walks over form instances and over one form's values.
//
// Views, printers and calculations visit the forms of a form set (or the
// descendants of one form) filtered by type, id, template flags, state and a
// field value, optionally grouped under their top-level forms and sorted by a
// template string; and the stored values of one form in storage order,
// filtered by value flags and state, with optional wrap-around. Callers walk
// a form iterator with FirstMatch / NextMatch of the base iterator.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zccForm;
class zccFormSet;
class zccFormValue;

class zccFormIterator : public zpMoveableArrayIterator {
public:
    // Form-type mask bits: the form type values themselves.
    static constexpr uint16_t kAllTypes = 15;
    static constexpr uint16_t kTopLevelTypes = 3;
    // The sort attribute that stands for the form template's own strings.
    static constexpr uint16_t kOwnStrings = 18000;

    // Over the form set's form list.
    zccFormIterator(zpError& rError, zccFormSet* formSet, uint16_t nested, uint16_t groupMode,
                    uint16_t sortAttributeID, uint16_t sortEntryIndex, const zctFormID& formIDFilter,
                    uint16_t typeMask, uint32_t templateFlagMask, uint16_t exclude, uint16_t stateMask,
                    const zctFormID& fieldFilter, uint16_t aliasCheck);
    // Over a form's children, or (nested) all its descendants.
    zccFormIterator(zpError& rError, zccForm* form, uint16_t nested, uint16_t groupMode, uint16_t sortAttributeID,
                    uint16_t sortEntryIndex, const zctFormID& formIDFilter, uint16_t typeMask,
                    uint32_t templateFlagMask, uint16_t exclude, uint16_t stateMask, const zctFormID& fieldFilter,
                    uint16_t aliasCheck);
    ~zccFormIterator() override;
    zccFormIterator(const zccFormIterator&) = delete;
    zccFormIterator& operator=(const zccFormIterator&) = delete;

    // --- virtual operations, after those of zpBase ---
    virtual void SetSortKey(zpError& rError, uint16_t sortAttributeID, uint16_t sortEntryIndex);
    // Null ids leave the present filters.
    virtual void SetFilter(uint16_t typeMask, const zctFormID* formIDFilter, uint32_t templateFlagMask,
                           uint16_t exclude, uint16_t stateMask, const zctFormID* fieldFilter, uint16_t aliasCheck);
    // form when it is among the matching forms, else null.
    virtual zccForm* FindForm(zccForm* form);
    // Form id, then copy number.
    virtual int16_t CompareForms(const zccForm* a, const zccForm* b) const;

    uint16_t GetTypeMask() const noexcept { return mTypeMask; }
    void SetTypeMask(uint16_t mask) noexcept { mTypeMask = mask; }

    // The form itself when its group mark is 1, else its nearest marked ancestor.
    static zccForm* GetGroupHead(zccForm* form);
    // The filter applied to one form.
    bool Accepts(zccForm* form) const;

private:
    void Start(zpError& rError);
    void Sort(zpError& rError);
    bool SortNumber(zccForm* form, int32_t& number) const;
    int16_t Order(zccForm* a, zccForm* b) const;
    static uint16_t MatchFunction(const void* element, uintptr_t context);
    static int16_t CompareFunction(const zpBase* element, const void* key, uintptr_t context);

    uint16_t mGroupMode;
    uint16_t mNested;
    uint16_t mSortAttributeID;
    uint16_t mSortEntryIndex;
    zctFormID mFormIDFilter;
    uint16_t mTypeMask;
    uint32_t mTemplateFlagMask;
    uint16_t mExclude;
    uint16_t mStateMask;
    zctFormID mFieldFilter;
    zpMoveableArrayList* mPrivateList = nullptr;
    uint16_t mOverForm = 0;
    uint16_t mAliasCheck;
};

class zccFormValueIterator : public zpBase {
public:
    // exact 0 adds state bit 0 (has a value) to the state mask.
    zccFormValueIterator(zccForm* form, uint8_t valueFlagMask, uint16_t stateMask, uint32_t wrap, bool exact);
    ~zccFormValueIterator() override;

    // --- virtual operations, after those of zpBase ---
    virtual void SetForm(zccForm* form);
    virtual zccForm* GetForm() const;
    virtual void SetStateMasks(const std::vector<uint16_t>& masks);
    virtual void SetFilter(uint8_t valueFlagMask, uint16_t stateMask, bool exact);
    virtual void FirstPosition(zpError& rError, uint16_t& fieldNumber, uint16_t& index);
    // The caller holds the form's value lock around First, Next, Previous and Last.
    virtual zccFormValue* First();
    virtual void NextPosition(zpError& rError, uint16_t& fieldNumber, uint16_t& index);
    virtual zccFormValue* Next();
    virtual void PreviousPosition(zpError& rError, uint16_t& fieldNumber, uint16_t& index);
    virtual zccFormValue* Previous();
    virtual void LastPosition(zpError& rError, uint16_t& fieldNumber, uint16_t& index);
    virtual zccFormValue* Last();

    int32_t GetPosition() const noexcept { return mPosition; }

private:
    bool Matches(const zccFormValue* value) const;
    // Fetches position; sets failed on an error.
    zccFormValue* At(int32_t position, bool& failed);
    // The first matching value from from to to (both counted) in steps of step,
    // which becomes the position; nullptr when none matches or a read failed.
    zccFormValue* Scan(int32_t from, int32_t to, int32_t step, bool& failed);
    template <class Step>
    void Locked(zpError& rError, uint16_t& fieldNumber, uint16_t& index, Step step);

    zccForm* mForm;
    uint8_t mValueFlagMask;
    std::vector<uint16_t> mStateMasks;
    uint32_t mWrap;
    int32_t mPosition = -1;
};
