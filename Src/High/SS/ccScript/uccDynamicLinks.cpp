// The whole of zuccDynamicLinkInfoList.

#include "Src/High/SS/ccScript/uccDynamicLinks.h"

#include <exception>

#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

// Holds heap records of links: Append allocates one stamped with the current tag, and Clear, which
// the destructor also runs, frees them, so pointers reached through Begin and End are dead after
// it.
static const char kThisFile[] = "Src/High/SS/ccScript/uccDynamicLinks";

zuccDynamicLinkInfoList::~zuccDynamicLinkInfoList()
{
    mTag = 0;
    Clear();
}

void zuccDynamicLinkInfoList::Clear()
{
    for (zuccDynamicLinkInfo* record : mRecords)
        delete record;
    mRecords.clear();
}

void zuccDynamicLinkInfoList::Append(zpError& rError, zccFormSet* context, zccForm* form, const uint16_t* fieldNumber,
                                     const uint16_t* row, const zpString& linkText)
{
    if (rError.IsError() || linkText.IsEmpty())
        return;
    // Declared outside the try so the handlers can free a record that push_back failed to link in;
    // if the allocation itself threw it is still null, and deleting null does nothing.
    zuccDynamicLinkInfo* record = nullptr;
    try {
        record = new zuccDynamicLinkInfo(mTag, context, form, fieldNumber != nullptr ? *fieldNumber : 0,
                                         row != nullptr ? *row : 0, linkText);
        mRecords.push_back(record);
    } catch (const zpExceptionBase& exception) {
        delete record;
        rError = exception;
    } catch (const std::exception& exception) {
        delete record;
        rError = zpStdException(exception, kThisFile, __LINE__);
    } catch (...) {
        delete record;
        rError = 22;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "Error appending to the dynamic link info list."));
    }
}
