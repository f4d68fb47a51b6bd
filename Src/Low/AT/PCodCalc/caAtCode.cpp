// Form calculation code sections.
#include "Src/Low/AT/PCodCalc/caAtCode.h"

#include "Src/Low/AT/PCodCalc/caDepLst.h"

// Builds form calculation code sections from a form's attribute, a caller's user function or a raw
// code buffer, and gives them the operand lengths of the opcodes above 100. Attach ties a section
// to a form dependency table and an origin table, which GetFormID and GetOrigin then index; Detach
// undoes this and runs in the destructor and at the start of Attach. The section keeps plain
// pointers to both tables, so they must stay alive until it is detached or destroyed.
zcaAttCodeSection::zcaAttCodeSection(zctForm* form, uint16_t number, uint16_t swapped)
    : zcpAttCodeSection(form, uint16_t(kSectionBase + number), swapped)
{
    SetOperandLengths(GetOperandLengths());
}

zcaAttCodeSection::zcaAttCodeSection(zctForm* form, zcpAttCodeSection* caller, zcpLocalValue* callerParameters,
                                     uint16_t number, uint16_t swapped)
    : zcpAttCodeSection(form, caller, callerParameters, uint16_t(kFunctionBase + 1 + number), swapped)
{
    SetOperandLengths(GetOperandLengths());
}

zcaAttCodeSection::zcaAttCodeSection(zctForm* form, const uint8_t* code, uint32_t size, uint16_t number,
                                     uint16_t swapped)
    : zcpAttCodeSection(form, code, size, uint16_t(kSectionBase + number), swapped)
{
    SetOperandLengths(GetOperandLengths());
}

zcaAttCodeSection::~zcaAttCodeSection() { Detach(); }

int zcaAttCodeSection::FormCalcOperandLength(uint8_t opcode)
{
    switch (opcode) {
    case 103:
        return 1;
    case 104: case 105: case 116: case 118: case 119: case 136: case 137: case 151: case 158: case 159:
        return 2;
    case 131: case 132: case 133: case 154:
        return 3;
    case 117:
        return 8;
    case 108: case 109: case 110: case 135: case 153:
        return 9;
    case 134:
        return 11;
    default:
        // A result of -1 means the opcode is not one of this class: 101 has no operand and gives
        // 0, 161 gives -1.
        return opcode > 100 && opcode <= 160 ? 0 : -1;
    }
}

const uint8_t* zcaAttCodeSection::GetOperandLengths()
{
    struct Table {
        uint8_t bytes[256];
        Table()
        {
            MergeOperandLengths(bytes, [](uint8_t op) { return op > 100 ? FormCalcOperandLength(op) : -1; });
        }
    };
    // Built on the first call and shared by all sections, so the returned pointer stays valid
    // after a section is gone.
    static const Table table;
    return table.bytes;
}

uint32_t zcaAttCodeSection::GetOperandLength(uint8_t opcode)
{
    if (opcode <= 100)
        return zcpAttCodeSection::GetOperandLength(opcode);
    int n = FormCalcOperandLength(opcode);
    return n >= 0 ? uint32_t(n) : zcpAttCodeSection::GetOperandLength(opcode);
}

void zcaAttCodeSection::Attach(uint16_t number, zcaAttFormDependencyList* formTable, const uint16_t* originTable)
{
    Detach();
    if (formTable && !formTable->IsLoaded()) {
        formTable->Load();  // a table that cannot load reads as empty
        // Marks only a table that this section had to load, so Detach leaves alone one that was
        // loaded before.
        mLoadedHere = 1;
    }
    SetAttributeType(uint16_t(kSectionBase + number));
    mFormTable = formTable;
    mOriginTable = originTable;
}

void zcaAttCodeSection::Detach()
{
    if (mFormTable && mLoadedHere) {
        if (mFormTable->IsLoaded())
            mFormTable->Unload();
        mLoadedHere = 0;
    }
    mFormTable = nullptr;
    mOriginTable = nullptr;
}

zctFormID zcaAttCodeSection::GetFormID(uint16_t i) const
{
    return mFormTable ? mFormTable->GetAt(i) : zctFormID();
}

uint16_t zcaAttCodeSection::GetOrigin(uint16_t i) const { return mOriginTable ? mOriginTable[i] : 0; }

zcaAttUserFunction::zcaAttUserFunction(zctForm* form, zcpAttCodeSection* caller, zcpLocalValue* callerParameters,
                                       uint16_t function, zcaAttFormDependencyList* formTable,
                                       const uint16_t* originTable, uint16_t swapped)
    : zcaAttCodeSection(form, caller, callerParameters, 0, swapped)
{
    // Attach replaces the attribute type set by the base constructor: function 2 ends up at
    // kSectionBase + 302.
    Attach(uint16_t(function + 300), formTable, originTable);
}

zcaAttUserFunction::~zcaAttUserFunction() = default;
