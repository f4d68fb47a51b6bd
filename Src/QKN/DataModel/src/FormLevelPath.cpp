// The whole of FormLevelPath: levels, copy numbers, UUIDs and its text.

#include "Src/QKN/DataModel/src/FormLevelPath.h"

#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

namespace qkn {
namespace data {

// Keeps an address's form levels in the order AddLevel received them and turns them into text or
// into framework address levels, front to back. A level can be completed after it is added, so the
// setters must run before the next AddLevel: they reach only the newest level.
void FormLevelPath::AddLevel(const zpString& formId, const zpString& copyNumber, const zpString& uuid)
{
    mLevels.push_back(FormLevel{formId, copyNumber, uuid});
}

void FormLevelPath::SetLastCopyNumber(const zpString& copyNumber)
{
    if (!mLevels.empty())
        mLevels.back().copyNumber = copyNumber;
}

void FormLevelPath::SetLastUuid(const zpString& uuid)
{
    if (!mLevels.empty())
        mLevels.back().uuid = uuid;
}

// Levels A with copy number 2 and B without one give "A[2].B"; no levels give an empty text.
zpString FormLevelPath::ToText() const
{
    std::string text;
    for (size_t i = 0; i < mLevels.size(); ++i) {
        if (i != 0)
            text += '.';
        text += mLevels[i].formId.GetText();
        if (!mLevels[i].copyNumber.IsEmpty()) {
            text += '[';
            text += mLevels[i].copyNumber.GetText();
            text += ']';
        }
    }
    return zpString(text);
}

void FormLevelPath::AppendToFormAddress(zpError& rError, zccFormAddress& address) const
{
    // With no levels the loop does not run and rError keeps the caller's value.
    for (const FormLevel& level : mLevels) {
        zpError status(0);
        const zctFormID formID(level.formId);
        // The UUID is tested first, so it wins when a level also has a copy number.
        if (!level.uuid.IsEmpty()) {
            address.AppendLevelByUUID(status, formID, level.uuid.GetText());
        } else if (level.copyNumber.IsEmpty()) {
            address.AppendLevel(status, formID, 0, 1);
        } else {
            address.AppendLevel(status, formID, level.copyNumber.ToUShort(), 0);
        }
        rError = status;
    }
}

} // namespace data
} // namespace qkn
