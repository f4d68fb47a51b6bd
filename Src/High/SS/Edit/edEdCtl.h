// zedEditControl: the window-free half of editing one value.
//
// It knows the value's type and format, picks the string editor the type
// needs, holds the length and range limits and the e-file rule, and answers
// each keystroke with an edit result; the edit window only applies what it is
// told. The field-bound control adds the form field on top of this.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edStrEdB.h"
#include "Src/High/SS/Edit/efConstr.h"

class zedEditControl : public zpBase {
public:
    zedEditControl();
    ~zedEditControl() override;
    zedEditControl(const zedEditControl&) = delete;
    zedEditControl& operator=(const zedEditControl&) = delete;

    // --- virtual operations, in slot order ---
    virtual bool SetEstimated(bool on);
    virtual zpError TextToValue(const zpString& text, uint16_t& status, zccValue*& value);
    virtual zpError LimitText(uint16_t limit, const zpString& text, zedEditResult& result);
    virtual zpError TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result);
    virtual zpError PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                              zedEditResult& result);
    virtual zpError DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                              zedEditResult& result);

    // Sets up for a value (or none) and formats it into text.
    zpError Init(zpString& text, const zccValue* value, uint8_t type, uint8_t format, uint32_t overtype,
                 uint16_t lengthLimit);

    uint8_t GetType() const { return mValueAttributes->GetType(); }
    uint8_t GetFormat() const { return mValueAttributes->GetFormat(); }
    uint8_t GetValueFlags() const { return mValueAttributes->GetFlags(); }
    bool IsEstimated() const { return mValueAttributes->IsEstimated(); }
    bool IsErrorMarked() const { return mValueAttributes->IsErrorMarked(); }
    bool IsModified() const { return mValueAttributes->IsModified(); }
    void SetModified(uint16_t flag) { mValueAttributes->SetModified(flag); }
    bool IsOvertype() const { return mOvertype != 0; }
    void SetOvertype(uint32_t on) { mOvertype = on; }

    bool HasMaxLength() const;
    uint16_t GetMaxLength() const;
    const zccValue& GetLowLimit() const { return mLowLimit; }
    const zccValue& GetHighLimit() const { return mHighLimit; }
    bool HasLowLimit() const { return mHasLowLimit != 0; }
    bool HasHighLimit() const { return mHasHighLimit != 0; }
    zpError SetLowLimit(const zccValue& value);
    zpError SetHighLimit(const zccValue& value);
    zpError SetLimits(const zccValue& low, const zccValue& high);
    void ClearLimits() { mHasLowLimit = mHasHighLimit = 0; }
    void SetConstraint(const zefFieldConstraint& constraint);
    void ClearConstraint();
    bool IsConstraintLoaded() const { return mConstraintLoaded != 0; }
    const zefFieldConstraint& GetConstraint() const { return mConstraint; }
    // Marks modified when the result changes the text.
    void NoteResult(const zedEditResult& result);

    zedStringEditorBase* GetActiveEditor() const { return mActive; }
    zedValueAttributes& GetValueAttributes() { return *mValueAttributes; }

protected:
    zedValueAttributes mOwnAttributes;
    // The attributes in use: the own ones, or those of a binding that shares them.
    zedValueAttributes* mValueAttributes = &mOwnAttributes;
    uint32_t mOvertype = 0;
    uint8_t mLengthLimitActive = 0;
    uint16_t mLengthLimit = 0;
    uint8_t mHasLowLimit = 0;
    uint8_t mHasHighLimit = 0;
    zccValue mLowLimit;
    zccValue mHighLimit;
    zefFieldConstraint mConstraint;
    uint8_t mConstraintLoaded = 0;
    zedTextStringEditor mTextEditor;
    zedMaskedStringEditor mMaskedEditor;
    zedNumericStringEditor mNumericEditor;
    zedCreditCardEditor mCardEditor;
    zedStringEditorBase* mActive = nullptr;
};
