// The global-variable table of the XML conversion.
#include "Src/Low/AT/XMLConv/zxmlAttGlobalVariables.h"

#include "Src/Low/AT/XMLConv/zxmlAttBank.h"

// Decodes six-byte records into three little-endian words, so bytes 34 12 give 0x1234; null or
// short input keeps the earlier words. The list gets its attribute id at construction.
void zxmlAttGlobalVariableSpec::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 6)
        return;
    for (int i = 0; i < 3; ++i)
        mWords[i] = uint16_t(data[2 * i] | (data[2 * i + 1] << 8));
}

zxmlAttGlobalVariables::zxmlAttGlobalVariables(zctFormSet* formSet)
    : zctAttFixListBase(formSet, zxmlGetGlobalVariablesAttributeID(), 0, 0)
{
}

zxmlAttGlobalVariables::~zxmlAttGlobalVariables() = default;
