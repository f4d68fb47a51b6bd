// Calc graphs of file formats 1 to 5 converted up to 6.

#include "Src/QKN/CalcEngine/src/FileFormatConverter.h"

#include <istream>
#include <ostream>
#include <set>
#include <sstream>

#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/FileFormatXml.h"
#include "System/XML/src/XmlDepth.h"

namespace qkn {
namespace Versioning {
namespace FileFormat {

namespace {

// Upgrades a calc graph one format at a time on a single pugixml tree. The version node found by
// this path links the parts: each step rewrites it through UpdateVersion, and
// FileFormatConverter::Convert reads it back to pick the next step. The steps build on each
// other's layout; the second looks for the InputRoles that the first created. Output is written
// only once the chain has ended, so an exception leaves the stream without a partial graph.
const char* const kVersionXPath = "/Nodes/Versions/Version[@id='QKN.Calc.FileFormat']";

pugi::xml_node VersionNode(const pugi::xml_document& document)
{
    pugi::xml_node node = document.select_node(kVersionXPath).node();
    if (!node)
        throw FileFormatConverterVersionMissingException(
            std::string("Cound not find QKN.Calc.FileFormat in input XML graph. Xpath:") + kVersionXPath + "\n");
    return node;
}

const std::set<std::string>& ConfigurationNames()
{
    // Matched by exact element name while format 1 gists are sorted. A setting missing from this
    // list would end up among the input roles.
    static const std::set<std::string> names = {
        "AutoGAcceptableCoverageGapLastPossibleMonth",
        "ValueType",
        "OutputType",
        "Type",
        "ExemptFromWhat",
        "ChoiceMapping",
        "Flag",
        "CountType",
        "AcceptableStatuses",
        "WhatIsBeingChecked",
        "UseStringAsKey",
        "CoverageOfferedCdName",
        "ValueName",
        "LeaveBlankIfNegative",
        "SubsidyType",
        "EligibleForWhat",
        "ThisPersonID",
        "OtherPersonID",
        "RoundUp",
        "SkipExplanationWhenCapNotUsed",
        "SkipToIfCopied",
        "ShouldSkipToInput",
        "DisqualifiedFromWhat",
        "SkipToInputIfOnlyOneSet",
        "SkipToInputIfOnlyOneTrue",
        "SkipToInputIfAllAreTrue",
        "SkipToLeftIfRightIsBlank",
    };
    return names;
}

const std::set<std::string>& FilingExtraDataNames()
{
    // This set shares no name with the other two, so the order in which SortGistChildren tests
    // them does not matter.
    static const std::set<std::string> names = {
        "NextIterationSetDeductionBlank",
        "NextExchangeSelfEmploymentDeduction",
        "NextIterationNumber",
        "NextLastIterationDeduction",
        "NextLastIterationPTC",
        "NextAlternateDeduction",
        "PenaltyX12",
        "ApplicableFigureRt",
        "SharePolicyMarriedAltCalcIndID",
        "Form1095ASameMonthlyAmtIndID",
        "LocationCodeID",
        "TotalExemptionsCntID",
    };
    return names;
}

const std::set<std::string>& ManipulatedValueNames()
{
    static const std::set<std::string> names = {"SelfEmploymentExchangeInsuranceDeductionID"};
    return names;
}

// The container child of g named name, appended when g has none.
pugi::xml_node Container(pugi::xml_node g, const char* name)
{
    pugi::xml_node container = g.child(name);
    return container ? container : g.append_child(name);
}

// Settings and the filing and manipulated-value extras go into their
// containers; everything else a gist held becomes one of its input roles.
void SortGistChildren(pugi::xml_node g)
{
    // InputRoles doubles as the end marker. Moved children and new containers land behind it, so
    // the loop takes the first child until InputRoles itself is first. From ValueType, Foo, Gist
    // the result is InputRoles holding Foo, Configuration holding ValueType, then Gist.
    pugi::xml_node roles = g.append_child("InputRoles");
    for (pugi::xml_node c = g.first_child(); c != roles; c = g.first_child()) {
        // Comments and text have no element name here, so they fall through to InputRoles and the
        // loop still consumes them.
        const std::string name = c.type() == pugi::node_element ? c.name() : "";
        if (ConfigurationNames().count(name) != 0) {
            MoveToEnd(c, Container(g, "Configuration"));
        } else if (FilingExtraDataNames().count(name) != 0) {
            MoveToEnd(c, Container(g, "ExtraDataForFilingRoles"));
        } else if (ManipulatedValueNames().count(name) != 0) {
            MoveToEnd(c, Container(g, "ManipulatedValueRoles"));
        } else if (name == "Config") {
            // A Config met before any loose setting becomes the Configuration that Container then
            // finds for those settings.
            MoveToEnd(c, g);
            c.set_name("Configuration");
        } else if (name == "MultiCopyOutputMappings" || name == "Gist") {
            MoveToEnd(c, g);
        } else {
            MoveToEnd(c, roles);
        }
    }
}

} // namespace

std::string ReadFileFormatVersion(const pugi::xml_document& document)
{
    // The text is not trimmed, so " 1" would select no step.
    return VersionNode(document).text().get();
}

std::string GetGraphTopic(const pugi::xml_document& document)
{
    // Null pugixml handles pass through this chain harmlessly and give an empty text.
    return document.select_node("/Nodes").node().attribute("topic").value();
}

void ConverterBase::UpdateVersion(pugi::xml_document& document) const
{
    VersionNode(document).text().set(GetTargetVersion().c_str());
}

void FileFormatV1::Convert(pugi::xml_document& document)
{
    // Done before any rewriting, so a missing version node throws while the tree is still
    // unchanged.
    UpdateVersion(document);
    for (const pugi::xpath_node& found : SelectInOrder(document, "//Gist/*")) {
        pugi::xml_node g = found.node();
        if (std::string(g.name()) != "MultiCopyMapper")
            SortGistChildren(g);
    }
    // Has to run before the typed nodes are renamed below, because the path only finds elements
    // still called "Node".
    for (const pugi::xpath_node& found : SelectInOrder(document, "/Nodes/Node/RoundTo"))
        MoveToEnd(found.node(), found.node().parent());

    static const std::pair<const char*, const char*> kTypes[] = {
        {"constant", "ConstantNode"},
        {"input", "InputNode"},
        {"manipulated", "ManipulatedNode"},
        {"multiCopyPrimitiveInput", "MultiCopyPrimitiveInputNode"},
        {"multiCopyStructInput", "MultiCopyStructInputNode"},
    };
    // A Node of type "input" becomes an InputNode without the attribute. A type not in the table
    // keeps both its name and its attribute.
    for (const pugi::xpath_node& found : SelectInOrder(document, "/Nodes/Node[@type]")) {
        pugi::xml_node n = found.node();
        for (const auto& [type, element] : kTypes) {
            // Fetched anew for each pair: once a match has removed the attribute, the remaining
            // pairs see none.
            pugi::xml_attribute attribute = n.attribute("type");
            if (attribute && std::string(attribute.value()) == type) {
                n.set_name(element);
                n.remove_attribute(attribute);
            }
        }
    }
}

void FileFormatV2::Convert(pugi::xml_document& document)
{
    UpdateVersion(document);
    // Here b is the BlankIfApplicable element, g the gist around it and p the owner of that gist.
    // Afterwards p ends with BlankCondition, the gist that was nested in b, and then RoundTo.
    for (const pugi::xpath_node& found : SelectInOrder(document, "//Gist/BlankIfApplicable")) {
        pugi::xml_node b = found.node();
        pugi::xml_node g = b.parent();
        pugi::xml_node p = g.parent();
        b.set_name("BlankCondition");
        pugi::xml_node roles = b.child("InputRoles");
        // BlankIfTrue wins if both are present. The chosen role must leave InputRoles first, since
        // the container is then removed with whatever else it holds.
        pugi::xml_node kept = roles.child("BlankIfTrue") ? roles.child("BlankIfTrue") : roles.child("BlankIfFalse");
        MoveToEnd(kept, b);
        if (roles)
            b.remove_child(roles);
        MoveToEnd(b, p);
        MoveToEnd(b.child("Gist"), p);
        // Moved again because the two moves above put BlankCondition and the gist behind it.
        MoveToEnd(p.child("RoundTo"), p);
        // The outer gist goes only when nothing is left in it; even a remaining comment keeps it.
        if (g && !g.first_child() && p)
            p.remove_child(g);
    }
}

void FileFormatV3::Convert(pugi::xml_document& document)
{
    UpdateVersion(document);
    for (const pugi::xpath_node& found : SelectInOrder(document, "//RoundTo")) {
        pugi::xml_node r = found.node();
        // Read before the move, while it still names the old owner. A RoundTo directly inside an
        // "Element" stays where it is.
        pugi::xml_node parent = r.parent();
        if (std::string(parent.name()) == "Element")
            continue;
        MoveToEnd(r, parent.append_child("PostProcessing"));
    }
}

void FileFormatV4::Convert(pugi::xml_document& document)
{
    UpdateVersion(document);
}

FileFormatConverter::FileFormatConverter()
{
    mSteps.push_back(std::make_unique<FileFormatV1>());
    mSteps.push_back(std::make_unique<FileFormatV2>());
    mSteps.push_back(std::make_unique<FileFormatV3>());
    mSteps.push_back(std::make_unique<FileFormatV4>());
    mSteps.push_back(std::make_unique<FileFormatV5>());
    // The map borrows pointers that mSteps owns. Source versions must be unique, as a later step
    // with the same one would replace the earlier in the lookup.
    for (const auto& step : mSteps)
        mBySource[step->GetSourceVersion()] = step.get();
}

void FileFormatConverter::Convert(std::istream& in, std::ostream& out, qknLogging::IQKNLogger* logger)
{
    pugi::xml_document document;
    // Full parsing keeps comments, processing instructions and the declaration as nodes, so they
    // are written out again. The save adds no declaration if the input had none.
    pugi::xml_parse_result parsed = document.load(in, pugi::parse_full, pugi::encoding_auto);
    if (!parsed) {
        std::ostringstream text;
        text << "Error parsing input XML graph:" << parsed.description() << " offset:" << parsed.offset << "\n";
        throw FileFormatConverterXMLParsingException(text.str());
    }
    if (XmlNestsTooDeep(document))
        throw FileFormatConverterXMLParsingException(std::string("Error parsing input XML graph:") + kXmlTooDeepText + "\n");
    std::string version = ReadFileFormatVersion(document);
    // A graph at "4" runs two steps, to "5" and then "6", and logs a warning for each; "6" finds
    // no step and ends the loop.
    for (auto step = mBySource.find(version); step != mBySource.end(); step = mBySource.find(version)) {
        step->second->Convert(document);
        // Read from the tree, not from the step's target version, so a step that lost the version
        // node throws here before anything is written.
        std::string next = ReadFileFormatVersion(document);
        std::ostringstream text;
        text << "The graph (topic=\"" << GetGraphTopic(document) << "\") required conversion from version "
             << version << " to version " << next;
        if (logger == nullptr)
            qknLogging::LogWarn(text.str(), qknLogging::CALC_DOMAIN);
        else if (logger->IsWarnEnabled(qknLogging::CALC_DOMAIN))
            logger->LogWarn(text.str(), qknLogging::CALC_DOMAIN);
        version = next;
    }
    // Written back in the encoding the input came in (a Latin-1 declaration counts as detected).
    document.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, parsed.encoding);
}

} // namespace FileFormat
} // namespace Versioning
} // namespace qkn
