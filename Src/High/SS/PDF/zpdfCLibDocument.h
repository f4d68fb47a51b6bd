// zpdfCLibDocument: one PDF file under construction over the PDF writer.
//
// It configures the writer from the document options, hands out pages one
// at a time (a page is complete once the next one starts), keeps the
// bookmarks, draws the do-not-file watermark on every page, and hands the
// finished bytes to a stream. The writer keeps its state in globals, so one
// document lives at a time. A fatal writer report fails the document that
// met it (10290 from then on); the next document starts with a clean writer.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ClibPdf/cpdfError.h"
#include "Src/High/SS/PDF/zpdfCLibFontManager.h"
#include "Src/High/SS/PDF/zpdfCLibOutline.h"
#include "Src/High/SS/PDF/zpdfCLibPage.h"
#include "Src/High/SS/PDF/zpdfDocument.h"

class zpdfCLibDocumentOptions;
class zpdfDoNotFileRecord;

class zpdfCLibDocument : public zpdfDocument {
public:
    // 10250 while another document lives.
    zpdfCLibDocument(zpError& rError, zpdfCLibDocumentOptions& options);
    ~zpdfCLibDocument() override;
    zpdfCLibDocument(const zpdfCLibDocument&) = delete;
    zpdfCLibDocument& operator=(const zpdfCLibDocument&) = delete;

    // Finalizes the writer once.
    zpError Close(zpError& rError) override;
    zpdfPage* NewPage(zpError& rError, uint16_t landscape, uint32_t reserved) override;
    // 10291 for a slot whose page is gone.
    zpdfPage* GetPage(zpError& rError, uint32_t index) override;
    uint32_t GetPageCount() override { return uint32_t(mPages.size()); }
    void MeasureText(uint16_t& width, uint32_t length, const char* text, const zTextStyleIndex& style) override;
    zpError AddBookmark(zpError& rError, const char* title, zpdfPage* page) override;
    // The finished bytes; Close first.
    zpError WriteTo(zpError& rError, zosStream& stream) override;
    virtual zpError AddOutlineEntries(zpError& rError, const char* title);
    virtual void EndOutlineLevel();
    // 0 before the document is closed.
    virtual zpError GetSize(zpError& rError, uint32_t& size);
    // Every writer message comes here first; nothing is done with it here.
    virtual void OnWriterMessage(uint16_t isFatal, int level, const char* module, const char* message,
                                 const void* extra);

    // The watermark switch; the PDF painter turns it off for slip sheets.
    uint8_t GetDoNotFileOn() const { return mDoNotFileOn; }
    void SetDoNotFileOn(uint8_t on) { mDoNotFileOn = on; }
    // Set by a fatal writer report and never cleared: no later document is made.
    static bool HasWriterFailed() { return sWriterFailed != 0; }
    // The finished bytes, null before Close.
    const char* GetBuffer(uint32_t& length) const;
    // The finished bytes handed over without a copy (empty before Close or after a failure);
    // GetBuffer has none after it.
    std::string TakeBuffer();

    static zpdfCLibDocument* GetCurrentDocument() { return sCurrent; }
    static void WriterErrorHandler(int level, const char* module, const char* format, va_list args);

private:
    // Runs body unless the writer failed; anything thrown becomes 10290.
    template <typename F>
    zpError Guarded(zpError& rError, int line, F&& body);

    CPDFerrorHandler mPreviousHandler = nullptr;
    uint16_t mClosed = 0;
    std::vector<std::unique_ptr<zpdfCLibPage>> mPages;
    uint16_t mOutlinesOn = 1;
    std::unique_ptr<zpdfCLibOutlineManager> mOutlines;
    zpdfCLibFontManager mFonts;
    uint8_t mDoNotFileOn = 0;
    // The watermark's text style, kept: the options often end before the pages are made.
    uint8_t mDoNotFileStyle = 0;
    zpdfCLibWatermark mWatermark;
    bool mCurrent = false;

    static zpdfCLibDocument* sCurrent;
    static uint16_t sWriterFailed;
};
