// Encoding the value, XML-conversion and code-section blocks.
#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"

#include <pugixml.hpp>

#include <cstdlib>

#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using tbEncode::Bytes;

// Turns one XML element into the bytes of a template block, chosen by the element's name. Encode
// either builds the block itself or hands a code section to CodeSection, and both lean on the
// small readers for numbers, hex text and short ids. The public functions at the end of the file
// supply the number parsing and the error text. Every failure returns false with its text in the
// caller's message, which is held by reference, so an Encoder must not outlive that string.
struct Encoder {
    std::string& message;

    bool Fail(const pugi::xml_node& node, const std::string& what)
    {
        return tbAttributeBlocks::FailAt(node, what, message);
    }

    bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out, bool required = true)
    {
        return tbAttributeBlocks::ReadNumber(node, name, max, out, required, message);
    }

    // Replaces out with the bytes parsed from the element's text. The message is written only when
    // FromHex reports failure, since || skips Fail otherwise.
    bool Hex(const pugi::xml_node& node, Bytes& out)
    {
        bool ok = false;
        out = tbEncode::FromHex(node.text().get(), ok);
        return ok || Fail(node, "bad hex bytes");
    }

    // Appends a length byte and then the id's characters without padding: "W2" becomes 02 57 32. A
    // missing attribute reads as an empty string and gives a single 00. The limit counts bytes,
    // not displayed characters.
    bool VarID(const pugi::xml_node& node, const char* name, Bytes& out)
    {
        std::string id = node.attribute(name).value();
        if (id.size() > 8)
            return Fail(node, std::string(name) + " is longer than 8 characters");
        out.push_back(uint8_t(id.size()));
        out.insert(out.end(), id.begin(), id.end());
        return true;
    }

    static void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

    // Gathers the parts in separate buffers first, because the header that precedes them needs
    // their final sizes. The children may therefore come in any order; repeated ones of a kind are
    // joined in document order.
    bool CodeSection(const pugi::xml_node& node, Bytes& out)
    {
        // swap is read before the children because the array records are encoded inside the loop
        // and must have the same byte order as the header. It affects only the 16-bit numbers; the
        // hex parts are copied as given.
        uint32_t swap = 0, returns = 0;
        if (!Number(node, "swap", 1, swap, false) || !Number(node, "returns", 0xFF, returns, false))
            return false;
        Bytes locals, params, code, arrays;
        uint32_t arrayCount = 0;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            std::string name = child.name();
            if (name == "locals" || name == "params" || name == "code") {
                Bytes b;
                if (!Hex(child, b))
                    return false;
                Append(name == "locals" ? locals : name == "params" ? params : code, b);
            } else if (name == "array") {
                uint32_t local = 0, size = 0, resizable = 0;
                if (!Number(child, "local", 0xFFFF, local) || !Number(child, "size", 0xFFFF, size) ||
                    !Number(child, "resizable", 0xFFFF, resizable, false))
                    return false;
                tbEncode::Put16(arrays, uint16_t(local), swap != 0);
                tbEncode::Put16(arrays, uint16_t(size), swap != 0);
                tbEncode::Put16(arrays, uint16_t(resizable), swap != 0);
                ++arrayCount;
            } else {
                return Fail(child, "unexpected element");
            }
        }
        // The fixed part is 11 bytes: five 16-bit numbers and the one-byte returns. With 4 bytes
        // of locals, one array (6 bytes) and 2 bytes of params, the header is 11 + 4 + 6 + 2 = 23,
        // so code starts at offset 23 unless start= says otherwise.
        uint32_t header = 11 + uint32_t(locals.size()) + uint32_t(arrays.size()) + uint32_t(params.size());
        uint32_t start = header;
        if (!Number(node, "start", 0xFFFF, start, false))
            return false;
        // This must come before the numbers are written: it bounds the default start and every
        // size below, so their casts to 16 bits lose nothing.
        if (header + code.size() > 0xFFFF)
            return Fail(node, "code section longer than 65535 bytes");
        bool s = swap != 0;
        tbEncode::Put16(out, uint16_t(start), s);
        tbEncode::Put16(out, uint16_t(code.size()), s);
        // Locals and params are given as byte lengths, while arrays are given as a number of
        // 6-byte records.
        tbEncode::Put16(out, uint16_t(locals.size()), s);
        tbEncode::Put16(out, uint16_t(arrayCount), s);
        out.push_back(uint8_t(returns));
        tbEncode::Put16(out, uint16_t(params.size()), s);
        Append(out, locals);
        Append(out, arrays);
        Append(out, params);
        Append(out, code);
        return true;
    }

    // The caller must look at handled as well as the result: an unknown element returns true with
    // handled false and out untouched, while a known but faulty one returns false with handled
    // true. Pass an empty out, since some kinds append to it and the list kinds replace it. After
    // a failure it may hold part of a block.
    bool Encode(const pugi::xml_node& node, Bytes& out, bool& handled)
    {
        std::string kind = node.name();
        handled = true;
        // One-number blocks; u16 is, for one, a form's kind of temporary form.
        if (kind == "u32" || kind == "u16") {
            const bool wide = kind == "u32";
            const char* text = node.text().get();
            char* end = nullptr;
            // Parsing in at least 64 bits lets 4294967296 be seen as too large for u32. Base 0
            // accepts 0x10 as 16 and reads a leading zero as octal, so 010 is 8.
            unsigned long long v = std::strtoull(text, &end, 0);
            if (*text == 0 || *end != 0 || v > (wide ? 0xFFFFFFFFull : 0xFFFFull))
                return Fail(node, wide ? "bad 32-bit number" : "bad 16-bit number");
            if (wide)
                tbEncode::Put32(out, uint32_t(v));
            else
                tbEncode::Put16(out, uint16_t(v));
            return true;
        }
        if (kind == "temporaryForms") {
            std::vector<Bytes> records;
            // Children with other names are skipped silently here and in the other list kinds,
            // unlike in a code section, where an unexpected element is an error.
            for (pugi::xml_node form : node.children("form")) {
                uint32_t type = 0;
                if (!Number(form, "type", 0xFFFF, type))
                    return false;
                Bytes r = tbEncode::FixedID(form.attribute("id").value());
                tbEncode::Put16(r, uint16_t(type));
                records.push_back(r);
            }
            out = tbEncode::FixList(records);
            return true;
        }
        if (kind == "watermark") {
            uint32_t version = 1, flag = 0;
            if (!Number(node, "version", 0xFF, version, false) || !Number(node, "flag", 0xFFFF, flag, false))
                return false;
            // With neither attribute given, the text is preceded by the bytes 01 00 00.
            out.push_back(uint8_t(version));
            tbEncode::Put16(out, uint16_t(flag));
            Append(out, tbEncode::String(node.text().get()));
            return true;
        }
        if (kind == "summaryIndicator") {
            if (!VarID(node, "form", out) || !VarID(node, "field", out))
                return false;
            Append(out, tbEncode::String(node.attribute("label").value()));
            return true;
        }
        if (kind == "summaryDetails") {
            std::vector<Bytes> elements;
            for (pugi::xml_node detail : node.children("detail")) {
                // The label comes first here, whereas summaryIndicator writes it after the two
                // ids.
                Bytes e = tbEncode::String(detail.attribute("label").value());
                if (!VarID(detail, "form", e) || !VarID(detail, "field", e))
                    return false;
                elements.push_back(e);
            }
            out = tbEncode::VarList(elements, 0);
            return true;
        }
        if (kind == "procMap") {
            // Entries keep document order, and repeated numbers or names are not checked.
            std::vector<Bytes> elements;
            for (pugi::xml_node proc : node.children("proc")) {
                uint32_t number = 0;
                if (!Number(proc, "number", 0xFFFF, number))
                    return false;
                Bytes e;
                tbEncode::Put16(e, uint16_t(number));
                Append(e, tbEncode::String(proc.attribute("name").value()));
                elements.push_back(e);
            }
            out = tbEncode::VarList(elements, 0);
            return true;
        }
        if (kind == "globals") {
            std::vector<Bytes> records;
            for (pugi::xml_node var : node.children("var")) {
                // All three attributes are required, so each record is exactly 6 bytes, as a list
                // of fixed-size records needs.
                uint32_t a = 0, b = 0, c = 0;
                if (!Number(var, "a", 0xFFFF, a) || !Number(var, "b", 0xFFFF, b) || !Number(var, "c", 0xFFFF, c))
                    return false;
                Bytes r;
                tbEncode::Put16(r, uint16_t(a));
                tbEncode::Put16(r, uint16_t(b));
                tbEncode::Put16(r, uint16_t(c));
                records.push_back(r);
            }
            out = tbEncode::FixList(records);
            return true;
        }
        if (kind == "xmlFormSets") {
            std::vector<Bytes> elements;
            for (pugi::xml_node set : node.children("formSet")) {
                Bytes e = tbEncode::String(set.attribute("id").value());
                // The inner list is finished before it joins its set's element, because sets with
                // different numbers of forms differ in length. A set without forms still gets its
                // own empty list.
                std::vector<Bytes> forms;
                for (pugi::xml_node form : set.children("form"))
                    forms.push_back(tbEncode::FixedID(form.attribute("id").value()));
                Append(e, tbEncode::FixList(forms));
                elements.push_back(e);
            }
            out = tbEncode::VarList(elements, 0);
            return true;
        }
        if (kind == "codeSection")
            return CodeSection(node, out);
        handled = false;
        return true;
    }
};

}  // namespace

