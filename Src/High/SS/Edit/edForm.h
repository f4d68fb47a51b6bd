// zedForm: the editing side's handle on one form instance.
//
// It resolves the form (directly or lazily through a form address), keeps a
// tab-order field iterator, and answers the form editor's two questions: what
// kind of editing a field needs (its editor context) and which field comes
// first, last, next or previous. The form view's model derives from it.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormAddress;
class zccFormSet;
class zccFieldIterator;
class zctForm;
class zctFormSet;
class zedGroupDataManager;

// What editing a field needs.
class zedFormEditorContext : public zpBase {
public:
    enum : uint32_t { kTable = 0, kOrdinary = 1, kDynamicLink = 2, kSkarvel = 3, kFollowingBox = 4, kLeadingBox = 5 };

    void SetTableContext(uint16_t table) { mKind = kTable, mTable = table, mGroupLeader = 0, mField = 0, mIndex = 0; }
    void Set(uint32_t kind, uint16_t leader, uint16_t field, uint16_t index)
    {
        mKind = kind, mTable = 0, mGroupLeader = leader, mField = field, mIndex = index;
    }
    void GetFieldIndex(uint16_t& field, uint16_t& index) const { field = mField, index = mIndex; }
    uint32_t GetKind() const { return mKind; }
    uint16_t GetTable() const { return mTable; }
    uint16_t GetGroupLeader() const { return mGroupLeader; }

private:
    uint32_t mKind = 0;
    uint16_t mTable = 0;
    uint16_t mGroupLeader = 0;
    uint16_t mField = 0;
    uint16_t mIndex = 0;
};

// A table cell in tab order.
class zedTableLocation : public zpBase {
public:
    void SetLocation(uint16_t position, uint16_t field, uint16_t row) { mPosition = position, mField = field, mRow = row; }
    void GetFieldRow(uint16_t& field, uint16_t& row) const { field = mField, row = mRow; }
    uint16_t GetPosition() const { return mPosition; }

private:
    uint16_t mPosition = 0;
    uint16_t mField = 0;
    uint16_t mRow = 0;
};

class zedForm : public zpBase {
public:
    zedForm() = default;
    // The address is not owned; its form is found now when it exists.
    zedForm(zpError& rError, zccFormAddress* address);
    ~zedForm() override;
    zedForm(const zedForm&) = delete;
    zedForm& operator=(const zedForm&) = delete;

    // --- virtual operations, in slot order ---
    virtual void Navigate(zpError& rError, uint16_t field, uint16_t index, bool backward, uint16_t& found,
                          zedFormEditorContext& context, zedTableLocation& location);
    virtual void GetFieldContext(zpError& rError, uint16_t field, uint16_t index, zedFormEditorContext& context);

    // Forgets the address and an owned iterator; the iterator given is borrowed.
    void SetForm(zccForm* form, zccFieldIterator* iterator);
    // Resolves the form, creating it through the address when it does not exist yet.
    zccForm* EnsureForm(zpError& rError);
    zccForm* GetForm();
    // Never creates.
    zccForm* FindForm(zpError& rError);
    zccFormSet* GetFormSet();
    zctFormSet* GetFormSetTemplate();
    zctForm* GetFormTemplate(zpError& rError);
    zedGroupDataManager* GetGroupDataManager() const { return mGroupData; }
    void SetGroupDataManager(zedGroupDataManager* manager) { mGroupData = manager; }

    // The context kind of a plain field's template kind byte, and the leader of its box group.
    static uint32_t KindOf(uint8_t kindByte);
    // The nearest earlier field whose kind is not 3 (a run with no such field leads itself).
    static uint16_t FindGroupLeader(const zctForm& form, uint16_t field);

private:
    void MakeIterator(zpError& rError, uint32_t line);

    zccForm* mForm = nullptr;
    zccFieldIterator* mIterator = nullptr;
    bool mOwnsIterator = false;
    zccFormAddress* mAddress = nullptr;
    zedGroupDataManager* mGroupData = nullptr;
};

// Orderings of the form image navigator's sorted lists: each compares two
// records by their leading 16-bit words.
int16_t zedCompareFieldKey(const void* key, const void* element);
int16_t zedCompareCellKey(const void* key, const void* element);
int16_t zedCompareFieldAndRow(const void* key, const void* element);
int16_t zedCompareSignedWord(const void* key, const void* element);
int16_t zedCompareSecondWord(const void* key, const void* element);
