// zdgAttCode: attribute 3402, the procedures and diagnostic routines of one code block.
//
// After the version header: two u16 offsets from the body's start, of the
// procedure list (16-bit-indexed routines) and of the diagnostic routine list
// (32-bit-indexed diagnostic routine elements). A routine's number is its
// position in its list.
#pragma once

#include <cstdint>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zctFormSet;
class zdlAttDiagnosticRoutine;

inline constexpr uint16_t kdgAttCode = 3402;

class zdgAttCode : public zctAttBase {
public:
    zdgAttCode() : zctAttBase(kdgAttCode) {}
    ~zdgAttCode() override;

    void Select(zctFormSet* formSet, uint16_t block);
    zpError Load() override;
    zpError Unload() override;
    // Reads a block in hand (version header first) instead of the template's.
    zpError Bind(const uint8_t* data, uint32_t size);
    static uint16_t GetBlockCount(zctFormSet* formSet);

    // 1 when read; 0 for a number out of range or a routine that passes its block.
    int ReadProcedure(uint16_t number, zpcAttRoutine& routine) const;
    int ReadDiagnostic(uint16_t number, zdlAttDiagnosticRoutine& routine) const;
    uint16_t GetProcedureCount() const { return mProcedures.GetRoutineCount(); }
    uint16_t GetDiagnosticCount() const { return mDiagnostics.GetCount(); }

private:
    zpcAttCode mProcedures{kdgAttCode};
    zpcAttIndexedList mDiagnostics{4};
};

// True for a byte at most 15 that is not a tab, line feed or carriage return:
// the help text runs end at such a byte.
bool IsContentControlCode(uint8_t byte);
