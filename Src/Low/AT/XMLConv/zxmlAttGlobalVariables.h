// zxmlAttGlobalVariables: the global-variable table of a form set's XML conversion.
//
// A fixed list of three-word records that the conversion interpreter takes as they are.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

class zxmlAttGlobalVariableSpec : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 6; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetWord(uint16_t i) const { return i < 3 ? mWords[i] : 0; }

private:
    uint16_t mWords[3] = {0, 0, 0};
};

class zxmlAttGlobalVariables : public zctAttFixListBase {
public:
    // The current bank's global-variables id.
    explicit zxmlAttGlobalVariables(zctFormSet* formSet);
    ~zxmlAttGlobalVariables() override;

    zpError GetAt(uint16_t index, zxmlAttGlobalVariableSpec& spec) const { return zctAttFixListBase::GetAt(index, spec); }
};
