// zinPdfPrintHandler: the forms of a print button into a PDF file.
#include "Src/High/SS/Intrview/inPdfPrt.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"

// Paints the given forms through the forms printer into a PDF document and writes its finished
// bytes to a numbered file in one go. The folder is checked before any painting starts. The count,
// the last path and the page total change only after the file is written, so a failed print leaves
// the previous result in place.
static const char kThisFile[] = "inPdfPrt";

namespace {

constexpr Error_t_t kPdfWriterError = 10290;

// The folder, made private when it is not there yet.
bool EnsureFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) == 0)
        return true;
    struct stat info {};
    // errno is tested before stat can overwrite it. A missing parent folder is not created: mkdir
    // then fails with ENOENT and the answer is false.
    return errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

zinPdfPrintHandler::zinPdfPrintHandler(std::string folder, std::string baseName)
    : mFolder(std::move(folder)), mBaseName(std::move(baseName))
{
}

zpError zinPdfPrintHandler::Print(zpError& rError, const std::vector<zccForm*>& forms)
{
    if (rError.IsError() || forms.empty())
        return rError;
    if (!EnsureFolder(mFolder)) {
        rError = zpCodedError(kPdfWriterError, kThisFile, 40, "the print folder cannot be made");
        return rError;
    }
    zpMoveableArrayList list;
    for (zccForm* form : forms)
        list.Add(form);
    zpdfCLibDocumentOptions options;
    uint16_t cut = 0;
    options.SetTitle(rError, cut, zpString(mBaseName.c_str()));
    options.SetCreator(rError, cut, zpString("Formovar interview"));
    if (rError.IsError())
        return rError;
    zafClearPrintUserAbort();
    zpdfCLibDocument document(rError, options);
    zflPDFPainter painter(rError, &document);
    if (rError.IsError())
        return rError;
    zPrintFormsOptions printOptions;
    zPrintOutcome outcome;
    {
        // The braces end the run before its outcome is read, the list is emptied and the document
        // is closed.
        zPrintForms run(outcome, &list, &painter, nullptr, mBaseName.c_str(), 0, &printOptions);
    }
    // The list only borrowed the forms.
    list.RemoveAll();
    if (outcome.GetStatus().IsError()) {
        rError = outcome.GetStatus();
        return rError;
    }
    const uint32_t pages = document.GetPageCount();
    document.Close(rError);
    uint32_t length = 0;
    const char* bytes = rError.IsOK() ? document.GetBuffer(length) : nullptr;
    if (rError.IsError())
        return rError;
    // The number runs one ahead of the count: with mCount 0 and the base name "review" the file is
    // review-1.pdf. A failed write leaves mCount alone, so the next attempt takes the same number.
    const std::string path = mFolder + "/" + mBaseName + "-" + std::to_string(mCount + 1) + ".pdf";
    if (!bytes || !fvplatform::ReplaceFileContents(path, std::string(bytes, length))) {
        rError = zpCodedError(kPdfWriterError, kThisFile, 80, "the PDF cannot be written");
        return rError;
    }
    ++mCount;
    mLastPath = path;
    mLastPages = pages;
    return rError;
}
