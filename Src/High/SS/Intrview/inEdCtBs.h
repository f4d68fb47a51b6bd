// zinEditControlBase: a dialog control that edits a value, bound by its
// description's target expression to a form field, to an element of a local
// array of the running frame, or to a local of the process control by number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/High/SS/Intrview/inCtrlBs.h"

class zccFormFieldAddress;
class zccValue;
class zctFormID;
class zpcGenericValue;
class zpcLocalNode;

class zinEditControlBase : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1414;
    // An index expression answering this means the current copy.
    static constexpr uint16_t kCurrentCopyIndex = 65534;

    zinEditControlBase();
    // A control made in code: bound to field (taken over; the base keeps a copy) when tied, else to the
    // process control's local by number.
    zinEditControlBase(zpError& rError, uint16_t tied, uint16_t localNumber, zccFormFieldAddress* field,
                       uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width, uint16_t span,
                       uint16_t leading, uint16_t extra, const zpString& reader);
    ~zinEditControlBase() override;

    uint16_t GetClassID() const override { return kClassID; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    // The bound field; null when bound to a local.
    virtual const zccFormFieldAddress* GetFieldAddress() const
    {
        return mTied ? zinControlBase::GetFieldAddress() : nullptr;
    }
    const zccFormFieldAddress* GetBoundFieldAddress() const { return GetFieldAddress(); }

    // A copy of the bound local's element (caller owns it), or null; 1125 past the array's end.
    zccValue* GetLocalValue(zpError& rError) const;
    zccValue* GetLocalValueAndValueType(zpError& rError, uint16_t& type) const;
    uint16_t GetLocalValueType(zpError& rError) const;
    void SetLocalValue(zpError& rError, const zpcGenericValue& value);
    // Binds the control to the field (a control put together in code has no description).
    void BindToField(zpError& rError, const zccFormFieldAddress& address);
    // The bound field's form: a missing one is created unless findOnly.
    zccForm* GetForm(zpError& rError, bool findOnly);
    bool IsTiedToField() const { return mTied != 0; }
    // A copy of the bound field's value (caller owns it); null without one or without its form, which is
    // never created. formFound, when given, says whether the form exists.
    zccValue* CopyFieldValue(zpError& rError, bool* formFound = nullptr) const;
    // A field: whether it holds a value (false without its form). A local: read for its errors, false.
    bool HasValue(zpError& rError);
    // From the bound field address; false and nothing set without one.
    bool GetBoundFieldNumberAndIndex(zpError& rError, uint16_t& fieldNumber, uint16_t& index) const;
    bool GetFieldIdAndIndex(zctFormID& fieldID, uint16_t& index) const;
    zpcLocalNode* GetLocalRecord() const { return mLocal; }
    uint16_t GetLocalNumber() const { return mLocalNumber; }
    uint16_t GetElementIndex() const { return mElement; }
    uint16_t GetExtraByte() const { return mExtra; }
    // For controls made without a description of their own (a group's rows).
    void SetExtraByte(uint16_t extra) { mExtra = extra; }
    // False when there is none.
    bool GetReaderText(zpError& rError, zpString& out) const;
    // What the control is bound to: the field address text or the local's name.
    std::string GetTargetName() const;
    // The local array's name, with "[i]" when it holds more than one element; empty otherwise.
    void GetLocalName(zpString& out) const;
    const zpString& GetErrorContextText() const { return mErrorContext; }
    // For controls made without a description (table cells, starter edits) as for those made from one.
    void RefillErrorContextText(const zpcExpnEvaluator& evaluator);
    // Ties a control made without a description to a field (a table's cell): the address is copied.
    void TieToField(zpError& rError, const zccFormFieldAddress& address, uint16_t extra, const zpString* reader);

private:
    void BindTarget(zpError& rError, zpcExpnEvaluator& evaluator, const zpcGenericValue& result);
    // line: where an element past the array fails; readLine: where a failed read names caller.
    zccValue* ReadLocal(zpError& rError, uint16_t* type, uint32_t line, uint32_t readLine, const char* caller) const;

    uint16_t mElement = 0;
    uint16_t mTied = 0;
    uint16_t mLocalNumber = 0;
    zpcLocalNode* mLocal = nullptr;
    zpString mReader;
    uint16_t mExtra = 0;
    zpString mErrorContext;
};
