// The whole of zpdfCLibDocument: one PDF file opened, paged and closed over the writer.

#include "Src/High/SS/PDF/zpdfCLibDocument.h"

#include <cstdio>
#include <new>

#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/PDF/zpdfPrintServices.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Drives the PDF writer, whose state is global, for the one live document that sCurrent points to.
// The constructor claims that place, then opens and configures the writer; NewPage adds pages,
// Close finalizes, and only then do GetBuffer, TakeBuffer and WriteTo have bytes to give. Most
// calls run their work through Guarded, which turns the exception WriterErrorHandler throws on a
// fatal report into error 10290. Such a report also sets sWriterFailed, which nothing here resets,
// so later documents in the process are refused too.
const char kThisFile[] = "zpdfCLibDocument";
constexpr Error_t_t kFailed = 10290;

zpError Failed(int line) { return zpRaisedError(kFailed, kThisFile, uint32_t(line), false); }
}  // namespace

zpdfCLibDocument* zpdfCLibDocument::sCurrent = nullptr;
uint16_t zpdfCLibDocument::sWriterFailed = 0;

template <typename F>
zpError zpdfCLibDocument::Guarded(zpError& rError, int line, F&& body)
{
    // Tested before rError, so after a fatal report the caller gets 10290 even when rError already
    // held another error.
    if (sWriterFailed)
        return rError = Failed(line);
    if (rError.IsError())
        return rError;
    try {
        body();
    } catch (...) {
        rError = Failed(line);
    }
    return rError;
}

zpdfCLibDocument::zpdfCLibDocument(zpError& rError, zpdfCLibDocumentOptions& options)
    : mOutlinesOn(options.GetOutlines()), mFonts(options.GetSharedMemory()), mDoNotFileOn(options.GetDoNotFileOn()),
      mDoNotFileStyle(options.GetDoNotFile()->GetStyle())
{
    // The bookmark manager is made before sCurrent is claimed, so a failure here leaves the writer
    // untouched and the destructor with nothing to undo.
    try {
        mOutlines = std::make_unique<zpdfCLibOutlineManager>(rError);
    } catch (...) {
        rError = Failed(__LINE__);
    }
    if (rError.IsError())
        return;
    if (sWriterFailed) {
        rError = Failed(__LINE__);
        return;
    }
    if (sCurrent) {
        rError = zpCodedError(10250, kThisFile, __LINE__, nullptr);
        return;
    }
    sCurrent = this;
    // Tells the destructor that this object holds the writer. A document refused above keeps it
    // false and so cannot close the writer under the document that is still alive.
    mCurrent = true;
    Guarded(rError, __LINE__, [&] {
        int32_t pages, fonts, images, annotations, objects;
        options.GetLimits(pages, fonts, images, annotations, objects);
        // Pages, fonts and images get headroom over the caller's limits: the defaults 500, 200 and
        // 200 reach the writer as 505, 205 and 250.
        cpdf_setDocLimits(pages + 5, fonts + 5, images + 50, annotations, objects);
        cpdf_open(0);
        mPreviousHandler = cpdf_setErrorHandler(WriterErrorHandler);
        if (options.GetCompress())
            cpdf_enableCompression(1);
        cpdf_init();
        // Page mode 1 opens the bookmark pane; FitWindow alone of the window switches.
        cpdf_setViewerPreferences(mOutlinesOn ? 1 : 0, 0, 0, 0, 1, 0, 0, 0);
        // The local copies keep the texts alive while the writer is given their pointers. An empty
        // text makes no call at all.
        const zpString title = options.GetTitle(), subject = options.GetSubject(),
                       keywords = options.GetKeywords(), creator = options.GetCreator();
        if (title.GetLength())
            cpdf_setTitle(title.GetText());
        if (subject.GetLength())
            cpdf_setSubject(subject.GetText());
        if (keywords.GetLength())
            cpdf_setKeywords(keywords.GetText());
        if (creator.GetLength())
            cpdf_setCreator(creator.GetText());
        const zpString folder = options.GetFontFolder();
        if (folder.GetLength())
            cpdf_setFontDirectories(folder.GetText(), folder.GetText());
        if (mDoNotFileOn) {
            const zpdfDoNotFileRecord& r = *options.GetDoNotFile();
            zpdfWatermarkSettings settings;
            settings.text = r.GetText();
            settings.red = r.GetRed();
            settings.green = r.GetGreen();
            settings.blue = r.GetBlue();
            settings.angle = r.GetAngle();
            settings.size = r.GetSize();
            settings.x = r.GetX();
            settings.y = r.GetY();
            mWatermark = zpdfCLibWatermark(settings);
        }
    });
}

zpdfCLibDocument::~zpdfCLibDocument()
{
    if (!mCurrent)
        return;
    // After a fatal report the writer is left as it is: nothing more is made
    // with it in this process.
    if (!sWriterFailed) {
        // Pages go first, while the writer is still open, and before Close finalizes it.
        mPages.clear();
        if (!mClosed) {
            zpError ignored(kNoError);
            Close(ignored);
        }
        // The error handler can throw from inside cpdf_close, and an exception must not leave a
        // destructor.
        try {
            cpdf_close();
        } catch (...) {
        }
    }
    // Done after a fatal report as well, so the earlier handler is back in place and sCurrent does
    // not point to a dead object.
    cpdf_setErrorHandler(mPreviousHandler);
    sCurrent = nullptr;
}

