// OutputDebugStringA over a replaceable sink.
//
// There is no debugger to listen here: the text goes to the installed sink,
// stderr by default; tests install one that records the lines. The text is
// masked (runs of 9 or more digits) before any sink sees it.
#pragma once

#include <functional>
#include <string>

#include "Platform/Win32/Win32Types.h"

namespace fvplatform {

using DebugOutputSink = std::function<void(const std::string& text)>;

// Installs a sink and returns the one it replaces; an empty sink restores stderr.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

} // namespace fvplatform

void OutputDebugStringA(LPCSTR text);
