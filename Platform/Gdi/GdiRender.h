// Test output of the drawing layer: images of windows, bitmaps and pages as PNG, and recording contexts.
//
// There is no screen: what a window paints stays in its backing image, and a
// test looks at it here, as pixels or as a PNG file (a window with its child
// windows composed at their places). A recording context keeps a line of text
// per drawing call, so that a test can check what a painter asked for as well
// as what came out; it can pretend to be a printer with chosen escapes.
#pragma once

#include <string>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"

namespace fvplatform::gdi {

struct Pixels;

// An image as 0xAARRGGBB words (alpha always 0xFF), rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Image& o) const = default;
};

bool WritePixelsPng(const Pixels& pixels, const std::string& path);
bool WriteImagePng(const Image& image, const std::string& path);
bool ReadImagePng(const std::string& path, Image& image);

// What a context draws on: a memory context's bitmap, a window's backing image,
// a recording's image, a PNG printer's current page. False for PDF pages.
bool GetDCImage(HDC dc, Image& image);
bool GetBitmapImage(HBITMAP bitmap, Image& image);
// A window's client area with its visible children drawn over it.
bool GetWindowImage(HWND hwnd, Image& image, bool withChildren = true);
bool RenderWindowToPng(HWND hwnd, const std::string& path, bool withChildren = true);

// Gives a window's context the state of a new one (default objects and
// colours, no saved states), clipped to clip when given: what BeginPaint and
// GetDC hand out on Windows. The class library's CPaintDC and CClientDC call it.
bool FreshWindowDC(HDC dc, const RECT* clip);

struct RecordingOptions {
    int width = 850;  // device units of the drawing area
    int height = 1100;
    int dpi = 100;
    bool printer = false;  // TECHNOLOGY answers DT_RASPRINTER
    int offsetX = 0;       // PHYSICALOFFSETX, Y
    int offsetY = 0;
    int physWidth = 0;     // PHYSICALWIDTH, HEIGHT (0: the area plus the offsets)
    int physHeight = 0;
    bool banding = false;  // RASTERCAPS has RC_BANDING
    std::vector<int> escapes; // escapes QUERYESCSUPPORT confirms (NEXTBAND, DRAWPATTERNRECT, ...)
    std::string technology;   // the GETTECHNOLOGY text
};

HDC CreateRecordingDC(const RecordingOptions& options);
std::vector<std::string> GetRecording(HDC dc);
void ClearRecording(HDC dc);
// The next count solid brushes cannot be made, as when the process has used up
// its GDI objects (tests of the callers' failure paths).
void FailNextSolidBrushes(int count);

// A bitmap from a packed DIB (header, colour table, bits), checked against its size; null when damaged.
HBITMAP CreateBitmapFromPackedDib(const void* data, size_t size);

// The form-font files: each of the nine names maps to a free face file by its
// absolute path under a configured folder (by default Debian's /usr/share/fonts).
// AddFontResource with that path registers the form face; until then the face
// neither resolves nor enumerates, and RemoveFontResource takes it away again.
void SetFormFontFolder(const std::string& folder); // empty: the default
const std::string& FormFontFolder();
// The absolute path of a form-font file name; empty for a name that is not one.
std::string FormFontPath(const char* name);
// The same path relative to the folder.
std::string FormFontRelativePath(const char* name);

// The free face a Windows face name is drawn in.
std::string MappedFamily(const char* face);

// The font map's face files are checked when the layer starts: a missing one is
// ERROR_FILE_NOT_FOUND (2) with a text naming the file and its package, and text
// calls then fail with that last error rather than draw in a substitute face.
struct FontMapError {
    DWORD code = 0;
    std::string file;
    std::string text;
};
FontMapError CheckFontMap(const std::vector<std::string>& files);
const FontMapError& FontMapStartup();
std::vector<std::string> FontMapFiles();
// Replaces the face files the layer checks (empty: the built-in ones); for tests.
void SetFontMapFiles(const std::vector<std::string>& files);

} // namespace fvplatform::gdi
