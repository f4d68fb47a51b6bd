// Reads a navigation attribute made of the fuzz bytes: every record the
// counts promise, and the width of every field's entry. Seeds: the builder's
// navigation attribute of a small form.
#include <cstddef>
#include <cstdint>

#include "Fuzz/GridTemplateFuzz.h"
#include "Src/Low/AT/Image/iFrmNav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fvfuzz::GridTemplate* base = new fvfuzz::GridTemplate;
    base->Run(9141, data, size, [](zctForm* form) {
        zIFrmNAtt attribute(1);
        attribute.SetForm(form);
        if (attribute.Load().IsOK()) {
            const zIFrmNAtt::Header& h = attribute.GetHeader();
            uint32_t sum = 0;
            for (uint16_t i = 0; i < h.fieldCount; ++i)
                sum += attribute.GetFieldMap(i).entry;
            for (uint16_t i = 0; i < h.arrayCount; ++i)
                sum += attribute.GetArrayMap(i).entry;
            for (uint16_t i = 0; i < h.rowCount; ++i)
                sum += attribute.GetRow(i).firstEntry;
            for (uint16_t i = 0; i < h.entryCount; ++i)
                sum += attribute.GetEntry(i).target;
            for (uint16_t i = 0; i < h.regionCount; ++i)
                sum += attribute.GetRegion(i).tableField;
            attribute.Unload();
            (void)sum;
        }
        zIFieldWidth width;
        for (uint16_t field = 0; field <= 5; ++field)
            for (uint16_t isArray = 0; isArray <= 1; ++isArray) {
                zpError e(kNoError);
                uint16_t w = 0;
                width.Measure(e, w, form, field, isArray);
            }
    });
    return 0;
}
