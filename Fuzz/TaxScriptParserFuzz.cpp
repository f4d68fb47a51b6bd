// Feeds the bytes to the text tax-script parser: it must give a document or a
// coded error, never crash, and every document it gives must be walkable.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "Src/High/SS/ccScript/uccTaxScriptParser.h"

namespace {

// Adds one for the form and one for each of its items, plus the text length and named-bit count of
// a field's value, then goes down into the forms of a form field. A form with a single field whose
// text is "abc" and which has no named bits gives 1 + 1 + 3 = 5.
size_t CountForm(const zuccTaxScriptForm& form, int depth)
{
    size_t count = 1;
    for (auto item = form.ItemBegin(); item != form.ItemEnd(); ++item) {
        ++count;
        if (auto* field = dynamic_cast<zuccTaxScriptField*>(*item)) {
            if (field->GetValue() != nullptr)
                count += field->GetValue()->GetText().GetLength() + field->GetValue()->GetNamedBitCount();
        } else if (auto* formField = dynamic_cast<zuccTaxScriptFormField*>(*item); formField && depth < 8) {
            // The outermost form has depth 0, so forms down to depth 8 are counted; a form field
            // found at depth 8 counts as one item but is not entered, which bounds the recursion.
            for (auto sub = formField->FormBegin(); sub != formField->FormEnd(); ++sub)
                count += CountForm(**sub, depth + 1);
        }
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream log;
    zuccScriptLogger logger(&log);
    logger.SetSource("fuzz");
    zuccTaxScriptParser parser(&logger, &in);
    zpError error(0);
    std::unique_ptr<zuccTaxScriptDocument> document(parser.Parse(error));
    // The document is required even when the parse reports an error, since the walk below runs in
    // both cases.
    if (document == nullptr)
        __builtin_trap();
    size_t count = 0;
    zuccTaxScript* script = document->GetScript();
    for (auto fs = script->FormSetBegin(); fs != script->FormSetEnd(); ++fs)
        for (auto form = (*fs)->FormBegin(); form != (*fs)->FormEnd(); ++form) {
            count += CountForm(**form, 0);
            // The copy dies at the end of each pass while the document still holds the original,
            // so an item owned by both would be freed twice.
            zuccTaxScriptForm copy(**form);
            count += copy.GetItemCount();
        }
    return count == size_t(-1) ? 1 : 0;
}
