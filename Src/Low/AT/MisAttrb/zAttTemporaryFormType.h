// Temporary forms: the form-level type (2120) and the form-set list of temporary forms (2125).
//
// A temporary form is one the program makes for a while (a worksheet, a
// scratch copy) and never files. A form says which kind it is; a form set
// lists its temporary forms with their kinds, one list per data home.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

// A u16 kind of temporary form; queries treat kind 3 as any kind.
class zTemporaryFormType : public zctAttFixElemBase {
public:
    static constexpr uint16_t kAnyType = 3;

    zTemporaryFormType() = default;
    explicit zTemporaryFormType(uint16_t type) : mType(type) {}
    zTemporaryFormType(const zTemporaryFormType&) = default;
    zTemporaryFormType& operator=(const zTemporaryFormType&) = default;

    uint32_t GetSize() const override { return 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    bool Is(uint16_t type) const { return mType == type; }
    bool Equals(const zTemporaryFormType& other) const { return mType == other.mType; }
    uint16_t GetValue() const { return mType; }

private:
    uint16_t mType = 0;
};

class zAttTemporaryFormType : public zctAttBase {
public:
    explicit zAttTemporaryFormType(zctForm* form) : zctAttBase(form, 2120) {}
    ~zAttTemporaryFormType() override;

    // 203 without data; 120 for a block shorter than the type.
    zpError Load() override;
    const zTemporaryFormType& GetType() const { return mType; }

private:
    zTemporaryFormType mType;
};

// One record of the list: a fixed form id and its kind.
class zAttTemporaryFormInfo : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 10; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    void GetFormID(zctFormID& out) const { mForm.GetFormID(out); }
    const zTemporaryFormType& GetType() const { return mType; }

private:
    zctAttFixFormID mForm;
    zTemporaryFormType mType;
};

class zAttTemporaryFormList : public zctAttFixListBase {
public:
    explicit zAttTemporaryFormList(zctFormSet* formSet) : zctAttFixListBase(formSet, 2125, 0, 0) {}

    // Appends the forms of every instance, in instance and record order, whose
    // kind is type (every form for kind 3). A failed load is thrown.
    zpError GetTemporaryForms(uint16_t type, std::vector<zctFormID>& forms);
};
