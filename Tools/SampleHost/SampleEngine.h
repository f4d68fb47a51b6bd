// The sample host's engine road (the framework linked in): what the engine
// does with the sample templates and an employer, written beside dataFile.
#pragma once

#include <cstdint>
#include <string>

class zccEntity;

// 0 on success. With savedFile (the employer the viewer saved, shownFile the
// one it was shown) it also prints the W-2 values the user changed.
int RunSampleEngine(const std::string& templates, const std::string& dataFile, const std::string& shownFile = "",
                    const std::string& savedFile = "");

// Prints the forms of the entity's first form set with this id through the
// print-forms driver into a private PDF file; the number of pages, 0 on failure.
uint16_t SamplePrintFormsToPdf(zccEntity& entity, const char* formId, const std::string& path);
