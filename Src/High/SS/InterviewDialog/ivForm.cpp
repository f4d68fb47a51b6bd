// The form behind a control, the edit attributes of its field and the edit control's text value.

#include "Src/High/SS/InterviewDialog/ivForm.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccFacade.h"
#include "Src/High/SS/Edit/edFECFac.h"
#include "Src/High/SS/InterviewDialog/ivFacade.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

namespace Interview {

std::string IdText(const zctFormID& id)
{
    char buffer[9] = {};
    id.GetText(buffer);
    return buffer;
}

Form::~Form() = default;
FormImpl::~FormImpl() { delete mForm; }

std::string FormImpl::GetFieldValueText(const std::string& fieldId, uint16_t index)
{
    if (mForm == nullptr)
        return {};
    zpError e(0);
    mForm->LockValues(e);
    if (e.IsError())
        return {};
    std::string result;
    zpString idText(e, fieldId.c_str());
    const zctFormID id(idText);
    std::unique_ptr<Facade::zccFormValueFacade> value;
    if (e.IsOK())
        value.reset(mForm->GetValueFacade(e, id, index, false));
    if (value && e.IsOK()) {
        zpString text;
        value->GetText(text, mForm, e);
        if (e.IsOK())
            result = text.GetText();
    }
    mForm->UnlockValues();
    return result;
}

std::string FormImpl::GetFormId()
{
    if (mForm == nullptr)
        return {};
    zctFormID id;
    mForm->GetFormID(id);
    return IdText(id);
}

std::string FormImpl::GetFormSetId()
{
    if (mForm == nullptr)
        return {};
    std::unique_ptr<Facade::zccFormSetFacade> set(mForm->GetFormSetFacade());
    if (!set)
        return {};
    const zpString* id = set->GetFormSetID();
    return id != nullptr ? id->GetText() : std::string();
}

uint32_t FormImpl::GetFileCopyNumber() { return mForm != nullptr ? mForm->GetFormNumber() : 0; }
uint16_t FormImpl::GetFormCopyNumber() { return mForm != nullptr ? mForm->GetCopyNumber() : 0; }

std::string FormImpl::GetFormName()
{
    if (mForm == nullptr)
        return {};
    std::unique_ptr<Facade::zctFormFacade> form(mForm->GetTemplateFacade());
    if (!form)
        return {};
    zpString longName, description;
    form->GetLongName(longName);
    form->GetDescription(description);
    std::string name = longName.GetText();
    const std::string more = description.GetText();
    if (name.empty())
        return more;
    if (!more.empty())
        name += " - " + more;
    return name;
}

std::string FormImpl::GetFieldId(uint16_t fieldNumber, uint16_t index)
{
    if (mForm == nullptr)
        return {};
    zpError e(0);
    std::unique_ptr<Facade::zccFormAddressFacade> address(mForm->GetAddressFacade(e));
    if (!address || e.IsError())
        return {};
    std::unique_ptr<Facade::zccFormFieldAddressFacade> field(address->GetFieldAddressFacade());
    if (!field)
        return {};
    field->SetFieldNumber(e, fieldNumber, index);
    const zctFormID* id = field->GetFieldID();
    if (e.IsError() || id == nullptr)
        return {};
    return IdText(*id);
}

Form* CreateFormForControl(Facade::zinControlBaseFacade* pControl)
{
    if (pControl == nullptr)
        return nullptr;
    zpError e(0);
    uint16_t created = 0;
    Facade::zccFormFacade* form = pControl->GetForm(e, &created);
    if (form == nullptr)
        return nullptr;
    if (e.IsError()) {
        delete form;
        return nullptr;
    }
    return new FormImpl(form);
}

// --- edit attributes ---

EditAttributes::~EditAttributes() = default;
EditAttributesImpl::~EditAttributesImpl() = default;

std::string EditAttributesImpl::GetMaxValue() const
{
    const Facade::zedFieldEditControlFacade* field = Field();
    if (field == nullptr || !field->HasHighLimit())
        return {};
    zpError e(0);
    zpString text;
    field->GetHighLimit().Format(e, text, 3, GetSubType());
    return text.GetText();
}

std::string EditAttributesImpl::GetMinValue() const
{
    const Facade::zedFieldEditControlFacade* field = Field();
    if (field == nullptr || !field->HasLowLimit())
        return {};
    zpError e(0);
    zpString text;
    field->GetLowLimit().Format(e, text, 3, GetSubType());
    return text.GetText();
}

uint16_t EditAttributesImpl::GetMaxLength() const
{
    const Facade::zedFieldEditControlFacade* field = Field();
    return field != nullptr && field->HasMaxLength() ? field->GetMaxLength() : 0;
}

uint8_t EditAttributesImpl::GetType() const
{
    const Facade::zedFieldEditControlFacade* field = Field();
    return field != nullptr ? field->GetType() : 7;
}

uint8_t EditAttributesImpl::GetSubType() const
{
    const Facade::zedFieldEditControlFacade* field = Field();
    return field != nullptr ? field->GetFormat() : 0;
}

// Only a date, SSN or EIN field of a valid format can hold a text out of its domain; the
// answer needs the facade alone, whatever the flag.
bool EditAttributesImpl::IsTaintable() const { return mField != nullptr && mField->IsValidFormat(); }

// --- text values ---

TextValue::~TextValue() = default;
TextValueImpl::~TextValueImpl() { delete mEdit; }

std::string TextValueImpl::GetTextValue()
{
    zpString text;
    zpError e(0);
    if (mEdit != nullptr)
        mEdit->LoadValue(e, text);
    return text.GetText();
}

std::string TextValueImpl::SetTextValue(const std::string& text)
{
    zpError e(0);
    zpString value(e, text.c_str());
    if (mEdit == nullptr || e.IsError())
        return text;
    mEdit->ValidateAndStoreValue(e, value);
    return value.GetText();
}

TextValue* CreateTextValue(zinTextEditBase* pControl)
{
    return new TextValueImpl(pControl != nullptr ? new Facade::zinTextEditBaseFacadeImpl(pControl) : nullptr);
}

}  // namespace Interview
