// The outline manager: turns nested bookmark requests (a heading per form
// set or form, an entry per page) into the writer's outline entries, writing
// a heading only when the first entry below it arrives, so headings without
// pages never appear.
#pragma once

#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

struct CPDFoutlineEntry;

class zpdfCLibOutline : public zpBase {
public:
    zpdfCLibOutline(zpError& rError, const char* title);
    zpdfCLibOutline(const zpdfCLibOutline& other);
    ~zpdfCLibOutline() override;
    virtual const char* GetTitle() const { return mTitle.GetText(); }

private:
    zpString mTitle;
};

class zpdfCLibOutlineManager {
public:
    explicit zpdfCLibOutlineManager(zpError& rError);
    virtual ~zpdfCLibOutlineManager();
    virtual zpError AddEntry(zpError& rError, const zpdfCLibOutline& outline, int page);
    virtual zpError BeginLevel(zpError& rError, const zpdfCLibOutline& outline);
    virtual void EndLevel();

    size_t LastEntryCount() const { return mLastEntries.size(); }
    size_t HeadingCount() const { return mHeadings.size(); }

private:
    std::vector<CPDFoutlineEntry*> mLastEntries;               // one per open level, not owned
    std::vector<std::unique_ptr<zpdfCLibOutline>> mHeadings;  // pending headings, one per open level
};
