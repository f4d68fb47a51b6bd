// The facades of the form data model: narrow interface views of a form, a value, an address and a field address.
//
// Other subsystems (the interview object model above all) reach a form
// instance, one of its values, its address and a field address through these
// abstract interfaces without seeing the form classes. Each implementation
// holds one pointer and forwards; every facade a facade returns is a new heap
// object that the caller deletes (null when there was no memory for it).
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormAddress;
class zccFormFieldAddress;
class zccFormSet;
class zccFormValue;
class zctForm;

namespace Facade {

class zccFormSetFacade;
class zctFormFacade;
class zccFormValueFacade;
class zccFormAddressFacade;
class zccFormFieldAddressFacade;

// --- the form set and the form template as the form facade hands them out ---

class zccFormSetFacade {
public:
    virtual ~zccFormSetFacade();
    virtual const zpString* GetFormSetID() const = 0;
    virtual zccFormSet* GetFormSet() const = 0;
};

class zccFormSetFacadeImpl : public zccFormSetFacade {
public:
    explicit zccFormSetFacadeImpl(zccFormSet* formSet) noexcept : mFormSet(formSet) {}
    ~zccFormSetFacadeImpl() override;
    // Null without a form set.
    const zpString* GetFormSetID() const override;
    zccFormSet* GetFormSet() const override { return mFormSet; }

private:
    zccFormSet* mFormSet;
};

// The read-only view of a form template: its names.
class zctFormFacade {
public:
    virtual ~zctFormFacade();
    // Entry 7 of the form's string table, or entry 6 when 7 is empty.
    virtual zpString& GetLongName(zpString& out) = 0;
    // Entry 8 of the form's string table.
    virtual zpString& GetDescription(zpString& out) = 0;
};

class zctFormFacadeImpl : public zctFormFacade {
public:
    // The template outlives the facade.
    explicit zctFormFacadeImpl(zctForm* formTemplate) noexcept : mTemplate(formTemplate) {}
    ~zctFormFacadeImpl() override;
    // Empty without a template; no errors are reported.
    zpString& GetLongName(zpString& out) override;
    zpString& GetDescription(zpString& out) override;
    zctForm* GetFormTemplate() const noexcept { return mTemplate; }

private:
    zctForm* mTemplate;
};

// --- forms ---

class zccFormFacade {
public:
    virtual ~zccFormFacade();
    virtual void LockValues(zpError& rError) = 0;
    virtual zccFormValueFacade* GetValueFacade(zpError& rError, const zctFormID& fieldID, uint16_t index,
                                               bool includeEmpty) = 0;
    virtual void UnlockValues() = 0;
    virtual zccFormSetFacade* GetFormSetFacade() = 0;
    virtual zctFormFacade* GetTemplateFacade() = 0;
    virtual zccForm* GetForm() const = 0;
    virtual uint16_t GetCopyNumber() const = 0;
    virtual uint32_t GetFormNumber() const = 0;
    virtual const char* GetFormIDPointer() const = 0;
    virtual void GetFormID(zctFormID& out) const = 0;
    virtual zccFormAddressFacade* GetAddressFacade(zpError& rError) = 0;
};

class zccFormFacadeImpl : public zccFormFacade {
public:
    explicit zccFormFacadeImpl(zccForm* form) noexcept : mForm(form) {}
    ~zccFormFacadeImpl() override;

    void LockValues(zpError& rError) override;
    // Made even when the form has no such value.
    zccFormValueFacade* GetValueFacade(zpError& rError, const zctFormID& fieldID, uint16_t index,
                                       bool includeEmpty) override;
    void UnlockValues() override;
    zccFormSetFacade* GetFormSetFacade() override;
    zctFormFacade* GetTemplateFacade() override;
    zccForm* GetForm() const override { return mForm; }
    uint16_t GetCopyNumber() const override;
    uint32_t GetFormNumber() const override;
    const char* GetFormIDPointer() const override;
    void GetFormID(zctFormID& out) const override;
    zccFormAddressFacade* GetAddressFacade(zpError& rError) override;

private:
    zccForm* mForm;
};

// --- values ---

class zccFormValueFacade {
public:
    virtual ~zccFormValueFacade();
    // The further argument is the error object the text is read with.
    virtual void GetText(zpString& out, zccFormFacade* form, zpError& rError) = 0;
};

class zccFormValueFacadeImpl : public zccFormValueFacade {
public:
    explicit zccFormValueFacadeImpl(zccFormValue* value) noexcept : mValue(value) {}
    ~zccFormValueFacadeImpl() override;
    // The value's text for the facade's form; empty without a value.
    void GetText(zpString& out, zccFormFacade* form, zpError& rError) override;
    zccFormValue* GetValue() const noexcept { return mValue; }

private:
    zccFormValue* mValue;
};

// --- addresses ---

class zccFormAddressFacade {
public:
    virtual ~zccFormAddressFacade();
    virtual zccFormAddress* GetAddress() = 0;
    virtual zccFormFieldAddressFacade* GetFieldAddressFacade() = 0;
};

class zccFormAddressFacadeImpl : public zccFormAddressFacade {
public:
    // The address of the facade's form.
    zccFormAddressFacadeImpl(zpError& rError, zccFormFacade& form);
    ~zccFormAddressFacadeImpl() override;
    zccFormAddressFacadeImpl(const zccFormAddressFacadeImpl&) = delete;
    zccFormAddressFacadeImpl& operator=(const zccFormAddressFacadeImpl&) = delete;

    zccFormAddress* GetAddress() override { return mAddress; }
    zccFormFieldAddressFacade* GetFieldAddressFacade() override;

private:
    zccFormAddress* mAddress = nullptr;
};

class zccFormFieldAddressFacade {
public:
    virtual ~zccFormFieldAddressFacade();
    virtual void Set(zpError& rError, const zctFormID& fieldID, uint16_t index, bool force) = 0;
    virtual void SetFieldNumber(zpError& rError, uint16_t fieldNumber, uint16_t index) = 0;
    virtual const zctFormID* GetFieldID() const = 0;
};

class zccFormFieldAddressFacadeImpl : public zccFormFieldAddressFacade {
public:
    // A field address over the facade's address, field id blank and index 0.
    explicit zccFormFieldAddressFacadeImpl(zccFormAddressFacade& address);
    ~zccFormFieldAddressFacadeImpl() override;
    zccFormFieldAddressFacadeImpl(const zccFormFieldAddressFacadeImpl&) = delete;
    zccFormFieldAddressFacadeImpl& operator=(const zccFormFieldAddressFacadeImpl&) = delete;

    void Set(zpError& rError, const zctFormID& fieldID, uint16_t index, bool force) override;
    void SetFieldNumber(zpError& rError, uint16_t fieldNumber, uint16_t index) override;
    // Null when the field address could not be made.
    const zctFormID* GetFieldID() const override;
    zccFormFieldAddress* GetFieldAddress() const noexcept { return mAddress; }

private:
    zccFormFieldAddress* mAddress = nullptr;
};

} // namespace Facade
