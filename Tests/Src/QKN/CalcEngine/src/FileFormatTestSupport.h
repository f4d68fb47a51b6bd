// Calc-graph texts for the conversion tests, compared as saved by the converter.
#pragma once

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace fvtest {

// The file format entry sits between two others, so a lookup has to go by id and not by position.
inline std::string VersionsBlock(const std::string& fileFormat)
{
    return "<Versions><Version id='QKN.Calc.Runtime'>1</Version><Version id='QKN.Calc.FileFormat'>" + fileFormat +
           "</Version><Version id='QKN.MeF'>1</Version></Versions>";
}

inline std::string GraphText(const std::string& fileFormat, const std::string& nodes, const std::string& topic = "")
{
    std::string open = topic.empty() ? "<Nodes>" : "<Nodes topic='" + topic + "'>";
    return open + VersionsBlock(fileFormat) + nodes + "</Nodes>";
}

// Both actual and expected texts are saved here with the same flags, so layout and quote style
// cannot cause a difference. These flags must also match the converter's own output, which is
// compared with Normalized directly.
inline std::string Saved(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "\t", pugi::format_indent | pugi::format_no_declaration);
    return out.str();
}

inline std::string Normalized(const std::string& xml)
{
    pugi::xml_document document;
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(document.load_string(xml.c_str(), pugi::parse_full)) << xml;
    return Saved(document);
}

// The document after one step.
template <typename Step>
std::string AfterStep(const std::string& xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str(), pugi::parse_full)) << xml;
    // The step runs alone, so it must also raise the version number itself.
    Step().Convert(document);
    return Saved(document);
}

} // namespace fvtest
