// Feeds the bytes to the exact decimal's text in (the first byte picks the
// places kept, 0 to 11) and to a numeric value's parse. Bad input must end in
// the conversion exception, never a crash or undefined arithmetic; a number
// read is written out in every style and reads back to the same number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/Low/P/Primary/pString.h"
#include "Src/QKN/CalcEngine/src/BigFixedPoint.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint16_t maxPlaces = uint16_t(data[0] % 12);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    BigFixedPoint number;
    try {
        number = BigFixedPoint::Parse(text, maxPlaces);
    } catch (const qkn::ConversionException&) {
        return 0;
    }
    if (number.GetDecimalPlaces() > maxPlaces)
        __builtin_trap();
    for (int style = 0; style < 8; ++style) {
        zpString out;
        if (BigFixedPoint::Format(out, number.GetScaledValue(), number.GetDecimalPlaces(), style & 1, style & 2,
                                  style & 4)
                .IsError())
            __builtin_trap();
        if (BigFixedPoint::Parse(out.GetText(), number.GetDecimalPlaces()) != number)
            __builtin_trap();
    }
    try {
        const qkn::NumericValue value(text, maxPlaces);
        if (value.GetValue() != number)
            __builtin_trap();
        (void)value.ToString();
    } catch (const qkn::ConversionException&) {
    }
    const BigFixedPoint other(7, 1);
    (void)number.Add(other).Multiply(number).Divide(other).Modulo(number).ToString(4);
    return 0;
}
