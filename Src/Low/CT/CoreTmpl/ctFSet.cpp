// The form-set template's identity.
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

zctFormSet::~zctFormSet() = default;

void zctFormSet::SetIDString(const char* id)
{
    size_t i = 0;
    for (; id && id[i] && i < 15; ++i)
        mID[i] = id[i];
    mID[i] = 0;
}
