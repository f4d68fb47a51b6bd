// The PDF object writer: pages, fonts, images and outline collected and written as one file.

#include "Src/High/SS/PDF/zpdfWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <zlib.h>

#include "Platform/ClibPdf/cpdfNumber.h"

// "%" and "FORMOVAR PDF WRITER 10" with the high bit set: marks the file binary.
const char kCPDFHeaderLine[] = "%\xC6\xCF\xD2\xCD\xCF\xD6\xC1\xD2\xA0\xD0\xC4\xC6\xA0\xD7\xD2\xC9\xD4\xC5\xD2\xA0\xB1\xB0";
// sizeof counts the closing zero too, so 24 stands for 23 bytes. Header prints the line into a
// 64-byte buffer together with the version line.
static_assert(sizeof(kCPDFHeaderLine) == 24, "the second header line is 23 bytes");

namespace {

const char kDefaultMetricsFolder[] = "\\usr\\local\\font\\pfm";
// Doubles as a marker: while the program folder still equals this text, cpdf_loadExternalFont uses
// the installed font folder instead.
const char kDefaultProgramFolder[] = "\\usr\\local\\font\\pfb";

// A form XObject: one shared run's content, written once however many pages draw it.
struct CPDFformInfo {
    // Stays 0 until the close numbers the forms; a form whose object flag is unset never gets a
    // number.
    int objectNumber = 0;
    std::string name;  // "Fx<index>"
    std::string box;
    std::string key;   // the box, a line feed, the content: what makes two runs the same
    std::vector<int> fonts, images;
    // Counts the plain content at first and the deflated bytes once MakeObject has packed them, so
    // it must be read together with compressed.
    long length = 0;
    std::unique_ptr<uint8_t[]> compressed;  // null when written as it is (from key)
    // Counted by EndRun: the first use is copied into the page's content, the second one makes the
    // form an object.
    int uses = 0;
    bool object = false;  // drawn with "Do" somewhere: written at the end
    int heldPage = 0;     // the page that holds the first copy in its content, while it may still go
};

// Pages held uncompressed for their first copies, at most this many.
constexpr size_t kHeldPages = 16;

// All state of the one document that can be open at a time. cpdf_open and cpdf_close replace it as
// a whole, while cpdf_finalizeAll resets the records but keeps the output for the caller to fetch.
struct CPDFdoc {
    // 0 before cpdf_open, 1 after it, 2 after cpdf_init.
    int openState = 0;
    int major = 1, minor = 1;
    float defDomainUnit = 72.0f;
    int rotation = 0;
    int compressionOn = 0;
    std::string compressCommand, filterName;
    // In the order of cpdf_setViewerPreferences: page mode, hide toolbar, hide menubar, hide
    // window UI, fit window, centre window, page layout, mode after full screen.
    int viewer[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::string creator, title, subject, keywords, author;
    std::unique_ptr<CPDFmemStream> output, scratch;
    // The file's start while compressed pages are written ahead of the close:
    // its header and their content objects; the close adds the rest there.
    std::unique_ptr<CPDFspool> spool;
    // Length of the header the spool began with. The level may change before the close, and the
    // difference in length then moves every offset.
    size_t spoolHeader = 0;
    std::string objectBytes;  // one content object at a time, its room kept
    // Pages initialised so far and the highest of them; the number a
    // content object gets at the close is known early only in rising order.
    int pagesSoFar = 0, lastInitialised = 0;
    bool pagesInOrder = true;
    // Loops over the pages run from 1 to highestPage and skip numbers that were never initialised.
    int currentPage = 1, highestPage = 1;
    // Not owned: points at the current page's content or at its open run. It is null once that
    // page is closed or compressed, and text written then is dropped.
    CPDFmemStream* content = nullptr;
    // Points into the current page's pool record, which keeps its address while other pages are
    // added.
    CPDFplotDomain* domain = nullptr;
    std::string mediaBox, cropBox;
    int fontCount = 0, imageCount = 0, annotationCount = 0, pageTreeCount = 0;
    // Which kinds of image were placed: 1 for grey, 2 for colour. The procedure set object is made
    // from it.
    int imageFlags = 0;
    // Bytes of the file put out so far, into the spool or the output alike; object offsets are
    // read from it.
    long byteCount = 0;
    std::vector<long> offsets, index;
    long xrefOffset = 0;
    // Indexed by the page number itself, so element 0 belongs to no page.
    std::unique_ptr<zCPDFPools<zCPDFpageInfo>> pages;
    std::unique_ptr<zCPDFPools<int>> pageTree;
    std::unique_ptr<zCPDFPools<fontinfo_>> fonts;
    std::unique_ptr<zCPDFPools<CPDFimageInfo>> images;
    // Held by pointer so that growing the vector leaves each form, and the key text that formIndex
    // looks at, in place.
    std::vector<std::unique_ptr<CPDFformInfo>> forms;
    std::unordered_map<std::string_view, int> formIndex;  // keys point into the forms' keys
    // Images by a hash of their bytes: a picture placed on every page is one object.
    std::unordered_multimap<size_t, int> imageIndex;
    std::deque<int> heldPages;  // oldest first; pages no longer held are skipped
    CPDFoutlineTree outlines;
    std::vector<std::unique_ptr<CPDFfontDescriptor>> descriptors;
    std::vector<std::unique_ptr<CPDFfontFile>> fontFiles;
    // -1 means that no font is known to be in force. Starting or ending a shared run sets it back
    // to that.
    int currentFont = -1;
    float currentFontSize = 0;
    int fontSet = 0;
    std::string fontMap = "fontmap.lst";
    std::string metricsFolder = kDefaultMetricsFolder, programFolder = kDefaultProgramFolder;
};

CPDFdoc gDoc;
// Null means the system time. It lies outside the document, so opening or closing one leaves it
// set.
CPDFclock gClock = nullptr;
int gAnnotationLimit = 100, gObjectLimit = 7000;

// Null becomes an empty string. The limit counts bytes, not characters.
std::string Cut(const char* text, size_t max)
{
    std::string s = text ? text : "";
    if (s.size() > max)
        s.resize(max);
    return s;
}

// --- file output: every piece counts its bytes ---
void Out(const char* bytes, size_t n)
{
    // Once a spool exists it holds the start of the file, so whatever follows has to go there as
    // well until the close joins the parts.
    if (gDoc.spool)
        gDoc.spool->Write(bytes, n);
    else
        gDoc.output->Write(bytes, n);
    gDoc.byteCount += long(n);
}
void Out(const std::string& s) { Out(s.data(), s.size()); }
void EndObject(int) { Out("endobj\n"); }
void SetOffset(int objectNumber, long offset)
{
    // Numbers need not come in order: the table grows to reach the slot, and the gaps read 0.
    const size_t slot = size_t(objectNumber);
    if (gDoc.offsets.size() <= slot)
        gDoc.offsets.resize(slot + 1, 0);
    gDoc.offsets[slot] = offset;
}
// The object's first line; its bytes go out next, so it starts at the byte count.
std::string ObjStart(int n)
{
    // The returned line must be the very next thing put out. Two objects started before either is
    // written would both get the same offset.
    SetOffset(n, gDoc.byteCount);
    return std::to_string(n) + " 0 obj\n";
}
// Uses the level at the time of the call. "1.2" and "1.10" give headers that differ by one byte,
// which cpdf_finalizeAll evens out with its shift.
std::string Header()
{
    char header[64];
    // For level 1.2 this is 9 bytes of version line, the 23 marker bytes and a line feed: 33 in
    // all.
    const int n = std::snprintf(header, sizeof header, "%%PDF-%d.%d\n%s\n", gDoc.major, gDoc.minor, kCPDFHeaderLine);
    return std::string(header, size_t(n));
}
std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

const char* ModeName(int mode)
{
    static const char* const kNames[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
    // The mask keeps any number inside the four names; 4, for instance, comes out as UseNone.
    return kNames[mode & 3];
}

// Assigning a fresh record frees the page's streams and lists and clears its page number, so
// InitialisedPage no longer finds it and the number can be initialised again.
void ReleasePage(zCPDFpageInfo& p) { p = zCPDFpageInfo(); }

// One deflate state for every stream the writer packs, reset between them. A
// state of its own per page (zlib's window and tables, about 270 KB in a few
// blocks) freed among the document's small long-lived blocks leaves holes of
// every size in the heap, and each later allocation that splits one walks
// more of them: a large document slowed down page by page.
class CPDFdeflater {
public:
    CPDFdeflater() = default;
    // zlib's internal state points back at the z_stream it was set up with, so a copied object
    // could neither go on deflating nor end the state correctly.
    CPDFdeflater(const CPDFdeflater&) = delete;
    CPDFdeflater& operator=(const CPDFdeflater&) = delete;
    ~CPDFdeflater()
    {
        // Without a successful deflateInit there is no state to end.
        if (mReady)
            deflateEnd(&mStream);
    }

    // The zlib format of the bytes (as compress makes it) into out; Z_OK or zlib's code.
    int Compress(const Bytef* bytes, uLong size, std::unique_ptr<uint8_t[]>& out, long& length)
    {
        // Room for the worst case: the size plus a thousandth and 16 bytes, or zlib's own bound if
        // that is larger. For 1,000,000 bytes the first rule gives 1,001,016.
        uLong bound = uLong(size + uLong(float(size) * 0.001f + 16.0f));
        bound = std::max(bound, compressBound(size));
        // zlib counts the room in a uInt; a larger bound would be cut by the cast below. The bound
        // is never below the size, so the input count fits too.
        if (bound > uLong(std::numeric_limits<uInt>::max()))
            return Z_BUF_ERROR;
        // The first call allocates the state, later ones only reset it. If the first fails, mReady
        // stays false and the next stream tries again.
        const int started = mReady ? deflateReset(&mStream) : deflateInit(&mStream, Z_DEFAULT_COMPRESSION);
        if (started != Z_OK)
            return started;
        mReady = true;
        if (mWorkSize < bound) {
            // The nothrow form turns a lack of memory into Z_MEM_ERROR, which Deflate reports,
            // instead of an exception.
            std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[bound]);
            if (!work)
                return Z_MEM_ERROR;
            // Buffer and size change together and only after success, so mWorkSize always tells
            // the true room.
            mWork = std::move(work);
            mWorkSize = bound;
        }
        // zlib declares the input pointer without const but does not write through it.
        mStream.next_in = const_cast<Bytef*>(bytes);
        mStream.avail_in = uInt(size);
        mStream.next_out = mWork.get();
        mStream.avail_out = uInt(bound);
        // One call with Z_FINISH must do the whole stream, because all input is there and the
        // output has room for the worst case.
        const int rc = deflate(&mStream, Z_FINISH);
        // Z_OK here means that the output room ran out before the end. It is turned into
        // Z_BUF_ERROR, or the caller would take a cut stream for a finished one.
        if (rc != Z_STREAM_END)
            return rc == Z_OK ? Z_BUF_ERROR : rc;
        const uLong packed = mStream.total_out;
        // The caller gets a block of the packed size; the large work buffer stays here for the
        // next stream. Failures before this point leave out and length untouched.
        out.reset(new (std::nothrow) uint8_t[packed + 1]);
        if (!out)
            return Z_MEM_ERROR;
        std::memcpy(out.get(), mWork.get(), packed);
        length = long(packed);
        return Z_OK;
    }

private:
    // Zeroed, so that zlib finds null allocator hooks and uses its own default ones.
    z_stream mStream{};
    bool mReady = false;
    std::unique_ptr<uint8_t[]> mWork;  // the largest stream's bound so far
    uLong mWorkSize = 0;
};

// Shared by pages and forms, and kept across documents. It handles one stream at a time, each
// finished before the next begins.
CPDFdeflater gDeflater;

// Deflates n bytes into out; false after a report.
bool Deflate(const char* bytes, size_t size, std::unique_ptr<uint8_t[]>& out, long& length)
{
    const int rc = gDeflater.Compress(reinterpret_cast<const Bytef*>(bytes), uLong(size), out, length);
    // Lack of memory has its own report with code -2; other zlib failures go out with code -1 and
    // zlib's number.
    if (rc == Z_MEM_ERROR) {
        cpdf_GlobalError(-2, "ClibPDF malloc", "Memory allocation failure");
        return false;
    }
    if (rc != Z_OK) {
        cpdf_GlobalError(-1, "ZLIB compress", "code=%d", rc);
        return false;
    }
    return true;
}

void ReleaseHeld(zCPDFpageInfo& p);
void StreamContent(zCPDFpageInfo& p);

// Swaps the page's plain content for its deflated bytes and sets flag 2. If deflating fails the
// plain content and the clear flag stay, and the page is later written without a filter.
void CompressContent(zCPDFpageInfo& p)
{
    // Must come before deflating: the offsets of held runs refer to the plain bytes, so after this
    // no first copy could be cut out any more.
    ReleaseHeld(p);
    if (!p.content || !Deflate(p.content->Buffer(), p.content->Length(), p.compressed, p.compressedLength))
        return;
    p.flags |= 2;
    // The current content pointer would otherwise be left pointing at the stream freed below.
    if (gDoc.content == p.content.get())
        gDoc.content = nullptr;
    p.content.reset();
}

// Objects 1 to 4 have fixed numbers: the catalog, the outline root, the page tree root and the
// procedure set.
void WriteCatalog()
{
    int* v = gDoc.viewer;
    std::string s = ObjStart(1) + "<<\n/Type /Catalog\n/Pages " + Ref(3) + "\n/Outlines " + Ref(2) + "\n";
    if (v[0] != 0)
        s += std::string("/PageMode /") + ModeName(v[0]) + "\n";
    // The eighth setting does not count here, since it has a meaning only together with full
    // screen, page mode 3.
    if (v[0] == 3 || v[1] || v[2] || v[3] || v[4] || v[5] || v[6]) {
        s += "/ViewerPreferences <<\n";
        if (v[1]) s += "/HideToolbar true\n";
        if (v[2]) s += "/HideMenubar true\n";
        if (v[3]) s += "/HideWindowUI true\n";
        if (v[4]) s += "/FitWindow true\n";
        if (v[5]) s += "/CenterWindow true\n";
        if (v[6]) {
            static const char* const kLayouts[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
            s += std::string("/PageLayout /") + kLayouts[v[6] & 3] + "\n";
        }
        if (v[0] == 3) {
            // Full screen itself is no valid mode to return to, so anything outside 0 to 2 becomes
            // UseNone. v points into the document, so the stored setting changes as well.
            if (v[7] < 0 || v[7] > 2)
                v[7] = 0;
            s += std::string("/NonFullScreenPageMode /") + ModeName(v[7]) + "\n";
        }
        s += ">>\n";
    }
    Out(s + ">>\n");
    EndObject(1);
}

// Writes up to three objects: the font, its descriptor and its program. Fonts may share the last
// two, so each carries a state: 0 is new, 1 numbered by the close, 2 written. The first font that
// needs one writes it, and later fonts only refer to it by number.
void WriteFont(fontinfo_& f)
{
    CPDFfontDescriptor* d = f.descriptor;
    CPDFfontFile* ff = d ? d->fontFile : nullptr;
    bool trueType = ff && ff->kind == CPDFprogramKind::TrueType;
    std::string s = ObjStart(f.objectNumber) + "<<\n/Type /Font\n/Subtype /" + (trueType ? "TrueType" : "Type1") +
                    "\n/Name /" + f.name + "\n/BaseFont /" + f.baseFont + "\n";
    // Encode codes 12 and 13 leave the encoding entry out even when an encoding name is set.
    if (!f.encoding.empty() && f.encodeCode != 12 && f.encodeCode != 13)
        s += "/Encoding /" + f.encoding + "\n";
    if (f.kind != 0 && d) {
        s += "/FirstChar " + std::to_string(f.firstChar) + "\n/LastChar " + std::to_string(f.lastChar) +
             "\n/Widths [\n";
        int k = 0;
        for (int c = f.firstChar; c <= f.lastChar; ++c, ++k) {
            // Breaks the line before the 16th, 32nd and so on width. With firstChar 32 that is
            // before characters 47 and 63.
            if ((k + 1) % 16 == 0)
                s += "\n";
            s += std::to_string(f.widths ? f.widths[c] : 0) + " ";
        }
        s += "]\n/FontDescriptor " + Ref(d->objectNumber) + "\n";
    }
    Out(s + ">>\n");
    EndObject(f.objectNumber);
    if (f.kind != 0 && d && d->written != 2) {
        std::string t = ObjStart(d->objectNumber) + "<<\n/Type /FontDescriptor\n/Ascent " +
                        std::to_string(d->ascent) + "\n/CapHeight " + std::to_string(d->capHeight) + "\n/Descent " +
                        std::to_string(d->descent) + "\n/Flags " + std::to_string(d->flags) + "\n/FontBBox [" +
                        std::to_string(d->bbox[0]) + " " + std::to_string(d->bbox[1]) + " " +
                        std::to_string(d->bbox[2]) + " " + std::to_string(d->bbox[3]) + "]\n/FontName /" +
                        d->fontName + "\n/ItalicAngle " + cpdf_General(d->italicAngle) + "\n/StemV " +
                        std::to_string(d->stemV) + "\n/XHeight " + std::to_string(d->xHeight) + "\n";
        if (ff && (f.kind == 2 || f.kind == 3)) {
            const char* key = ff->kind == CPDFprogramKind::TrueType ? "/FontFile2 "
                              : ff->kind == CPDFprogramKind::CFF    ? "/FontFile3 "
                                                                    : "/FontFile ";
            t += key + Ref(ff->objectNumber) + "\n";
        }
        Out(t + ">>\n");
        EndObject(d->objectNumber);
        d->written = 2;
    }
    if ((f.kind == 2 || f.kind == 3) && ff && ff->written != 2) {
        std::string t = ObjStart(ff->objectNumber) + "<<\n/Length " + std::to_string(ff->length) + "\n";
        // The lengths depend on the kind: Type 1 programs state their three parts, TrueType states
        // its whole length once more, and CFF names a subtype instead. The data goes out as it is,
        // without a filter.
        if (ff->kind == CPDFprogramKind::Type1)
            t += "/Length1 " + std::to_string(ff->length1) + "\n/Length2 " + std::to_string(ff->length2) +
                 "\n/Length3 " + std::to_string(ff->length3) + "\n";
        else if (ff->kind == CPDFprogramKind::TrueType)
            t += "/Length1 " + std::to_string(ff->length) + "\n";
        else
            t += "/Subtype /Type1C\n";
        Out(t + ">>\nstream\n");
        if (ff->data)
            Out(reinterpret_cast<const char*>(ff->data), size_t(ff->length));
        Out("\nendstream\n");
        EndObject(ff->objectNumber);
        ff->written = 2;
    }
}

std::string InfoDate()
{
    std::time_t t = gClock ? gClock() : std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    // tm_mon counts from 0 and tm_year from 1900. The remainders keep each field to its width, so
    // the text stays at 14 digits.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", (tm.tm_year + 1900) % 10000, (tm.tm_mon + 1) % 100,
                  tm.tm_mday % 100, tm.tm_hour % 100, tm.tm_min % 100, tm.tm_sec % 100);
    return buf;
}

std::string Literal(const std::string& s)
{
    std::string out;
    cpdf_AppendPdfString(out, s.data(), s.size());
    return out;
}

// The test whether a page exists: pool elements are made on demand, so only a record carrying its
// own index as page number counts. Page 200 lies in block 3 at position 8 (3 * 64 + 8), and merely
// asking for it makes the blocks up to there. Null for numbers below 1, for gaps, and when no
// document is open.
zCPDFpageInfo* InitialisedPage(int page)
{
    if (page < 1 || !gDoc.pages)
        return nullptr;
    zCPDFpageInfo& p = gDoc.pages->Get(page);
    return p.pageNumber == page ? &p : nullptr;
}

void AddOnce(std::vector<int>& list, int index)
{
    // Keeps the order of first use, which is the order the resource entries are written in.
    if (std::find(list.begin(), list.end(), index) == list.end())
        list.push_back(index);
}

// The same for a page's font or image list and its count.
void ListOnce(std::vector<int>& list, int& count, int index)
{
    AddOnce(list, index);
    // The close loops over the count, not the list, so the two must agree.
    count = int(list.size());
}

// A first copy drawn in the page draws with the page's resources.
void AddToPageLists(zCPDFpageInfo& p, const CPDFformInfo& f)
{
    // The copied bytes name these fonts and images, and a name is looked up in the resources of
    // whatever draws it, here the page.
    for (int font : f.fonts)
        ListOnce(p.fonts, p.fontCount, font);
    for (int image : f.images)
        ListOnce(p.images, p.imageCount, image);
}

// Its first copies stay in the content for good.
void ReleaseHeld(zCPDFpageInfo& p)
{
    // With heldPage at 0, later copies no longer try to replace the first one; they become objects
    // of their own accord and the first stays inline.
    for (const zCPDFpageInfo::HeldRun& h : p.held)
        gDoc.forms[size_t(h.form)]->heldPage = 0;
    p.held.clear();
}

// The drawing of the run's bytes on a page of that box: found or added.
int InternForm(const std::string& box, const CPDFmemStream& run, std::vector<int>& fonts, std::vector<int>& images)
{
    // The box is part of the key because the form is clipped to it: equal content on pages of
    // different size makes two forms.
    std::string key;
    key.reserve(box.size() + 1 + run.Length());
    key += box;
    key += '\n';
    key.append(run.Buffer(), run.Length());
    if (auto found = gDoc.formIndex.find(key); found != gDoc.formIndex.end())
        return found->second;
    auto form = std::make_unique<CPDFformInfo>();
    // The position in forms serves as the form's handle in page lists and held runs. Forms are
    // only appended until the close, so it stays right.
    const int index = int(gDoc.forms.size());
    form->name = "Fx" + std::to_string(index);
    form->box = box;
    form->fonts = std::move(fonts);
    form->images = std::move(images);
    form->length = long(run.Length());
    form->key = std::move(key);
    // The view must be taken from the form's own key, after the move. One made from the local
    // string would point at memory that ends with this call.
    gDoc.formIndex.emplace(std::string_view(form->key), index);
    gDoc.forms.push_back(std::move(form));
    return index;
}

// Skips the box and the line feed. For the box "0 0 612 792", 11 characters, the content starts at
// position 12.
const char* FormBytes(const CPDFformInfo& f) { return f.key.data() + f.box.size() + 1; }

// The drawing becomes an XObject: deflated once; false after a report.
bool MakeObject(CPDFformInfo& f)
{
    // A second pass must not deflate again, since length already holds the packed size and not
    // that of the plain bytes.
    if (f.object)
        return true;
    // On failure length and compressed keep their values, so the form can still be tried again at
    // its next use.
    if (gDoc.compressionOn && !Deflate(FormBytes(f), size_t(f.length), f.compressed, f.length))
        return false;
    f.object = true;
    return true;
}

// The page's first copy of the drawing becomes its "Do"; a page no longer
// holding anything is compressed when it was closed.
void DrawHeldCopy(CPDFformInfo& f, int index)
{
    zCPDFpageInfo* p = InitialisedPage(f.heldPage);
    // Cleared before the checks, so that a copy which can no longer be replaced is not looked for
    // again.
    f.heldPage = 0;
    // Compressed content cannot be cut any more; the first copy then simply stays in it.
    if (!p || !p->content)
        return;
    auto h = std::find_if(p->held.begin(), p->held.end(),
                          [index](const zCPDFpageInfo::HeldRun& r) { return r.form == index; });
    if (h == p->held.end())
        return;
    // Builds the content anew from the bytes before the run, the short draw command and the bytes
    // after it. With 1000 bytes, a run of 300 at 200 and "/Fx3 Do" with its line feed (8 bytes),
    // the result has 708 bytes, and a later held run at 600 moves to 308.
    const std::string draw = "/" + f.name + " Do\n";
    auto content = std::make_unique<CPDFmemStream>();
    content->Reserve(p->content->Length() - h->length + draw.size() + 256);
    content->Write(p->content->Buffer(), h->offset);
    content->Write(draw);
    content->Write(p->content->Buffer() + h->offset + h->length, p->content->Length() - h->offset - h->length);
    for (zCPDFpageInfo::HeldRun& later : p->held)
        if (later.offset > h->offset)
            later.offset = later.offset - h->length + draw.size();
    // Only after the loop, which still reads the offset and length of this entry.
    p->held.erase(h);
    // If this page is the current one, writes must go on into the new stream, as the old one is
    // freed next.
    if (gDoc.content == p->content.get())
        gDoc.content = content.get();
    p->content = std::move(content);
    // The fonts and images that the copy had added to the page's lists stay there; other content
    // of the page may use them.
    AddOnce(p->forms, index);
    // Flag 1 marks a closed page. It was kept plain only for its held runs, so with the last one
    // gone it can be packed and then written, in that order, since StreamContent takes only
    // compressed pages.
    if (p->held.empty() && (p->flags & 1) && gDoc.compressionOn) {
        CompressContent(*p);
        StreamContent(*p);
    }
}

// A closed page that holds first copies waits for them, the oldest let go past the limit.
void HoldPage(zCPDFpageInfo& p)
{
    gDoc.heldPages.push_back(p.pageNumber);
    // With 16 pages waiting, a 17th pushes out the first. Pages that have since let go of their
    // runs still fill a place until they reach the front.
    while (gDoc.heldPages.size() > kHeldPages) {
        zCPDFpageInfo* oldest = InitialisedPage(gDoc.heldPages.front());
        gDoc.heldPages.pop_front();
        if (!oldest || oldest->held.empty() || !(oldest->flags & 1))
            continue;
        // CompressContent lets go of the held runs too; the call after it matters when compression
        // is off or the page is already packed.
        if (gDoc.compressionOn && !(oldest->flags & 2))
            CompressContent(*oldest);
        ReleaseHeld(*oldest);
        StreamContent(*oldest);
    }
}

// Decides how a finished run is drawn. The first use goes into the content as plain bytes and is
// remembered; the second makes the form an object, turns the first copy into a draw command if it
// can still be changed, and adds its own. Further uses add only the command. An empty run leaves
// nothing.
void EndRun(zCPDFpageInfo& p)
{
    if (!p.run)
        return;
    // Taken out of the page first, so that the page counts as outside a run from here on, while
    // the bytes live until this call ends.
    std::unique_ptr<CPDFpageRun> open = std::move(p.run);
    const CPDFmemStream* run = &open->bytes;
    if (gDoc.content == run)
        gDoc.content = p.content.get();
    // A form restores the graphics state when it ends, so a font set inside the run may not be in
    // force after it and has to be set again.
    gDoc.currentFont = -1;
    if (run->Length() == 0 || !p.content)
        return;
    const int index = InternForm(p.mediaBox, *run, open->fonts, open->images);
    CPDFformInfo& f = *gDoc.forms[size_t(index)];
    if (++f.uses == 1) {
        AddToPageLists(p, f);
        // The length before the write is the offset at which the run will start.
        p.held.push_back({index, p.content->Length(), run->Length()});
        p.content->Write(run->Buffer(), run->Length());
        f.heldPage = p.pageNumber;
        return;
    }
    // The use count stays raised after a failure, so the next copy of the same run tries to make
    // the object again.
    if (!MakeObject(f)) {
        // Reported; the page still draws it.
        AddToPageLists(p, f);
        p.content->Write(run->Buffer(), run->Length());
        return;
    }
    // The first copy may lie on this same page. DrawHeldCopy then replaces p.content, so the
    // content must be read from the page again afterwards, as the last line does.
    if (f.heldPage)
        DrawHeldCopy(f, index);
    AddOnce(p.forms, index);
    p.content->Write("/" + f.name + " Do\n");
}

void AppendFontEntry(std::string& s, int index)
{
    const fontinfo_& f = zCPDFPoolGet(gDoc.fonts, index);
    s += "/" + f.name + " " + Ref(f.objectNumber) + "\n";
}

void AppendImageEntry(std::string& s, int index)
{
    const CPDFimageInfo& im = zCPDFPoolGet(gDoc.images, index);
    s += "/" + im.name + " " + Ref(im.objectNumber) + "\n";
}

void AppendFormEntry(std::string& s, int index)
{
    const CPDFformInfo& f = *gDoc.forms[size_t(index)];
    s += "/" + f.name + " " + Ref(f.objectNumber) + "\n";
}

// A stream's dictionary end, up to its data: with the filter when the data is deflated.
std::string StreamHead(bool deflated, size_t length)
{
    // Ends a dictionary that the caller has already opened. A filter name of "/FlateDecode" gives
    // "/Filter [/FlateDecode]".
    return "/Length " + std::to_string(length) + (deflated ? "\n/Filter [" + gDoc.filterName + "]" : std::string()) +
           "\n>>\nstream\n";
}

// A stream's dictionary end and its data: deflated when compressed is set.
void WriteStreamData(const uint8_t* compressed, long compressedLength, const char* plain, size_t plainLength)
{
    if (compressed) {
        Out(StreamHead(true, size_t(compressedLength)));
        Out(reinterpret_cast<const char*>(compressed), size_t(compressedLength));
    } else {
        Out(StreamHead(false, plainLength));
        if (plainLength)
            Out(plain, plainLength);
    }
    Out("\nendstream\n");
}

// A page's content object as one piece.
void AppendContentObject(std::string& out, const zCPDFpageInfo& p)
{
    // Builds the text without putting it out, so StreamContent can hand it to the spool in one
    // call and count it only when that succeeded.
    out += std::to_string(p.contentObject) + " 0 obj\n";
    size_t length = p.content ? p.content->Length() : 0;
    const char* bytes = p.content ? p.content->Buffer() : nullptr;
    // Flag 2 without compressed bytes gives an empty stream with no filter.
    if (p.flags & 2) {
        out += "<<\n";
        length = p.compressed ? size_t(p.compressedLength) : 0;
        bytes = reinterpret_cast<const char*>(p.compressed.get());
        out += StreamHead(p.compressed != nullptr, length);
    } else {
        out += "<</Length " + std::to_string(length) + ">>\nstream\n";
    }
    if (length)
        out.append(bytes, length);
    out += "\nendstream\nendobj\n";
}

// Where it starts is kept in the page until the table is made.
void WriteContent(zCPDFpageInfo& p)
{
    std::string& object = gDoc.objectBytes;
    object.clear();
    AppendContentObject(object, p);
    // Read before the write, which moves the count on.
    p.contentOffset = gDoc.byteCount;
    Out(object);
    p.compressed.reset();
    p.content.reset();
}

// A closed, compressed page that holds no first copy is final: its content
// object goes out now, under the number the close gives it, and its bytes go.
void StreamContent(zCPDFpageInfo& p)
{
    // Needs pages initialised in rising order, because only then is the number given in
    // cpdf_pageInit the final one. A page still open, plain, holding first copies or already
    // written is left alone, so callers may call this at any time.
    if (!gDoc.compressionOn || !gDoc.pagesInOrder || !gDoc.output || p.contentOffset >= 0 || !(p.flags & 1) ||
        !(p.flags & 2) || !p.held.empty() || p.run)
        return;
    std::string& object = gDoc.objectBytes;
    try {
        if (!gDoc.spool) {
            auto spool = std::make_unique<CPDFspool>();
            const std::string header = Header();
            spool->Write(header.data(), header.size());
            gDoc.spoolHeader = header.size();
            gDoc.byteCount = long(header.size());
            // Handed to the document last: if making the spool or writing its header fails, the
            // document goes on without one.
            gDoc.spool = std::move(spool);
        }
        object.clear();
        AppendContentObject(object, p);
        gDoc.spool->Write(object.data(), object.size());
    } catch (const std::bad_alloc&) {
        return;  // nothing of it went out: the page waits for the close
    }
    // Offset and count change only after the object is fully in the spool; on failure
    // contentOffset stays negative, which tells the close to write the page.
    p.contentOffset = gDoc.byteCount;
    gDoc.byteCount += long(object.size());
    p.compressed.reset();
    // An emptied list keeps its block: a finished page gives it back.
    std::vector<zCPDFpageInfo::HeldRun>().swap(p.held);
}

void WriteForm(const CPDFformInfo& f)
{
    // Leaves its dictionary open, as WriteStreamData adds the length and closes it. The resources
    // repeat what the run used, since a form does not draw with those of the page.
    std::string s = ObjStart(f.objectNumber) + "<<\n/Type /XObject\n/Subtype /Form\n/BBox [" + f.box +
                    "]\n/Resources <<\n/Font <<\n";
    for (int i : f.fonts)
        AppendFontEntry(s, i);
    s += ">>\n";
    if (!f.images.empty()) {
        s += "/XObject <<\n";
        for (int i : f.images)
            AppendImageEntry(s, i);
        s += ">>\n";
    }
    Out(s + "/ProcSet " + Ref(4) + " >>\n");
    // The length is passed for both cases, and the one that applies is chosen by whether
    // compressed is set.
    WriteStreamData(f.compressed.get(), f.length, FormBytes(f), size_t(f.length));
    EndObject(f.objectNumber);
}

}  // namespace

void cpdf_setDocLimits(int, int, int, int annotations, int objects)
{
    // Values below 1 leave the limit as it is; the first three arguments have no effect.
    if (annotations >= 1)
        gAnnotationLimit = annotations;
    if (objects >= 1)
        gObjectLimit = objects;
}

void cpdf_getDocLimits(int& annotations, int& objects)
{
    annotations = gAnnotationLimit;
    objects = gObjectLimit;
}

void cpdf_open(int)
{
    // Done before anything is reset, so opening a second document raises the misuse while the
    // first one's pages are still whole.
    zCPDFCreatePool(gDoc.pages, 64);
    zCPDFCreatePool(gDoc.pageTree, 64);
    zCPDFCreatePool(gDoc.fonts, 16);
    zCPDFCreatePool(gDoc.images, 8);
    // The pools are set aside while the document is replaced by a fresh one, which would otherwise
    // free them.
    auto pages = std::move(gDoc.pages);
    auto tree = std::move(gDoc.pageTree);
    auto fonts = std::move(gDoc.fonts);
    auto images = std::move(gDoc.images);
    gDoc = CPDFdoc();
    gDoc.pages = std::move(pages);
    gDoc.pageTree = std::move(tree);
    gDoc.fonts = std::move(fonts);
    gDoc.images = std::move(images);
    gDoc.offsets.assign(1, 0);
    gDoc.index.assign(1, 0);
    gDoc.creator = "A ClibPDF program";
    gDoc.title = "No Title";
    gDoc.subject = "None";
    gDoc.keywords = "ClibPDF";
    gDoc.compressCommand = "\\Bin\\zlibcomp";
    gDoc.filterName = "/FlateDecode";
    // Puts the default handler in place, so a handler of the caller's own has to be set after
    // cpdf_open.
    cpdf_InstallErrorHandler(cpdf_DefaultErrorHandler);
    gDoc.scratch = std::make_unique<CPDFmemStream>();
    gDoc.openState = 1;
}

void cpdf_enableCompression(int flag)
{
    // An empty filter name switches compression off, so the filter has to be set before this call.
    if (!flag || gDoc.filterName.empty()) {
        gDoc.compressionOn = 0;
        return;
    }
    gDoc.compressionOn = 1;
    // FlateDecode came with PDF 1.2. This overwrites a level set earlier with cpdf_setPDFLevel.
    if (gDoc.filterName.find("FlateDecode") != std::string::npos) {
        gDoc.major = 1;
        gDoc.minor = 2;
    }
}

void cpdf_setCompressionFilter(const char* command, const char* filter)
{
    gDoc.compressCommand = command ? command : "";
    // Goes into the stream dictionaries as it stands, so it must bring its own leading slash.
    gDoc.filterName = filter ? filter : "";
}

void cpdf_setPDFLevel(int major, int minor)
{
    gDoc.major = major;
    gDoc.minor = minor;
}

CPDFerrorHandler cpdf_setErrorHandler(CPDFerrorHandler handler) { return cpdf_InstallErrorHandler(handler); }

void cpdf_setViewerPreferences(int pageMode, int hideToolbar, int hideMenubar, int hideWindowUI, int fitWindow,
                               int centerWindow, int pageLayout, int nonFSPageMode)
{
    int v[8] = {pageMode, hideToolbar, hideMenubar, hideWindowUI, fitWindow, centerWindow, pageLayout, nonFSPageMode};
    std::copy(v, v + 8, gDoc.viewer);
}

void cpdf_setCreator(const char* text) { gDoc.creator = Cut(text, 62); }
void cpdf_setTitle(const char* text) { gDoc.title = Cut(text, 62); }
void cpdf_setSubject(const char* text) { gDoc.subject = Cut(text, 62); }
void cpdf_setKeywords(const char* text) { gDoc.keywords = Cut(text, 126); }

void cpdf_init()
{
    gDoc.author.clear();
    if (gDoc.openState == 0)
        cpdf_GlobalError(-1, "ClibPDF", "cpdf_open() has not been called.");
    gDoc.openState = 2;
    // Content objects already written stay.
    if (!gDoc.spool)
        gDoc.output = std::make_unique<CPDFmemStream>();
}

int cpdf_pageInit(int page, int rotation, const char* mediaBox, const char* cropBox)
{
    if (page < 1) {
        cpdf_GlobalError(1, "ClibPDF", "Page number must be 1 or greater");
        return -1;
    }
    zCPDFpageInfo& p = zCPDFPoolGet(gDoc.pages, page);
    // A repeated call only switches to the page. Its boxes and rotation stay, and 0 is returned
    // even if the switch is refused.
    if (p.pageNumber == page) {
        cpdf_GlobalError(1, "ClibPDF", "Page %d is already initialized", page);
        cpdf_setCurrentPage(page);
        return 0;
    }
    p.pageNumber = page;
    // After pages 1, 2 and 5 with content objects 6, 8 and 10, page 3 breaks the order: at the
    // close it comes before page 5 and takes 9 and 10, so a number given early to page 5 would be
    // wrong.
    if (page <= gDoc.lastInitialised)
        gDoc.pagesInOrder = false;
    gDoc.lastInitialised = std::max(gDoc.lastInitialised, page);
    // Page and content objects pair up from 5 in page order.
    p.contentObject = 6 + 2 * gDoc.pagesSoFar++;
    gDoc.currentPage = page;
    gDoc.highestPage = std::max(gDoc.highestPage, page);
    // Any rotation other than 0 becomes 270 degrees.
    gDoc.rotation = rotation ? 270 : 0;
    p.rotation = gDoc.rotation;
    gDoc.mediaBox = Cut(mediaBox, 62);
    gDoc.cropBox = Cut(cropBox, 62);
    p.mediaBox = gDoc.mediaBox;
    p.cropBox = gDoc.cropBox;
    float box[4] = {0, 0, 0, 0};
    {
        const char* at = gDoc.cropBox.c_str();
        const char* end = at + gDoc.cropBox.size();
        for (float& v : box) {
            // from_chars does not skip blanks by itself. It reads a point as the decimal sign
            // whatever the locale.
            while (at < end && *at == ' ')
                ++at;
            auto r = std::from_chars(at, end, v);
            // The value that cannot be read and those after it stay 0.
            if (r.ec != std::errc())
                break;
            at = r.ptr;
        }
    }
    p.domain.x = box[0];
    p.domain.y = box[1];
    p.domain.width = box[2] - box[0];
    p.domain.height = box[3] - box[1];
    // In default units of 72 points: a crop box of "0 0 612 792" gives 8.5 by 11.
    p.domain.xvalue = p.domain.width / gDoc.defDomainUnit;
    p.domain.yvalue = p.domain.height / gDoc.defDomainUnit;
    gDoc.domain = &p.domain;
    p.content = std::make_unique<CPDFmemStream>();
    p.content->Reserve(4096);
    gDoc.content = p.content.get();
    return 0;
}

int cpdf_setCurrentPage(int page)
{
    // The second condition matters: after the current page was closed its content is null, and the
    // call must go on to report that.
    if (page == gDoc.currentPage && gDoc.content)
        return 0;
    zCPDFpageInfo* p = InitialisedPage(page);
    if (!p) {
        cpdf_GlobalError(2, "ClibPDF", "Cannot switch to page %d because it has not been initialized", page);
        return -1;
    }
    if (p->flags & 1) {
        cpdf_GlobalError(2, "ClibPDF", "Cannot switch to page %d because it has already been finalized", page);
        return -2;
    }
    gDoc.currentPage = page;
    gDoc.domain = &p->domain;
    // A page left in the middle of a shared run is taken up inside that run again.
    gDoc.content = p->run ? &p->run->bytes : p->content.get();
    gDoc.mediaBox = p->mediaBox;
    gDoc.cropBox = p->cropBox;
    return 0;
}

void cpdf_writeToContent(const char* text)
{
    if (text && gDoc.content)
        gDoc.content->Write(text);
}

void cpdf_writeToContent(const std::string& text)
{
    if (gDoc.content)
        gDoc.content->Write(text);
}

int CompressContentStream(int streamNumber)
{
    zCPDFpageInfo* p = InitialisedPage(streamNumber);
    if (p && gDoc.compressionOn) {
        // An open run must be folded in first. Once the content is compressed, EndRun finds
        // nowhere to put it and drops it.
        EndRun(*p);
        CompressContent(*p);
    }
    return 0;
}

void cpdf_beginSharedRun()
{
    zCPDFpageInfo* p = InitialisedPage(gDoc.currentPage);
    // Runs do not nest: a second start inside one is ignored, and the first run simply goes on.
    if (!p || (p->flags & 1) || !p->content || p->run)
        return;
    p->run = std::make_unique<CPDFpageRun>();
    p->run->bytes.Reserve(4096);
    gDoc.content = &p->run->bytes;
    // Makes the run set its font itself, as it may later be drawn as a form on a page where
    // another font is in force.
    gDoc.currentFont = -1;
}

void cpdf_endSharedRun()
{
    if (zCPDFpageInfo* p = InitialisedPage(gDoc.currentPage))
        EndRun(*p);
}

bool cpdf_inSharedRun()
{
    zCPDFpageInfo* p = InitialisedPage(gDoc.currentPage);
    return p && p->run;
}

int cpdf_closeContentForPage(int page)
{
    zCPDFpageInfo* p = InitialisedPage(page);
    if (!p || (p->flags & 1))
        return 0;
    // Must come before the closed flag. EndRun may rework a first copy on this same page, and on a
    // page marked closed that would compress the content before the run's own draw command is in
    // it.
    EndRun(*p);
    p->flags |= 1;
    // Compressing now would fix the first copies in place, so such a page waits in plain form.
    if (!p->held.empty())
        HoldPage(*p);
    else
        CompressContentStream(page);
    if (gDoc.currentPage == page)
        gDoc.content = nullptr;
    // Returns at once for a page that was held or could not be compressed.
    StreamContent(*p);
    return 0;
}

// Works in fixed stages: number all objects, write them in order while noting offsets, write the
// cross-reference table, join the spool with the rest, and release the records. Numbers must be
// complete before the first write, since the catalog, pages and outlines refer to objects that
// come later.
void cpdf_finalizeAll()
{
    if (!gDoc.output)
        gDoc.output = std::make_unique<CPDFmemStream>();
    // A generous first size: three objects for a font, two for a page, one each for the others and
    // 210 spare. SetOffset would still grow the table.
    size_t tableSize = size_t(gDoc.annotationCount + 3 * (gDoc.fontCount + 70) + 2 * gDoc.highestPage +
                              gDoc.imageCount + int(gDoc.forms.size()) + gDoc.outlines.Count());
    std::vector<long> savedOffsets = std::move(gDoc.offsets), savedIndex = std::move(gDoc.index);
    gDoc.offsets.assign(tableSize + 8, 0);
    gDoc.index.assign(tableSize + 8, 0);
    gDoc.index[1] = 1;
    gDoc.index[2] = 2;
    gDoc.index[3] = 3;
    gDoc.index[6] = 4;

    // The header as the level stands now; a spool began with the one of its time.
    const std::string header = Header();
    long shift = 0;
    if (gDoc.spool) {
        // Offsets are counted with the spool's own header. If that was for level 1.2 and the level
        // is now 1.10, the new header is one byte longer and every offset is written one higher.
        shift = long(header.size()) - long(gDoc.spoolHeader);
    } else {
        gDoc.byteCount = 0;
        Out(header);
    }
    gDoc.offsets[0] = 0;

    // Numbering: the content objects written ahead keep theirs, the others
    // take the free numbers of the pages' range in page order.
    std::vector<char> taken(size_t(2 * gDoc.pagesSoFar + 8), 0);
    for (int pg = 1; pg <= gDoc.highestPage; ++pg)
        if (zCPDFpageInfo* p = InitialisedPage(pg); p && p->contentOffset >= 0)
            taken[size_t(p->contentObject)] = 1;
    int next = 5;
    // With three pages, where page 2's content went out early as 8, page 1 gets 5 and 6, page 2
    // gets 7 and keeps 8, and page 3 gets 9 and 10.
    auto number = [&] {
        while (size_t(next) < taken.size() && taken[size_t(next)])
            ++next;
        return next++;
    };
    gDoc.pageTreeCount = 0;
    for (int pg = 1; pg <= gDoc.highestPage; ++pg) {
        zCPDFpageInfo* p = InitialisedPage(pg);
        if (!p)
            continue;
        p->pageObject = number();
        // Page object numbers in page order; the list of kids is written from here.
        zCPDFPoolGet(gDoc.pageTree, gDoc.pageTreeCount++) = p->pageObject;
        p->parentObject = 3;
        if (p->contentOffset < 0)
            p->contentObject = number();
        EndRun(*p);
        if (gDoc.compressionOn && !(p->flags & 2))
            CompressContent(*p);
        ReleaseHeld(*p);
        p->flags |= 1;
    }
    // Each page has used two numbers from 5 on, so three pages end at 10 and the fonts begin at
    // 11.
    next = 5 + 2 * gDoc.pageTreeCount;
    for (int i = 0; i < gDoc.fontCount; ++i) {
        fontinfo_& f = zCPDFPoolGet(gDoc.fonts, i);
        f.objectNumber = next++;
        // The first font that uses a descriptor numbers it and marks it, so fonts sharing it do
        // not number it twice. The program below follows the same rule.
        if (f.kind != 0 && f.descriptor && f.descriptor->written == 0) {
            f.descriptor->objectNumber = next++;
            f.descriptor->written = 1;
        }
        CPDFfontFile* ff = f.descriptor ? f.descriptor->fontFile : nullptr;
        if ((f.kind == 2 || f.kind == 3) && ff && ff->written == 0) {
            ff->objectNumber = next++;
            ff->written = 1;
        }
    }
    for (int i = 0; i < gDoc.imageCount; ++i)
        zCPDFPoolGet(gDoc.images, i).objectNumber = next++;
    for (auto& form : gDoc.forms)
        if (form->object)
            form->objectNumber = next++;
    for (int i = 0; i < gDoc.annotationCount; ++i)
        cpdf_GlobalError(-1, "Annots", "Annotations are under reconstruction");
    next = gDoc.outlines.Number(next);
    int infoObject = next++;
    // Object 0, the head of the free list, counts as well, so the highest number in use is size -
    // 1.
    int size = next;
    gDoc.index[8] = infoObject;

    // The file grows once to about its size instead of doubling past it: the streams as they
    // stand and a little for each object's dictionary.
    size_t expected = 64 * 1024 + size_t(size) * 64 + size_t(gDoc.fontCount) * 64 * 1024;
    for (int pg = 1; pg <= gDoc.highestPage; ++pg)
        if (const zCPDFpageInfo* p = InitialisedPage(pg))
            expected += 256 + 32 * size_t(p->fontCount + p->imageCount + int(p->forms.size())) +
                        (p->contentOffset >= 0 ? 0
                         : (p->flags & 2)      ? size_t(p->compressedLength)
                         : p->content          ? p->content->Length()
                                               : 0);
    for (const auto& form : gDoc.forms)
        expected += 256 + size_t(form->length);
    for (int i = 0; i < gDoc.imageCount; ++i)
        expected += 512 + zCPDFPoolGet(gDoc.images, i).data.size();
    // With a spool the output is replaced by the joined file at the end, so room made here would
    // go unused.
    if (!gDoc.spool)
        gDoc.output->Reserve(gDoc.output->Length() + expected);

    // Writing.
    WriteCatalog();
    std::string s = ObjStart(2) + "<<\n/Type /Outlines\n/Count " + std::to_string(gDoc.outlines.Count()) + "\n";
    if (gDoc.outlines.First())
        s += "/First " + Ref(gDoc.outlines.First()->objectNumber) + "\n/Last " +
             Ref(gDoc.outlines.Last()->objectNumber) + "\n";
    Out(s + ">>\n");
    EndObject(2);
    s = ObjStart(3) + "<<\n/Type /Pages\n/Count " + std::to_string(gDoc.pageTreeCount) + "\n/Kids [ ";
    for (int i = 0; i < gDoc.pageTreeCount; ++i)
        s += Ref(zCPDFPoolGet(gDoc.pageTree, i)) + " ";
    Out(s + "]\n>>\n");
    EndObject(3);
    if (gDoc.imageCount == 0) {
        Out(ObjStart(4) + "[/PDF /Text]\n");
    } else {
        s = ObjStart(4) + "[/PDF /Text ";
        if (gDoc.imageFlags & 1) s += "/ImageB ";
        if (gDoc.imageFlags & 2) s += "/ImageC ";
        if (gDoc.imageFlags & 4) s += "/ImageI ";
        Out(s + "]\n");
    }
    EndObject(4);

    for (int pg = 1; pg <= gDoc.highestPage; ++pg) {
        zCPDFpageInfo* p = InitialisedPage(pg);
        if (!p)
            continue;
        s = ObjStart(p->pageObject) + "<<\n/Type /Page\n/Parent " + Ref(p->parentObject) + "\n/Resources <<\n/Font <<\n";
        for (int i = 0; i < p->fontCount; ++i)
            AppendFontEntry(s, p->fonts[size_t(i)]);
        s += ">>\n";
        // Images and forms are both XObjects and must share one dictionary.
        if (p->imageCount || !p->forms.empty()) {
            s += "/XObject <<\n";
            for (int i = 0; i < p->imageCount; ++i)
                AppendImageEntry(s, p->images[size_t(i)]);
            for (int i : p->forms)
                AppendFormEntry(s, i);
            s += ">>\n";
        }
        s += "/ProcSet " + Ref(4) + " >>\n/MediaBox [" + p->mediaBox + "]\n/CropBox [" + p->cropBox +
             "]\n/Rotate " + std::to_string(p->rotation) + "\n/Contents " + Ref(p->contentObject) + "\n";
        if (p->annotationCount)
            cpdf_GlobalError(-1, "Annots", "Annotations are under reconstruction");
        if (p->duration > 0)
            s += "/Dur " + cpdf_Fixed(p->duration, 3) + "\n";
        if (!p->transition.empty())
            s += "/Trans << " + p->transition + " >>\n";
        Out(s + ">>\n");
        EndObject(p->pageObject);
        if (p->contentOffset < 0)
            WriteContent(*p);
        // Covers both cases: the offset was kept when the content was written ahead, or was set by
        // WriteContent just now.
        SetOffset(p->contentObject, p->contentOffset);
    }
    for (int i = 0; i < gDoc.fontCount; ++i)
        WriteFont(zCPDFPoolGet(gDoc.fonts, i));
    for (int i = 0; i < gDoc.imageCount; ++i) {
        CPDFimageInfo& im = zCPDFPoolGet(gDoc.images, i);
        Out(ObjStart(im.objectNumber) + "<<\n/Type /XObject\n/Subtype /Image\n/Name /" + im.name + "\n" +
            im.dictionary + "/Length " + std::to_string(im.data.size()) + "\n>>\nstream\n");
        if (!im.data.empty())
            Out(reinterpret_cast<const char*>(im.data.data()), im.data.size());
        Out("\nendstream\n");
        EndObject(im.objectNumber);
        im.data.clear();
    }
    for (const auto& form : gDoc.forms)
        if (form->object)
            WriteForm(*form);
    for (int i = 0; i < gDoc.annotationCount; ++i)
        cpdf_GlobalError(-1, "Annots", "Annotations are under reconstruction");
    // A page without a record gives object number 0.
    auto pageObject = [](int page) {
        zCPDFpageInfo* p = InitialisedPage(page);
        return p ? p->pageObject : 0;
    };
    for (CPDFoutlineEntry* e : gDoc.outlines.InOrder()) {
        Out(ObjStart(e->objectNumber) + gDoc.outlines.ObjectBody(*e, 2, pageObject));
        EndObject(e->objectNumber);
    }
    s = ObjStart(infoObject) + "<<\n/Creator " + Literal(gDoc.creator) + "\n/CreationDate (D:" + InfoDate() +
        ")\n/Producer ([ClibPDF Library 1.10-7d] Windows 9x/NT)\n/Author " + Literal("User: " + gDoc.author) +
        "\n/Title " + Literal(gDoc.title) + "\n/Subject " + Literal(gDoc.subject) + "\n/Keywords " +
        Literal(gDoc.keywords) + "\n>>\n";
    Out(s);
    EndObject(infoObject);

    gDoc.xrefOffset = gDoc.byteCount;
    s = "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    char line[32];
    for (int i = 1; i < size; ++i) {
        // An entry must be exactly 20 bytes, because readers find entry i by multiplying: ten
        // digits, five digits, the letter n, and the blanks and line feed. An offset of 1234
        // becomes 0000001234.
        std::snprintf(line, sizeof line, "%010ld 00000 n \n", gDoc.offsets[size_t(i)] + shift);
        s += line;
        // Out in pieces: the whole table of a large file is megabytes beside the file.
        if (s.size() >= 64 * 1024) {
            Out(s);
            s.clear();
        }
    }
    s += "trailer\n<<\n/Size " + std::to_string(size) + "\n/Root " + Ref(1) + "\n/Info " + Ref(infoObject) +
         "\n>>\nstartxref\n" + std::to_string(gDoc.xrefOffset + shift) + "\n%%EOF\n";
    Out(s);
    if (gDoc.spool) {
        // One buffer of the file's size, filled as the spool's blocks go.
        std::unique_ptr<CPDFspool> spool = std::move(gDoc.spool);
        std::string file;
        // The spool's old header is left out and the new one takes its place, so the size is that
        // of the spool plus the difference between the two.
        file.reserve(header.size() + spool->Length() - gDoc.spoolHeader);
        file.append(header);
        spool->MoveTo(file, gDoc.spoolHeader);
        gDoc.output = std::make_unique<CPDFmemStream>();
        gDoc.output->Adopt(std::move(file));
        // From here on the counts describe the joined file, as the offsets in its table already
        // do.
        gDoc.byteCount += shift;
        gDoc.xrefOffset += shift;
        gDoc.spoolHeader = 0;
    }

    // Release the document's records.
    for (int pg = 1; pg <= gDoc.highestPage; ++pg)
        if (zCPDFpageInfo* p = InitialisedPage(pg))
            ReleasePage(*p);
    for (int i = 0; i < gDoc.fontCount; ++i)
        zCPDFPoolGet(gDoc.fonts, i) = fontinfo_();
    for (int i = 0; i < gDoc.imageCount; ++i)
        zCPDFPoolGet(gDoc.images, i) = CPDFimageInfo();
    // Before the forms, because its keys look into their text.
    gDoc.formIndex.clear();
    gDoc.forms.clear();
    gDoc.heldPages.clear();
    gDoc.imageIndex.clear();
    gDoc.descriptors.clear();
    gDoc.fontFiles.clear();
    gDoc.outlines.Clear();
    gDoc.fontCount = gDoc.imageCount = gDoc.annotationCount = gDoc.pageTreeCount = 0;
    gDoc.imageFlags = 0;
    gDoc.highestPage = 1;
    gDoc.currentPage = 1;
    // Pages of a second file into the same output all wait for its close.
    gDoc.pagesSoFar = gDoc.lastInitialised = 0;
    gDoc.pagesInOrder = false;
    gDoc.currentFont = -1;
    gDoc.compressCommand.clear();
    // Compression can be enabled again only after a new filter has been set.
    gDoc.filterName.clear();
    gDoc.content = nullptr;
    gDoc.domain = nullptr;
    std::string().swap(gDoc.objectBytes);
    gDoc.offsets = std::move(savedOffsets);
    gDoc.index = std::move(savedIndex);
}

// Gives the writer's own buffer, not a copy, so it must not be freed and is gone after cpdf_close.
// Before cpdf_init there is no output, and the result is null with length 0.
char* cpdf_getBufferForPDF(long* length)
{
    if (!gDoc.output) {
        if (length)
            *length = 0;
        return nullptr;
    }
    if (length)
        *length = long(gDoc.output->Length());
    return const_cast<char*>(gDoc.output->Buffer());
}

std::string cpdf_takeBufferForPDF()
{
    return gDoc.output ? gDoc.output->Take() : std::string();
}

void cpdf_close()
{
    // Everything goes, also after a fatal report: the next document starts clean.
    CPDFerrorHandler handler = cpdf_CurrentErrorHandler();
    // Also drops the pools; while they exist cpdf_open raises a misuse.
    gDoc = CPDFdoc();
    cpdf_InstallErrorHandler(handler);
}

int cpdf_openState() { return gDoc.openState; }
int cpdf_currentPageNumber() { return gDoc.currentPage; }
zCPDFpageInfo* cpdf_pageRecord(int page) { return InitialisedPage(page); }

void cpdf_setFontMapFile(const char* name) { gDoc.fontMap = name ? name : ""; }

void cpdf_setFontDirectories(const char* metricsFolder, const char* programFolder)
{
    gDoc.metricsFolder = metricsFolder ? metricsFolder : "";
    gDoc.programFolder = programFolder ? programFolder : "";
}

bool cpdf_loadExternalFont(const char* face, CPDFfontMetrics& metrics, CPDFfontProgram& program, std::string& error)
{
    std::string folder = gDoc.programFolder;
    // Only the untouched default is swapped for the installed folder; a folder set by the caller
    // is used as it is.
    if (folder == kDefaultProgramFolder)
        folder = cpdf_InstalledFontFolder();
    return cpdf_LoadExternalFont(face, gDoc.fontMap, folder, metrics, program, error);
}

int cpdf_newFont()
{
    int i = gDoc.fontCount;
    fontinfo_& f = zCPDFPoolGet(gDoc.fonts, i);
    f = fontinfo_();
    // The name is what content streams and resource entries use, so it must be unique in the
    // document; the index makes it so.
    f.name = "Frs" + std::to_string(i);
    ++gDoc.fontCount;
    return i;
}

fontinfo_& cpdf_font(int index) { return zCPDFPoolGet(gDoc.fonts, index); }
int cpdf_fontCount() { return gDoc.fontCount; }

// Compares the face name exactly. A null name or no match gives -1.
int cpdf_findFont(const char* faceName)
{
    for (int i = 0; faceName && i < gDoc.fontCount; ++i)
        if (zCPDFPoolGet(gDoc.fonts, i).faceName == faceName)
            return i;
    return -1;
}

CPDFfontDescriptor* cpdf_newFontDescriptor()
{
    gDoc.descriptors.push_back(std::make_unique<CPDFfontDescriptor>());
    // The document owns the record and frees it at the close. Adding more does not move it, so
    // fonts can keep the pointer.
    return gDoc.descriptors.back().get();
}

CPDFfontFile* cpdf_newFontFile()
{
    gDoc.fontFiles.push_back(std::make_unique<CPDFfontFile>());
    return gDoc.fontFiles.back().get();
}

void cpdf_addFontToPage(int index)
{
    zCPDFpageInfo* p = InitialisedPage(gDoc.currentPage);
    if (!p)
        return;
    // Fonts of a run are listed with the run, since they become the resources of its form, or of
    // the page if the run stays inline.
    if (p->run) {
        AddOnce(p->run->fonts, index);
        return;
    }
    ListOnce(p->fonts, p->fontCount, index);
}

void cpdf_setFont(int index, float size)
{
    gDoc.currentFont = index;
    gDoc.currentFontSize = size;
    // The font must be among the resources of the page or run that names it in the operator below.
    cpdf_addFontToPage(index);
    gDoc.fontSet = 1;
    cpdf_writeToContent("/" + cpdf_font(index).name + " " + cpdf_Num(size, 2) + " Tf\n");
}

int cpdf_currentFont() { return gDoc.currentFont; }

CPDFoutlineEntry* cpdf_addOutlineEntry(CPDFoutlineEntry* after, int asChild, int open, int page, const char* title,
                                       int, float, float, float, float)
{
    // Only the page number is kept for the entry; its object number is looked up at the close,
    // when pages are numbered.
    if (!InitialisedPage(page)) {
        cpdf_GlobalError(1, "ClibPDF", "Outline entry for page %d, which does not exist yet", page);
        return nullptr;
    }
    return gDoc.outlines.Add(after, asChild, open, page, title);
}

const CPDFoutlineTree& cpdf_outlines() { return gDoc.outlines; }

namespace {
int PlaceImage(CPDFimageData& data, float x, float y, float width, float height)
{
    zCPDFpageInfo* p = InitialisedPage(gDoc.currentPage);
    if (!p || !gDoc.content) {
        cpdf_GlobalError(1, "ClibPDF", "No current page for an image");
        return -1;
    }
    // Taken before the bytes and the dictionary are moved into the record, which leaves both
    // empty.
    const size_t hash =
        std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data.data.data()), data.data.size())) ^
        std::hash<std::string>()(data.dictionary);
    int i = -1;
    for (auto [at, end] = gDoc.imageIndex.equal_range(hash); at != end && i < 0; ++at) {
        const CPDFimageInfo& seen = zCPDFPoolGet(gDoc.images, at->second);
        // The hash only narrows the search. Dictionary and bytes are compared in full, so two
        // images with the same hash stay separate.
        if (seen.dictionary == data.dictionary && seen.data == data.data)
            i = at->second;
    }
    if (i < 0) {
        i = gDoc.imageCount;
        CPDFimageInfo& im = zCPDFPoolGet(gDoc.images, i);
        im = CPDFimageInfo();
        im.name = "Img" + std::to_string(i);
        im.kind = 5;
        im.colorSpace = data.gray ? 0 : 3;
        im.width = data.width;
        im.height = data.height;
        im.dictionary = std::move(data.dictionary);
        im.data = std::move(data.data);
        // Raised only when the record is filled, so a failure on the way does not leave a
        // half-made image in the count.
        ++gDoc.imageCount;
        gDoc.imageFlags |= data.gray ? 1 : 2;
        gDoc.imageIndex.emplace(hash, i);
    }
    // Even an image seen before has to be listed here, as the page or run drawing it may be a new
    // one.
    if (p->run)
        AddOnce(p->run->images, i);
    else
        ListOnce(p->images, p->imageCount, i);
    const CPDFimageInfo& im = zCPDFPoolGet(gDoc.images, i);
    std::string s;
    cpdf_AppendPlaceImage(s, im.name.c_str(), x, y, width, height);
    cpdf_writeToContent(s);
    return 0;
}
}  // namespace

int cpdf_placeImageData(const uint8_t* block, size_t size, float x, float y, float width, float height)
{
    CPDFimageData data;
    std::string error;
    if (!cpdf_ParseImageBlock(block, size, data, error)) {
        cpdf_GlobalError(1, "ClibPDF", "Image block: %s", error.c_str());
        return -1;
    }
    return PlaceImage(data, x, y, width, height);
}

int cpdf_placeImageFile(const char* path, float x, float y, float width, float height)
{
    std::vector<uint8_t> bytes;
    CPDFimageData data;
    std::string error;
    // A null path stops before the file is read and leaves the error text empty, which the report
    // then shows as "no name".
    if (!path || !cpdf_ReadFile(path, 64u << 20, bytes, error) ||
        !cpdf_ParseImageFile(bytes.data(), bytes.size(), data, error)) {
        cpdf_GlobalError(1, "ClibPDF", "Image file: %s", error.empty() ? "no name" : error.c_str());
        return -1;
    }
    return PlaceImage(data, x, y, width, height);
}

void cpdf_addAnnotation()
{
    ++gDoc.annotationCount;
}

// Null goes back to the system time. Only the creation date in the file's information depends on
// it.
void cpdf_setClock(CPDFclock clock) { gClock = clock; }
