// The importable mapping index.
#include "Src/High/SS/Importables/imMapIdx.h"

#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "imMapIdx.cpp";

void zimImportableMappingIndex::Init(zpError& rError, zctFormSet* formSetTemplate)
{
    if (rError.IsError())
        return;
    mTemplate = formSetTemplate;
    rError = zpCodedError(202, kThisFile, __LINE__, "the template has no importable mappings");
}

void zimImportableMappingIndex::SortInstances(zpError& rError, std::vector<zimImportableInstance*>& instances)
{
    // Without orderings every instance keeps its place.
    (void)rError;
    (void)instances;
}
