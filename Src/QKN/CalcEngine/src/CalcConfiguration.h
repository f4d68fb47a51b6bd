// qkn::CalcConfiguration: the default rounders a calc content sets, by base
// type and extended type, for inputs and constants the graph only infers.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace qknLogging {
class IQKNLogger;
}

namespace qkn {

class Rounder;

class CalcConfiguration {
public:
    // "DefaultRounders/DefaultRounder" entries with "BaseType", an optional
    // "ExtendedType" and "RoundTo"; a later entry of a pair replaces the
    // earlier. A text that does not parse throws InvalidCalcNodeXMLException.
    void LoadFromXML(const std::string& xml, qknLogging::IQKNLogger* logger);
    // The pair's rounder, else the base type's with no extended type, else no rounding.
    Rounder* GetDefaultRounder(const std::string& baseType, const std::string& extendedType) const;

private:
    std::map<std::pair<std::string, std::string>, Rounder*> mRounders;
};

} // namespace qkn
