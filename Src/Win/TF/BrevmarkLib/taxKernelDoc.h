// taxKernelDoc: the tax document an application runs on without further work.
//
// It finds forms of the active form set by id (through a form locator) and
// shows them; the payroll document derives from it.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

inline constexpr Error_t_t ktkErrNoActiveFormSet = 1107;
inline constexpr Error_t_t ktkErrFormMissing = 501;

class taxKernelDoc : public ztfDocument {
public:
    taxKernelDoc();
    ~taxKernelDoc() override;

    zpError CreateCommandTargets(zpError& rError) override;
    // A locator that asks the user where its request leaves a choice.
    zfdFormLocator* CreateFormLocator() override;
    // The id text is upper-cased and cut to 8 characters; 10250 without a
    // context or a text.
    virtual zpError ShowFormByIdText(zpError& rError, const void* context, const char* idText);
    virtual zpError ShowFormById(zpError& rError, zctFormID formId, uint16_t field, uint16_t row);
    virtual zpError LoadFromStream(zpError& rError, const char* path, zosStream* stream);
    // 1107 without an active form set, 501 when its template lacks the id
    // (no locator is made then); the locator always goes.
    virtual zccForm* FindFormById(zpError& rError, const zctFormID& formId);
};
