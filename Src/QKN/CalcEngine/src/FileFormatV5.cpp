// The step from format 5 to 6: multi-copy mappers become IterateBy on their
// node, and the fixed rewiring of the health-coverage nodes (deficit per
// person and month, premium tax credit allocation) that stored graphs rely on.
#include <algorithm>
#include <string>

#include "Src/QKN/CalcEngine/src/FileFormatConverter.h"
#include "Src/QKN/CalcEngine/src/FileFormatXml.h"

namespace qkn {
namespace Versioning {
namespace FileFormat {

namespace {

// Rewrites a parsed graph document in place from format 5 to format 6. Convert fixes the order:
// general edits to attributes and element names, then each mapper's lists become alignment entries
// under IterateBy, then the mapper shells go, so that the real gist sits directly under its node.
// The rewiring of named nodes comes last because its helpers look for the gist and its IterateBy
// in just that place. The document is the only state the steps share, and an exception leaves the
// edits made so far in it.
const std::string kFailurePrefix = "Trying to convert graph file to format : 6. ";
const std::string kDeficitNode = "/Temporary/IRS8965/DeficitInCoveragePerPersonPerMonth";
const std::string kMonthListSuffix = "ListOfMonthIDsAddedByFileFormatter";

bool Named(const pugi::xml_node& node, const char* name)
{
    return std::string(node.name()) == name;
}

// Gives the first match in document order, or a null handle when the graph has none; callers use
// that to decide whether a rewiring applies.
pugi::xml_node FindNode(const pugi::xml_document& document, const std::string& name)
{
    // The names are this step's own constants, none holding an apostrophe.
    return SelectInOrder(document, ("//Node[@name='" + name + "']").c_str()).first().node();
}

pugi::xml_node NodesElement(const pugi::xml_document& document)
{
    return SelectInOrder(document, "//Nodes").first().node();
}

// The Node or ErrorCheckNode above a mapper; null when there is none.
pugi::xml_node OwningNode(const pugi::xml_node& mapper)
{
    // A mapper sits in a Gist, so its grandparent is the nearest possible owner; for a nested
    // mapper that is the outer mapper, and the loop climbs on.
    pugi::xml_node n = mapper.parent().parent();
    while (n && n.type() == pugi::node_element && !Named(n, "Node") && !Named(n, "ErrorCheckNode"))
        n = n.parent();
    return n.type() == pugi::node_element ? n : pugi::xml_node();
}

// The Gist that holds a mapper's gist element, below any nested mappers.
pugi::xml_node InnermostGist(const pugi::xml_node& mapper)
{
    pugi::xml_node g = mapper.child("Gist");
    while (Named(g.first_child(), "MultiCopyMapper"))
        g = g.first_child().child("Gist");
    return g;
}

pugi::xml_node GistOf(const pugi::xml_node& node, const std::string& gist)
{
    // Looks only directly below the node's first Gist, so a gist still wrapped in a
    // MultiCopyMapper is not found.
    pugi::xml_node g = node.child("Gist").child(gist.c_str());
    if (!g)
        throw FileFormatConverterXMLParsingException(kFailurePrefix + "Unable to find gist with name:" + gist +
                                                     " in node with id:" + node.attribute("name").value());
    return g;
}

void AutoIterateOff(const pugi::xml_document& document)
{
    // A value already present is overwritten too; ErrorCheckNode elements are not selected.
    for (const pugi::xpath_node& found : SelectInOrder(document, "//Node")) {
        pugi::xml_attribute attribute = found.node().attribute("autoIterate");
        if (!attribute)
            attribute = found.node().append_attribute("autoIterate");
        attribute.set_value("false");
    }
}

void RenameBlankIfFalse(const pugi::xml_document& document)
{
    for (const pugi::xpath_node& found : SelectInOrder(document, "//BlankCondition")) {
        pugi::xml_node first = found.node().first_child();
        if (Named(first, "BlankIfFalse"))
            first.set_name("BlankIfFalseOrBlank");
    }
}

// A new IterateBy on the node, inside the innermost one it already has.
pugi::xml_node NewIterateBy(pugi::xml_node n)
{
    pugi::xml_node inner = n.child("IterateBy");
    if (!inner)
        return n.append_child("IterateBy");
    // Going innermost makes the nesting follow the call order: of two nested mappers, handled
    // outer first, the outer one gets IterateBy and the inner one IterateBy/IterateBy.
    while (inner.child("IterateBy"))
        inner = inner.child("IterateBy");
    return inner.append_child("IterateBy");
}

// Turns each List of the mapper into an InputToIterate of the owning node. A List whose text
// equals the input of one of the gist's roles is recorded by role name, any other by nodeID. A
// mapper without lists still gets its IterateBy, but no AlignByIDs in it.
void AlignMapperLists(pugi::xml_node m)
{
    pugi::xml_node n = OwningNode(m);
    if (!n)
        return;
    pugi::xml_node iterate = NewIterateBy(n);
    unsigned k = 0;
    std::vector<pugi::xml_node> lists;
    // Gathered first, because the loop below removes each List and a removed node has no next
    // sibling to walk to.
    for (pugi::xml_node l = m.child("List"); l; l = l.next_sibling("List"))
        lists.push_back(l);
    for (pugi::xml_node l : lists) {
        pugi::xml_node align = iterate.child("AlignByIDs");
        if (!align)
            align = iterate.append_child("AlignByIDs");
        pugi::xml_node t = align.append_child("InputToIterate");
        const std::string text = l.text().get();
        pugi::xml_node roles = InnermostGist(m).first_child().child("InputRoles");
        pugi::xml_node r;
        for (pugi::xml_node c = roles.first_child(); c && !r; c = c.next_sibling()) {
            if (c.type() == pugi::node_element && text == c.text().get())
                r = c;
        }
        if (!r) {
            t.append_attribute("nodeID").set_value(text.c_str());
        } else {
            const std::string role = r.name();
            auto same = std::count_if(roles.children().begin(), roles.children().end(),
                                      [&](const pugi::xml_node& c) { return role == c.name(); });
            // A role name that occurs once identifies the input by itself. If it repeats, ids tell
            // the entries apart: with two Number roles and a List equal to the second, they get
            // ids 0 and 1, and the result is an InputToIterate with id 1 and text Number.
            if (same > 1) {
                for (pugi::xml_node c = roles.child(role.c_str()); c; c = c.next_sibling(role.c_str())) {
                    if (!c.attribute("id"))
                        c.append_attribute("id").set_value(k);
                    // Entries that already have an id advance k as well, so numbers are not reused
                    // within this mapper: after two Number entries, another repeated role starts
                    // at 2.
                    ++k;
                }
                t.append_attribute("id").set_value(r.attribute("id").value());
            }
            t.text().set(role.c_str());
        }
        m.remove_child(l);
    }
}

void UnwrapMapper(pugi::xml_node m)
{
    pugi::xml_node n = OwningNode(m);
    if (!n)
        return;
    // The moves set the order of the children: gist, IterateBy, PostProcessing. The inner Gist
    // must be out before the removal below, which drops the outer Gist together with the mapper
    // and those nested in it.
    MoveToEnd(InnermostGist(m), n);
    MoveToEnd(n.child("IterateBy"), n);
    MoveToEnd(n.child("PostProcessing"), n);
    n.remove_child(m.parent());
}

// Puts two generated nodes between the coverage node and the deficit gist: a copy that feeds
// AllData and an ID list that feeds MultiCopy. A third node lists IDs from the deficit node itself
// and becomes the Month input of the nodes in kRows.
void RewireCoverageDeficit(pugi::xml_document& document, pugi::xml_node d)
{
    const std::string copy = "/Temporary/IRS8965/CopyOfCoveragePerPersonPerMonthAddedByFileFormatter";
    const std::string ids = "/Temporary/IRS8965/ListOfMultiCopyIDsAddedByFileFormatter";
    const std::string coverage = "/Temporary/IRS8965/CoveragePerPersonPerMonth";
    const std::string months = "/Temporary/IRS8965/" + kMonthListSuffix;
    pugi::xml_node nodes = NodesElement(document);
    FileFormatV5::AddGeneratedNode(nodes, copy, "MultiCopyCopy", coverage, "Value");
    pugi::xml_node idList = FileFormatV5::AddGeneratedNode(nodes, ids, "MultiCopyCreateFromIDs", coverage, "MultiCopy");
    FileFormatV5::AddGistConfiguration(idList, "MultiCopyCreateFromIDs", "DoRecursion", "true");
    FileFormatV5::ReplaceInputRole(d, "ACADeficitInCoveragePerPersonPerMonth", copy, "AllData");
    FileFormatV5::ReplaceInputRole(d, "ACADeficitInCoveragePerPersonPerMonth", ids, "MultiCopy");
    FileFormatV5::AddInputToIterate(d, "MultiCopy");
    // Passing the IterateBy element instead of the node reaches the second nesting level, so
    // MultiCopy is aligned in the outer and the inner iteration.
    FileFormatV5::AddInputToIterate(d.child("IterateBy"), "MultiCopy");
    FileFormatV5::AddGeneratedNode(nodes, months, "MultiCopyCreateFromIDs", kDeficitNode, "MultiCopy");

    static const std::pair<const char*, const char*> kRows[] = {
        {"/Temporary/IRS8965/AdultCount", "ACAFlatDollarCount"},
        {"/Temporary/IRS8965/FlatDollarAmt", "ACAFlatDollarAmount"},
        {"/Temporary/IRS8965/HalfMinorCount", "ACAFlatDollarCount"},
    };
    for (const auto& [path, gist] : kRows) {
        pugi::xml_node node = FindNode(document, path);
        if (!node)
            throw FileFormatConverterXMLParsingException(kFailurePrefix + "Unable to find node with id:" + path);
        FileFormatV5::ReplaceInputRole(node, gist, months, "Month");
        FileFormatV5::AddInputToIterate(node, "Month");
    }
}

void RewirePremiumTaxCredit(pugi::xml_document& document)
{
    const std::string p = "/Temporary/IRS8962/";
    // One node stands for the group. If it is absent the block is skipped; if it is present the
    // other targets must exist too, since AddMonthListNodes ends in an exception for a missing
    // one.
    if (FindNode(document, p + "AllocatedMonthlyPremiumSLCSPAmt")) {
        FileFormatV5::AddMonthListNodes(
            document,
            {{p + "AllocatedMonthlyPlanPremiumAmt", p + "MonthlyPlanPremiumAmt"},
             {p + "AllocatedMonthlyPremiumSLCSPAmt", p + "MonthlyPremiumSLCSPAmt"},
             {p + "AltPrimaryAllocatedMonthlyPlanPremiumAmt", p + "AltPrimaryMonthlyPlanPremiumAmt"},
             {p + "AltPrimaryAllocatedMonthlyPremiumSLCSPAmt", p + "AltPrimaryMonthlyPremiumSLCSPAmt"},
             {p + "AltSpouseAllocatedMonthlyPlanPremiumAmt", p + "AltSpouseMonthlyPlanPremiumAmt"},
             {p + "AltSpouseAllocatedMonthlyPremiumSLCSPAmt", p + "AltSpouseMonthlyPremiumSLCSPAmt"}},
            "ACA1095AAllocation");
        FileFormatV5::AddMonthListNodes(document,
                                        {{p + "AltMonthlyPremiumTaxCreditAllwAmt", p + "MonthlyPremiumTaxCreditAllwAmt"},
                                         {p + "OneIfBeforeMarriage", p + "ZeroPerMonth"}},
                                        "ACAAltPTC");
    }
    if (FindNode(document, p + "AllocatedMonthlyAdvancedPTCAmt")) {
        FileFormatV5::AddMonthListNodes(document, {{p + "AllocatedMonthlyAdvancedPTCAmt", p + "MonthlyAdvancedPTCAmt"}},
                                        "ACA1095AAllocation");
        FileFormatV5::AddMonthListNodes(document, {{p + "MonthlyContributionAmt", p + "TotalMonthlyPlanPremiumAmt"}},
                                        "ACAMonthlyPTCContributionForChoiceGrp");
        FileFormatV5::AddMonthListNodes(
            document,
            {{p + "AltMonthlyContributionAmt", p + "MonthlyContributionAmt"},
             {p + "AltMonthlyMaxPremiumAssistanceAmt", p + "MonthlyMaxPremiumAssistanceAmt"}},
            "ACAAltPTC");
    }
}

} // namespace

// The input is written twice, under Inputs and as the text of the role, and the two must agree.
pugi::xml_node FileFormatV5::AddGeneratedNode(pugi::xml_node parent, const std::string& name, const std::string& gist,
                                              const std::string& input, const std::string& role)
{
    pugi::xml_node node = parent.append_child("Node");
    node.append_attribute("name").set_value(name.c_str());
    node.append_child("Inputs").append_child("Input").text().set(input.c_str());
    node.append_child("Gist")
        .append_child(gist.c_str())
        .append_child("InputRoles")
        .append_child(role.c_str())
        .text()
        .set(input.c_str());
    return node;
}

void FileFormatV5::AddGistConfiguration(pugi::xml_node node, const std::string& gist, const std::string& setting,
                                        const std::string& value)
{
    GistOf(node, gist).append_child("Configuration").append_child(setting.c_str()).text().set(value.c_str());
}

// Only the role entry is swapped: the old input stays listed under Inputs beside the new one. The
// first entry of that role name is removed and its replacement goes to the end of InputRoles.
void FileFormatV5::ReplaceInputRole(pugi::xml_node node, const std::string& gist, const std::string& input,
                                    const std::string& role)
{
    if (pugi::xml_node inputs = node.child("Inputs"))
        inputs.append_child("Input").text().set(input.c_str());
    pugi::xml_node roles = GistOf(node, gist).child("InputRoles");
    pugi::xml_node old = roles.child(role.c_str());
    if (!old)
        throw FileFormatConverterXMLParsingException(kFailurePrefix + "Unable to find role with name:" + role +
                                                     " in node with id:" + node.attribute("name").value());
    roles.remove_child(old);
    roles.append_child(role.c_str()).text().set(input.c_str());
}

void FileFormatV5::AddInputToIterate(pugi::xml_node node, const std::string& role)
{
    // Null handles pass through the child calls, so a node without IterateBy/AlignByIDs is left
    // unchanged.
    if (pugi::xml_node align = node.child("IterateBy").child("AlignByIDs"))
        align.append_child("InputToIterate").text().set(role.c_str());
}

void FileFormatV5::AddMonthListNodes(pugi::xml_document& document, const std::vector<TargetSource>& pairs,
                                     const std::string& gist)
{
    // Sorting a copy makes the order of the generated nodes independent of the order in which the
    // caller lists the pairs.
    std::vector<TargetSource> ordered = pairs;
    std::sort(ordered.begin(), ordered.end());
    pugi::xml_node nodes = NodesElement(document);
    for (const auto& [target, source] : ordered) {
        // The name derives from the source alone, so a source may be used only once per graph, or
        // two nodes would share a name.
        const std::string list = source + kMonthListSuffix;
        AddGeneratedNode(nodes, list, "MultiCopyCreateFromIDs", source, "MultiCopy");
        pugi::xml_node node = FindNode(document, target);
        ReplaceInputRole(node, gist, list, "Month");
        AddInputToIterate(node, "Month");
    }
}

void FileFormatV5::Convert(pugi::xml_document& document)
{
    UpdateVersion(document);
    AutoIterateOff(document);
    RenameBlankIfFalse(document);
    // Document order puts an outer mapper before the one nested in it, as NewIterateBy needs.
    for (const pugi::xpath_node& found : SelectInOrder(document, "//MultiCopyMapper"))
        AlignMapperLists(found.node());
    // Only outermost mappers are selected, as each call also disposes of those nested inside. The
    // list pass must be over by now, since it reads the mappers' lists.
    for (const pugi::xpath_node& found :
         SelectInOrder(document, "/Nodes/Node/Gist/MultiCopyMapper | /Nodes/ErrorCheckNode/Gist/MultiCopyMapper"))
        UnwrapMapper(found.node());
    if (pugi::xml_node deficit = FindNode(document, kDeficitNode))
        RewireCoverageDeficit(document, deficit);
    RewirePremiumTaxCredit(document);
}

} // namespace FileFormat
} // namespace Versioning
} // namespace qkn
