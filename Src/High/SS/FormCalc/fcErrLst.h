// zCalcErrorList: the calculation errors of the open form sets, as the form engine hands it round.
//
// The engine installs it as the entity list's value handler and tells it
// which form set and entity are current. The lists of errors themselves come
// with the calculation code; until then attaching one to a form set does
// nothing and succeeds.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntity;
class zccFormSet;

class zCalcErrorList : public zpBase {
public:
    zCalcErrorList(uint16_t mode, uint16_t first, uint16_t second);
    ~zCalcErrorList() override;
    zCalcErrorList(const zCalcErrorList&) = delete;
    zCalcErrorList& operator=(const zCalcErrorList&) = delete;

    // Gives the form set its persistent error list when it has none.
    void AttachErrorList(zpError& rError, zccFormSet* formSet);
    // Null for none; returns the previous one.
    zccFormSet* SetCurrentFormSet(zccFormSet* formSet) noexcept;
    zccFormSet* GetCurrentFormSet() const noexcept { return mCurrentFormSet; }
    zccEntity* SetCurrentEntity(zccEntity* entity) noexcept;
    zccEntity* GetCurrentEntity() const noexcept { return mCurrentEntity; }

    // The text shown for a form that is not final; kept by reference (null for none).
    void SetNotFinalText(const char* text) noexcept { mNotFinalText = text; }
    const char* GetNotFinalText() const noexcept { return mNotFinalText; }

    uint16_t GetMode() const noexcept { return mMode; }

private:
    uint16_t mMode;
    uint16_t mFirst;
    uint16_t mSecond;
    zccFormSet* mCurrentFormSet = nullptr;
    zccEntity* mCurrentEntity = nullptr;
    const char* mNotFinalText = nullptr;
};
