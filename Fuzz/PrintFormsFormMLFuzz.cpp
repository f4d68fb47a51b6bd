// Reads the bytes as the forms-print service reads FormML: parsed without
// DTD, outside entities or network, and every text the read takes, with the
// values of masked fields masked. Every outcome is a tree or a component
// exception. Seeds: FormML of the sample employer written by the FormML writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "App/FormsPrint/FormsPrintReaders.h"
#include "System/src/ComponentFrameworkException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const PrintFormsFormML document(text);
        if (!document.GetRoot())
            __builtin_trap();
        // Every text the read may take, as it takes it.
        std::vector<PrintFormsFormML::Node> open{document.GetRoot()};
        while (!open.empty()) {
            const PrintFormsFormML::Node node = open.back();
            open.pop_back();
            for (PrintFormsFormML::Node child = PrintFormsFormML::FirstChild(node); child;
                 child = PrintFormsFormML::NextSibling(child)) {
                if (PrintFormsFormML::IsText(child))
                    (void)PrintFormsFormML::Text(child);
                else
                    open.push_back(child);
            }
        }
    } catch (const Velanor::Osk::Vmo::InvalidOperationException&) {
    }
    return 0;
}
