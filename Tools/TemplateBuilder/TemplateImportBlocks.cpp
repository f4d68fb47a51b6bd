// Encoding the importable lists and the import expressions.
#include "Tools/TemplateBuilder/TemplateImportBlocks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include <pugixml.hpp>

#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kImportableListVersion = 0x00010008;
constexpr uint32_t kMappingVersion = 0x00010006;
constexpr uint16_t kMappingIndexId = 4470;
constexpr uint16_t kFirstMapping = 19800;
// The reader refuses deeper nesting of wrappers and of importables.
constexpr int kMaxNesting = 64;

// Lays down the numbers, strings and lists of the import blocks, little-endian.
class ImportWriter {
public:
    void U8(uint8_t v) { mOut.push_back(v); }
    void U16(uint16_t v) { tbEncode::Put16(mOut, v); }
    void U32(uint32_t v) { tbEncode::Put32(mOut, v); }
    void Raw(const Bytes& b) { mOut.insert(mOut.end(), b.begin(), b.end()); }
    // A length byte below 255, or 255 and a 16-bit length.
    bool String(const std::string& text)
    {
        if (text.size() > 0xFFFF)
            return false;
        Raw(tbEncode::String(text));
        return true;
    }
    // A 16-bit count and the elements.
    bool List(const std::vector<Bytes>& elements)
    {
        if (elements.size() > 0xFFFF)
            return false;
        U16(uint16_t(elements.size()));
        for (const Bytes& e : elements)
            Raw(e);
        return true;
    }
    // A count, an offset per element (16 bits while they fit, else 32) and the elements.
    bool IndexedList(const std::vector<Bytes>& elements)
    {
        if (elements.size() > 0xFFFF)
            return false;
        uint64_t last = 2 + 2 * uint64_t(elements.size());
        for (size_t i = 0; i + 1 < elements.size(); ++i)
            last += elements[i].size();
        Raw(tbEncode::VarList(elements, 4, false, last > 0xFFFF));
        return true;
    }
    const Bytes& Get() const { return mOut; }
    Bytes& Get() { return mOut; }

private:
    Bytes mOut;
};

struct Reader {
    std::string& message;

