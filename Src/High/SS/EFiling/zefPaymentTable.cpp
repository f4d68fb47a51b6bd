#include "Src/High/SS/EFiling/zefPaymentTable.h"

#include <algorithm>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

namespace {

constexpr uint32_t kFederalTemplateFlag = 0x10000;

} // namespace

zefOVTStoreContext::~zefOVTStoreContext() = default;

bool zefOVTStoreContext::IncludeFormSet(const zpString& formSetID) const
{
    try {
        if (mList == nullptr)
            return true;
        zccEntity* entity = mList->GetEntity();
        auto* formSet = entity != nullptr ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(formSetID)) : nullptr;
        if (formSet != nullptr && formSet->GetFormSetTemplate() != nullptr &&
            (formSet->GetFormSetTemplate()->GetFlags() & kFederalTemplateFlag) != 0)
            return true;
        const std::vector<std::string>& names = mList->GetList();
        const std::string id(formSetID.GetText(), formSetID.GetLength());
        return std::find(names.begin(), names.end(), id) != names.end();
    } catch (...) {
        // Better one form set too many in the copy than a filing without it.
        return true;
    }
}

bool zefOVTStoreContext::IncludePersistentClass(uint16_t classId) const
{
    return classId == zefEntityConversionList::kClassID;
}
