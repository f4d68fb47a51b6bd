// Encoding the insert-code lists of letters.
#include "Tools/TemplateBuilder/TemplateLetterBlocks.h"

#include <cstring>

#include <pugixml.hpp>

#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {
using tbEncode::Bytes;

// Copies the text without its terminator and then adds one 0 byte, so an empty or missing
// attribute still leaves a single 0 byte and the next part keeps its place.
void PutText(Bytes& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
    out.push_back(0);
}

// The length is checked before FixedID sees the text, so an id of 9 characters fails with a
// message naming the attribute. A missing attribute reads as empty text and passes the check.
bool PutId(const pugi::xml_node& e, const char* name, Bytes& out, std::string& message)
{
    const char* text = e.attribute(name).value();
    if (std::strlen(text) > 8)
        return tbAttributeBlocks::FailAt(e, std::string(name) + " is longer than 8 characters", message);
    const Bytes id = tbEncode::FixedID(text);
    out.insert(out.end(), id.begin(), id.end());
    return true;
}

bool InsertCodes(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> elements;
    for (pugi::xml_node e : node.children("insertCode")) {
        if (!e.attribute("name"))
            return tbAttributeBlocks::FailAt(e, "needs name=", message);
        uint32_t flags = 0;
        if (!tbAttributeBlocks::ReadNumber(e, "flags", 0xFFFF, flags, false, message))
            return false;
        Bytes element;
        PutText(element, e.attribute("name").value());
        PutText(element, e.attribute("aux").value());
        if (!PutId(e, "form", element, message) || !PutId(e, "field", element, message))
            return false;
        // Low byte first: flags 0x1234 go out as 0x34, 0x12.
        element.push_back(uint8_t(flags & 0xFF));
        element.push_back(uint8_t(flags >> 8));
        elements.push_back(element);
    }
    // Assigned only once each code has been encoded, so a failure above leaves out as it was.
    out = tbEncode::VarList(elements, 0);
    return true;
}
}  // namespace

bool tbLetterBlocks::Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message,
                            bool& handled)
{
    // Another element name returns true with handled false and out untouched, so the caller has to
    // look at handled as well as the result.
    handled = std::string(node.name()) == "insertCodes";
    return handled ? InsertCodes(node, out, message) : true;
}
