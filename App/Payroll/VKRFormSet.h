// VKRFormSet: the host's handle on one form set of an entity.
#pragma once

#include <cstdint>

#include "App/FormovarHost.h"
#include "App/Payroll/VKRLive.h"
#include "Src/Low/P/Primary/pError.h"

class zccFormSet;

// No mapping entry of the payroll parser could be chosen for the period (15000-15003).
inline constexpr Error_t_t kQsfErrNoMappingEntry = 15000;

class VKRFormSet : public IVKRFormSet, private VKRLive {
public:
    // 103 in rError without a form engine or a form set.
    VKRFormSet(zpError& rError, zccFormSet* formSet);
    VKRFormSet(const VKRFormSet&) = delete;
    VKRFormSet& operator=(const VKRFormSet&) = delete;

    void* QueryInterface(const char* name) override;
    void AddRef() override;
    void Release() override;

    void ImportPayrollData(uint32_t* rError, char** messages, const char* data, const char* period) override;
    void Recalculate(uint32_t* rError) override;
    IVKRForm* GetForm(uint32_t* rError, const char* formId, int32_t copy) override;
    IVKRForm* GetFirstCopy(uint32_t* rError, const char* formId) override;
    IVKRForm* AddForm(uint32_t* rError, const char* formId) override;
    void Delete(uint32_t* rError) override;

    virtual ~VKRFormSet();

    zccFormSet* GetFormSet() const noexcept { return mFormSet; }

private:
    void ObjectGone() override { mFormSet = nullptr; }
    // 103 once the form set is gone.
    zccFormSet* Held() const;

    zccFormSet* mFormSet = nullptr;
    uint32_t mReferences = 0;
};
