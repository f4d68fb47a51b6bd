// The barcode parameter attributes of a form template and the parameter sets read from them.
//
// Each barcode field has a list of strings in its attribute: twelve for a
// PDF417 field (4123), five for a one-dimensional bar code (4126). String 0 is
// the format version and must be "0".
#pragma once

#include <array>
#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctFldSL.h"
#include "Src/Low/P/Primary/pString.h"

class zif2DPDF417Attribute : public zctAttFieldStringListData {
public:
    explicit zif2DPDF417Attribute(zctForm* owner);
    ~zif2DPDF417Attribute() override;
    // 10271 unless string 0 of the field is "0".
    zpError CheckVersion(zpError& rError, uint16_t field) const;
};

class zif1DBarcodeAttribute : public zctAttFieldStringListData {
public:
    explicit zif1DBarcodeAttribute(zctForm* owner);
    ~zif1DBarcodeAttribute() override;
    // 10276 unless string 0 of the field is "0".
    zpError CheckVersion(zpError& rError, uint16_t field) const;
};

class zif2DPDF417Parameters {
public:
    static constexpr int kCount = 12;
    // 6 without a template; the version and fetching errors end the load.
    zpError Load(zpError& rError, zctForm* formTemplate, uint16_t field);
    const char* const* GetTexts() const { return mTexts.data(); }
    // For tests and callers that build a set by hand.
    void SetText(int index, const char* text);

private:
    std::array<const char*, kCount> mTexts{};
    std::array<zpString, kCount> mStrings;
};

class zif1DBarcodeParameters {
public:
    static constexpr int kCount = 5;
    zpError Load(zpError& rError, zctForm* formTemplate, uint16_t field);
    const char* const* GetTexts() const { return mTexts.data(); }
    void SetText(int index, const char* text);

    // An absent or empty string is 6; the output is then left alone.
    zpError GetSymbology(zpError& rError, int32_t& value) const;
    zpError GetOrientation(zpError& rError, int32_t& value) const;
    zpError GetModuleWidth(zpError& rError, double& value) const;
    zpError GetBarLength(zpError& rError, double& value) const;

private:
    std::array<const char*, kCount> mTexts{};
    std::array<zpString, kCount> mStrings;
};
