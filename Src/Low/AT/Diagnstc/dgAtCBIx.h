// zdgAttCodeBlockIndex: attribute 3401, one per code block of the diagnostics code.
//
// After the version header: three u16 offsets from the body's start, of the
// group name (a short text), the procedure index and the diagnostic index
// (routine indexes sorted by name, pairing a name with its number in the block).
#pragma once

#include <cstdint>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zctFormSet;
class zpString;

inline constexpr uint16_t kdgAttCodeBlockIndex = 3401;

class zdgAttCodeBlockIndex : public zctAttBase {
public:
    zdgAttCodeBlockIndex() : zctAttBase(kdgAttCodeBlockIndex) {}
    ~zdgAttCodeBlockIndex() override;

    void Select(zctFormSet* formSet, uint16_t block);
    zpError Load() override;
    zpError Unload() override;
    // Reads a block in hand (version header first) instead of the template's.
    zpError Bind(const uint8_t* data, uint32_t size);
    static uint16_t GetBlockCount(zctFormSet* formSet);

    zpError GetGroupName(zpString& out) const;
    bool FindProcedure(const char* name, uint16_t& number) const;
    bool FindDiagnostic(const char* name, uint16_t& number) const;
    zpError GetProcedureName(uint16_t number, zpString& out) const;
    zpError GetDiagnosticName(uint16_t number, zpString& out) const;
    zpError BindIndexes(zpcAttRoutineIndex& procedures, zpcAttRoutineIndex& diagnostics) const;

private:
    // The part at the offset in body word slot (0 name, 2 procedures, 4 diagnostics).
    bool Part(uint32_t slot, const uint8_t*& at, uint32_t& avail) const;
    zpError BindIndex(uint32_t slot, zpcAttRoutineIndex& index) const;

    const uint8_t* mBody = nullptr;
    uint32_t mBodySize = 0;
};
