// The general import's binding queries: the source tags of imported values read back as source bindings.
#include <memory>
#include <new>

#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns the source tags of imported values into a list of source bindings. Each query fetches a
// tag list from the general import and hands it to BindingsOf, which keeps the tags that load as
// bindings and drops the rest. A null result without an error means there was nothing to report.
static const char kThisFile[] = "Src/High/SS/Import/giGenBnd";

namespace {

// Takes tags (the list only; the context tags own their elements).
zimSourceBindingList* BindingsOf(zpError& rError, zgiSourceTagList* tags)
{
    // Owned from the first line, so the list is freed on every return, including the one for an
    // earlier error.
    std::unique_ptr<zgiSourceTagList> owned(tags);
    if (rError.IsError() || !owned || owned->GetCount() == 0)
        return nullptr;
    std::unique_ptr<zimSourceBindingList> bindings(new (std::nothrow) zimSourceBindingList);
    if (!bindings) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a list of bindings");
        return nullptr;
    }
    for (uint16_t i = 0; i < owned->GetCount(); ++i) {
        const zgiSourceTag* tag = owned->GetAt(i);
        if (!tag)
            continue;
        std::unique_ptr<zimSourceBinding> binding(new (std::nothrow) zimSourceBinding);
        if (!binding) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a binding");
            return nullptr;
        }
        // A separate status keeps one unreadable tag from ending the whole query through rError.
        zpError read(0);
        binding->LoadFromSourceTag(read, *tag);
        // Another importer's tag: not a binding, no source instance behind it.
        if (read.IsError())
            continue;
        rError = bindings->Append(binding.get());
        if (rError.IsError())
            return nullptr;
        // Released only after Append succeeded; until then a failure still deletes the binding
        // here.
        binding.release();
    }
    // Callers get either a list with at least one binding, which they then own, or null.
    return bindings->GetCount() != 0 ? bindings.release() : nullptr;
}

}  // namespace

zimSourceBindingList* zgiGeneralImport::GetFieldBindings(zpError& rError, zccForm* form, const zctFormID& fieldID,
                                                         uint16_t index)
{
    if (rError.IsError())
        return nullptr;
    return BindingsOf(rError, GetFieldSourceTags(rError, form, fieldID, index));
}

zimSourceBindingList* zgiGeneralImport::GetFormBindings(zpError& rError, zccForm* form)
{
    if (rError.IsError() || !form)
        return nullptr;
    return BindingsOf(rError, GetFormValueTags(rError, form));
}

zimSourceBindingList* zgiGeneralImport::GetRecordBindings(zpError& rError, zccForm* form, const zctFormID& tableID,
                                                          uint16_t record)
{
    if (rError.IsError())
        return nullptr;
    return BindingsOf(rError, GetRecordValueTags(rError, form, tableID, record));
}
