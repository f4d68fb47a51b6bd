// The PDF object writer: one process-wide state that collects the pages,
// fonts, images and outline entries of one document and, when it is
// finished, numbers every object and writes the whole file into memory.
//
// A compressed page's content object goes out as soon as the page is closed
// and holds no first copy of a shared run, under the number the close would
// give it while pages come in rising order; the rest waits for the close.
// Offsets come from the running byte count.
// The low-level pieces (content operators, image import, outline entries,
// font metrics and programs) are the kit's in Platform/ClibPdf.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ClibPdf/cpdfContent.h"
#include "Platform/ClibPdf/cpdfError.h"
#include "Platform/ClibPdf/cpdfFontData.h"
#include "Platform/ClibPdf/cpdfImage.h"
#include "Platform/ClibPdf/cpdfOutline.h"
#include "Src/High/SS/PDF/zpdfPools.h"

struct CPDFfontFile {
    int objectNumber = 0;
    int written = 0;  // 0 unnumbered, 1 numbered, 2 written
    long length = 0, length1 = 0, length2 = 0, length3 = 0;
    CPDFprogramKind kind = CPDFprogramKind::None;
    std::vector<uint8_t> owned;     // the program when read from files
    const uint8_t* data = nullptr;  // owned.data() or inside a cached block
};

struct CPDFfontDescriptor {
    int objectNumber = 0;
    int written = 0;
    int ascent = 0, capHeight = 0, descent = 0;
    long flags = 32;
    int bbox[4] = {0, 0, 0, 0};
    std::string fontName;
    float italicAngle = 0.0f;
    int stemV = 0, xHeight = 0;
    CPDFfontFile* fontFile = nullptr;  // not owned
};

struct fontinfo_ {
    int objectNumber = 0;
    std::string name;      // resource name "Frs<index>"
    std::string baseFont;  // at most 31 characters
    std::string faceName;  // as requested
    std::string encoding;  // "" writes no /Encoding
    int encodeCode = 0;
    int fontNumber = 0;
    int kind = 0;  // 0 built-in standard, 1 built-in metrics, 2 from files, 3 from the cache
    int16_t firstChar = 32, lastChar = 255;
    const int16_t* widths = nullptr;  // indexed by character code
    std::vector<int16_t> ownedWidths;
    CPDFfontDescriptor* descriptor = nullptr;  // not owned; may be shared
};

struct CPDFimageInfo {
    int objectNumber = 0;
    std::string name;  // "Img<index>"
    int kind = 5;
    int colorSpace = 0;  // 0 grey, 3 colour
    int width = 0, height = 0;
    std::string dictionary;
    std::vector<uint8_t> data;
};

// A page's open shared run: its bytes and what it draws with.
struct CPDFpageRun {
    CPDFmemStream bytes;
    std::vector<int> fonts, images;
};

struct zCPDFpageInfo {
    int pageNumber = -1;
    int pageObject = 0, parentObject = 0, contentObject = 0;
    int flags = 0;  // 1 content closed, 2 content compressed
    long compressedLength = 0;
    // Where its content object starts once written ahead of the close; -1 before.
    long contentOffset = -1;
    std::unique_ptr<uint8_t[]> compressed;
    std::unique_ptr<CPDFmemStream> content;
    CPDFplotDomain domain;
    int rotation = 0;
    int fontCount = 0, imageCount = 0, annotationCount = 0;
    // The document's font and image indexes the page draws with, fontCount and imageCount of them.
    std::vector<int> fonts, images;
    std::string mediaBox, cropBox;
    float duration = -1.0f;
    std::string transition;
    // The open shared run and what it draws with; the form XObjects the page draws.
    std::unique_ptr<CPDFpageRun> run;
    std::vector<int> forms;
    // First copies of shared drawings written into the content, which become
    // "Do" when a second copy comes; the content stays uncompressed meanwhile.
    struct HeldRun {
        int form = 0;
        size_t offset = 0, length = 0;
    };
    std::vector<HeldRun> held;
};

using CPDFclock = std::time_t (*)();

