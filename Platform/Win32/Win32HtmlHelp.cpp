#include "Platform/Win32/Win32HtmlHelp.h"

#include <mutex>
#include <string>
#include <utility>

#include "Platform/Win32/Win32Debug.h"

namespace fvplatform {
namespace {

// Never destroyed: the application's destructor still closes the help at unloading.
std::mutex& ViewerLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

HelpViewer& Viewer()
{
    static auto* viewer = new HelpViewer;
    return *viewer;
}

} // namespace

HelpViewer SetHelpViewer(HelpViewer viewer)
{
    std::lock_guard<std::mutex> guard(ViewerLock());
    return std::exchange(Viewer(), std::move(viewer));
}

} // namespace fvplatform

HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data)
{
    fvplatform::HelpViewer viewer;
    {
        std::lock_guard<std::mutex> guard(fvplatform::ViewerLock());
        viewer = fvplatform::Viewer();
    }
    if (viewer)
        return viewer(caller, file, command, data);
    if (command == HH_DISPLAY_TOPIC) {
        std::string line = "help topic (no viewer): ";
        line += file ? file : "";
        line += "\n";
        OutputDebugStringA(line.c_str());
    }
    return nullptr;
}
