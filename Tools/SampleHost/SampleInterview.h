// The sample host's interview run (the framework linked in): the sample
// interview over a new employer, answered from a text file through each
// dialog's Interview dialog, with its transcript and each dialog step's XML
// ("interview-NN.xml"); the employer it filled comes back as a data file's bytes.
#pragma once

#include <string>

struct SampleInterviewRun {
    std::string templates;
    std::string answers; // the answers file
    std::string output;  // the private output folder
    // Above 0: the run stops at that step, stores the unfinished interview
    // with the employer and takes it up again in a fresh tax document.
    int stopAt = 0;
    // Each dialog shown in the interview window on the display, answered by the user; the
    // answers file is not read, and Save stores the employer.
    bool show = false;
};

// 0 on success; image holds the finished employer's data file.
int RunSampleInterview(const SampleInterviewRun& run, std::string& image);
