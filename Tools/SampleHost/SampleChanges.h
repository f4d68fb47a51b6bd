// What the user changed on the W-2s: the engine road (the framework linked
// in) loads two saved employers and prints the W-2 boxes that differ, copy by
// copy. An SSN shows only its last four digits.
#pragma once

#include <string>

class zccEntityList;

// The lines describing the changes, one per changed box; "" when nothing
// changed; false when a file cannot be loaded as an employer.
bool ChangedW2Values(zccEntityList& list, const std::string& beforeFile, const std::string& afterFile,
                     std::string& changes);
