// IData: the byte block's proxy, swap and open, and its strings and vectors read and written.

#include "Interface/IData.h"

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo {

// The default bodies belong to the interface's header.
static const char kThisFile[] = "Interface/IData";

IData::~IData() = default;

void IData::Proxy(ApiPtr<IData>)
{
    throw InvalidOperationException("IData:Proxy() Not Supported", kThisFile, __LINE__);
}

void IData::Swap(ApiPtr<IData>)
{
    throw NotImplementedException("IData::Swap()", kThisFile, __LINE__);
}

void IData::Open(uint32_t)
{
    throw NotImplementedException("IData::Open()", kThisFile, __LINE__);
}

bool IData::ReadString(std::string&)
{
    throw NotImplementedException("IData::ReadString(string)", kThisFile, __LINE__);
}

bool IData::ReadVector(std::vector<uint8_t>&)
{
    throw NotImplementedException("IData::ReadVector(vector)", kThisFile, __LINE__);
}

void IData::WriteString(const std::string&)
{
    throw NotImplementedException("IData::WriteString(string)", kThisFile, __LINE__);
}

void IData::WriteVector(const std::vector<uint8_t>&)
{
    throw NotImplementedException("IData::WriteVector(vector)", kThisFile, __LINE__);
}

void IData::Close()
{
    throw NotImplementedException("IData::Close()", kThisFile, __LINE__);
}

}}} // namespace Velanor::Osk::Vmo
