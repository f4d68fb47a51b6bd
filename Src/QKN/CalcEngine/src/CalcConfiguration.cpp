// The whole of CalcConfiguration: the default rounders loaded and found by type.

#include "Src/QKN/CalcEngine/src/CalcConfiguration.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "System/XML/src/XmlDepth.h"

#include <pugixml.hpp>

namespace qkn {

namespace {

// The first text or CDATA child's value, unchanged.
std::string FirstText(const pugi::xml_node& element)
{
    // Comments and child elements are passed over. An empty node handle has no children, so a
    // missing "ExtendedType" gives the empty text, the very key GetDefaultRounder falls back to.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return child.value();
    return std::string();
}

} // namespace

void CalcConfiguration::Load(const std::string& xml)
{
    if (xml.empty())
        return;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw CalcException(explanation::DescribeParseFailure("Cannot parse calc configuration XML\n", parsed, xml));
    // Both refusals come before the table is touched, so the pairs of earlier texts stay as they
    // were.
    if (XmlNestsTooDeep(document))
        throw CalcException(std::string("Cannot parse calc configuration XML\n") + kXmlTooDeepText + "\n");
    const pugi::xml_node root = document.first_child();
    if (root.type() != pugi::node_element || std::string(root.name()) != "QKNCalcConfiguration")
        return;
    RounderFactory& factory = RounderFactory::GetInstance();
    const pugi::xml_node rounders = root.child("DefaultRounders");
    // Without "DefaultRounders" the handle is empty and so is its child, and the loop does not
    // run.
    for (pugi::xml_node entry = rounders.child("DefaultRounder"); entry; entry = entry.next_sibling("DefaultRounder")) {
        const pugi::xml_node roundTo = entry.child("RoundTo");
        const pugi::xml_node baseType = entry.child("BaseType");
        if (!roundTo || !baseType)
            continue;
        // The factory is asked before the subscripts below create entries, so its exception leaves
        // no pair without a rounder in the table.
        Rounder* rounder = factory.GetRounder(roundTo.first_child());
        mRounders[FirstText(baseType)][FirstText(entry.child("ExtendedType"))] = rounder;
    }
}

Rounder* CalcConfiguration::GetDefaultRounder(const std::string& baseType, const std::string& extendedType) const
{
    const auto base = mRounders.find(baseType);
    if (base != mRounders.end()) {
        // With only ("decimal", "") loaded, a search for ("decimal", "Money") ends at that entry.
        // With only ("decimal", "Price") loaded, it finds neither key and gets the no-rounding
        // rounder, as an unknown base type does.
        auto found = base->second.find(extendedType);
        if (found == base->second.end())
            found = base->second.find(std::string());
        if (found != base->second.end())
            return found->second;
    }
    return RounderFactory::GetInstance().GetNoOpRounder();
}

} // namespace qkn
