// qkn::IPropertyMap: named settings resolved from the API bus by name.
//
// A component reads its switches and limits through it without knowing where
// they are kept. GetBool, GetString and GetInt stand in that order; GetString
// answers false (and leaves the text empty) for a key the map has no text for.
#pragma once

#include <cstdint>
#include <string>

namespace qkn {

class IPropertyMap {
public:
    virtual ~IPropertyMap() = default;
    virtual bool GetBool(const std::string& key) = 0;
    virtual bool GetString(const std::string& key, std::string& out)
    {
        (void)key;
        out.clear();
        return false;
    }
    virtual int32_t GetInt(const std::string& key) = 0;
};

} // namespace qkn
