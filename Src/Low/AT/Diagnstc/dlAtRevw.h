// The elements of the compiled diagnostics code and the review routine attribute.
//
// A diagnostic routine element (all numbers little-endian):
//   u16 help-text flag   [help-text declaration]
//   u16 field flag       [u16 field flag word, form-field address]
//   u16 first code word, u16 second code word
//   u16 call flag        [call declaration: a call statement, kind byte first]
//   message declaration  (16-bit-indexed list of values, always there)
//   u16 help-reference flag [FAQ list of the help]
//   the routine itself
// A review information element: u16 number word, title, description (short
// texts), u16 first and second review words, then the filing-check level,
// option flag, kind and review flag bytes. The review routine attribute
// (15000 + review index): the version header, a one-byte block declaration
// and the routine.
//
// The declarations are views: they stay valid while the bytes they were read
// from do (the code manager gives out routines over their own copy).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zctFormSet;
class zpString;

inline constexpr uint16_t kdgReviewRoutineBase = 15000;

// One flag byte; when set, a plain list of values (the first is the help text).
class zdlAttHelpDeclaration : public zpcAttElem {
public:
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    uint16_t GetValueCount() const;
    bool GetNextValue(zpcAttValue& value);
    void Rewind() { mList.Rewind(); }

private:
    zpcAttPlainList mList;
};

// The message parameters of a diagnostic routine.
class zdlAttDiagnosticUIDeclaration : public zpcAttElem {
public:
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    uint16_t GetCount() const { return mList.GetCount(); }
    zpError GetAt(uint16_t index, zpcAttValue& value) const { return mList.GetAt(index, value); }
    void Rewind() { mList.Rewind(); }
    bool GetNext(zpcAttValue& value) { return mList.GetNext(value); }
    bool Find(const zpcAttValue& key, zpcAttValue& work) const { return mList.Find(key, work); }
    bool FindFrom(const zpcAttValue& key, zpcAttValue& work, uint16_t& index) const
    {
        return mList.FindFrom(key, work, index);
    }

private:
    zpcAttIndexedList mList{2};
};

// A bytes copy that keeps read-out declarations valid.
using zdlAttBytes = std::shared_ptr<const std::vector<uint8_t>>;

class zdlAttDiagnosticRoutine : public zpcAttRoutine {
public:
    zdlAttDiagnosticRoutine();
    ~zdlAttDiagnosticRoutine() override;
    zdlAttDiagnosticRoutine(const zdlAttDiagnosticRoutine&) = delete;
    zdlAttDiagnosticRoutine& operator=(const zdlAttDiagnosticRoutine&) = delete;

    // Reads the declarations (made anew) and binds the routine after them.
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    void SetFormSet(zctFormSet* formSet) { mFormSet = formSet; }
    zctFormSet* GetFormSet() const { return mFormSet; }
    // The declarations and the routine part pass no check of their bytes.
    bool IsDamaged() const { return mDamaged; }

    // Each hands its part over and leaves null (or 0) behind.
    zpcAttCallStatement* ReleaseCallDeclaration() { return mCall.release(); }
    zpcAttFormFieldAddress* ReleaseFieldDeclaration(uint16_t& flagWord);
    zdlAttHelpDeclaration* ReleaseHelpTextDeclaration() { return mHelpText.release(); }
    zdlAttDiagnosticUIDeclaration* ReleaseMessageDeclaration() { return mMessage.release(); }
    zhhAttFAQList* ReleaseHelpReferenceDeclaration() { return mHelpReference.release(); }
    uint16_t GetFirstCodeWord() const { return mCode1; }
    uint16_t GetSecondCodeWord() const { return mCode2; }

    // The bytes this element was read from, when it owns a copy.
    void KeepBytes(zdlAttBytes bytes) { mBytes = std::move(bytes); }
    const zdlAttBytes& GetBytes() const { return mBytes; }

private:
    void Reset();

    std::unique_ptr<zdlAttHelpDeclaration> mHelpText;
    std::unique_ptr<zpcAttFormFieldAddress> mField;
    std::unique_ptr<zpcAttCallStatement> mCall;
    std::unique_ptr<zdlAttDiagnosticUIDeclaration> mMessage;
    std::unique_ptr<zhhAttFAQList> mHelpReference;
    uint16_t mFieldFlag = 0;
    uint16_t mCode1 = 0;
    uint16_t mCode2 = 0;
    uint32_t mHeadSize = 0;  // bytes before the routine part
    bool mDamaged = false;
    zctFormSet* mFormSet = nullptr;
    zdlAttBytes mBytes;
};

class zdlAttReviewInfo : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    uint16_t GetNumberWord() const { return Word(0); }
    zpError GetTitle(zpString& out) const;
    zpError GetDescription(zpString& out) const;
    uint16_t GetFirstReviewWord() const { return Word(TailAt()); }
    uint16_t GetSecondReviewWord() const { return Word(TailAt() + 2); }
    uint8_t GetFilingCheckLevel() const { return Byte(TailAt() + 4); }
    uint8_t GetOptionFlag() const { return Byte(TailAt() + 5); }
    uint8_t GetKindByte() const { return Byte(TailAt() + 6); }
    uint8_t GetReviewFlag() const { return Byte(TailAt() + 7); }

private:
    uint32_t TailAt() const;
};

class zdlAttBlockDeclaration : public zpcAttElem {
public:
    uint32_t GetSize() const override { return mData && mAvail < 1 ? kAttElemUnreadable : 1; }
    uint32_t GetBlock() const { return Byte(0); }
};

class zdlAttReviewRoutine : public zctAttBase {
public:
    zdlAttReviewRoutine();
    zdlAttReviewRoutine(zctFormSet* formSet, uint16_t reviewIndex);
    // Base load, version check (1109, 1110), then the block declaration and the routine.
    zpError Load() override;
    zpError Unload() override;
    const zpcAttRoutine& GetRoutine() const { return mRoutine; }
    const zdlAttBlockDeclaration& GetBlockDeclaration() const { return mBlock; }

private:
    zdlAttBlockDeclaration mBlock;
    zpcAttRoutine mRoutine;
};
