// Reads the bytes as the forms-print service reads FormML: parsed without
// DTD, outside entities or network into the framework's XML tree, with the
// values of masked fields masked. Every outcome is a tree or a component
// exception. Seeds: FormML of the sample employer written by the FormML writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "App/FormsPrint/FormsPrintReaders.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"
#include "System/src/ComponentFrameworkException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<zpXMLDOMDocument> document = PrintFormsReadFormML(text);
        if (document == nullptr || document->GetRoot() == nullptr)
            __builtin_trap();
    } catch (const Velanor::Osk::Vmo::InvalidOperationException&) {
    }
    return 0;
}
