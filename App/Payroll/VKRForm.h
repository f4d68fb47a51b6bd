// VKRForm: the host's handle on one form of a form set.
#pragma once

#include <cstdint>

#include "App/FormovarHost.h"
#include "App/Payroll/VKRLive.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zwPrintDeviceContext;

class VKRForm : public IVKRForm, private VKRLive {
public:
    // 103 in rError without a form engine or a form.
    VKRForm(zpError& rError, zccForm* form);
    VKRForm(const VKRForm&) = delete;
    VKRForm& operator=(const VKRForm&) = delete;

    void* QueryInterface(const char* name) override;
    void AddRef() override;
    void Release() override;

    void SetFieldValue(uint32_t* rError, const char* fieldId, const char* value, int32_t index) override;
    void LockTemplate(uint32_t* rError) override;
    void UnlockTemplate(uint32_t* rError) override;
    void ClearValues(uint32_t* rError) override;
    void DrawOnDC(uint32_t* rError, HDC__* dc, int32_t zoom, const FormovarDrawRegion* region,
                  int32_t imageFlag) override;
    void GetDrawSize(uint32_t* rError, HDC__* dc, int32_t zoom, int32_t* width, int32_t* height,
                     int32_t imageFlag) override;
    void PrintOnDC(uint32_t* rError, int32_t jobValueA, int32_t jobValueB, HGLOBAL__* deviceNames,
                   HGLOBAL__* deviceMode, int32_t painterKind) override;
    void Delete(uint32_t* rError) override;

    virtual ~VKRForm();

    zccForm* GetForm() const noexcept { return mForm; }

    // Prints the form, copies times, on a printer context the caller made,
    // through a GDI painter of the given kind (1: field colours, 0: black).
    zpError PrintOnPrinter(zpError& rError, zwPrintDeviceContext& dc, int16_t copies, uint16_t painterKind);

private:
    void ObjectGone() override { mForm = nullptr; }
    // 103 once the form is gone.
    zccForm* Held() const;
    void Draw(const FormovarDrawRegion* region, HDC__* dc, int32_t zoom, int32_t* width, int32_t* height,
              int32_t imageFlag);

    zccForm* mForm = nullptr;
    uint32_t mReferences = 0;
};
