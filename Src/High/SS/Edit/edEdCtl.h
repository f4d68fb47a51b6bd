// zedEditControl: the window-free half of editing one value.
//
// It knows the value's type and format, picks the string editor the type
// needs, holds the length and range limits and the e-file rule, and answers
// each keystroke with an edit result; the edit window only applies what it is
// told. The field-bound control adds the form field on top of this.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edFValAt.h"
#include "Src/High/SS/Edit/edPickL.h"
#include "Src/High/SS/Edit/edCCard.h"
#include "Src/High/SS/Edit/edMskStr.h"
#include "Src/High/SS/Edit/edNmbStr.h"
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

class zedTable;

// The edit control bound to a form field: it reads the stored value, the
// template limits, the pick list and (for e-filed returns) the e-file rule,
// and CommitText writes the finished text back with the value's state word.
class zedFieldEditControl : public zedEditControl {
public:
    zedFieldEditControl(zpError& rError, zpString& text, zedForm* formModel, uint16_t field, uint16_t row,
                        uint32_t overtype, uint16_t lengthLimit);
    zedFieldEditControl(zpError& rError, zpString& text, zedTable* tableModel, uint16_t field, uint16_t row,
                        uint32_t overtype, uint16_t lengthLimit);

    bool SetEstimated(bool on) override { return mBinding.SetEstimated(on); }
    zpError TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result) override;
    zpError PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                      zedEditResult& result) override;
    zpError DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                      zedEditResult& result) override;
    // Converts and stores; status is the editor's for the text.
    virtual zpError CommitText(const zpString& text, uint16_t& status);

    zedFormValueAttributes& GetBinding() { return mBinding; }
    zccForm* GetForm() const { return mBinding.GetForm(); }
    void GetFieldPosition(uint16_t& field, uint16_t& row) const { mBinding.GetFieldPosition(field, row); }
    uint16_t GetStateFlags() const { return mBinding.GetStateFlags(); }
    const zctFormID& GetLinkedFormID() const { return mBinding.GetLinkedFormID(); }
    bool IsLinked() const { return mBinding.IsLinked(); }
    bool IsItemized() const { return mBinding.IsItemized(); }
    bool IsComputed() const { return mBinding.IsComputed(); }
    bool IsConverted() const { return mBinding.IsConverted(); }
    bool IsConvertedFromState() const { return mBinding.IsConvertedFromState(); }
    bool IsImported() const { return mBinding.IsImported(); }
    bool IsOverride() const { return mBinding.IsOverride(); }
    bool IsClientEntered() const { return mBinding.IsClientEntered(); }
    bool IsSplit() const { return mBinding.IsSplit(); }
    bool IsSpouse() const { return mBinding.IsSpouse(); }
    bool IsJoint() const { return mBinding.IsJoint(); }
    bool IsFieldFlag17() const { return mBinding.IsFieldFlag17(); }
    bool CanEdit() const { return mBinding.CanEdit(); }
    bool CanEditUnimported() const { return mBinding.CanEditUnimported(); }
    bool CanItemize() const { return mBinding.CanItemize(); }
    bool IsCalculated() const { return mBinding.IsCalculated(); }
    bool IsImportTracked() const { return mBinding.IsImportTracked(); }
    void MarkUserEntered() { mBinding.MarkUserEntered(); }
    void SetResetOriginOnEdit(bool on) { mBinding.SetResetOriginOnEdit(on); }
    void SetOverride(bool on) { mBinding.SetOverride(on); }
    void SetSpouse(bool on) { mBinding.SetSpouse(on); }
    void SetJoint(bool on) { mBinding.SetJoint(on); }
    void SetClientEntered(bool on) { mBinding.SetClientEntered(on); }
    zedPickList& GetPickList() { return mPickList; }
    bool HasPickList() const { return mPickList.HasPickList(); }

private:
    void SetUpField(zpError& rError, zpString& text, zccValue* stored, uint32_t overtype, uint16_t lengthLimit);
    void AfterTyping(const zedEditResult& result);
    bool IsEfiled();

    zedFormValueAttributes mBinding;
    zedPickList mPickList;
};
