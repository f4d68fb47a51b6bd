// zefReturnPaidWith: how the balance due of each return of an e-file is paid,
// a small method number kept on the federal form set: the federal return's in
// a field of the misc address list, a state's in its row of the state
// assignment table. Reading can reconcile the entity's payment identifier
// record, which forces method 4 when the payment entries were kept unchanged.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;

class zefReturnPaidWith {
public:
    static constexpr Error_t_t kErrNotFederal = 6;
    static constexpr Error_t_t kErrNoRow = 6;
    static constexpr Error_t_t kErrNoTemplate = 539;
    // Misc address-list entry of the federal return's method field.
    static constexpr uint16_t kFederalEntry = 40;
    static constexpr uint16_t kColumn24 = 24;
    static constexpr uint16_t kColumn25 = 25;
    static constexpr uint32_t kForcedMethod = 4;
    static constexpr uint32_t kOtherMethod = 5;

    // Throws 6 when federal is not a federal form set.
    explicit zefReturnPaidWith(zccFormSet* federal);

    static bool IsFederalFormSet(zccFormSet* formSet);
    // 0 to 5; errors are thrown.
    uint32_t GetPaymentMethod(const zpString& formSetID, bool column25, bool skipPaymentID);
    void SetPaymentMethod(const zpString& formSetID, const uint32_t& method, bool column25);
    static uint32_t ClampMethod(uint32_t method) { return method < kOtherMethod ? method : kOtherMethod; }

    void ReadMiscEntryText(uint16_t index, zpString& out);
    void WriteMiscEntryText(uint16_t index, const zpString& text);

private:
    // True for a federal template; 539 when the id has none.
    bool IsFederalID(const zpString& formSetID) const;
    // The state's cell of the federal form set's state assignment table.
    void StateCell(const zpString& formSetID, bool column25, zpString* read, const zpString* write);

    zccFormSet* mFederal;
};
