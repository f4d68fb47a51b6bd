// zcaAttCodeSection: a form calculation section (or user function) of a form
// template. Section n is attribute 12999 + n, user function m 13299 + m; the
// class knows the operand lengths of the form calculation opcodes (101-160)
// and carries, for a run, the form's table of referenced forms and their
// origin words, from which the code picks forms by index.
#pragma once

#include "Src/Low/AT/PCodCalc/cpAtCode.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zcaAttFormDependencyList;

class zcaAttCodeSection : public zcpAttCodeSection {
public:
    static constexpr uint16_t kSectionBase = 12999;   // section n: 12999 + n
    static constexpr uint16_t kFunctionBase = 13299;  // function m: 13299 + m
    static constexpr uint16_t kMaxSections = 300;

    zcaAttCodeSection(zctForm* form, uint16_t number, uint16_t swapped);
    // A nested run: attribute 13300 + number until Attach names it.
    zcaAttCodeSection(zctForm* form, zcpAttCodeSection* caller, zcpLocalValue* callerParameters, uint16_t number,
                      uint16_t swapped);
    // Code already in memory (not owned), for tools and tests.
    zcaAttCodeSection(zctForm* form, const uint8_t* code, uint32_t size, uint16_t number, uint16_t swapped);
    ~zcaAttCodeSection() override;

    // Final: the reader takes the fixed lengths from GetOperandLengths.
    uint32_t GetOperandLength(uint8_t opcode) final;
    // The form calculation opcodes' own lengths; -1 for an opcode they leave to the base.
    static int FormCalcOperandLength(uint8_t opcode);
    // Those and the base lengths by opcode (kAskLength where the code gives the count).
    static const uint8_t* GetOperandLengths();

    // Names the section (12999 + number, dropping any cached block) and borrows
    // both tables; a form table not loaded yet is loaded here and unloaded by Detach.
    void Attach(uint16_t number, zcaAttFormDependencyList* formTable, const uint16_t* originTable);
    void Detach();
    zcaAttFormDependencyList* GetFormTable() const { return mFormTable; }
    const uint16_t* GetOriginTable() const { return mOriginTable; }
    // Entry i of the form table (blank without one); word i of the origin table (0 without one).
    zctFormID GetFormID(uint16_t i) const;
    uint16_t GetOrigin(uint16_t i) const;

private:
    zcaAttFormDependencyList* mFormTable = nullptr;
    uint16_t mLoadedHere = 0;
    const uint16_t* mOriginTable = nullptr;
};

// A user function of the form, run nested inside a running section.
class zcaAttUserFunction : public zcaAttCodeSection {
public:
    zcaAttUserFunction(zctForm* form, zcpAttCodeSection* caller, zcpLocalValue* callerParameters, uint16_t function,
                       zcaAttFormDependencyList* formTable, const uint16_t* originTable, uint16_t swapped);
    ~zcaAttUserFunction() override;
};
