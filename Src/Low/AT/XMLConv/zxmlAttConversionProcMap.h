// zxmlAttConversionProcMap: the procedure names of a form set's XML conversion.
//
// The conversion calls its procedures by name; the map gives each name its
// procedure number (the code section to run). A kind-0 list of entries: a u16
// number, then the name as a length-prefixed string.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

class zxmlAttConversionProcMapEntry : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetNumber() const { return mNumber; }
    const zctAttString& GetName() const { return mName; }

private:
    uint16_t mNumber = 0;
    zctAttString mName;
    bool mUnreadable = false;
};

class zxmlAttConversionProcMap : public zctAttVarListBase {
public:
    // The current bank's procedure-map id.
    explicit zxmlAttConversionProcMap(zctFormSet* formSet);
    ~zxmlAttConversionProcMap() override;

    // The number of the first entry whose name equals name ignoring case; 0
    // when none does, with error 11652 in rError unless it already holds one.
    uint16_t FindProcedure(zpError& rError, const char* name) const;
};
