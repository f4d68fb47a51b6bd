// zxmlAttCodeSection: a compiled XML-conversion code section of a form set.
//
// Section n is the attribute "first code-section id of the current bank" + n;
// the class adds the inline operand lengths of the XML-conversion opcodes.
#pragma once

#include "Src/Low/AT/PCodCalc/cpAtCode.h"

class zxmlAttCodeSection : public zcpAttCodeSection {
public:
    zxmlAttCodeSection(zctFormSet* formSet, uint16_t index, uint16_t swapped);
    zxmlAttCodeSection(zctFormSet* formSet, const uint8_t* code, uint32_t size, uint16_t index, uint16_t swapped);
    ~zxmlAttCodeSection() override;

    uint32_t GetOperandLength(uint8_t opcode) override;
};

// A user procedure's section; it behaves as its base.
class zxmlAttUserProcedure : public zxmlAttCodeSection {
public:
    using zxmlAttCodeSection::zxmlAttCodeSection;
    ~zxmlAttUserProcedure() override;
};