    bool Fail(const pugi::xml_node& node, const std::string& what)
    {
        return tbAttributeBlocks::FailAt(node, what, message);
    }
    bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out)
    {
        return tbAttributeBlocks::ReadNumber(node, name, max, out, false, message);
    }
    bool Text(ImportWriter& w, const pugi::xml_node& node, const std::string& text)
    {
        return w.String(text) || Fail(node, "a text longer than 65535 bytes");
    }
    bool U8(ImportWriter& w, const pugi::xml_node& node, const char* name, uint32_t fallback = 0)
    {
        uint32_t v = fallback;
        if (!Number(node, name, 0xFF, v))
            return false;
        w.U8(uint8_t(v));
        return true;
    }

    // type=: a value type by name or a flag number.
    bool Flags(const pugi::xml_node& node, const char* name, uint32_t& out)
    {
        static const struct {
            const char* name;
            uint32_t flag;
        } kTypes[] = {{"checkbox", 1}, {"date", 32}, {"amount", 4}, {"integer", 8}, {"text", 16}};
        out = 0;
        const pugi::xml_attribute a = node.attribute(name);
        if (!a)
            return true;
        for (const auto& t : kTypes)
            if (std::strcmp(a.value(), t.name) == 0) {
                out = t.flag;
                return true;
            }
        const char* v = a.value();
        if (*v < '0' || *v > '9')
            return Fail(node, std::string("unknown value type ") + v);
        return Number(node, name, 0xFFFFFFFFu, out);
    }

    bool Operator(const pugi::xml_node& node, bool binary, uint8_t& out)
    {
        static const char* const kBinary[] = {"add", "sub", "mul", "div", "mod", "lt", "gt",
                                              "eq",  "ne",  "ge",  "le",  "and", "or"};
        static const char* const kUnary[] = {"neg", "nop", "not"};
        const pugi::xml_attribute a = node.attribute("op");
        if (!a)
            return Fail(node, "needs op=");
        const char* const* names = binary ? kBinary : kUnary;
        const size_t count = binary ? std::size(kBinary) : std::size(kUnary);
        for (size_t i = 0; i < count; ++i)
            if (std::strcmp(a.value(), names[i]) == 0) {
                out = uint8_t(i + 1);
                return true;
            }
        const char* v = a.value();
        uint32_t code = 0;
        if (*v < '0' || *v > '9')
            return Fail(node, std::string("unknown operator ") + v);
        if (!Number(node, "op", 0xFF, code))
            return false;
        out = uint8_t(code);
        return true;
    }

    // The <part> children as a counted list of reference parts.
    bool Path(ImportWriter& w, const pugi::xml_node& node)
    {
        std::vector<Bytes> parts;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            if (std::strcmp(child.name(), "part") != 0)
                return Fail(child, "a reference holds only <part> elements");
            ImportWriter p;
            if (!Part(p, child, "name", "repeating"))
                return false;
            parts.push_back(p.Get());
        }
        return w.List(parts) || Fail(node, "more than 65535 parts");
    }

    // u8 repeating flag and the name.
    bool Part(ImportWriter& w, const pugi::xml_node& node, const char* name, const char* repeating)
    {
        if (!node.attribute(name))
            return Fail(node, std::string("needs ") + name + "=");
        return U8(w, node, repeating) && Text(w, node, node.attribute(name).value());
    }

    bool ValueRef(ImportWriter& w, const pugi::xml_node& node)
    {
        uint32_t maxLength = 0;
        if (!Number(node, "maxLength", 0x7FFF, maxLength))
            return false;
        w.U16(uint16_t(maxLength));
        return Part(w, node, "name", "repeating") && Path(w, node);
    }

    bool OFXTagRef(ImportWriter& w, const pugi::xml_node& node)
    {
        uint32_t number = 0, min = 65535, max = 65535;
        if (!Path(w, node) || !Number(node, "number", 0xFFFFFFFFu, number) || !Number(node, "min", 0xFFFF, min) ||
            !Number(node, "max", 0xFFFF, max))
            return false;
        w.U32(number);
        if (!U8(w, node, "flag"))
            return false;
        w.U16(uint16_t(min));
        w.U16(uint16_t(max));
        return U8(w, node, "flag2", 1) && Part(w, node, "tag", "tagRepeating");
    }

    bool LiteralBody(ImportWriter& w, const pugi::xml_node& node, const char* type, const std::string& text)
    {
        uint32_t flags = 0;
        if (!Flags(node, type, flags))
            return false;
        w.U32(flags);
        return Text(w, node, text);
    }

    // The element children of node.
    static std::vector<pugi::xml_node> Elements(const pugi::xml_node& node)
    {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element)
                out.push_back(child);
        return out;
    }

    bool Operands(ImportWriter& w, const pugi::xml_node& node, size_t count, int depth)
    {
        const std::vector<pugi::xml_node> children = Elements(node);
        if (children.size() != count)
            return Fail(node, "needs " + std::to_string(count) + (count == 1 ? " operand" : " operands"));
        for (const pugi::xml_node& child : children)
            if (!Expression(w, child, depth + 1))
                return false;
        return true;
    }

    // One wrapper: the kind byte and the body.
    bool Expression(ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        if (depth >= kMaxNesting)
            return Fail(node, "expressions nest deeper than 64 levels");
        static const char* const kKinds[] = {"empty",    "literal",     "unary",    "binary",
                                             "valueRef", "ofxTagRef",   "concat",   "dateInRange",
                                             "hasValue", "numCopies",   "productTypeIs", "usesAccrualBasis"};
        const std::string name = node.name();
        int kind = -1;
        for (size_t i = 0; i < std::size(kKinds); ++i)
            if (name == kKinds[i])
                kind = int(i);
        if (kind < 0)
            return Fail(node, "unknown expression <" + name + ">");
        w.U8(uint8_t(kind));
        if (kind == 0)
            return Elements(node).empty() || Fail(node, "<empty/> holds nothing");
        uint32_t flags = 0;
        if (!Flags(node, "type", flags))
            return false;
        w.U32(flags);
        uint8_t op = 0;
        switch (kind) {
        case 1:
            return (Elements(node).empty() || Fail(node, "a literal holds only its text")) &&
                   Text(w, node, node.text().get());
        case 2:
        case 3:
            if (!Operator(node, kind == 3, op))
                return false;
            w.U8(op);
            return Operands(w, node, kind == 3 ? 2 : 1, depth);
        case 4:
            return ValueRef(w, node);
        case 5:
            return OFXTagRef(w, node);
        case 6: {
            std::vector<Bytes> operands;
            for (const pugi::xml_node& child : Elements(node)) {
                ImportWriter e;
                if (!Expression(e, child, depth + 1))
                    return false;
                operands.push_back(e.Get());
            }
            return w.List(operands) || Fail(node, "more than 65535 operands");
        }
        case 7:
            if (!node.attribute("start") || !node.attribute("end"))
                return Fail(node, "needs start= and end=");
            return ValueRef(w, node) && LiteralBody(w, node, "startType", node.attribute("start").value()) &&
                   LiteralBody(w, node, "endType", node.attribute("end").value());
        case 8: {
            uint32_t tagFlags = 0;
            if (!Flags(node, "tagType", tagFlags))
                return false;
            w.U32(tagFlags);
            return OFXTagRef(w, node);
        }
        case 9:
            return Path(w, node);
        case 10:
            if (!node.attribute("product"))
                return Fail(node, "needs product=");
            return (Elements(node).empty() || Fail(node, "holds nothing")) && U8(w, node, "product");
        default:
            return Elements(node).empty() || Fail(node, "holds nothing");
        }
    }

    // u32 size, u8 has-condition, the condition, the parts.
    bool Description(ImportWriter& w, const pugi::xml_node& node)
    {
        ImportWriter body;
        bool condition = false;
        std::vector<Bytes> parts;
        for (const pugi::xml_node& child : Elements(node)) {
            if (std::strcmp(child.name(), "condition") == 0) {
                if (condition || !parts.empty())
                    return Fail(child, "one condition, before the parts");
                const std::vector<pugi::xml_node> inner = Elements(child);
                if (inner.size() != 1)
                    return Fail(child, "a condition holds one expression");
                if (!Expression(body, inner[0], 0))
                    return false;
                condition = true;
                continue;
            }
            ImportWriter part;
            if (!Expression(part, child, 0))
                return false;
            parts.push_back(part.Get());
        }
        if (!body.List(parts))
            return Fail(node, "more than 65535 parts");
        w.U32(uint32_t(5 + body.Get().size()));
        w.U8(condition ? 1 : 0);
        w.Raw(body.Get());
        return true;
    }

    bool Value(ImportWriter& w, const pugi::xml_node& node)
    {
        uint32_t flags = 0;
        if (!node.attribute("name"))
            return Fail(node, "needs name=");
        if (!Flags(node, "type", flags))
            return false;
        w.U32(flags);
        if (!U8(w, node, "repeating") || !U8(w, node, "scope") || !U8(w, node, "required") ||
            !U8(w, node, "identifying") || !Text(w, node, node.attribute("name").value()))
            return false;
        pugi::xml_node description;
        for (const pugi::xml_node& child : Elements(node)) {
            if (std::strcmp(child.name(), "description") != 0 || description)
                return Fail(child, "a value holds at most one <description>");
            description = child;
        }
        if (description) {
            if (!Description(w, description))
                return false;
        } else {
            w.U32(7);
            w.U8(0);
            w.U16(0);
        }
        return Text(w, node, node.attribute("second").value());
    }

    struct Entry {
        std::string name;
        std::string topLevel;
        uint16_t position;
    };

    bool Importable(ImportWriter& w, const pugi::xml_node& node, const std::string& parent,
                    const std::string& topLevel, uint16_t position, std::vector<Entry>& entries, int depth)
    {
        if (depth >= kMaxNesting)
            return Fail(node, "importables nest deeper than 64 levels");
        if (!node.attribute("name"))
            return Fail(node, "needs name=");
        const std::string name = node.attribute("name").value();
        uint32_t maxLength = 0;
        if (!U8(w, node, "repeating") || !U8(w, node, "second") || !U8(w, node, "scope") ||
            !Number(node, "maxLength", 0xFFFF, maxLength))
            return false;
        w.U16(uint16_t(maxLength));
        const pugi::xml_attribute parentName = node.attribute("parent");
        if (!Text(w, node, parentName ? std::string(parentName.value()) : parent) || !Text(w, node, name) ||
            !Text(w, node, node.attribute("third").value()))
            return false;
        const std::string top = topLevel.empty() ? name : topLevel;
        entries.push_back(Entry{name, top, position});
        std::vector<Bytes> descriptions, children;
        for (const pugi::xml_node& child : Elements(node)) {
            const std::string kind = child.name();
            ImportWriter e;
            if (kind == "description") {
                if (!Description(e, child))
                    return false;
                descriptions.push_back(e.Get());
            } else if (kind == "importable") {
                e.U8(0);
                if (!Importable(e, child, name, top, position, entries, depth + 1))
                    return false;
                children.push_back(e.Get());
            } else if (kind == "value") {
                e.U8(1);
                if (!Value(e, child))
                    return false;
                children.push_back(e.Get());
            } else {
                return Fail(child, "an importable holds <description>, <value> and <importable> elements");
            }
        }
        return (w.List(descriptions) && w.List(children)) || Fail(node, "more than 65535 elements in a list");
    }

    // ---------------------------------------------------------- mappings

    // <level form="W2" [repeating="1"]/> children as a counted list of reference parts.
    bool Levels(ImportWriter& w, const pugi::xml_node& node)
    {
        std::vector<Bytes> parts;
        for (pugi::xml_node level : node.children("level")) {
            ImportWriter p;
            if (!Part(p, level, "form", "repeating"))
                return false;
            parts.push_back(p.Get());
        }
        return w.List(parts) || Fail(node, "more than 65535 levels");
    }

    // The levels, a flag byte and the one <field id=".." [repeating]/> child.
    bool FieldAddress(ImportWriter& w, const pugi::xml_node& node)
    {
        const pugi::xml_node field = node.child("field");
        if (!field || field.next_sibling("field"))
            return Fail(node, "a field address holds one <field>");
        return Levels(w, node) && U8(w, node, "flag") && Part(w, field, "id", "repeating");
    }

    // addressKind (1 with levels only, 2 with a <field>), the target kind and, for kind 3, <listField>s.
    bool Target(ImportWriter& w, const pugi::xml_node& node)
    {
        uint32_t kind = node.child("field") ? 2 : 1, addressKind = 0, targetKind = 0;
        if (!Number(node, "kind", 0xFF, targetKind) || !Number(node, "addressKind", 0xFF, addressKind))
            return false;
        if (!node.attribute("addressKind"))
            addressKind = kind;
        w.U8(uint8_t(addressKind));
        if (addressKind == 1 && !Levels(w, node))
            return false;
        if (addressKind == 2 && !FieldAddress(w, node))
            return false;
        w.U8(uint8_t(targetKind));
        if (targetKind != 3)
            return true;
        std::vector<Bytes> fields;
        for (pugi::xml_node f : node.children("listField")) {
            ImportWriter p;
            if (!Part(p, f, "id", "repeating"))
                return false;
            fields.push_back(p.Get());
        }
        return w.List(fields) || Fail(node, "more than 65535 fields");
    }

    // One statement wrapper: its size (header included), kind byte and body.
    bool Statement(ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        if (depth >= kMaxNesting)
            return Fail(node, "statements nest deeper than 64 levels");
        const std::string name = node.name();
        ImportWriter body;
        uint8_t kind = 0;
        if (name == "assign" || name == "itemize") {
            kind = name == "assign" ? 1 : 2;
            const pugi::xml_node address = node.child("address");
            if (!address || !FieldAddress(body, address))
                return address ? false : Fail(node, "needs an <address>");
            std::vector<pugi::xml_node> values;
            for (const pugi::xml_node& child : Elements(node))
                if (std::strcmp(child.name(), "address") != 0)
                    values.push_back(child);
            if (values.size() != (kind == 1 ? 1u : 2u))
                return Fail(node, kind == 1 ? "needs one value" : "needs descriptions and amounts");
            for (const pugi::xml_node& v : values)
                if (!Expression(body, v, 0))
                    return false;
        } else if (name == "if") {
            kind = 3;
            const pugi::xml_node condition = node.child("condition");
            const pugi::xml_node then = node.child("then"), otherwise = node.child("else");
            const pugi::xml_node reference = node.child("valueRef");
            body.U8(then ? 1 : 0);
            body.U8(otherwise ? 1 : 0);
            body.U8(reference ? 1 : 0);
            if (!condition || Elements(condition).size() != 1)
                return Fail(node, "needs one <condition> expression");
            if (!Expression(body, Elements(condition)[0], 0))
                return false;
            for (const pugi::xml_node& branch : {then, otherwise}) {
                if (!branch)
                    continue;
                if (Elements(branch).size() != 1)
                    return Fail(branch, "a branch holds one statement");
                if (!Statement(body, Elements(branch)[0], depth + 1))
                    return false;
            }
            if (reference && !ValueRef(body, reference))
                return false;
        } else if (name == "statements") {
            kind = 4;
            if (!StatementList(body, node, depth + 1))
                return false;
        } else {
            return Fail(node, "unknown statement <" + name + ">");
        }
        if (body.Get().size() + 3 > 0xFFFF)
            return Fail(node, "a statement longer than 65535 bytes");
        w.U16(uint16_t(body.Get().size() + 3));
        w.U8(kind);
        w.Raw(body.Get());
        return true;
    }

    // Its size (the two bytes included), then the counted statements.
    bool StatementList(ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        std::vector<Bytes> statements;
        if (node)
            for (const pugi::xml_node& child : Elements(node)) {
                ImportWriter e;
                if (!Statement(e, child, depth))
                    return false;
                statements.push_back(e.Get());
            }
        ImportWriter list;
        if (!list.List(statements) || list.Get().size() + 2 > 0xFFFF)
            return Fail(node, "statements longer than 65535 bytes");
        w.U16(uint16_t(list.Get().size() + 2));
        w.Raw(list.Get());
        return true;
    }

    // <ordering kind="n"> <importable name="A"> [valueRef for kind 3] </importable>... </ordering>
    bool Ordering(ImportWriter& w, const pugi::xml_node& node)
    {
        uint32_t kind = 0;
        if (!Number(node, "kind", 0xFF, kind))
            return false;
        w.U8(uint8_t(kind));
        std::vector<Bytes> names, expressions;
        for (pugi::xml_node importable : node.children("importable")) {
            ImportWriter n;
            if (!Text(n, importable, importable.attribute("name").value()))
                return false;
            names.push_back(n.Get());
            if (kind != 3)
                continue;
            const pugi::xml_node reference = importable.child("valueRef");
            ImportWriter e;
            if (!reference || !Expression(e, reference, 0))
                return reference ? false : Fail(importable, "a kind-3 ordering needs a <valueRef> per name");
            // The body alone: the list holds value references, not wrappers.
            expressions.emplace_back(e.Get().begin() + 1, e.Get().end());
        }
        if (!w.List(names) || (kind == 3 && !w.List(expressions)))
            return Fail(node, "more than 65535 names");
        return true;
    }

    // The id, blank-padded to 8 upper-case characters.
    static void FormID(ImportWriter& w, const std::string& id)
    {
        for (size_t i = 0; i < 8; ++i)
            w.U8(i < id.size() ? uint8_t(std::toupper(static_cast<unsigned char>(id[i]))) : uint8_t(' '));
    }

    bool Mapping(const pugi::xml_node& node, Bytes& target, Bytes& out)
    {
        ImportWriter w;
        w.U32(kMappingVersion);
        if (!U8(w, node, "mode") || !Text(w, node, node.attribute("text").value()))
            return false;
        const pugi::xml_node t = node.child("target");
        if (!t)
            return Fail(node, "a mapping needs a <target>");
        ImportWriter tw;
        if (!Target(tw, t))
            return false;
        target = tw.Get();
        w.Raw(target);
        std::vector<Bytes> substitutions;
        for (pugi::xml_node sub : node.children("substitution")) {
            ImportWriter e;
            if (!Text(e, sub, sub.attribute("name").value()))
                return false;
            std::vector<Bytes> fields;
            for (pugi::xml_node f : sub.children("field")) {
                ImportWriter p;
                if (!Part(p, f, "id", "repeating"))
                    return false;
                fields.push_back(p.Get());
            }
            if (!e.List(fields))
                return Fail(sub, "more than 65535 fields");
            substitutions.push_back(e.Get());
        }
        // Field entries sorted as the reader compares them: path length, path ids, field id.
        std::vector<std::pair<std::pair<size_t, Bytes>, Bytes>> entries;
        for (pugi::xml_node entry : node.children("fieldEntry")) {
            ImportWriter e, key;
            FormID(e, entry.attribute("field").value());
            std::vector<std::string> path;
            for (pugi::xml_node form : entry.children("form"))
                path.push_back(form.attribute("id").value());
            if (path.size() > 0xFFFF)
                return Fail(entry, "more than 65535 path levels");
            e.U16(uint16_t(path.size()));
            for (const std::string& id : path) {
                FormID(e, id);
                FormID(key, id);
            }
            FormID(key, entry.attribute("field").value());
            entries.push_back({{path.size(), key.Get()}, e.Get()});
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Bytes> sorted;
        for (auto& e : entries)
            sorted.push_back(std::move(e.second));
        if (!w.List(substitutions) || !w.List(sorted))
            return Fail(node, "more than 65535 elements in a list");
        if (!StatementList(w, node.child("statements"), 0))
            return false;
        out = w.Get();
        return true;
    }

    bool Mappings(const pugi::xml_node& node, std::vector<std::pair<uint16_t, Bytes>>& blocks)
    {
        std::set<std::string> declared;
        for (const pugi::xpath_node& i : node.root().select_nodes("//importables//importable"))
            declared.insert(i.node().attribute("name").value());
        std::map<std::string, pugi::xml_node> byName;
        for (pugi::xml_node m : node.children("mapping")) {
            const std::string name = m.attribute("importable").value();
            if (declared.count(name) == 0)
                return Fail(m, "no importable list declares " + name);
            if (!byName.emplace(name, m).second)
                return Fail(m, "a second mapping of " + name);
        }
        if (byName.size() > 0xFFFF - kFirstMapping)
            return Fail(node, "too many mappings");
        ImportWriter index;
        index.U32(kMappingVersion);
        std::vector<Bytes> orderings, entries;
        for (pugi::xml_node o : node.children("ordering")) {
            ImportWriter e;
            if (!Ordering(e, o))
                return false;
            orderings.push_back(e.Get());
        }
        uint16_t id = kFirstMapping;
        for (const auto& [name, m] : byName) {
            Bytes target, mapping;
            if (!Mapping(m, target, mapping))
                return false;
            ImportWriter e;
            if (!Text(e, m, name))
                return false;
            e.Raw(target);
            entries.push_back(e.Get());
            blocks.push_back({id++, std::move(mapping)});
        }
        if (!index.List(orderings) || !index.List(entries))
            return Fail(node, "more than 65535 elements in a list");
        blocks.insert(blocks.begin(), {kMappingIndexId, index.Get()});
        return true;
    }

    bool Importables(const pugi::xml_node& node, Bytes& out)
    {
        const pugi::xml_node home = node.parent();
        bool application = false;
        for (pugi::xml_node header : home.children("formSet"))
            application = application || std::strcmp(header.attribute("set").value(), "APPLICATION") == 0;
        // A further home of the set: a short header section naming it.
        for (pugi::xml_node header : home.children("formSetSection"))
            application = application || std::strcmp(header.child("s").text().get(), "APPLICATION") == 0;
        if (!application)
            return Fail(node, "importables belong to the APPLICATION form set's home");
        if (node.attribute("index")) {
            uint32_t index = 0;
            if (!Number(node, "index", 0xFFFF, index))
                return false;
            // The attribute index is the list's place among the blocks of the description.
            uint32_t counted = 0;
            for (const pugi::xpath_node& b : home.root().select_nodes("//importables")) {
                if (b.node() == node)
                    break;
                ++counted;
            }
            if (counted != index)
                return Fail(node, "index " + std::to_string(index) + " follows " + std::to_string(counted) +
                                      " importables blocks");
        }
        ImportWriter w;
        w.U32(kImportableListVersion);
        if (!LiteralBody(w, node, "headerType", node.attribute("header").value()))
            return false;
        std::vector<Entry> entries;
        std::vector<Bytes> importables;
        for (const pugi::xml_node& child : Elements(node)) {
            if (std::strcmp(child.name(), "importable") != 0)
                return Fail(child, "an importables block holds <importable> elements");
            if (importables.size() >= 0xFFFF)
                return Fail(child, "more than 65535 importables");
            ImportWriter e;
            if (!Importable(e, child, "", "", uint16_t(importables.size()), entries, 0))
                return false;
            importables.push_back(e.Get());
        }
        std::vector<Bytes> index;
        for (const Entry& entry : entries) {
            ImportWriter e;
            e.U16(entry.position);
            if (!Text(e, node, entry.name) || !Text(e, node, entry.topLevel))
                return false;
            index.push_back(e.Get());
        }
        if (!w.IndexedList(index) || !w.IndexedList(importables))
            return Fail(node, "more than 65535 index entries");
        out = w.Get();
        return true;
    }
};

}  // namespace

bool tbImportBlocks::Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message,
                            bool& handled)
{
    handled = std::strcmp(node.name(), "importables") == 0;
    if (!handled)
        return true;
    Reader reader{message};
    return reader.Importables(node, out);
}

bool tbImportBlocks::Expression(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message)
{
    Reader reader{message};
    ImportWriter w;
    if (!reader.Expression(w, node, 0))
        return false;
    out = w.Get();
    return true;
}

bool tbImportBlocks::ExpressionFromText(const std::string& xml, std::vector<uint8_t>& out, std::string& message)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        message = std::string("not well-formed XML: ") + parsed.description();
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    if (!root) {
        message = "no expression element";
        return false;
    }
    return Expression(root, out, message);
}

bool tbImportBlocks::CompileMappings(const pugi::xml_node& node, std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& blocks,
                                     std::string& message)
{
    Reader reader{message};
    return reader.Mappings(node, blocks);
}
