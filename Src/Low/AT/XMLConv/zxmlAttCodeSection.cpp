// XML-conversion code sections.
#include "Src/Low/AT/XMLConv/zxmlAttCodeSection.h"

#include "Src/Low/AT/XMLConv/zxmlAttBank.h"

// Turns a section index into an attribute id and answers operand lengths for the XML-conversion
// opcodes. The id is computed once, from the bank current at construction: index 3 under bank 1
// gives 21003, and a later bank selection does not change it.
zxmlAttCodeSection::zxmlAttCodeSection(zctFormSet* formSet, uint16_t index, uint16_t swapped)
    : zcpAttCodeSection(formSet, uint16_t(zxmlGetFirstCodeSectionID() + index), swapped)
{
}

zxmlAttCodeSection::zxmlAttCodeSection(zctFormSet* formSet, const uint8_t* code, uint32_t size, uint16_t index,
                                       uint16_t swapped)
    : zcpAttCodeSection(formSet, code, size, uint16_t(zxmlGetFirstCodeSectionID() + index), swapped)
{
}

zxmlAttCodeSection::~zxmlAttCodeSection() = default;

uint32_t zxmlAttCodeSection::GetOperandLength(uint8_t opcode)
{
    switch (opcode) {
    case 102: case 103: case 161: case 162:
        return 9;
    case 105: case 106: case 163: case 164:
        return 8;
    case 107: case 108: case 165: case 169: case 170: case 171: case 172: case 173:
        return 2;
    case 127:
        return 16;
    case 166: case 167:
        return 3;
    case 168:
        return 10;
    // Opcodes without a case, such as 104, get the base class's length.
    default:
        return zcpAttCodeSection::GetOperandLength(opcode);
    }
}

zxmlAttUserProcedure::~zxmlAttUserProcedure() = default;
