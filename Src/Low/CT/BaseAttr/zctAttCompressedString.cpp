// The compressed text attribute.
#include "Src/Low/CT/BaseAttr/zctAttCompressedStringPart.h"

#include "Src/Low/P/Primary/pExcept.h"

// Binds the compressed part to the attribute's block when the attribute is loaded; the text itself
// is expanded only when GetText is called.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/zctAttCompressedString";

zctAttCompressedString::~zctAttCompressedString() = default;

zpError zctAttCompressedString::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (!GetData())
        return zpError(zpExceptionBase(203, kThisFile, 43, true));
    mPart.SetData(GetData(), GetDataSize());
    return 0;
}
