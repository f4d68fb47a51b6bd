// Reads the bytes as the forms-print service reads PrintListML: the form sets
// and their forms in list order, nested entries after their parent. Every
// outcome is a list with at least one form or a component exception.
// Seeds: lists written by the print helper.
#include <cstddef>
#include <cstdint>
#include <string>

#include "App/FormsPrint/FormsPrintReaders.h"
#include "System/src/ComponentFrameworkException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<PrintFormsListedFormSet> list = PrintFormsReadPrintListML(text);
        size_t forms = 0;
        for (const PrintFormsListedFormSet& set : list) {
            if (set.mId.empty())
                __builtin_trap();
            for (const PrintFormsListedForm& form : set.mForms)
                if (form.mFormId.empty() || form.mDepth == 0 || form.mDepth > 32)
                    __builtin_trap();
            forms += set.mForms.size();
        }
        if (forms == 0)
            __builtin_trap();
    } catch (const Velanor::Osk::Vmo::InvalidOperationException&) {
    }
    return 0;
}
