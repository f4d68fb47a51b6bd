// Trial-balance tags: labels that let a link find its form and table row
// again after the file was closed and reopened or rows moved, and the mark
// of a field whose trial-balance amounts take the reversed sign.
//
// Stored layouts (after the base's data; numbers through the entity stream):
//   form tag, value tag   u16 version 1, u16 length L, L bytes
//   reverse-sign mark     u16 1
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zccForm;
class zccFormSet;
class ztbFormDetail;

inline constexpr Error_t_t ktbErrNoMemory = 3;
inline constexpr Error_t_t ktbErrUnknownField = 213;

// Tags a whole form.
class ztbPersistentFormTag : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1725;
    ztbPersistentFormTag() = default;
    ztbPersistentFormTag(zpError& rError, zccFormBase* form) : zccPersistentBase(rError, form) {}
    ~ztbPersistentFormTag() override;
    uint16_t GetClassID() const override { return kClassID; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;
    void SetText(const std::string& text) { mText = text; }
    const std::string& GetText() const noexcept { return mText; }

private:
    std::string mText;
};

// Tags one field and row (a table row as a rule).
class ztbPersistentValueTag : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1726;
    ztbPersistentValueTag() = default;
    ztbPersistentValueTag(zpError& rError, zccFormBase* form, uint16_t field, uint16_t row)
        : zccPersistentBase(rError, form, field, row, kKindField)
    {
    }
    ~ztbPersistentValueTag() override;
    uint16_t GetClassID() const override { return kClassID; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;
    void SetText(const std::string& text) { mText = text; }
    const std::string& GetText() const noexcept { return mText; }

private:
    std::string mText;
};

// Marks a field and row whose trial-balance amounts take the reversed sign.
class ztbReverseSignPersistentData : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1728;
    ztbReverseSignPersistentData() = default;
    ztbReverseSignPersistentData(zpError& rError, zccFormBase* form, uint16_t field, uint16_t row)
        : zccPersistentBase(rError, form, field, row, kKindField)
    {
    }
    ~ztbReverseSignPersistentData() override;
    uint16_t GetClassID() const override { return kClassID; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;
};

// Puts the tags on, reads them and finds forms and rows by them; owns nothing.
// Every operation does nothing (0 or null) while rError holds an error.
class ztbTagManager {
public:
    explicit ztbTagManager(zccFormSet* formSet) noexcept : mFormSet(formSet) {}

    void TagForm(zpError& rError, zccForm* form, const std::string& text);
    void TagValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row, const std::string& text);
    bool GetFormTag(zpError& rError, zccForm* form, std::string& text);
    bool GetValueTag(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row, std::string& text);
    bool FindRowByValueTag(zpError& rError, zccForm* form, const std::string& text, zctFormID& fieldID,
                           uint16_t& row);
    zccForm* FindFormByTag(zpError& rError, const zctFormID& formID, const std::string& text, zccForm* parent);
    // By the first detail.
    zccForm* FindForm(zpError& rError, const std::vector<const ztbFormDetail*>& details);
    void RemoveAllTags(zpError& rError);

private:
    zccFormSet* mFormSet;
};

// The three classes and the chart's data; the data model's start-up calls it.
void ztbRegisterPersistentClasses();

// Text comparison ignoring ASCII case.
bool ztbEqualNoCase(const std::string& a, const std::string& b);
