// Print categories: form-set attribute 3700 and its category elements.
//
// The attribute's block is a version word (1), a sort kind and a counted list
// of categories; each category is a name, a word and a counted list of form
// ids. Everything is read in place from the locked block.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;

inline constexpr uint16_t kcwfpCategoryAttribute = 3700;

// One category: its name, a word the print list does not use, its form ids.
class zcwfpAttFSCategory : public zctAttVarElemBase {
public:
    zcwfpAttFSCategory() = default;
    // The form-id list, the name and the word.
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;

    void GetName(zpString& out) const;
    uint16_t GetWord() const { return mWord; }
    // The next form id of the category's list; false after the last.
    bool GetNextFormID(zctFormID& out);
    void RewindFormIDs() { mFormIDs.Rewind(); }

private:
    zctAttString mName;
    uint16_t mWord = 0;
    bool mWordRead = false;
    zctAttFixListPartBase mFormIDs{0, 0};
};

class zcwfpAttCategoryFSData : public zctAttVarListBase {
public:
    explicit zcwfpAttCategoryFSData(zctFormSet* formSet);
    ~zcwfpAttCategoryFSData() override;

    // 203 without data; 215 (unloaded) for a version other than 1.
    zpError Load() override;
    zpError Unload() override;

    uint16_t GetSortKind() const { return mSortKind; }
    // Fetches the next category into element and appends its form ids, in the
    // sort kind's order, to ids; false when there is none.
    bool GetNext(zcwfpAttFSCategory& element, std::vector<zctFormID>& ids);
    using zctAttVarListBase::Rewind;

private:
    uint16_t mSortKind = 0;
};
