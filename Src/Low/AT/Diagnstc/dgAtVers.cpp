// The version check of the compiled diagnostics code and its last failure.

#include "Src/Low/AT/Diagnstc/dgAtVers.h"

#include <cstdio>
#include <string>

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// The version errors name the pseudo-calc version utilities, where the check belongs.
static const char kThisFile[] = "Src/Low/AT/PsudCalc/pcAtVUtl";

namespace {
zdgVersionFailure gLastFailure;

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
}  // namespace

void CheckAttributeVersion(zpError& rError, uint32_t engine, uint32_t oldestAccepted, uint32_t attribute,
                           uint32_t needed, const char* name)
{
    (void)name;
    if (rError.IsError())
        return;
    if (engine > attribute && oldestAccepted > attribute) {
        rError = zpCodedError(kdgErrCodeTooOld, kThisFile, __LINE__, "The compiled diagnostics code is too old.");
    } else if (engine < attribute && needed > engine) {
        const std::string text = "Engine version is too old. Engine is: " + std::to_string(engine) +
                                 " Attribute is: " + std::to_string(attribute);
        rError = zpCodedError(kdgErrEngineTooOld, kThisFile, __LINE__, text.c_str());
    }
    gLastFailure = rError.IsError() ? zdgVersionFailure{engine, oldestAccepted, attribute, needed} : zdgVersionFailure{};
}

bool GetLastVersionFailure(zdgVersionFailure& out)
{
    out = gLastFailure;
    return out.engine || out.oldestAccepted || out.attribute || out.needed;
}

void FormatVersion(uint32_t version, zpString& out)
{
    const unsigned major = ((version >> 28) & 0xF) * 10 + ((version >> 24) & 0xF);
    const unsigned minor = (version >> 20) & 0xF;
    const unsigned patch = (version >> 16) & 0xF;
    const unsigned stage = (version >> 8) & 0xFF;
    const unsigned revision = version & 0xFF;
    char text[48];
    int n = std::snprintf(text, sizeof text, "%u.%u", major, minor);
    if (patch)
        n += std::snprintf(text + n, sizeof text - size_t(n), ".%u", patch);
    if (stage < 0x80) {
        const char letter = stage < 0x20 ? 'e' : stage < 0x40 ? 'd' : stage < 0x60 ? 'a' : 'b';
        n += std::snprintf(text + n, sizeof text - size_t(n), "%c", letter);
        if (revision)
            std::snprintf(text + n, sizeof text - size_t(n), "%u", revision);
    }
    out.Assign(text);
}

void CheckAttributeHeader(zpError& rError, const uint8_t* data, uint32_t size, uint32_t engine, const char* name,
                          const char* sourceFile)
{
    if (rError.IsError())
        return;
    if (!data || size < kdgVersionHeaderSize) {
        rError = zpCodedError(203, sourceFile, __LINE__, "the diagnostics attribute holds no version header");
        return;
    }
    CheckAttributeVersion(rError, engine, engine, BigEndian32(data), BigEndian32(data + 4), name);
}
