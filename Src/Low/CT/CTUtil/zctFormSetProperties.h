// Form-set properties: a keyed text table a form set reads from its attribute 5028.
//
// The attribute's text is an XML document whose root holds <entry key="...">
// elements with the value as their text; the first entry of a key wins.
#pragma once

#include <map>
#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;

struct zctPropertyKeyLess {
    bool operator()(const zpString& a, const zpString& b) const { return a < b; }
};
using zctFormSetPropertyTable = std::map<zpString, zpString, zctPropertyKeyLess>;

// Fills table once; a form set without the attribute leaves it empty and succeeds.
// Text that is not well-formed XML is 203 with the parser's message and offset.
zpError LoadFormSetProperties(zctFormSetPropertyTable& table, zctFormSet* formSet);
// True and the value when key is present; false and value untouched otherwise.
bool GetFormSetProperty(const zctFormSetPropertyTable& table, const char* key, std::string& value);
