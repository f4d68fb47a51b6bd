// HtmlHelpA: help topics shown through a replaceable viewer, with their paths checked.

#include "Platform/Win32/Win32HtmlHelp.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Debug.h"
#include "Platform/Win32/Win32Display.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Shell.h"

namespace fvplatform {
namespace {

// Never destroyed: the application's destructor still closes the help at unloading.
std::mutex& ViewerLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// Callers hold ViewerLock() while they use the returned object. An empty function stands for the
// production viewer.
HelpViewer& Viewer()
{
    static auto* viewer = new HelpViewer;
    return *viewer;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes; false for a malformed one.
bool PercentDecode(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape cut off by the end of the text, such as "%4", gets -1 for the absent digit and
        // is refused without reading past the end.
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        // "%2F" gives 2 * 16 + 15 = 47, the '/' character. The output is not scanned again, so
        // "%252F" becomes the text "%2F" and stays so.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// The entry of folder named part, matched exactly first, then without regard to case.
bool FindEntry(const std::string& folder, const std::string& part, std::string& found)
{
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link counts as found even when its target is
    // gone; ResolveHelpTopic checks the target later.
    if (::lstat((folder + "/" + part).c_str(), &st) == 0) {
        found = part;
        return true;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    bool matched = false;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, part.c_str()) == 0) {
            // The spelling on disk replaces the one asked for, since the path built from it must
            // open where case matters. Of several such entries, the first that readdir gives is
            // taken.
            found = entry->d_name;
            matched = true;
            break;
        }
    }
    ::closedir(dir);
    return matched;
}

std::string RealPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

HelpTopic Refuse(const std::string& reason)
{
    HelpTopic topic;
    topic.status = HelpTopicStatus::Refused;
    topic.reason = reason;
    return topic;
}

// The folder the help files of bare names lie in: this library's.
std::string LibraryFolder()
{
    std::string path = GetOwnModulePath();
    const size_t slash = path.find_last_of('/');
    // "/opt/fv/lib.so" gives "/opt/fv". For "/lib.so" the slash is at 0 and has to be kept, or the
    // folder would come out empty.
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string PercentEncode(const std::string& text, const char* keep)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // As a signed char, a byte such as 0xE9 would be negative and index outside kHex.
        // Unsigned, it splits into 14 and 9 and gives "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || (c != 0 && std::string(keep).find(ch) != std::string::npos)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

HWND DisplayTopic(HWND caller, LPCSTR file)
{
    const HelpTopic topic = ResolveHelpTopic(file);
    const std::string shown = topic.page + (topic.anchor.empty() ? "" : "#" + topic.anchor);
    // A refused topic goes to the debug output only; the user sees a message box just for a
    // missing page.
    if (topic.status == HelpTopicStatus::Refused) {
        OutputDebugStringA(("help topic refused (" + topic.reason + "): " + (file ? file : "") + "\n").c_str());
        return nullptr;
    }
    if (topic.status == HelpTopicStatus::Missing) {
        OutputDebugStringA(("help page missing: " + shown + "\n").c_str());
        const std::string text = std::string("The help page is not installed.\n\n") + topic.page;
        ::MessageBoxA(caller, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (RequestedDisplay() == DisplayKind::Headless) {
        OutputDebugStringA(("help page (headless, not opened): " + shown + "\n").c_str());
        return nullptr;
    }
    // Encoding keeps a space, '#' or '%' in a file name from being read as URL syntax; the only
    // bare '#' is the one before the anchor.
    const std::string url = FileUrlOf(topic.page, topic.anchor);
    const auto started = reinterpret_cast<intptr_t>(::ShellExecuteA(caller, "open", url.c_str(), nullptr, nullptr,
                                                                    SW_SHOWNORMAL));
    // ShellExecuteA reports success by a value above 32; 32 and below are error codes.
    if (started <= 32) {
        OutputDebugStringA(("help page not opened (error " + std::to_string(started) + "): " + shown + "\n").c_str());
        return nullptr;
    }
    return OpenedHelpHandle();
}

} // namespace

HelpViewer SetHelpViewer(HelpViewer viewer)
{
    std::lock_guard<std::mutex> guard(ViewerLock());
    return std::exchange(Viewer(), std::move(viewer));
}

HWND OpenedHelpHandle()
{
    // The address of a static object is non-null and shared with no other object, which is all the
    // handle needs. Nothing is written through it.
    static const int anchor = 0;
    return reinterpret_cast<HWND>(const_cast<int*>(&anchor));
}

// "C:\help\app.chm::/a/b%20c.html#top" splits into the folder "C:\help", the name "app", the
// anchor "top" and the parts "app", "a" and "b c.html". The parts are then matched on disk one by
// one, starting from the folder's host path.
HelpTopic ResolveHelpTopic(const char* file)
{
    const std::string text = file != nullptr ? file : "";
    const size_t marker = text.find("::");
    if (marker == std::string::npos)
        return Refuse("no page named");
    std::string helpFile = text.substr(0, marker);
    std::string inside = text.substr(marker + 2);
    // The folder the help file is named in, and the file's own name.
    const size_t separator = helpFile.find_last_of("\\/");
    std::string folder;
    std::string name = helpFile;
    if (separator == std::string::npos) {
        folder = LibraryFolder();
    } else {
        name = helpFile.substr(separator + 1);
        const std::string given = helpFile.substr(0, separator);
        folder = ToHostPath(given.empty() ? "\\" : given.c_str());
    }
    if (name.size() <= 4 || ::strcasecmp(name.c_str() + name.size() - 4, ".chm") != 0)
        return Refuse("not a help file name");
    name.resize(name.size() - 4);
    // "...chm" passes the suffix test and leaves "..", which would make the parent folder the help
    // folder.
    if (name == "." || name == ".." || folder.empty())
        return Refuse("bad help file name");

    HelpTopic topic;
    // The anchor is cut off before any decoding, so "%23" in the page stays part of a file name as
    // '#'.
    const size_t hash = inside.find('#');
    if (hash != std::string::npos) {
        topic.anchor = inside.substr(hash + 1);
        inside.resize(hash);
    }
    if (inside.find('\\') != std::string::npos)
        return Refuse("backslash in the page");
    if (inside.empty() || inside[0] != '/')
        return Refuse("the page is not absolute inside the help file");
    // The help file's name is the first part, so its folder is matched without regard to case like
    // the rest.
    std::vector<std::string> parts{name};
    size_t pos = 1;
    // The bound is <= so that a trailing slash yields one last empty part, which is refused: in
    // "/dir/" pos reaches 5, the size, and the part is "".
    while (pos <= inside.size()) {
        size_t next = inside.find('/', pos);
        if (next == std::string::npos)
            next = inside.size();
        std::string decoded;
        if (!PercentDecode(inside.substr(pos, next - pos), decoded))
            return Refuse("bad escape in the page");
        // Checked after splitting and decoding, so a slash written as "%2F" is caught here. The
        // explicit length 3 puts the NUL into the set; a NUL in a part would cut the path short in
        // the system calls.
        if (decoded.empty() || decoded == "." || decoded == ".." ||
            decoded.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
            return Refuse("a path part leads out of the help folder");
        parts.push_back(decoded);
        pos = next + 1;
    }
    if (parts.size() < 2)
        return Refuse("no page named");

    // Each part matched without regard to case; the first that has no match
    // and the rest stay as given, for the message.
    std::string path = folder;
    std::string root;
    bool missing = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string found = parts[i];
        if (!missing && !FindEntry(path, parts[i], found))
            missing = true;
        path += (path.empty() || path.back() != '/' ? "/" : "") + found;
        if (i == 0)
            root = path;
    }
    topic.page = path;
    struct stat st;
    // stat follows links, so a link without a target counts as missing, and so does a folder.
    if (missing || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        topic.status = HelpTopicStatus::Missing;
        return topic;
    }
    const std::string realRoot = RealPath(root);
    const std::string realPage = RealPath(path);
    // The added slash makes the prefix end at a whole folder name: with the root "/h/app", the
    // page "/h/app2/x.html" does not pass. The status is still Refused here, its default in
    // HelpTopic, so only the page and the reason need setting.
    if (realRoot.empty() || realPage.empty() || realPage.compare(0, realRoot.size() + 1, realRoot + "/") != 0) {
        topic.page.clear();
        topic.reason = "the page lies outside the help folder";
        return topic;
    }
    topic.status = HelpTopicStatus::Found;
    return topic;
}

std::string FileUrlOf(const std::string& hostPath, const std::string& anchor)
{
    std::string url = "file://" + PercentEncode(hostPath, "/");
    if (!anchor.empty())
        url += "#" + PercentEncode(anchor, "");
    return url;
}

} // namespace fvplatform

HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data)
{
    // The viewer is copied under the lock and called after its release, so it may itself call
    // SetHelpViewer or HtmlHelpA without deadlocking on the mutex.
    fvplatform::HelpViewer viewer;
    {
        std::lock_guard<std::mutex> guard(fvplatform::ViewerLock());
        viewer = fvplatform::Viewer();
    }
    if (viewer)
        return viewer(caller, file, command, data);
    if (command == HH_DISPLAY_TOPIC)
        return fvplatform::DisplayTopic(caller, file);
    // Initialising, uninitialising and closing: a browser is not ours to close.
    return nullptr;
}
