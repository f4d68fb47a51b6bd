// Source accounts.
#include "Src/High/SS/Importables/imSrcAcct.h"


zimSourceAccount::zimSourceAccount(const char* sourceName) { mSourceName.Assign(sourceName); }

zimSourceAccount::~zimSourceAccount() = default;

void zimSourceAccount::AddIdentification(zpError& rError, const char* text, uint16_t key)
{
    if (rError.IsError())
        return;
    zpString copy;
    rError = copy.Assign(text != nullptr ? text : "");
    if (rError.IsError())
        return;
    mTexts.push_back(copy);
    mKeys.push_back(key);
}

const zpString& zimSourceAccount::GetIdentificationText(uint16_t index) const
{
    static const zpString kEmpty;
    return index < mTexts.size() ? mTexts[index] : kEmpty;
}