// Always returns false, so a caller can report and leave in one return statement. The offset is
// pugixml's position in the parsed source, not a line number, and any earlier message is replaced.
bool tbAttributeBlocks::FailAt(const pugi::xml_node& node, const std::string& what, std::string& message)
{
    message = std::string("<") + node.name() + "> at offset " + std::to_string(node.offset_debug()) + ": " + what;
    return false;
}

// An absent optional attribute succeeds and leaves out alone, so callers load the default
// beforehand, as CodeSection does with start. A bad value also leaves out unchanged.
bool tbAttributeBlocks::ReadNumber(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out,
                                   bool required, std::string& message)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        if (required)
            return FailAt(node, std::string("missing attribute ") + name, message);
        return true;
    }
    const char* text = a.value();
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 0);
    // The empty-text test is needed because strtoul would return 0 with end at the terminator,
    // making "" look like a valid zero. Testing *end rejects trailing characters, even a blank:
    // "12 " fails. An overflowing value comes back as the largest unsigned long, which exceeds the
    // 0xFF and 0xFFFF limits used in this file.
    if (*text == 0 || *end != 0 || v > max)
        return FailAt(node, std::string("bad number in ") + name, message);
    out = uint32_t(v);
    return true;
}

// Keeps Encoder private to this file; the temporary object carries nothing from one call to the
// next.
bool tbAttributeBlocks::Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message,
                               bool& handled)
{
    Encoder encoder{message};
    return encoder.Encode(node, out, handled);
}
