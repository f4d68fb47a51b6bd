// ExpandFormTitleTemplate: a form's display name made from a pattern of placeholders.
//
// Form sets name their tree entries with a pattern ("%S - %D") instead of a
// text per form; the form's own names fill it in when the tree is built.
#pragma once

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// "%L" the long name (the short name when the long name is empty), "%S" the
// short name, "%D" the description, "%F" and "%A" the optional values; either
// letter case. A placeholder without a value, and any other "%" sequence, stays
// as it is. All three names empty give an empty text; with an empty description
// a ":" left at the end (after trailing blanks) is removed.
void ExpandFormTitleTemplate(zpError& rError, zpString& out, const char* pattern, const char* shortName,
                           const char* longName, const char* description, const char* fValue = nullptr,
                           const char* aValue = nullptr);
