// zif2DPDF417FieldData: one field's entry of the PDF417 barcode attribute (4123).
//
// Each entry of the form template's attribute is a list of twelve texts that
// describe how the field's data goes into the 2-D barcode. The FormML writer
// only asks whether the twelfth text begins with "0".
#pragma once

#include <array>
#include <string>

#include "Src/Low/P/Primary/pError.h"

class zctForm;

class zif2DPDF417FieldData {
public:
    // 6 without a template; errors of loading the attribute or reading the entry
    // (200 when the field has none) are returned.
    zpError Read(zctForm* formTemplate, uint16_t fieldNumber);
    const std::array<std::string, 12>& GetTexts() const { return mTexts; }

private:
    std::array<std::string, 12> mTexts;
};
