// The jump phrases of laid-out help text and the help-link phrase.

#include "Src/High/SS/Hlx_Help/hbJump.h"

#include <cstring>

// Keeps the range of consecutive text elements a clickable phrase covers, and the target ids of a
// help link as fixed blocks of eight characters.
void zhbJumpPhrase::ExtendTo(uint16_t index) noexcept
{
    // With a first element of 10, index 12 gives 12 - 10 + 1 = 3 elements; an index before the
    // first changes nothing.
    if (mFirst != kNoElement && index >= mFirst)
        mCount = static_cast<uint16_t>(index - mFirst + 1);
}

void zhbJumpPhrase::GetElementRange(uint16_t range[3]) const noexcept
{
    range[0] = mFirst;
    range[1] = mFirst;
    range[2] = mCount;
}

namespace {

void CopyId(char out[8], const char* id)
{
    // Blanks go in first, so a three-character id keeps five trailing blanks and null gives eight.
    std::memset(out, ' ', 8);
    if (id == nullptr)
        return;
    for (int i = 0; i < 8 && id[i] != '\0'; ++i)
        out[i] = id[i];
}

} // namespace

zhbHyperToHelpPhrase::zhbHyperToHelpPhrase(zhbViewerBase* owner, const char* formId, const char* fieldId)
    : zhbJumpPhrase(owner)
{
    CopyId(mForm, formId);
    CopyId(mField, fieldId);
}

void zhbHyperToHelpPhrase::GetTarget(char formId[8], char fieldId[8]) const
{
    std::memcpy(formId, mForm, 8);
    std::memcpy(fieldId, mField, 8);
}
