// The list attributes.
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtFLBs";

zctAttFixListBase::~zctAttFixListBase()
{
    if (IsLoaded())
        zctAttFixListBase::Unload();
}

zpError zctAttFixListBase::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (!GetData())
        return zpError(zpExceptionBase(203, kThisFile, 130, true));
    mPart.SetData(GetData(), GetDataSize());
    return 0;
}

zpError zctAttFixListBase::Unload()
{
    mPart.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

zctAttVarListBase::~zctAttVarListBase()
{
    if (IsLoaded())
        zctAttVarListBase::Unload();
}

zpError zctAttVarListBase::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (!GetData())
        return zpError(zpExceptionBase(203, kThisFile, 482, true));
    mPart.SetData(GetData(), GetDataSize());
    return 0;
}

zpError zctAttVarListBase::Unload()
{
    mPart.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

zpError zctAttVarListBase::GetAtOrEmpty(uint16_t index, zctAttVarElemBase& element) const
{
    if (index < mPart.GetCount()) {
        zpError error = mPart.GetAt(index, element);
        if (error.GetCode() == 120)
            return error;
        return 0;
    }
    element.SetData(nullptr, 0);
    return 0;
}