// --- the writer's operations, in calling order ---
// Document limits, before the writer is opened: pages, fonts and images are
// taken as given (the pools grow), annotations and objects are kept when at
// least 1 and survive the opening.
void cpdf_setDocLimits(int pages, int fonts, int images, int annotations, int objects);
void cpdf_getDocLimits(int& annotations, int& objects);
void cpdf_open(int flag);
void cpdf_enableCompression(int flag);
void cpdf_setCompressionFilter(const char* command, const char* filter);
void cpdf_setPDFLevel(int major, int minor);
CPDFerrorHandler cpdf_setErrorHandler(CPDFerrorHandler handler);
void cpdf_setViewerPreferences(int pageMode, int hideToolbar, int hideMenubar, int hideWindowUI, int fitWindow,
                               int centerWindow, int pageLayout, int nonFSPageMode);
void cpdf_setCreator(const char* text);
void cpdf_setTitle(const char* text);
void cpdf_setSubject(const char* text);
void cpdf_setKeywords(const char* text);
void cpdf_init();
int cpdf_pageInit(int page, int rotation, const char* mediaBox, const char* cropBox);
int cpdf_setCurrentPage(int page);
void cpdf_writeToContent(const char* text);
void cpdf_writeToContent(const std::string& text);
int cpdf_closeContentForPage(int page);
// A shared run: the drawing every copy of a form has in common (rules, boxes,
// captions, pictures). What the current page writes between the two calls is
// kept apart; runs of the same bytes on pages of the same box are one
// drawing, written once per document as a form XObject of its own resources
// and drawn from each page with "Do". A drawing met only once stays in its
// page's content (an XObject would only add bytes): its page is held
// uncompressed until a second copy comes or, past a few such pages, the
// oldest is let go. A run starts with no font current; after it, the page's
// own content has none either. An empty run draws nothing. Closing a page
// ends its open run.
void cpdf_beginSharedRun();
void cpdf_endSharedRun();
bool cpdf_inSharedRun();
// Compresses one page's content when compression is on (flag 2, the memory
// stream closed); otherwise changes nothing. Always 0.
int CompressContentStream(int streamNumber);
void cpdf_finalizeAll();
char* cpdf_getBufferForPDF(long* length);
// The finished file's bytes handed over, without a copy; the writer then holds none.
std::string cpdf_takeBufferForPDF();
void cpdf_close();

// --- what the fonts, pages and painter ask of the writer ---
int cpdf_openState();
int cpdf_currentPageNumber();
zCPDFpageInfo* cpdf_pageRecord(int page);  // null when never initialised
// Font map file and folders ("\\" separators allowed). The defaults mean the
// build's installed PDF font folder.
void cpdf_setFontMapFile(const char* name);
void cpdf_setFontDirectories(const char* metricsFolder, const char* programFolder);
bool cpdf_loadExternalFont(const char* face, CPDFfontMetrics& metrics, CPDFfontProgram& program,
                           std::string& error);
int cpdf_newFont();  // index of a fresh font record with its resource name set
fontinfo_& cpdf_font(int index);
int cpdf_fontCount();
int cpdf_findFont(const char* faceName);  // -1 when none
CPDFfontDescriptor* cpdf_newFontDescriptor();
CPDFfontFile* cpdf_newFontFile();
// Makes the font current at the size: joins the page's font list, writes "/Frs<i> <size> Tf".
void cpdf_setFont(int index, float size);
int cpdf_currentFont();
// Adds to the current page's font list once.
void cpdf_addFontToPage(int index);
// The kit's outline entry (open and the destination mode are not used).
CPDFoutlineEntry* cpdf_addOutlineEntry(CPDFoutlineEntry* after, int asChild, int open, int page, const char* title,
                                       int mode, float p1, float p2, float p3, float p4);
const CPDFoutlineTree& cpdf_outlines();
// Image import of kind 5; 0 on success, -1 after a report.
int cpdf_placeImageData(const uint8_t* block, size_t size, float x, float y, float width, float height);
int cpdf_placeImageFile(const char* path, float x, float y, float width, float height);
// Annotations are only counted and reported.
void cpdf_addAnnotation();
// The clock of the creation date (tests fix it); null restores the real one.
void cpdf_setClock(CPDFclock clock);

// The 23-byte second header line.
extern const char kCPDFHeaderLine[];
