// The wrapper side's reading of form fields: a field of a form set as
// wrapper text, the entity's form-set directory with the form sets loaded in
// memory, and the id of its first federal form set.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccEntityList;
class zccFormSet;
class zccFormSetInfoList;
class zosStream;
class zpMoveableArrayList;

class zefWrapperFieldAccess {
public:
    static constexpr Error_t_t kErrNoForm = 501;
    static constexpr Error_t_t kErrNoField = 213;

    zefWrapperFieldAccess() = delete;

    // The field at copy 0 as wrapper text; blank ids give an empty text.
    static zpError GetFieldText(zccFormSet* formSet, const zctFormID& form, const zctFormID& field, zpString& out,
                                uint8_t compact);
    static zpError BuildFormSetDirectory(zccEntity* entity, zccFormSetInfoList& directory);
    // Left as it was when no form set is federal.
    static zpError GetFirstFormSetId(zccEntity* entity, zpString& out);
};

// The name the bank-product records use for the field read.
inline zpError zefReadWrapperFieldValue(zpError& rError, zccFormSet* formSet, const zctFormID& form,
                                        const zctFormID& field, zpString& out, uint8_t compact)
{
    return rError = zefWrapperFieldAccess::GetFieldText(formSet, form, field, out, compact);
}

// The wrapper manager's operations that need no manager: the reduced,
// compressed copy of a return file that holds only what is filed.
class zefWrapperMgr {
public:
    static constexpr Error_t_t kErrNoConversionList = 11672;
    static constexpr Error_t_t kErrPendingCalcs = 11681;
    static constexpr Error_t_t kErrTemporaryExists = 183;
    // Form-set status bits: made from a federal template; calculations pending.
    static constexpr uint16_t kFederalFlag = 1;
    static constexpr uint16_t kPendingCalcsFlag = 4;

    // Opens the return file and makes its transmission copy.
    static zpError MakeTransmissionCopyFromFile(zpError& rError, zccEntityList* entityList, const zpString& inputPath,
                                                const zpString& temporaryPath, const zpString& outputPath);
    // The stored entity of input, trimmed to the federal form set, the form
    // sets of its conversion list and that list, compressed into outputPath
    // (replaced only once complete, 0600 when new). The temporary file is
    // made exclusively (0600): one already there fails the call and is left
    // alone; the one made here is removed on every way out.
    static zpError MakeTransmissionCopy(zpError& rError, zccEntityList* entityList, zosStream* input,
                                        const zpString& temporaryPath, const zpString& outputPath);
    // Deletes every persistent object of the list whose class is not keep.
    static zpError RemoveOtherClasses(zpError& rError, zpMoveableArrayList& list, uint16_t keep);
};
