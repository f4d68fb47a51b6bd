// The sample host's carry-forward step (engine road): last year's employer,
// made in last year's form set and stored as a data file, carried by this
// year's year-to-year converter into a new employer, which is loaded back,
// saved and printed.
#pragma once

#include <string>

class zccEntityList;

// The values last year's amounts had on the employer's W-2s and W-3 (cents):
// none of them reaches this year's forms.
inline constexpr long kPriorYearWages[] = {4987000, 3951225, 5890475};
inline constexpr long kPriorYearTotalWages = 4987000 + 3951225 + 5890475;

// The form engine runs over both template folders. Writes into folder (private):
// "Employer-2025.dat", "Employer-2026-carried.dat" and "W2-carried-forward.pdf";
// prints "carried: N values". 0 on success.
int RunCarryForward(zccEntityList& list, const std::string& folder);
