// The form behind an interview control, the edit attributes of the field an
// edit control edits and the text value of an edit control, read through
// facades. None reports errors: every failure answers the default.
#pragma once

#include <cstdint>
#include <string>

namespace Facade {
class zccFormFacade;
class zedFieldEditControlFacade;
class zinControlBaseFacade;
class zinTextEditBaseFacade;
}  // namespace Facade

class zctFormID;
class zinTextEditBase;

namespace Interview {

// An 8-character id up to its first blank.
std::string IdText(const zctFormID& id);

class Form {
public:
    virtual ~Form();
    // Empty for a field the form lacks.
    virtual std::string GetFieldValueText(const std::string& fieldId, uint16_t index) = 0;
    virtual std::string GetFormId() = 0;
    virtual std::string GetFormSetId() = 0;
    virtual uint32_t GetFileCopyNumber() = 0;
    virtual uint16_t GetFormCopyNumber() = 0;
    // "long name - description", either alone when the other is empty.
    virtual std::string GetFormName() = 0;
    // Empty for a number or index the template does not have.
    virtual std::string GetFieldId(uint16_t fieldNumber, uint16_t index) = 0;
};

class FormImpl : public Form {
public:
    // Takes the facade over (null allowed).
    explicit FormImpl(Facade::zccFormFacade* form) noexcept : mForm(form) {}
    ~FormImpl() override;
    FormImpl(const FormImpl&) = delete;
    FormImpl& operator=(const FormImpl&) = delete;

    std::string GetFieldValueText(const std::string& fieldId, uint16_t index) override;
    std::string GetFormId() override;
    std::string GetFormSetId() override;
    uint32_t GetFileCopyNumber() override;
    uint16_t GetFormCopyNumber() override;
    std::string GetFormName() override;
    std::string GetFieldId(uint16_t fieldNumber, uint16_t index) override;

private:
    Facade::zccFormFacade* mForm;
};

// The form the control's field address names (made when missing); null without one.
Form* CreateFormForControl(Facade::zinControlBaseFacade* pControl);

class EditAttributes {
public:
    virtual ~EditAttributes();
    virtual std::string GetMaxValue() const = 0;
    virtual std::string GetMinValue() const = 0;
    virtual uint16_t GetMaxLength() const = 0;
    virtual uint8_t GetType() const = 0;
    virtual uint8_t GetSubType() const = 0;
    virtual bool IsTaintable() const = 0;
};

// Type 7, subtype 0, length 0, no limits and not taintable without a field's edit facade.
class EditAttributesImpl : public EditAttributes {
public:
    // The facade is not owned: the control that holds both deletes it.
    EditAttributesImpl(Facade::zedFieldEditControlFacade* field, bool enabled) noexcept
        : mField(field), mEnabled(enabled)
    {
    }
    ~EditAttributesImpl() override;
    std::string GetMaxValue() const override;
    std::string GetMinValue() const override;
    uint16_t GetMaxLength() const override;
    uint8_t GetType() const override;
    uint8_t GetSubType() const override;
    bool IsTaintable() const override;

private:
    const Facade::zedFieldEditControlFacade* Field() const { return mEnabled ? mField : nullptr; }

    Facade::zedFieldEditControlFacade* mField;
    bool mEnabled;
};

class TextValue {
public:
    virtual ~TextValue();
    virtual std::string GetTextValue() = 0;
    // The text the control holds after validating and storing text.
    virtual std::string SetTextValue(const std::string& text) = 0;
};

class TextValueImpl : public TextValue {
public:
    // Takes the facade over (null allowed: nothing is read or stored).
    explicit TextValueImpl(Facade::zinTextEditBaseFacade* edit) noexcept : mEdit(edit) {}
    ~TextValueImpl() override;
    TextValueImpl(const TextValueImpl&) = delete;
    TextValueImpl& operator=(const TextValueImpl&) = delete;
    std::string GetTextValue() override;
    std::string SetTextValue(const std::string& text) override;

private:
    Facade::zinTextEditBaseFacade* mEdit;
};

TextValue* CreateTextValue(zinTextEditBase* pControl);

}  // namespace Interview
