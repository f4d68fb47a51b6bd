// ztfFieldDescription's string id of a field's kind.

#include "Src/Win/TF/TaxFrame/tfFldDsc.h"

namespace {

// Picks one string id for a field by a fixed order of tests. State flags come first, then kind 22,
// then a link, and the id that KindText finds for the kind is the last resort.
uint16_t KindText(uint8_t kind, uint8_t subKind)
{
    switch (kind) {
    case 1: case 2: case 3: return 10548;
    case 4: return 10551;
    case 5: return 10549;
    case 6: return 10550;
    case 7: return 10552;
    case 8: return 10553;
    case 9: return 10554;
    case 21:
        if (subKind == 1)
            return 10556;
        if (subKind == 2)
            return 10557;
        if (subKind == 3)
            return 10558;
        return ktfNoDescription;
    case 24: return 10693;
    default:
        return kind >= 10 && kind <= 20 ? 10555 : ktfNoDescription;
    }
}

} // namespace

uint16_t ztfFieldDescription::GetDescriptionID(uint8_t kind, uint8_t subKind, uint32_t valueFlags, uint8_t flags2,
                                               uint16_t input, uint16_t link, uint32_t unused)
{
    (void)unused;
    uint16_t linkText = link != 0 ? 10547 : ktfNoDescription;
    // This pair counts as a link even when link is 0, and its id replaces the general link text.
    if (subKind == 1 && kind == 23)
        linkText = 10687;
    uint16_t kindText = KindText(kind, subKind);
    if (input == 0)
        kindText = 10559;

    // The first flag that matches wins: valueFlags 0x44 gives 10683 for 0x40, and 0x4 is not
    // reached.
    if (flags2 & 0x10)
        return 10560;
    if (valueFlags & 0x40)
        return 10683;
    if (valueFlags & 0x400)
        return 10608;
    if (valueFlags & 0x8000)
        return 10685;
    if (valueFlags & 0x4)
        return 10563;
    if (valueFlags & 0x8)
        return 10564;
    if (valueFlags & 0x10)
        return 10565;
    if (kind == 22)
        return 10566;
    if (linkText != ktfNoDescription)
        return linkText;
    // 0x1000 cancels 0x2, so 0x1002 falls through to the kind's text.
    if ((valueFlags & 0x2) && !(valueFlags & 0x1000))
        return 10559;
    return kindText;
}
