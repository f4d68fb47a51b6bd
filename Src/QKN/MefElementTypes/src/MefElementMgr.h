// qkn::MefElementMgr: the MeF element types of one form set.
//
// A form set describes the MeF data it maps to in an XML text: every element
// node that carries "structure" (and the document element) is one element
// type, registered under the "/"-joined names from the document element. The
// manager reads the text once and answers look-ups by instance path, with
// the predicates stripped. Elements stay valid for the manager's life.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

enum class MefElementStructure { Field = 0, Form = 1, Group = 2, Other = 3 };

namespace schema {

class Restriction {
public:
    Restriction(std::string kind_, std::string value_) : kind(std::move(kind_)), value(std::move(value_)) {}
    virtual ~Restriction();
    std::string kind;  // the facet's element name, such as "enumeration"
    std::string value; // the facet's text
};

} // namespace schema

struct MefElementErrorData {
    std::string name;
    std::string formCd;
    std::string source;
    std::string entity;
    std::string category;
    std::string message;
    std::string severity;
};

struct MefElement {
    std::string path;
    std::string name;
    std::string type;
    std::string baseType;
    int32_t minOccurs = 1;
    int32_t maxOccurs = 1; // 0: unbounded
    int32_t sequence = 0;
    bool multiCopy = false;
    MefElementStructure structure = MefElementStructure::Other;
    std::vector<std::unique_ptr<schema::Restriction>> restrictions;
    std::map<std::string, MefElementErrorData> errorData;
    std::string description;
    std::vector<MefElement*> children; // owned by the manager
};

class MefElementMgr {
public:
    // Throws schema::UnableToParseElementTypesException when the text does not parse.
    explicit MefElementMgr(const std::string& elementTypesXml);
    ~MefElementMgr();
    MefElementMgr(const MefElementMgr&) = delete;
    MefElementMgr& operator=(const MefElementMgr&) = delete;

    // Null (and one warning) when the path without predicates names no element.
    const MefElement* GetElement(const std::string& xpath) const;
    const std::string& GetRootPath() const noexcept { return rootPath; }
    const std::string& GetNamespace() const noexcept { return mefNamespace; }
    // Nearest first. Throws schema::ElementNotFoundElementTypesException for an unknown path.
    std::vector<const MefElement*> GetMultiCopyAncestors(const std::string& xpath) const;
    // The element, then its descendants, each listed when its parent is visited.
    std::vector<const MefElement*> GetElementAndDescendants(const std::string& xpath) const;
    size_t GetElementCount() const noexcept { return elements.size(); }

private:
    const MefElement& Registered(const std::string& bare) const;

    std::map<std::string, std::unique_ptr<MefElement>> elements;
    std::string rootPath;
    std::string mefNamespace;
};

} // namespace qkn
