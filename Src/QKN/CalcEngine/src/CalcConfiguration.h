// qkn::CalcConfiguration: the rounder a calculated value gets by default when
// its node names none, by schema base type and extended type.
//
// The table only points at rounders; the process-wide RounderFactory owns them.
#pragma once

#include <map>
#include <string>

namespace qkn {

class Rounder;

class CalcConfiguration {
public:
    // Reads a "QKNCalcConfiguration" text: every "DefaultRounders/DefaultRounder"
    // with a "BaseType" and a "RoundTo" sets the rounder of its (base type,
    // "ExtendedType" or "") pair; texts accumulate and a later pair wins. An
    // empty text or another root does nothing; a text that does not parse throws
    // CalcException and changes nothing; a rounder the factory refuses ends the
    // load with the factory's exception (the pairs before it stay).
    void Load(const std::string& xml);
    // The pair's rounder, else the base type's with no extended type, else the
    // factory's shared no-rounding rounder.
    Rounder* GetDefaultRounder(const std::string& baseType, const std::string& extendedType) const;

private:
    std::map<std::string, std::map<std::string, Rounder*>> mRounders;
};

} // namespace qkn
