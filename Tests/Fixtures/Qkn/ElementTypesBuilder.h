// Element-types texts for tests, in a few lines:
//
//   ElementTypesBuilder types("Return");
//   types.Element("/Return/W2", ElementSpec().MultiCopy())
//        .Element("/Return/W2/Wages", ElementSpec().BaseType("xsd:decimal").RoundTo("<Cents/>"));
//   qkn::ElementTypesDocument document(types.Text());
//
// Missing ancestors of a path are made as plain elements.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qkn::test {

// What one element declares; built by chaining.
class ElementSpec {
public:
    ElementSpec& BaseType(const std::string& value) { baseType = value; return *this; }
    ElementSpec& MultiCopy() { multiCopy = true; return *this; }
    ElementSpec& Sequence(int64_t value) { sequence = value; return *this; }
    // The rounder element under "RoundTo", for example "<Dec>3</Dec>".
    ElementSpec& RoundTo(const std::string& markup) { roundTo = markup; return *this; }
    ElementSpec& Attribute(const std::string& name, const std::string& value)
    {
        attributes.emplace_back(name, value);
        return *this;
    }
    // Child markup appended as it stands ("<Element><ID>A</ID>...").
    ElementSpec& Children(const std::string& markup) { children = markup; return *this; }

    // An empty string here, in roundTo or in children means that part is left out of the element.
    std::string baseType;
    bool multiCopy = false;
    // Optional rather than a plain number, so that Sequence(0) still writes an attribute while an
    // unset one writes none.
    std::optional<int64_t> sequence;
    std::string roundTo;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string children;
};

// Grows one document path by path. Element finds or creates the path through Make, then lays the
// spec over whatever is there, so a second call for a path updates attributes but adds another
// RoundTo and more child markup. Paths should begin with the constructor's root name, since
// another first step starts a second top-level element.
class ElementTypesBuilder {
public:
    explicit ElementTypesBuilder(const std::string& root = "Return") { mDocument.append_child(root.c_str()); }

    ElementTypesBuilder& RootAttribute(const std::string& name, const std::string& value)
    {
        mDocument.document_element().append_attribute(name.c_str()) = value.c_str();
        return *this;
    }

    ElementTypesBuilder& Element(const std::string& path, const ElementSpec& spec = ElementSpec())
    {
        pugi::xml_node element = Make(path);
        if (!spec.baseType.empty())
            Set(element, "baseType", spec.baseType);
        if (spec.multiCopy)
            Set(element, "multiCopy", "true");
        if (spec.sequence)
            Set(element, "sequence", std::to_string(*spec.sequence));
        // Runs after the typed fields, so a free attribute of the same name wins:
        // MultiCopy().Attribute("multiCopy", "false") ends as false.
        for (const auto& [name, value] : spec.attributes)
            Set(element, name, value);
        if (!spec.roundTo.empty())
            Append(element.append_child("RoundTo"), spec.roundTo);
        if (!spec.children.empty())
            Append(element, spec.children);
        return *this;
    }

    std::string Text() const
    {
        std::ostringstream out;
        mDocument.save(out, "", pugi::format_raw);
        return out.str();
    }

private:
    static void Set(pugi::xml_node element, const std::string& name, const std::string& value)
    {
        pugi::xml_attribute attribute = element.attribute(name.c_str());
        if (!attribute)
            attribute = element.append_attribute(name.c_str());
        attribute = value.c_str();
    }

    static void Append(pugi::xml_node parent, const std::string& markup)
    {
        parent.append_buffer(markup.data(), markup.size());
    }

    // Steps of an absolute path, the first naming the root.
    pugi::xml_node Make(const std::string& path)
    {
        // Copies a handle to the document node, so the first step looks up the root element as a
        // child, just like the later steps.
        pugi::xml_node node = mDocument;
        // Skips the leading slash unchecked. For "/Return/W2" (size 10) the first pass finds the
        // slash at 7 and takes Return; at becomes 8, no slash follows, so slash becomes 10 and W2
        // is taken; at is then 11 and ends the loop.
        size_t at = 1;
        while (at <= path.size()) {
            size_t slash = path.find('/', at);
            if (slash == std::string::npos)
                slash = path.size();
            const std::string step = path.substr(at, slash - at);
            pugi::xml_node child = node.child(step.c_str());
            node = child ? child : node.append_child(step.c_str());
            at = slash + 1;
        }
        return node;
    }

    pugi::xml_document mDocument;
};

// The element-types text without the elements whose path the predicate
// picks (with what they hold): the input types of a graph whose calculated
// nodes only the output types define.
template <class Picks>
std::string WithoutElements(const std::string& text, Picks picks)
{
    pugi::xml_document document;
    // Text that does not parse comes back unchanged.
    if (!document.load_string(text.c_str()))
        return text;
    std::vector<pugi::xml_node> doomed;
    std::vector<std::pair<pugi::xml_node, std::string>> pending;
    for (pugi::xml_node child : document.children())
        if (child.type() == pugi::node_element)
            pending.emplace_back(child, std::string("/") + child.name());
    while (!pending.empty()) {
        // Copied, not referenced, because pop_back destroys the entry.
        auto [node, path] = pending.back();
        pending.pop_back();
        // Paths carry names only, so same-named siblings share one path and are judged alike.
        if (picks(path)) {
            // A picked node is not descended into, so no entry in doomed lies inside another, and
            // removing one cannot free a later entry before its turn.
            doomed.push_back(node);
            continue;
        }
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element)
                pending.emplace_back(child, path + "/" + child.name());
    }
    for (pugi::xml_node node : doomed)
        node.parent().remove_child(node);
    std::ostringstream out;
    // Default formatting, so the result is indented, unlike the raw output of Text().
    document.save(out);
    return out.str();
}

} // namespace qkn::test
