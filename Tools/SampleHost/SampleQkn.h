// The sample host's tax-knowledge step (the framework linked in): the sample
// employer's W-2s with the third employee's boxes 4 and 6 left blank, calculated
// by the form engine over the sample templates, whose W-2 hands those boxes to
// the tax-knowledge engine; it prints what the engine filled in and writes the
// engine's explanation of the W-2s' box 4, each copy named by its employee (never
// by an SSN), to "W2-box4-explanation.xml" in the output folder (private,
// replaced on a rerun).
#pragma once

#include <string>

// 0 when the engine filled both boxes; the gist library is the file named.
int RunSampleQkn(const std::string& templates, const std::string& gistLibrary, const std::string& output);

// Names the gist library every engine this host starts loads, as the library names the
// one in its components folder for its own.
void NameSampleGistLibrary(const std::string& gistLibrary);
