// The dynamic links a tax-script run collects while it reads.
//
// A dynamic-link field holds the address of another form, which may be made
// later in the same script; so the readers record each link here and make
// them all once the whole script has been applied.
#pragma once

#include <cstdint>
#include <list>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormSet;

class zuccDynamicLinkInfo {
public:
    zuccDynamicLinkInfo(uint32_t tag, zccFormSet* context, zccForm* form, uint16_t fieldNumber, uint16_t row,
                        const zpString& linkText)
        : mTag(tag), mContext(context), mForm(form), mFieldNumber(fieldNumber), mRow(row), mLinkText(linkText)
    {
    }

    uint32_t GetTag() const noexcept { return mTag; }
    zccFormSet* GetContext() const noexcept { return mContext; }
    zccForm* GetForm() const noexcept { return mForm; }
    uint16_t GetFieldNumber() const noexcept { return mFieldNumber; }
    uint16_t GetRow() const noexcept { return mRow; }
    const zpString& GetLinkText() const noexcept { return mLinkText; }

private:
    uint32_t mTag;
    zccFormSet* mContext;  // not owned
    zccForm* mForm;        // not owned
    uint16_t mFieldNumber;
    uint16_t mRow;
    zpString mLinkText;
};

class zuccDynamicLinkInfoList {
public:
    zuccDynamicLinkInfoList() = default;
    zuccDynamicLinkInfoList(const zuccDynamicLinkInfoList&) = delete;
    zuccDynamicLinkInfoList& operator=(const zuccDynamicLinkInfoList&) = delete;
    ~zuccDynamicLinkInfoList();

    // Copied into the records made from now on.
    void SetTag(uint32_t tag) noexcept { mTag = tag; }
    uint32_t GetTag() const noexcept { return mTag; }
    void Clear();
    // Nothing when rError holds an error or the link text is empty; a failure becomes rError.
    void Append(zpError& rError, zccFormSet* context, zccForm* form, const uint16_t* fieldNumber, const uint16_t* row,
                const zpString& linkText);

    uint32_t GetCount() const noexcept { return uint32_t(mRecords.size()); }
    std::list<zuccDynamicLinkInfo*>::const_iterator Begin() const { return mRecords.begin(); }
    std::list<zuccDynamicLinkInfo*>::const_iterator End() const { return mRecords.end(); }

private:
    uint32_t mTag = 0;
    std::list<zuccDynamicLinkInfo*> mRecords;
};
