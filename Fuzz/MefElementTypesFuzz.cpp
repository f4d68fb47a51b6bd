// Feeds the bytes to the element-types parser. Bad input must end in the
// parse exception, never a crash; every element a text yields must be found
// again under its own path, and its children under theirs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/QKN/MefElementTypes/src/MefElementMgr.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypeException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const qkn::MefElementMgr manager(text);
        const qkn::MefElement* root = manager.GetElement(manager.GetRootPath());
        if (root == nullptr)
            __builtin_trap();
        size_t listed = 0;
        for (const qkn::MefElement* e : manager.GetElementAndDescendants(manager.GetRootPath())) {
            ++listed;
            if (manager.GetElement(e->path) != e)
                __builtin_trap();
            (void)manager.GetMultiCopyAncestors(e->path);
        }
        if (listed != manager.GetElementCount())
            __builtin_trap();
    } catch (const qkn::QknException&) {
    }
    return 0;
}
