// OutputDebugStringA over a replaceable sink, digit runs masked.

#include "Platform/Win32/Win32Debug.h"

#include <cstdio>
#include <utility>

#include "Platform/Win32/Win32MaskText.h"

namespace fvplatform {
namespace {

void StderrSink(const std::string& text) { std::fputs(text.c_str(), stderr); }

DebugOutputSink& CurrentSink()
{
    static DebugOutputSink sink = StderrSink;
    return sink;
}

} // namespace

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    DebugOutputSink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : DebugOutputSink(StderrSink);
    return previous;
}

} // namespace fvplatform

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    // Copy first: a sink may replace itself while it runs.
    fvplatform::DebugOutputSink sink = fvplatform::CurrentSink();
    std::string masked = text;
    fvplatform::MaskDigitRuns(masked);
    sink(masked);
}
