// Reads random bytes as a converter's attributes: the first byte chooses a
// conversion information record (even) or a form-set map list (odd) for the
// rest. Every form map, field map and field array is walked and searched;
// any input must end in a coded error or a normal end, never a read outside the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"
#include "Src/Low/AT/ConvCalc/cvAtInfo.h"
#include "Src/Low/P/Primary/pString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        zcvAttInfo info(nullptr);
        if (info.Parse(bytes.data(), uint32_t(bytes.size())).IsOK()) {
            zpString text;
            info.GetSourceID(text);
            info.GetDescription(text);
            info.GetConverterID(text);
            info.GetText4(text);
            info.GetText5(text);
        }
        return 0;
    }
    zctAttVarListPartBase list(4, 0, 0);
    list.SetData(bytes.data(), uint32_t(bytes.size()));
    zcvAttFormMap form;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetAt(i, form).IsError())
            continue;
        zpError built(0);
        form.BuildFieldIndex(built);
        zcvAttFieldMap field;
        for (uint16_t f = 1; f <= form.GetFieldMapCount(); ++f) {
            if (form.GetFieldMapAt(f, field).IsError())
                continue;
            zctFormID id;
            field.GetLinkFormID(id);
            field.GetAltFormID(id);
            uint16_t number = 0;
            form.FindFieldNumber(field.GetID(), number);
            form.IsFieldMapped(f);
        }
        zcvAttFieldArray array;
        for (uint16_t a = 0; a < form.GetFieldArrayCount(); ++a) {
            if (form.GetFieldArrayAt(a, array).IsOK()) {
                zcvAttFieldArray found;
                form.FindFieldArrayForField(array.GetLast(), found);
                form.FindFieldArrayByID(array.GetID(), found);
            }
        }
        form.ClearFieldIndex();
    }
    return 0;
}
