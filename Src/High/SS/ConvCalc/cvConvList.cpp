#include "Src/High/SS/ConvCalc/cvConvList.h"

namespace {

std::unique_ptr<zcvConversionList>& Installed()
{
    static std::unique_ptr<zcvConversionList> list = std::make_unique<zcvConversionList>();
    return list;
}

} // namespace

zcvConversionList::~zcvConversionList() = default;

std::vector<zcvClientConvInfo> zcvConversionList::Build(zpError& rError, zccFormSet*, zccFormSet*)
{
    rError = zpError(0);
    return {};
}

void zcvConversionList::Convert(zpError& rError, const zcvClientConvInfo&, zccFormSet*, zccFormSet*)
{
    rError = zpError(0);
}

zcvConversionList& zcvConversionList::Get()
{
    return *Installed();
}

std::unique_ptr<zcvConversionList> zcvConversionList::Install(std::unique_ptr<zcvConversionList> list)
{
    if (!list)
        list = std::make_unique<zcvConversionList>();
    std::swap(list, Installed());
    return list;
}
