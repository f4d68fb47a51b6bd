// zinPdfPrintHandler: what a print button prints through in a host without a
// printer: the listed forms painted by the forms printer into one PDF in a
// private folder of the host (made 0700), written whole through a temporary
// file (0600).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/Intrview/inBtCtrl.h"

class zinPdfPrintHandler : public zinPrintHandler {
public:
    // Each print writes folder/baseName-n.pdf, n counting from 1.
    zinPdfPrintHandler(std::string folder, std::string baseName);
    // Nothing is written for an empty list (no error); the writer's failure is 10290.
    zpError Print(zpError& rError, const std::vector<zccForm*>& forms) override;

    // The last file written and its pages; empty and 0 before the first.
    const std::string& GetLastPath() const { return mLastPath; }
    uint32_t GetLastPageCount() const { return mLastPages; }

private:
    std::string mFolder;
    std::string mBaseName;
    uint32_t mCount = 0;
    std::string mLastPath;
    uint32_t mLastPages = 0;
};
