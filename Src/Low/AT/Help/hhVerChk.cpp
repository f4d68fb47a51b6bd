// The whole of zhhAttVersionCheck: a help subfile's version stamp and compatibility.

#include "Src/Low/AT/Help/hhVerChk.h"

#include <sstream>
#include <string>

#include "Src/Low/AT/Help/hhCmprss.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Reads a subfile's six-byte stamp, copies its two values and judges the version. IsCompatible
// works from those copies, so Load has to run first; before that the version is 0 and nothing
// fits.
const char kThisFile[] = "Src/Low/AT/Help/hhVerChk";

} // namespace

zhhAttVersionCheck::zhhAttVersionCheck(zctFormSet* formSet, uint16_t subfile)
    : zctAttBase(formSet, khhVersionAttribute)
{
    SetIndex(subfile);
}

zpError zhhAttVersionCheck::Load()
{
    // Cleared first so that a failed load compares as version 0 and never with values of an
    // earlier stamp.
    mVersion = 0;
    mDictionaryID = 0;
    zpError result = zctAttBase::Load();
    if (result.IsOK()) {
        const uint8_t* data = GetData();
        if (data == nullptr || GetDataSize() < 6) {
            Unload();
            return zpRaisedError(11315, kThisFile, __LINE__, false);
        } else {
            mVersion = static_cast<uint16_t>(data[0] | (data[1] << 8));
            mDictionaryID = static_cast<uint32_t>(data[2]) | (static_cast<uint32_t>(data[3]) << 8) |
                            (static_cast<uint32_t>(data[4]) << 16) | (static_cast<uint32_t>(data[5]) << 24);
        }
        Unload();
    }
    // With relaxed checks the base's own load result is returned. Otherwise version 13 passes, 12
    // gives 1109 and 14 gives 1110; a failed load has version 0, so its error is replaced by 1109.
    if (zctGetGlobalOptions()->mRelaxVersionChecks != 0 || mVersion == zhhHelpEngineVersion)
        return result;
    std::ostringstream text;
    const bool older = mVersion < zhhHelpEngineVersion;
    text << (older ? "Attribute version is too old. Engine is: " : "Engine version is too old. Engine is: ")
         << zhhHelpEngineVersion << " Attribute is: " << mVersion;
    return zpRaisedError(older ? khhErrAttributeTooOld : khhErrEngineTooOld, kThisFile, __LINE__, false,
                         text.str().c_str());
}

uint16_t zhhAttVersionCheck::IsCompatible(const zhhAttCompression* compression) const
{
    const uint32_t dictionary = compression != nullptr ? compression->GetDictionaryID() : 0;
    return mVersion == zhhHelpEngineVersion && mDictionaryID == dictionary ? 1 : 0;
}
