// The sample host's TXF road: an accounting program's TXF export imported into the
// sample employer through the form engine's import system.
#pragma once

#include <string>

// Starts the form engine over templates, makes the sample employer, imports the TXF
// file into it twice (the second import takes the places of the first) and prints
// the W-2 copies the file added and the W-3's totals as calculated after it. 0 on
// success; 1 when the engine does not start or the file cannot be read; 23 when the
// import refused the file or an item of it (its coded error on stderr).
int RunSampleTxfImport(const std::string& templates, const std::string& file);
