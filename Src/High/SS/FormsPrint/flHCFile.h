// zflHardCopyFiling: whether a return may be printed for filing on paper.
//
// A paper filing must not show the boxes that ask for electronic filing, so
// while the precondition lives those boxes read "0"; its destruction puts
// back what each recorded field held when it was made. The forms print job
// makes one for the filing run (with e-file checking) and for the records
// runs (bookkeeping only) and deletes it when the run ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/EFConv/efPreCnd.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;

// The template flag bits of the form sets the clearing looks at.
inline constexpr uint32_t kflPayrollFormSetFlag = 1u << 16;
inline constexpr uint32_t kflFederalFormSetFlag = 1u << 17;
// The application hears these around changing the payroll e-file fields.
inline constexpr UINT kflCmdEFileFieldsChanging = 10009;
inline constexpr UINT kflCmdEFileFieldsChanged = 10008;
// The refusal message of a return that must not go out on paper.
inline constexpr uint16_t kflStrHardCopyEligibility = 12100;

class zEFCheckBoxRestore {
public:
    // One field that held a value when the precondition was made.
    class zEFCheckBoxInfo : public zpBase {
    public:
        zEFCheckBoxInfo(zctFormSet* formSetTemplate, const zctFormID& form, const zctFormID& field,
                        const zpString& text)
            : formSetTemplate(formSetTemplate), formID(form), fieldID(field), text(text)
        {
        }
        ~zEFCheckBoxInfo() override;

        zctFormSet* formSetTemplate;  // not owned
        zctFormID formID;
        zctFormID fieldID;
        uint16_t value = 0;
        zpString text;  // what the field held
    };
};

class zflHardCopyFiling : public zflAlternativeFiling {
public:
    zflHardCopyFiling(zccFormSet* formSet, uint32_t checkEFiling);
    // Puts the recorded fields back.
    ~zflHardCopyFiling() override;
    bool IsMet() override;

    size_t GetSavedCount() const { return mSaved.size(); }

private:
    void Record(zctFormSet* formSetTemplate, const zctFormID& form, const zctFormID& field);
    zpError ClearEFileCheckBoxes();

    uint32_t mCheckEFiling;
    std::vector<std::unique_ptr<zEFCheckBoxRestore::zEFCheckBoxInfo>> mSaved;
};
