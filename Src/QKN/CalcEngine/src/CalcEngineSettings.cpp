// CalcEngineSettings read from the "QKNCalcSettings" document.

#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "System/XML/src/XmlDepth.h"

#include <pugixml.hpp>

#include <sstream>

namespace qkn {

// Reads one switch from an XML text: parse, check the nesting depth and the root's name, then pass
// the setting's first text to BooleanValue. The switch is cleared before the first check that can
// throw, so it is on only after a load that read a true value.
void CalcEngineSettings::LoadFromXML(const std::string& xml)
{
    mDisableExplanationOnlyChecking = false;
    pugi::xml_document document;
    std::istringstream in(xml);
    const pugi::xml_parse_result parsed = document.load(in, pugi::parse_default | pugi::parse_trim_pcdata);
    if (!parsed)
        throw InvalidCalcNodeXMLException("Cannot parse CalcEngine Settings XML\nError description: " +
                                          std::string(parsed.description()) + "\nError offset: " +
                                          std::to_string(parsed.offset) + "\nxml:\n" + xml + "\n");
    if (XmlNestsTooDeep(document))
        throw InvalidCalcNodeXMLException(std::string("Cannot parse CalcEngine Settings XML\n") + kXmlTooDeepText + "\n");
    // With these parse flags pugixml drops comments and the XML declaration, so the first child is
    // the root element.
    const pugi::xml_node root = document.first_child();
    if (std::string(root.name()) != "QKNCalcSettings")
        throw InvalidCalcNodeXMLException("Cannot parse CalcEngine Settings XML\n"
                                          "The root xml tag name does not match QKNCalcSettings\nxml:\n" +
                                          xml + "\n");
    // A document without the setting is valid and leaves the switch off.
    const pugi::xml_node setting = root.select_node("DisableExplanationOnlyChecking").node();
    if (!setting)
        return;
    // Stays empty when the element has no text or CDATA child; BooleanValue then gets the empty
    // text.
    std::string text;
    for (pugi::xml_node child = setting.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text = child.value();
            break;
        }
    mDisableExplanationOnlyChecking = BooleanValue(text).GetBool();
}

} // namespace qkn
