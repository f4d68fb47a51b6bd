// zimImportStatusCallback: how an import run tells its host that it is still
// working.
//
// The mapping engine calls ReportProgress at every interval, counted in
// seconds (mode 0) or in values written (any other mode); the host shows
// whatever keeps the user informed.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"

class zimImportStatusCallback : public zpBase {
public:
    zimImportStatusCallback(uint16_t countingMode = 0, uint32_t interval = 1)
        : mCountingMode(countingMode), mInterval(interval)
    {
    }
    ~zimImportStatusCallback() override = default;

    virtual void ReportProgress() = 0;

    uint16_t GetCountingMode() const { return mCountingMode; }
    uint32_t GetInterval() const { return mInterval; }

protected:
    uint16_t mCountingMode;
    uint32_t mInterval;
};
