// Hierarchy nodes: children kept in key order.
#include "Src/High/SS/FormDisp/fdFInfo.h"

#include <algorithm>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

void zfdFormHierData::AddChild(zpError& rError, zfdFormHierData* child)
{
    if (rError.IsError() || child == nullptr)
        return;
    try {
        auto at = std::upper_bound(mChildren.begin(), mChildren.end(), child,
                                   [](const zfdFormHierData* a, const zfdFormHierData* b) {
                                       return CompareByKey(a, b) < 0;
                                   });
        // After its equals: siblings of one key stay in the order they were placed.
        mChildren.insert(at, child);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, "fdFInfo", __LINE__, "no memory for a child node");
    }
}
