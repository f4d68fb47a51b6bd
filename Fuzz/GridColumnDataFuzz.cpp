// Reads the column data entries of a grid attribute made of the fuzz bytes:
// each field's entry with its title and the fields it names. Seeds: the
// builder's column data of a small form.
#include <cstddef>
#include <cstdint>

#include "Fuzz/GridTemplateFuzz.h"
#include "Src/Low/AT/Image/zifGridAttributes.h"
#include "Src/Low/P/Primary/pExcept.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fvfuzz::GridTemplate* base = new fvfuzz::GridTemplate;
    base->Run(4212, data, size, [](zctForm* form) {
        for (uint16_t field = 0; field <= 5; ++field) {
            try {
                zifGridColumnData entry;
                zifGridColumnData::LoadColumnData(entry, form, field);
                zpString title;
                entry.GetTitle(title);
                (void)entry.GetTotalFieldIndex(form);
                (void)entry.GetStatementTotalFieldIndex(form);
            } catch (const zpExceptionBase&) {
                // a coded error is the expected answer to damaged bytes
            }
        }
    });
    return 0;
}
