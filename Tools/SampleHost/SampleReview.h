// The sample employer's review before filing: the sample form set's review
// "Before you file" run over an employer's form set, one printable line an
// item of its outline. Shared by the sample host and its test.
#pragma once

#include <string>
#include <vector>

class zCalcErrorList;
class zccFormSet;
class zdgDiagnosticCacheManager;

inline constexpr const char* kSampleReviewTitle = "Before you file";

// Makes the employer the review has something to say about: the second W-2
// loses the employee's SSN and gets a suffix too long for e-filing, the W-3's
// box 1 is overridden (its amount kept), and the return is marked for e-filing.
bool PrepareSampleReview(zccFormSet* formSet, std::string& why);

// Runs the review to its end and walks its outline depth first: "category:
// <title>" or "action: <severity> <form>[<copy>] <field>: <title>", every
// line through the digit masking. False, with why, on a failure.
bool ReviewSampleFormSet(zccFormSet* formSet, zCalcErrorList* errors, zdgDiagnosticCacheManager* cache,
                         std::vector<std::string>& lines, std::string& why);
