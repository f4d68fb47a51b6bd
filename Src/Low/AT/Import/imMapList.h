// An import mapping list (TXF or XML import): an attribute of the APPLICATION
// form set whose stored data is checked and bound as soon as it is loaded.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pError.h"

class zimAttMappingListBase : public zctAttBase {
public:
    using zctAttBase::zctAttBase;

    // 202 without the form set; the list's own binding error for damaged data (then unloaded).
    zpError Load() override;
    // Checks the list's whole data before anything reads it.
    virtual zpError BindData(const uint8_t* data, uint32_t size) = 0;
};
