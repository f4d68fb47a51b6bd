// The sample host's engine road (the framework linked in): what the engine
// does with the sample templates and an employer, written beside dataFile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class zccEntity;
class zccEntityList;
class zccForm;
class zccValueFormSet;
class zfeFormEngine;
class zpError;

// 0 on success. With savedFile (the employer the viewer saved, shownFile the
// one it was shown) it also prints the W-2 values the user changed.
int RunSampleEngine(const std::string& templates, const std::string& dataFile, const std::string& shownFile = "",
                    const std::string& savedFile = "");

// Prints the forms of the entity's first form set with this id through the
// print-forms driver into a private PDF file; the number of pages, 0 on failure.
uint16_t SamplePrintFormsToPdf(zccEntity& entity, const char* formId, const std::string& path);

// The sample employer (the three sample employees' W-2s and the W-3's employer boxes) as a new
// form set of employer; copies gets the number of W-2s. Null, the reason on stderr, on failure.
zccValueFormSet* SampleAddEmployer(zccEntityList& list, zccEntity* employer, uint16_t& copies);
// Runs what the changes queued; false, the step's failure on stderr, when it fails.
bool SampleCalculateAll(const char* step);
// The amount of the form's field (row 0) in cents; 0 when it holds none.
long SampleCents(zccForm* form, const char* id);
// The text of the form's field (row 0); empty when it holds none.
std::string SampleText(zccForm* form, const char* id);
// Cents with thousands separators ("155,421.50").
std::string SampleGrouped(long cents);

// An error's printed chain on one line.
std::string SampleDescribe(const zpError& error);
// True, the step's failure written to stderr, when error is set.
bool SampleFailed(const zpError& error, const std::string& step);
// Starts the XML platform and the form engine over templates as a host does, runs body and stops
// them again; body's result, 1 when the start fails. With priorYear a "PriorYear" folder beside
// the templates is read too.
int RunWithSampleEngine(const std::string& templates, bool priorYear, const std::function<int(zfeFormEngine&)>& body);
