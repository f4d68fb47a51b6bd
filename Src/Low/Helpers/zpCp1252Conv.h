// Conversion of texts between UTF-8 and the framework's Windows-1252.
//
// XML documents, the host and some services exchange UTF-8 while the
// framework keeps single-byte Windows-1252 texts. Both directions go through
// UTF-16: characters the target lacks become "?", malformed input is not
// reported. A Windows-1252 text holding a byte the code page leaves undefined
// is refused with a thrown zpExceptionBase 1300 ("Invalid cp1252 characters in
// string: '...'"), or stripped of those bytes when the Cp1252 option 0 is set.
#pragma once

#include <cstdint>
#include <map>
#include <string>

inline constexpr unsigned kInvalidCp1252Error = 1300;

// Throws zpExceptionBase 1300 naming the converted text.
std::string zpConvertUtf8ToCp1252(const char* utf8);
// Throws zpExceptionBase 1300 naming the text as passed.
std::string zpConvertCp1252ToUtf8(const char* text);
// The strict direction for texts handed to other programs (print lists): a
// character Windows-1252 cannot hold, or malformed UTF-8, is not replaced but
// refused with 1300 naming the line of the UTF-8 text that holds it, its
// digits masked but for the last four.
std::string zpConvertToCp1252(const std::string& utf8);

// Throws 1300 when text holds undefined bytes and stripping is off (the
// exception raised at exceptionLine, its message at contextLine of sourceFile);
// returns the text, stripped when the option is on.
std::string zpCheckCp1252Text(const char* text, const char* sourceFile, unsigned exceptionLine,
                              unsigned contextLine);

using Cp1252OptionMap = std::map<int, uint8_t>;

// Bytes 81, 8D, 8F, 90 and 9D (hexadecimal), which Windows-1252 leaves undefined.
bool HasInvalidCp1252Chars(const char* text);
std::string StripInvalidCp1252Chars(const char* text);

// The process-wide options; created with key 0 (strip instead of fail) = 0.
Cp1252OptionMap GetCp1252Options();
void SetCp1252Options(const Cp1252OptionMap& options);
// The key's value; an absent key is inserted with 0.
uint8_t GetCp1252Option(Cp1252OptionMap& options, int key);
void SetCp1252Option(Cp1252OptionMap& options, int key, uint8_t value);
