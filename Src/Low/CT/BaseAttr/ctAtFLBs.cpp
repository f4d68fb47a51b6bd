// The list attributes.
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

// Gives list attributes their loading and unloading: Load gets the block through the base class
// and binds the list part to its bytes, and Unload undoes both steps. A failed base load is passed
// on before anything is bound.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtFLBs";

namespace {
// Binds a list cursor to the data a load brought in; a load without data is 203 at line.
template <class Part>
zpError BindLoaded(const zpError& loaded, const uint8_t* data, uint32_t size, Part& part, uint32_t line)
{
    if (loaded.IsError())
        return loaded;
    if (!data)
        return zpError(zpExceptionBase(203, kThisFile, line, true));
    part.SetData(data, size);
    return 0;
}
}  // namespace

zctAttFixListBase::~zctAttFixListBase()
{
    // Needed at this level because the base destructor would release the block without unbinding
    // mPart.
    if (IsLoaded())
        zctAttFixListBase::Unload();
}

zpError zctAttFixListBase::Load()
{
    zpError error = zctAttBase::Load();
    return BindLoaded(error, GetData(), GetDataSize(), mPart, 130);
}

zpError zctAttFixListBase::Unload()
{
    // The part is unbound first so that it never points into a released block.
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
    return BindLoaded(error, GetData(), GetDataSize(), mPart, 482);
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
        // Only error 120 is passed on to the caller.
        if (error.GetCode() == 120)
            return error;
        return 0;
    }
    // Beyond the count the element is unbound and reads as an empty entry, with an OK result.
    element.SetData(nullptr, 0);
    return 0;
}
