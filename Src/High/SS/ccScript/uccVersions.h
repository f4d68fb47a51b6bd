// The version of the tax-script text format: "1" to "4", 4 unless a script says otherwise.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zuccVersions {
public:
    zuccVersions() = default;
    zuccVersions(const zuccVersions&) = default;
    zuccVersions& operator=(const zuccVersions&) = default;
    virtual ~zuccVersions() = default;

    // "1" to "4"; any other text is 10265 and keeps the version.
    void SetFromText(zpError& rError, const zpString& text);
    uint16_t GetVersion() const noexcept { return uint16_t(mVersion & 0xFFFF); }
    bool HasEscapes() const noexcept { return GetVersion() >= 2; }
    bool HasDynamicLinks() const noexcept { return GetVersion() >= 4; }

private:
    uint32_t mVersion = 4;
};
