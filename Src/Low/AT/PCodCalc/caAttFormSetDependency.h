// Form-set dependency lists (form-set attribute 3115, instances 0, 1, 2, ...):
// values a form set's code reads from other form sets. Each instance opens
// with a format word that must be 1; elements of one source form set stand
// together.
#pragma once

#include <cstdint>

#include "Src/Low/AT/PCodCalc/caAtTree.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zcaAttFormSetDependency : public zcaAttIDElementBase {
public:
    uint16_t GetClassID() const override { return 1111; }
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    // By source form-set text, exact.
    int Compare(const zpBase& other) const override;

    zpError GetSourceFormSet(zpString& out) const;
    zpError GetSourceFormID(zctFormID& out) const;
    zpError GetSourceFieldID(zctFormID& out) const;
    zpError GetTargetFormID(zctFormID& out) const;
    zpError GetTargetSection(uint8_t& out) const;
    const zpString& GetSourceFormSetText() const { return mSet; }

private:
    zpString mSet;
    zctFormID mSourceForm, mSourceField, mTargetForm;
    uint8_t mSection = 0;
    uint32_t mSize = 0;
};

// The search key: a text, no stored data.
class zcaAttFormSetDependencyKey : public zctAttVarElemBase {
public:
    explicit zcaAttFormSetDependencyKey(const char* text) : mText(text) {}
    uint16_t GetClassID() const override { return 1110; }
    uint32_t GetSize() const override { return 0; }
    void SetData(const uint8_t*, uint32_t) override {}
    int Compare(const zpBase& other) const override;
    const zpString& GetText() const { return mText; }

private:
    zpString mText;
};

class zcaAttFormSetDependencyList : public zctAttVarListBase {
public:
    static constexpr uint16_t kAttributeID = 3115;
    static constexpr uint16_t kVersion = 1;
    zcaAttFormSetDependencyList(zctFormSet* formSet, uint16_t id, uint16_t index);
    ~zcaAttFormSetDependencyList() override;

    // 203 without data; 215 (unloaded) for a format word other than 1 or an id longer than 8.
    zpError Load() override;
    // The first element, in list order, whose source form set is key.
    bool Find(const char* key, uint16_t& index) const;
};
