// A form field's two attribute words as the metadata layer needs them: the value-source flags and the
// LAST attributes text ("<form-value word>,<value byte>", for example "2,0") kept with a last value.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/MetaData/src/MetaData.h"

namespace qkn {

class LastAttributesToVkrBitsTranslationException : public MetaDataException {
public:
    using MetaDataException::MetaDataException;
    ~LastAttributesToVkrBitsTranslationException() override;
};

// The value-source bits (1 Computed, 2 Error, 4 Imported, 8 Overridden, 16 Estimated, 32 Converted,
// 64 DefaultAssigned, 128 DropAssigned) of a field's form-value word and value byte; set only when
// one of them is.
data::ValueAttributes ToValueSourceFlags(uint16_t formValueWord, uint8_t valueByte);
// The value's text parsed into the two words; an empty text leaves them. One part, or a part that is
// no 16-bit number, throws LastAttributesToVkrBitsTranslationException naming the value's path.
void LastAttributesToVkrBits(const data::InstanceValue& value, uint16_t& formValueWord, uint8_t& valueByte);
// The two words in decimal, "," between; a word that does not convert is written "0".
std::string FormatLastAttributes(uint16_t formValueWord, uint8_t valueByte);

// The owner path and attribute name of /.../QKNMetaData/<leaf>/.../Attributes/<name>.
class ValueAttributePath {
public:
    static constexpr uint32_t kNotFound = UINT32_MAX;
    bool Locate(const std::string& path);
    // After a successful Locate: (owner XPath, attribute name).
    std::pair<std::string, std::string> Split(const std::string& path) const;
    static bool IsAttributePath(const data::Instance& instance);
    static std::string GetOwnerXPath(const data::Instance& instance);
    static std::string GetAttributeName(const data::Instance& instance);

private:
    uint32_t p0 = kNotFound;
    uint32_t p1 = kNotFound;
    uint32_t p2 = kNotFound;
    uint32_t p3 = kNotFound;
    uint32_t p4 = kNotFound;
};

} // namespace qkn
