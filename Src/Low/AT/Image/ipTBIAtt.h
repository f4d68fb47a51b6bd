// zipTBIFieldAttr: per-field string lists that the trial-balance import reads
// (strings 0 and 3 as texts, string 2 as a flag).
#pragma once

#include "Src/Low/CT/BaseAttr/ctFldSL.h"

class zipTBIFieldAttr : public zctAttFieldStringListData {
public:
    explicit zipTBIFieldAttr(zctForm* owner);
    ~zipTBIFieldAttr() override;
};
