// qkn::IPropertyMap: named settings resolved from the API bus by name.
//
// A component reads its switches and limits through it without knowing where
// they are kept. GetBool stands before GetInt among the operations.
#pragma once

#include <cstdint>
#include <string>

namespace qkn {

class IPropertyMap {
public:
    virtual ~IPropertyMap() = default;
    virtual bool GetBool(const std::string& key) = 0;
    virtual int32_t GetInt(const std::string& key) = 0;
};

} // namespace qkn
