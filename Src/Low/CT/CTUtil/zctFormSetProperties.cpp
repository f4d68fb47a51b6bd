// The form-set properties table.
#include "Src/Low/CT/CTUtil/zctFormSetProperties.h"

#include <pugixml.hpp>

#include "Src/Low/CT/BaseAttr/zctAttCompressedStringPart.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/XML/src/XmlDepth.h"

// Reads the form set's property XML into a keyed table and looks values up in it.
// LoadFormSetProperties runs first; GetFormSetProperty then needs only the table.
static const char kThisFile[] = "Src/Low/CT/CTUtil/zctFormSetProperties";

zpError LoadFormSetProperties(zctFormSetPropertyTable& table, zctFormSet* formSet)
{
    zAttFormSetProperties attribute(formSet);
    // Any load failure is treated as an absent attribute: the table stays as it was and the call
    // succeeds.
    if (!attribute.IsLoaded() && attribute.Load().IsError())
        return 0;
    std::string text;
    zpError result = attribute.GetText(text);
    if (result.IsOK()) {
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        // The depth check needs a parsed document, so it runs only after a successful parse; parse
        // failures fall to the next branch.
        if (parsed && XmlNestsTooDeep(doc)) {
            result = zpError(zpExceptionBase(203, kThisFile, __LINE__, true));
            result.AddContext(zpCStringContext(kThisFile, __LINE__, kXmlTooDeepText));
        } else if (!parsed) {
            result = zpError(zpExceptionBase(203, kThisFile, 61, true));
            std::string message = std::string("Error loading formset properties XML: ") + parsed.description() +
                                  ", at offset " + std::to_string(parsed.offset);
            result.AddContext(zpCStringContext(kThisFile, 69, message.c_str()));
        } else {
            // The parser's default options drop declarations and comments, so the first child is
            // the root element.
            for (pugi::xml_node entry : doc.first_child().children("entry")) {
                pugi::xml_attribute key = entry.attribute("key");
                if (!key)
                    continue;
                zpString k(key.value());
                // Keys already in the table, from this document or from before the call, keep
                // their value.
                if (table.find(k) == table.end())
                    table.emplace(k, zpString(entry.text().get()));
            }
        }
    }
    // Reached on the XML error paths as well, so a loaded attribute is released before the result
    // is returned.
    if (attribute.IsLoaded())
        attribute.Unload();
    return result;
}

bool GetFormSetProperty(const zctFormSetPropertyTable& table, const char* key, std::string& value)
{
    auto it = table.find(zpString(key ? key : ""));
    if (it == table.end())
        return false;
    // Assigned only after a hit, which leaves the caller's default intact on a miss.
    value = it->second.GetText();
    return true;
}
