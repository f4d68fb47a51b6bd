// Form ids at fixed positions of the label and option lists.
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"

zpError zctAttFsFormIDList::GetFormIDAt(uint16_t position, zctFormID& out) const
{
    zpString text;
    zpError error = GetString(position, text);
    if (error.IsError())
        return error;
    out = text;
    return 0;
}
