// The progress-box maker the tax frame waits with.

#include "Src/Win/TF/TaxFrame/tfWaitBox.h"

#include <utility>

namespace {

ztfProgressBoxMaker& Maker()
{
    // A function-local static is built on first use, so another file may install a maker during
    // its own static initialisation.
    static ztfProgressBoxMaker maker;
    return maker;
}

} // namespace

ztfProgressBoxMaker ztfSetProgressBoxMaker(ztfProgressBoxMaker maker)
{
    // The moved-from holder is unspecified until the next line assigns it.
    ztfProgressBoxMaker previous = std::move(Maker());
    Maker() = std::move(maker);
    return previous;
}

std::unique_ptr<ztfProgressBox> ztfMakeProgressBox(uint16_t messageId, uint16_t flags)
{
    if (!Maker())
        return nullptr;
    return Maker()(messageId, flags, 65535, 65535, 0, 0);
}
