// The sample host's engine road (the framework linked in): what the engine
// does with the sample templates and an employer, written beside dataFile.
#pragma once

#include <string>

// 0 on success; showWindow lists the form sets in a window on the display.
int RunSampleEngine(const std::string& templates, const std::string& dataFile, bool showWindow);
