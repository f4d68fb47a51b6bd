// The whole of the outline manager: nested bookmark requests made into outline entries.

#include "Src/High/SS/PDF/zpdfCLibOutline.h"

#include <new>

#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Turns opened and closed levels into the writer's outline tree with two stacks. BeginLevel only
// pushes onto mHeadings; AddEntry pushes onto mLastEntries as it writes the waiting headings, so
// whatever mHeadings has beyond the length of mLastEntries is still unwritten. EndLevel shortens
// both as needed, keeping mLastEntries no longer than mHeadings.
const char kThisFile[] = "zpdfCLibOutline";
}

zpdfCLibOutline::zpdfCLibOutline(zpError& rError, const char* title)
{
    if (rError.IsError())
        return;
    mTitle = zpString(rError, title ? title : "");
}

zpdfCLibOutline::zpdfCLibOutline(const zpdfCLibOutline& other) : zpBase(), mTitle(other.mTitle) {}
zpdfCLibOutline::~zpdfCLibOutline() = default;

zpdfCLibOutlineManager::zpdfCLibOutlineManager(zpError& rError)
{
    if (rError.IsError())
        return;
    // Slot 0 of both stacks is the top level: it has no heading to write, and EndLevel never
    // removes it.
    mLastEntries.push_back(nullptr);
    mHeadings.push_back(std::make_unique<zpdfCLibOutline>(rError, ""));
}

zpdfCLibOutlineManager::~zpdfCLibOutlineManager() = default;

zpError zpdfCLibOutlineManager::AddEntry(zpError& rError, const zpdfCLibOutline& outline, int page)
{
    if (rError.IsError())
        return rError;
    size_t L = mLastEntries.size(), H = mHeadings.size();
    if (L == 0 || H == 0)
        return rError = zpCodedError(5, kThisFile, __LINE__, nullptr);
    if (L > H)
        return rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
    int child = 0;
    // With A and B waiting, L is 1 and H is 3: A follows the last top entry, B goes below A and
    // the page entry below B, leaving A, B and that entry in mLastEntries. The headings point to
    // the same page.
    while (H > L) {
        const zpdfCLibOutline* heading = mHeadings[L].get();
        if (!heading)
            return rError = zpCodedError(5, kThisFile, __LINE__, nullptr);
        CPDFoutlineEntry* e = cpdf_addOutlineEntry(mLastEntries[L - 1], child, 0, page, heading->GetTitle(), 0, 0, 0, 0, 0);
        mLastEntries[L - 1] = e;
        mLastEntries.push_back(e);
        ++L;
        child = 1;
    }
    mLastEntries[L - 1] =
        cpdf_addOutlineEntry(mLastEntries[L - 1], child, 0, page, outline.GetTitle(), 0, 0, 0, 0, 0);
    return rError;
}

zpError zpdfCLibOutlineManager::BeginLevel(zpError& rError, const zpdfCLibOutline& outline)
{
    if (rError.IsError())
        return rError;
    zpdfCLibOutline* copy = new (std::nothrow) zpdfCLibOutline(outline);
    if (!copy)
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    mHeadings.emplace_back(copy);
    return rError;
}

void zpdfCLibOutlineManager::EndLevel()
{
    if (mHeadings.size() < 2)
        return;
    mHeadings.pop_back();
    // A heading that was never written has no slot here, so nothing is popped for it.
    if (mLastEntries.size() > mHeadings.size())
        mLastEntries.pop_back();
}
