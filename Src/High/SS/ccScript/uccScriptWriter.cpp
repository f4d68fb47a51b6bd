// zuccScriptWriter: the header, forms, entity and templates written.

#include "Src/High/SS/ccScript/uccScriptWriter.h"

#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Writes a script to a caller's stream through the zccWriter that the derived class supplies. The
// public methods share one path: clear rError, return with nothing written when the input is null
// or empty, then Prepare, WriteHeader, the body and Finish. An error in the header ends the call
// at once, while an error in the body skips the rest of the body and still reaches Finish.
static const char kThisFile[] = "Src/High/SS/ccScript/uccScriptWriter";

// Passing false skips the three setters, so the output keeps whatever settings it already has.
// GetOutput may give null, and callers then return with rError still zero.
zccWriter* zuccScriptWriter::Prepare(std::ostream& out, bool withOptions)
{
    zccWriter* output = GetOutput();
    if (output == nullptr)
        return nullptr;
    if (withOptions) {
        output->SetOmitNamedBits(mOptions->GetOmitNamedBits());
        output->SetFieldFilter(mOptions->GetFieldFilter());
        output->SetFullValueText(mOptions->GetFullValueText());
    }
    output->SetStream(&out);
    return output;
}

// No line end follows the version token here. WriteEntity and WriteTemplates add one before their
// bodies, while WriteForms goes straight on to the writer's own WriteForms.
void zuccScriptWriter::WriteHeader(zpError& rError, zccWriter& output)
{
    rError = 0;
    output.WriteToken(rError, zpString("TaxScript"), kTokenComment);
    if (rError.IsError())
        return;
    const zpString version(std::to_string(mVersion.GetVersion()));
    output.EndLine();
    output.EndLine();
    output.WriteToken(rError, version, kTokenVersion);
}

void zuccScriptWriter::WriteForms(zpError& rError, const std::vector<zccForm*>& forms, std::ostream& out)
{
    rError = 0;
    if (forms.empty())
        return;
    zccWriter* output = Prepare(out, true);
    if (output == nullptr)
        return;
    WriteHeader(rError, *output);
    if (rError.IsError())
        return;
    zccFormSetBase* formSet = nullptr;
    // The whole list is checked before any form is written. With forms from sets 1, 1 and 2, the
    // third stops the loop with error 4, and the output holds the header but no form.
    for (zccForm* form : forms) {
        zccFormSetBase* owner = form != nullptr ? static_cast<zccFormSetBase*>(form->GetFormSet()) : nullptr;
        if (owner == nullptr || (formSet != nullptr && owner != formSet)) {
            rError = 4;
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, owner == nullptr ? "a form without a form set"
                                                                                     : "forms of two form sets"));
            break;
        }
        formSet = owner;
    }
    // The order mode is passed as the address of the field in the options record, so that record
    // must outlive the call.
    if (rError.IsOK() && formSet != nullptr)
        output->WriteForms(rError, formSet, forms, mOptions->GetWithValues(), &mOptions->GetOrderMode());
    output->Finish(rError);
}

void zuccScriptWriter::WriteEntity(zpError& rError, zccEntityList* entityList, std::ostream& out)
{
    rError = 0;
    if (entityList == nullptr)
        return;
    // A null current entity needs no test here, because the overload returns on null.
    WriteEntity(rError, entityList->GetCurrentEntity(), out);
}

void zuccScriptWriter::WriteEntity(zpError& rError, zccEntity* entity, std::ostream& out)
{
    rError = 0;
    if (entity == nullptr)
        return;
    zccWriter* output = Prepare(out, true);
    if (output == nullptr)
        return;
    WriteHeader(rError, *output);
    if (rError.IsError())
        return;
    // Persistent objects come before the form sets, and an error in them keeps the form sets from
    // being written.
    if (mOptions->GetWritePersistentObjects() != 0)
        output->WritePersistentObjects(rError, &entity->GetPersistentObjectList());
    // Every entity has its list of form sets, so the line end comes also when it is empty.
    const uint16_t count = entity->GetFormSetCount();
    if (rError.IsOK()) {
        output->EndLine();
        for (uint16_t i = 0; i < count && rError.IsOK(); ++i)
            output->WriteFormSet(rError, entity->GetFormSetAt(i), mOptions->GetWithValues(),
                                 &mOptions->GetOrderMode());
    }
    output->Finish(rError);
}

void zuccScriptWriter::WriteTemplates(zpError& rError, zccEntity* entity, std::ostream& out)
{
    rError = 0;
    if (entity == nullptr)
        return;
    zccWriter* output = Prepare(out, false);
    if (output == nullptr)
        return;
    WriteHeader(rError, *output);
    if (rError.IsError())
        return;
    // An entity with no template list still yields a script, made of the header alone.
    if (zctFormSetList* templates = entity->GetFormSetTemplateList()) {
        output->EndLine();
        for (zctFormSet* formSet : templates->GetFormSets()) {
            // Tested before each template, so the first failure keeps the later ones from being
            // written.
            if (rError.IsError())
                break;
            output->WriteTemplateListing(rError, formSet);
        }
    }
    output->Finish(rError);
}
