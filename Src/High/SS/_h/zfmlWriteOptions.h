// What one FormML write includes: the write options and the filter interface.
//
// The caller of the FormML writer builds both on its stack for one write; the
// writer only reads them. A filter context is asked form set by form set, form
// by form, value by value and table by table; the facades' filters derive
// (virtually) from the interface and answer only the questions they care about.
#pragma once

#include <vector>

class zccFormSet;
class zccForm;
class zccFormValue;
class zccTable;

class zfmlFormMLWriterFilterContext {
public:
    virtual ~zfmlFormMLWriterFilterContext() = default;
    // Asked for each form set when all form sets are written (never for a selection).
    virtual bool IncludeFormSet(zccFormSet* formSet);
    // Asked for each form of a form set's list and each child form before it is walked.
    virtual bool IncludeForm(zccForm* form);
    // Asked for each value of a field outside tables, before anything is written for it.
    virtual bool IncludeFieldValue(zccForm* form, zccFormValue* value);
    // Asked for each table that has rows.
    virtual bool IncludeTable(zccTable* table);
};

class zfmlWriteOptions {
public:
    explicit zfmlWriteOptions(zfmlFormMLWriterFilterContext* filter = nullptr) : mFilter(filter) {}
    virtual ~zfmlWriteOptions() = default;

    zfmlFormMLWriterFilterContext* GetFilterContext() const { return mFilter; }
    void SetFilterContext(zfmlFormMLWriterFilterContext* filter) { mFilter = filter; }

    // Child forms beside their parent's element instead of inside it.
    bool IsFlattenChildForms() const { return mFlattenChildForms; }
    void SetFlattenChildForms(bool on) { mFlattenChildForms = on; }
    // Without the FormML field map: every field under its internal id.
    bool IsUnmapped() const { return mUnmapped; }
    void SetUnmapped(bool on) { mUnmapped = on; }
    // Mapped form-set ids and versions even when the writer maps no fields.
    bool IsMappedFormSetIds() const { return mMappedFormSetIds; }
    void SetMappedFormSetIds(bool on) { mMappedFormSetIds = on; }
    // "compatibilityVersion" empty and no "interfaceVersion" or "cidImplementationVersion".
    bool IsNoVersionInfo() const { return mNoVersionInfo; }
    void SetNoVersionInfo(bool on) { mNoVersionInfo = on; }
    // Leaves out the texts of values whose field carries flag 0x100000.
    bool IsSuppressMarkedTexts() const { return mSuppressMarkedTexts; }
    void SetSuppressMarkedTexts(bool on) { mSuppressMarkedTexts = on; }

    // The forms marked "active"; when empty the entity's current form decides.
    const std::vector<zccForm*>& GetActiveForms() const { return mActiveForms; }
    void SetActiveForms(const std::vector<zccForm*>& forms) { mActiveForms = forms; }

private:
    zfmlFormMLWriterFilterContext* mFilter;  // not owned
    bool mFlattenChildForms = false;
    bool mUnmapped = false;
    bool mMappedFormSetIds = false;
    bool mSuppressMarkedTexts = false;
    bool mNoVersionInfo = false;
    std::vector<zccForm*> mActiveForms;
};
