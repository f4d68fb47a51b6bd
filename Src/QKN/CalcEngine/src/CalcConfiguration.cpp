#include "Src/QKN/CalcEngine/src/CalcConfiguration.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <pugixml.hpp>

namespace qkn {

void CalcConfiguration::LoadFromXML(const std::string& xml, qknLogging::IQKNLogger*)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw InvalidCalcNodeXMLException(std::string("Cannot parse calc configuration XML: ") + parsed.description());
    std::map<std::pair<std::string, std::string>, Rounder*> rounders = mRounders;
    for (const pugi::xpath_node& entry : document.select_nodes("//DefaultRounders/DefaultRounder")) {
        const pugi::xml_node node = entry.node();
        const pugi::xml_node roundTo = FirstChildElement(node.child("RoundTo"));
        if (!roundTo)
            throw InvalidCalcNodeXMLException("A DefaultRounder of the calc configuration has no <RoundTo> rounder");
        rounders[{node.child_value("BaseType"), node.child_value("ExtendedType")}] =
            RounderFactory::GetInstance().GetRounder(roundTo);
    }
    mRounders = std::move(rounders);
}

Rounder* CalcConfiguration::GetDefaultRounder(const std::string& baseType, const std::string& extendedType) const
{
    auto found = mRounders.find({baseType, extendedType});
    if (found == mRounders.end())
        found = mRounders.find({baseType, std::string()});
    return found != mRounders.end() ? found->second : RounderFactory::GetInstance().GetNoOpRounder();
}

} // namespace qkn
