// The payroll host's interactive road: the employer in the plain editable
// viewer on the display, the host's message loop around it, and the entity
// bytes the viewer hands back on "Save and Close". It knows nothing of the
// library but the two host headers and reaches the loop functions with dlsym.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "App/FormovarHost.h"
#include "App/FormovarPlatform.h"

// The loop functions of App/FormovarPlatform.h, taken from the loaded library.
struct HostLoop {
    decltype(&GetMessageA) getMessage = nullptr;
    decltype(&PeekMessageA) peekMessage = nullptr;
    decltype(&TranslateMessage) translateMessage = nullptr;
    decltype(&DispatchMessageA) dispatchMessage = nullptr;
    decltype(&WaitMessage) waitMessage = nullptr;
    decltype(&PostQuitMessage) postQuitMessage = nullptr;

    // False when the library lacks one of them.
    bool Load(void* module);
};

struct ShowOutcome {
    bool shown = false;       // the viewer took the employer and showed the form
    bool closed = false;      // the viewer said it closes
    int saves = 0;            // SaveEntityData calls
    std::vector<unsigned char> entity; // the bytes of the last one
    bool imageBack = false;   // the host's block came back
};

// Opens the employer image in a plain viewer, shows the forms of formKey (an
// 8-character form id) and runs the host's message loop until the viewer
// closes. false when the viewer could not be made or refused the employer
// (the reason on stderr).
bool ShowInViewer(IEditableViewer* (*createViewer)(uint32_t*, IEditableViewerCallback*, HWND__*),
                  const HostLoop& loop, const void* image, uint32_t size, const char* formKey, ShowOutcome& outcome);

// SampleHost --show: builds the sample employer, shows its W-2s in the viewer
// and, when the user saved, reloads the saved bytes through IVKREntity. The
// employer shown and the one saved are written as private files into the
// output folder (shownFile, savedFile; savedFile stays empty without a save).
// 0 on success.
int RunShowRoad(void* module, const std::string& output, std::string& shownFile, std::string& savedFile);
