// Numbers as PDF text, independent of the process locale (a decimal-comma
// locale must never write "0,2 w"), and the two number routines the
// operators share.
#pragma once

#include <cstdint>
#include <string>

// Fixed point with exactly `decimals` digits ("%0.2f").
std::string cpdf_Fixed(double value, int decimals);
// At most `decimals` digits after the point, trailing zeros and the point left out.
std::string cpdf_Num(double value, int decimals = 4);
// A value stored in tenths: "12", "12.5", "-0.3".
std::string cpdf_Tenths(long tenths);
// "%g": six significant digits.
std::string cpdf_General(double value);

// Mantissa in [1, 10) carrying the sign and a decimal exponent; 0 and NaN give 0 and 0.
void cpdf_SplitFloat(float value, float& mantissa, int& exponent);
// a = b x a for the 2-by-3 matrices (a b c d e f) in PDF order.
void cpdf_ConcatMatrix(float a[6], const float b[6]);
