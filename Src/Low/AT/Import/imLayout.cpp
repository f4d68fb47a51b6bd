// Measuring the stored import elements.
#include "Src/Low/AT/Import/imLayout.h"

namespace zimLayout {
namespace {

// Walks stored import elements byte by byte to find how many bytes each one occupies, without
// binding or copying anything. The composite measures keep a running offset and hand the bytes
// that remain to the measure of the next part. Failure travels upward as kBad, so one part that
// does not fit makes the whole enclosing element unreadable. Wrapper and ExpressionBody call each
// other for nested expressions, Importable and ImportableOrValue for nested importables, and the
// depth passed along bounds both recursions.
constexpr uint32_t kBad = kAttElemUnreadable;

// Adds a part's size to a running offset; false (and the offset unreadable) when it does not fit.
bool Add(uint32_t& offset, uint32_t part, uint32_t avail)
{
    // The fit test subtracts instead of adding, so a huge part cannot wrap the 32-bit sum: with
    // offset 6 and avail 10, a part of 5 fails because only 4 bytes remain. The test offset >
    // avail has to come first, or the subtraction itself would wrap.
    if (part == kBad || offset > avail || part > avail - offset) {
        // Callers may ignore the result and return the offset, since a failure has already turned
        // it into kBad.
        offset = kBad;
        return false;
    }
    offset += part;
    return true;
}

bool Fixed(uint32_t& offset, uint32_t bytes, uint32_t avail) { return Add(offset, bytes, avail); }

// A counted list of elements measured by one function.
template <class Measure>
uint32_t CountedList(const uint8_t* p, uint32_t avail, Measure measure)
{
    if (avail < 2)
        return kBad;
    const uint16_t count = Read16(p);
    uint32_t offset = 2;
    // An empty list is valid and measures 2, its count alone. A count that promises more elements
    // than the bytes hold fails at the first missing one.
    for (uint16_t i = 0; i < count; ++i)
        if (offset >= avail || !Add(offset, measure(p + offset, avail - offset), avail))
            return kBad;
    return offset;
}

}  // namespace

uint32_t String(const uint8_t* p, uint32_t avail)
{
    if (avail < 1)
        return kBad;
    // A first byte below 255 is the length itself; 255 announces a 16-bit length in the next two
    // bytes. Bytes 255, 44, 1 give a length of 300 and a size of 303.
    uint32_t size = p[0] < 255 ? uint32_t(p[0]) + 1 : 0;
    if (p[0] == 255) {
        if (avail < 3)
            return kBad;
        size = uint32_t(Read16(p + 1)) + 3;
    }
    return size <= avail ? size : kBad;
}

uint32_t RefPart(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    if (!Fixed(offset, 1, avail) || offset >= avail)
        return kBad;
    Add(offset, String(p + offset, avail - offset), avail);
    return offset;
}

uint32_t RefPartList(const uint8_t* p, uint32_t avail) { return CountedList(p, avail, RefPart); }

uint32_t ValueRef(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    if (!Fixed(offset, 2, avail) || offset >= avail || !Add(offset, RefPart(p + 2, avail - 2), avail) ||
        offset >= avail)
        return kBad;
    Add(offset, RefPartList(p + offset, avail - offset), avail);
    return offset;
}

uint32_t OFXTagRef(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = RefPartList(p, avail);
    // The path has a variable length, so the 10 fixed bytes (4 + 1 + 2 + 2 + 1) can be located
    // only after it has been measured.
    if (offset == kBad || !Fixed(offset, 10, avail) || offset >= avail)
        return kBad;
    Add(offset, RefPart(p + offset, avail - offset), avail);
    return offset;
}

uint32_t ExpressionBody(uint8_t kind, const uint8_t* p, uint32_t avail, int depth)
{
    uint32_t offset = 0;
    if (!Fixed(offset, 4, avail))
        return kBad;
    auto rest = [&](uint32_t (*measure)(const uint8_t*, uint32_t)) {
        if (offset >= avail)
            return kBad;
        Add(offset, measure(p + offset, avail - offset), avail);
        return offset;
    };
    // Passes depth on unchanged, because Wrapper adds the level when it enters a body; both
    // operands of a binary node thus sit at the same level.
    auto wrapper = [&]() {
        return offset < avail && Add(offset, Wrapper(p + offset, avail - offset, depth), avail);
    };
    switch (kind) {
    case 0:
    case 11:
        return offset;
    case 1:
        return rest(String);
    case 2:
        return Fixed(offset, 1, avail) && wrapper() ? offset : kBad;
    case 3:
        return Fixed(offset, 1, avail) && wrapper() && wrapper() ? offset : kBad;
    case 4:
        return rest(ValueRef);
    case 5:
        return rest(OFXTagRef);
    case 6:
        if (offset >= avail)
            return kBad;
        Add(offset, WrapperList(p + offset, avail - offset, depth), avail);
        return offset;
    case 7:
        if (rest(ValueRef) == kBad)
            return kBad;
        // The two dates are bare kind 1 bodies without a kind byte, so they are measured by
        // ExpressionBody directly and not through Wrapper.
        for (int literal = 0; literal < 2; ++literal)
            if (offset >= avail || !Add(offset, ExpressionBody(1, p + offset, avail - offset, depth), avail))
                return kBad;
        return offset;
    case 8:
        if (offset >= avail)
            return kBad;
        Add(offset, ExpressionBody(5, p + offset, avail - offset, depth), avail);
        return offset;
    case 9:
        return rest(RefPartList);
    case 10:
        return Fixed(offset, 1, avail) ? offset : kBad;
    default:
        return kBad;
    }
}

uint32_t Wrapper(const uint8_t* p, uint32_t avail, int depth)
{
    // Depth starts at 0, so 64 wrappers may nest and the 65th is unreadable. Without the limit,
    // deeply nested data could exhaust the stack.
    if (avail < 1 || depth >= kMaxImportNesting)
        return kBad;
    if (p[0] == 0 || p[0] > 11)
        return 1;
    uint32_t body = ExpressionBody(p[0], p + 1, avail - 1, depth + 1);
    return body == kBad ? kBad : body + 1;
}

uint32_t WrapperList(const uint8_t* p, uint32_t avail, int depth)
{
    return CountedList(p, avail, [depth](const uint8_t* e, uint32_t a) { return Wrapper(e, a, depth); });
}

uint32_t Description(const uint8_t* p, uint32_t avail)
{
    if (avail < 5)
        return kBad;
    const uint32_t size = Read32(p);
    if (size < 5 || size > avail)
        return kBad;
    // The parts stay inside the size the description claims.
    uint32_t offset = 5;
    if (p[4] != 0 && !Add(offset, Wrapper(p + offset, size - offset, 0), size))
        return kBad;
    // The list is required even when it is empty, so the smallest description has 7 bytes: size,
    // flag byte and a zero count.
    if (offset >= size || !Add(offset, WrapperList(p + offset, size - offset, 0), size))
        return kBad;
    // The claimed size is the answer even when the parts end sooner, so the next element is looked
    // for behind any spare bytes.
    return size;
}

uint32_t Value(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    if (!Fixed(offset, 8, avail))
        return kBad;
    if (offset >= avail || !Add(offset, String(p + offset, avail - offset), avail))
        return kBad;
    if (offset >= avail || !Add(offset, Description(p + offset, avail - offset), avail))
        return kBad;
    if (offset >= avail)
        return kBad;
    Add(offset, String(p + offset, avail - offset), avail);
    return offset;
}

uint32_t Importable(const uint8_t* p, uint32_t avail, int depth)
{
    if (depth >= kMaxImportNesting)
        return kBad;
    uint32_t offset = 0;
    if (!Fixed(offset, 5, avail))
        return kBad;
    for (int s = 0; s < 3; ++s)
        if (offset >= avail || !Add(offset, String(p + offset, avail - offset), avail))
            return kBad;
    if (offset >= avail ||
        !Add(offset,
             CountedList(p + offset, avail - offset,
                         Description),
             avail))
        return kBad;
    if (offset >= avail)
        return kBad;
    // Children go one level deeper. This count is separate from the one for expressions, which
    // Description restarts at 0.
    Add(offset,
        CountedList(p + offset, avail - offset,
                    [depth](const uint8_t* e, uint32_t a) { return ImportableOrValue(e, a, depth + 1); }),
        avail);
    return offset;
}

uint32_t ImportableOrValue(const uint8_t* p, uint32_t avail, int depth)
{
    if (avail < 2)
        return kBad;
    uint32_t body = kBad;
    if (p[0] == 0)
        body = Importable(p + 1, avail - 1, depth);
    else if (p[0] == 1)
        body = Value(p + 1, avail - 1);
    return body == kBad ? kBad : body + 1;
}

// Two fixed bytes and two strings, so 4 bytes at least.
uint32_t IndexEntry(const uint8_t* p, uint32_t avail)
{
    uint32_t offset = 0;
    if (!Fixed(offset, 2, avail))
        return kBad;
    for (int s = 0; s < 2; ++s)
        if (offset >= avail || !Add(offset, String(p + offset, avail - offset), avail))
            return kBad;
    return offset;
}

}  // namespace zimLayout
