// qkn::MefUtilities: instance values to MeF XML and back, and the path checks around them.
//
// Each step of an instance path is one element, nested in path order; a step
// W2[u] is the W2 element whose "uuid" attribute is u; a last "@name" names an
// attribute of the last element. Written documents carry an XML declaration
// (version 1.0, UTF-8) and one tab per level. Elements are shared: values
// whose paths have the same steps write into the same elements.
//
// MeF XML comes from outside: it is parsed with pugixml's default options,
// which store no declarations, comments or processing instructions and never
// read a DTD or an external entity. Bad input, and instance values that would
// make a document no other reader accepts, end in MefXMLDataModelException.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/MultiCopyInstanceNode.h"
#include "System/XML/src/XmlDepth.h"

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace qkn {
namespace MefUtilities {

// Elements nested deeper than this are refused when reading.
inline constexpr size_t MAX_READ_DEPTH = kXmlDepthLimit;

// Where a large read's copy of the text, its nodes and its values' texts, or a large
// write's document, are made: on the heap, or in large pages mapped for it (LargePages.h),
// left to the next large read or write when it ends and, for a read's texts, given back
// when the last value in a block goes. The same values, texts and errors either way.
enum class XmlMemory { Heap, LargePages };
// Texts from this size on are read in large pages: the read's some 20 MB of nodes and
// texts and more would leave the heap's top past what the C library keeps there.
inline constexpr size_t LARGE_READ = size_t(8) << 20;
// Lists of this many values and more are written in large pages (a document of some 8 MB
// and more), which the read that follows a write takes up again.
inline constexpr size_t LARGE_WRITE = 100000;

// Every path is checked with CheckAbsoluteXPath before any text is made.
std::string InstanceValuesToXml(const std::vector<data::InstanceValue>& values);
std::string InstanceValuesToXml(const std::vector<data::InstanceValue>& values, XmlMemory memory);
// The places in values of the values in the order a write adds them: copy by copy (a copy is a path up
// to its first step with a uuid), copies in the order of their first values, each copy's values and
// those of no copy in the list's order; empty when the list is added in its own order. The text
// written is the same either way.
std::vector<uint32_t> WriteOrder(const std::vector<data::InstanceValue>& values);
// One value per entry, in key order.
std::string PathValueMapToXml(const std::map<std::string, std::string>& values);
// Every path with an empty value: its elements and an empty text or attribute.
std::string PathsToXml(const std::vector<std::string>& paths);
void AddInstanceValueToXml(const data::InstanceValue& value, pugi::xml_node node);

// Document order, each element's attributes (without "uuid") before its text
// or its descendants; an element with text yields its text only.
std::vector<data::InstanceValue> XmlToInstanceValues(const std::string& xml);
std::vector<data::InstanceValue> XmlToInstanceValues(const std::string& xml, XmlMemory memory);
// The same values from a text given up: it is parsed where it lies, with no copy of it made.
std::vector<data::InstanceValue> XmlToInstanceValues(std::string&& xml);
void AppendElementInstanceValues(const std::string& prefix, pugi::xml_node node,
                                 std::vector<data::InstanceValue>& values);
void ParseXml(const std::string& xml, pugi::xml_document& document);
// The name of the root element; empty when there is none.
std::string GetRootElementName(const std::string& xml);

// Each step W2[u] becomes W2[@uuid='u']; the result begins with "/".
std::string ToUuidPredicateXPath(const std::string& path);
// Throws NonAbsoluteXPathDataModelException unless the path begins with one "/" (not "//").
void CheckAbsoluteXPath(std::string_view path);
// Adds the path's bracketed prefixes as a root node and nested children;
// ignores a null list, an empty or relative path, a path without brackets.
void AddPathToInstanceTree(std::string_view path, data::MultiCopyInstanceNodeList* list);
// The first root node of that name; null when none (or no list).
data::MultiCopyInstanceNode* FindRootNode(const std::string& name, data::MultiCopyInstanceNodeList* list);

} // namespace MefUtilities
} // namespace qkn