void zpdfCLibDocument::WriterErrorHandler(int level, const char* module, const char* format, va_list args)
{
    char message[512];
    std::vsnprintf(message, sizeof message, format ? format : "", args);
    // Negative levels are fatal. The flag is set before the document is told, so it already sees
    // the writer as failed.
    if (level < 0)
        sWriterFailed = 1;
    if (zpdfCLibDocument* document = sCurrent)
        document->OnWriterMessage(level < 0 ? 1 : 0, level, module, message, nullptr);
    // Throwing keeps control from returning into the writer after a fatal report; Guarded or a
    // local catch stops it. Other levels return and the writer carries on.
    if (sWriterFailed)
        throw int(kFailed);
}

void zpdfCLibDocument::OnWriterMessage(uint16_t, int, const char*, const char*, const void*) {}

zpError zpdfCLibDocument::Close(zpError& rError)
{
    return Guarded(rError, __LINE__, [&] {
        if (mClosed)
            return;
        // Set before the work, so a finalize that fails is not tried again by the destructor.
        mClosed = 1;
        // The slots stay: the page count is the document's.
        for (auto& page : mPages)
            page.reset();
        cpdf_finalizeAll();
    });
}

zpdfPage* zpdfCLibDocument::NewPage(zpError& rError, uint16_t landscape, uint32_t)
{
    zpdfPage* made = nullptr;
    Guarded(rError, __LINE__, [&] {
        // Only the newest page lives, so only it is complete now.
        if (!mPages.empty())
            mPages.back().reset();
        // Page numbers start at 1 and count slots: with two slots present the new page is number
        // 3.
        auto page = std::unique_ptr<zpdfCLibPage>(new (std::nothrow) zpdfCLibPage(
            rError, int32_t(mPages.size() + 1), landscape, &mFonts));
        if (!page) {
            rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
            return;
        }
        // The slot is added before the page is known to be good. If its construction or watermark
        // fails, the slot stays null, GetPage answers 10291 for it and the next page still gets a
        // new number.
        mPages.push_back(nullptr);
        // The watermark is drawn before the caller receives the page, so it comes ahead of the
        // caller's own content.
        if (rError.IsOK() && mDoNotFileOn) {
            zTextStyleIndex style;
            style.SetStyle(mDoNotFileStyle, 1);
            page->DrawWatermark(rError, style, mWatermark);
        }
        if (rError.IsOK()) {
            mPages.back() = std::move(page);
            made = mPages.back().get();
        }
    });
    return rError.IsOK() ? made : nullptr;
}

zpdfPage* zpdfCLibDocument::GetPage(zpError& rError, uint32_t index)
{
    zpdfPage* page = nullptr;
    Guarded(rError, __LINE__, [&] {
        if (index < mPages.size())
            page = mPages[index].get();
        if (!page)
            rError = zpCodedError(10291, kThisFile, __LINE__, nullptr);
    });
    return page;
}

void zpdfCLibDocument::MeasureText(uint16_t& width, uint32_t length, const char* text, const zTextStyleIndex& style)
{
    width = 0;
    if (!length || !text || sWriterFailed)
        return;
    try {
        // Ids above 16 bits are held at 0xFFFF rather than cut, since cutting could turn 65537
        // into the valid id 1. The half added rounds to the nearest unit: 27.6 becomes 28.
        uint32_t id = style.GetStyle();
        width = uint16_t(mFonts.GetTextWidth(uint16_t(id > 0xFFFF ? 0xFFFF : id), text, length) + 0.5);
    } catch (...) {
        width = 0;
    }
}

zpError zpdfCLibDocument::AddBookmark(zpError& rError, const char* title, zpdfPage* page)
{
    return Guarded(rError, __LINE__, [&] {
        // With bookmarks switched off, or without a page, this succeeds and adds nothing.
        if (!mOutlinesOn || !page)
            return;
        mOutlines->AddEntry(rError, zpdfCLibOutline(rError, title), page->GetPageNumber());
    });
}

zpError zpdfCLibDocument::AddOutlineEntries(zpError& rError, const char* title)
{
    return Guarded(rError, __LINE__, [&] {
        if (mOutlinesOn)
            mOutlines->BeginLevel(rError, zpdfCLibOutline(rError, title));
    });
}

void zpdfCLibDocument::EndOutlineLevel()
{
    if (mOutlinesOn)
        mOutlines->EndLevel();
}

const char* zpdfCLibDocument::GetBuffer(uint32_t& length) const
{
    length = 0;
    if (!mClosed || sWriterFailed)
        return nullptr;
    long n = 0;
    char* bytes = cpdf_getBufferForPDF(&n);
    length = bytes ? uint32_t(n) : 0;
    return bytes;
}

std::string zpdfCLibDocument::TakeBuffer()
{
    if (!mClosed || sWriterFailed)
        return std::string();
    return cpdf_takeBufferForPDF();
}

zpError zpdfCLibDocument::WriteTo(zpError& rError, zosStream& stream)
{
    return Guarded(rError, __LINE__, [&] {
        uint32_t length = 0;
        const char* bytes = GetBuffer(length);
        // Before Close there are no bytes, so nothing is written and the result is just the
        // stream's status.
        if (bytes && length) {
            zosRawBlock block;
            block.length = length;
            block.data = const_cast<char*>(bytes);
            stream << block;
        }
        stream.Flush();
        // The status is read after the flush, so that it also covers what the flush did.
        rError = stream.GetStatus();
    });
}

zpError zpdfCLibDocument::GetSize(zpError& rError, uint32_t& size)
{
    size = 0;
    return Guarded(rError, __LINE__, [&] { GetBuffer(size); });
}
