// The sample employer a host builds through the entity objects only: three
// made-up employees with a W-2 each and the W-3, whose totals the library
// calculates. Shared by the sample host and the test host; it knows nothing of the
// library but App/FormovarHost.h.
#pragma once

#include <cstdint>
#include <string>

#include "App/FormovarHost.h"

inline constexpr const char* kSampleFormSetId = "S2026USW2PAY";

// One made-up employee: the boxes the host fills, amounts in cents.
struct SampleEmployee {
    const char* first;
    const char* last;
    const char* ssn;
    const char* address;
    const char* city;
    long wages, federal, ssWages, ssTax, medWages, medTax;
    const char* box12Code;
    long box12;
    const char* state;
    long stateWages, stateTax;
};

extern const SampleEmployee kSampleEmployees[3];

// True for the employee whose boxes 4 and 6 the host leaves to the library's
// tax-knowledge engine (the third); the amounts in the table are what it calculates.
bool SampleTaxesLeftBlank(const SampleEmployee& employee);

// Cents as the text the library reads ("52345.00").
std::string SampleAmount(long cents);

// The employer's memory image (malloc'ed) in data and size; false, with the
// reason on stderr, when a step fails.
bool BuildSampleEmployer(IVKREntity* (*createEntity)(uint32_t*), void*& data, uint32_t& size);

// The image of an employer whose form set holds no W-2 yet, only the W-3's
// kind of payer and employer, which the host's payroll import leaves alone.
bool BuildEmptyEmployer(IVKREntity* (*createEntity)(uint32_t*), void*& data, uint32_t& size);

// An SSN as the library writes it outside a form: its last four digits only.
std::string MaskedSsn(const std::string& ssn);

// Writes bytes into a private temporary file beside the path and renames it
// over the path; false when the file cannot be written whole.
bool ReplaceFile(const std::string& path, const void* data, uint32_t size);
// How the library spells a host path: the file system's root is drive C:,
// backslashes separate; a relative path is taken from the current folder.
std::string SampleFrameworkPath(std::string path);
