// The selection mark and the two fees of the federal filing and of each
// state filing, all kept on the federal form set: the federal ones in fields
// the template names, a state's in its row of the state assignment table.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFConv/efMscVal.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormSet;
class zctFormID;

class zefFilingInfo : public zefMiscFieldValues {
public:
    static constexpr Error_t_t kErrNotFederal = 6;
    static constexpr Error_t_t kErrNoFormSet = 539;
    // Fee kinds; any other kind is left alone.
    static constexpr uint32_t kPreparationFee = 0;
    static constexpr uint32_t kSecondFee = 1;
    static constexpr uint16_t kRead = 0;
    static constexpr uint16_t kWrite = 1;

    // Throws error 6 for a form set that is not federal.
    explicit zefFilingInfo(zccFormSet* federal);
    ~zefFilingInfo();
    zefFilingInfo(const zefFilingInfo&) = delete;
    zefFilingInfo& operator=(const zefFilingInfo&) = delete;

    static bool IsFederalFormSet(zccFormSet* formSet);
    // Copy 0, created when missing; null when the template has no such form.
    zccForm* GetForm(const zctFormID& formID);

    // By jurisdiction: "US" or "FDI" (any case) is the federal return for the
    // fees, only "US" for the selection; every other text is a state code.
    // Errors are thrown.
    zpError GetFee(zpError rError, const uint32_t* kind, const zpString& jurisdiction, zpString& out);
    zpError SetFee(zpError rError, const uint32_t* kind, const zpString& jurisdiction, const zpString& text);
    zpError IsSelected(zpError rError, const zpString& jurisdiction, uint8_t& flag);
    zpError SetSelected(zpError rError, const zpString& jurisdiction, uint8_t flag);

    // By form-set id, read (0) or write (1).
    zpError GetSetFee(zpError rError, const uint32_t* kind, const zpString& formSetId, zpString& text, uint16_t mode);
    zpError GetSetSelected(zpError rError, const zpString& formSetId, uint8_t& flag, uint16_t mode);
    // GetSetFee, then the 16-bit setting applied to the same fee field (row 0 federal, the state's row).
    zpError GetSetFeeWithSetting(zpError rError, const uint32_t* kind, const zpString& formSetId, zpString& text,
                                 uint16_t mode, uint16_t setting);

private:
    enum class Access { kRead, kWrite };
    static bool IsFederalForFees(const zpString& jurisdiction);
    // The state's row of the state table; false when no row has its code.
    bool StateCell(const zpString& jurisdiction, uint16_t entry, zpString& text, Access access);
    zpError FederalField(uint16_t attribute, zpString& text, Access access);
    // 539 or the federal test's error; federal set when the template is federal.
    zpError ClassifyFormSet(const zpString& formSetId, bool& federal);

    zccFormSet* mFormSet;
    zccValueLoader mLoader;
};
