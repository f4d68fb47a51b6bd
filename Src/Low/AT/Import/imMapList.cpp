// Loading an import mapping list.
#include "Src/Low/AT/Import/imMapList.h"

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"

// Loads the attribute's bytes through the base class, then has the derived BindData check and bind
// them.
static const char kThisFile[] = "Src/Low/AT/Import/imMapList";

zpError zimAttMappingListBase::Load()
{
    if (!GetFormSet()) {
        zpError error(zctAttributeException(202, kThisFile, __LINE__, *this));
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "Missing APPLICATION formset needed by Import SubSystem."));
        return error;
    }
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    error = BindData(GetData(), GetDataSize());
    // The qualified call bypasses a derived Unload, so BindData must drop its own bindings before
    // it returns an error.
    if (error.IsError())
        zctAttBase::Unload();
    return error;
}
