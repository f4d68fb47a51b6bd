// The overflowing tables of a list of forms and the blocks they take on
// continuation statement pages.
//
// The iterator walks the forms (filtered by the statements-after-form flag),
// scans their sub-pages of one kind for dynamic tables with more used rows
// than the form shows, and hands the tables out top to bottom, then left to
// right. The block list holds the laid-out blocks of the statement pages not
// yet printed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zFormPrintImage;
class zPrintForms;
class zpBase;

// One overflowing table found on a sub-page.
struct zIPDLTIteratorNode {
    uint16_t x = 0, y = 0;
    uint16_t table = 0;
    uint16_t firstRow = 0;  // first statement row
    uint16_t lastRow = 0;   // last used row
    // Larger y first, then larger x: the last node is the next one out.
    static bool Compare(const zIPDLTIteratorNode& a, const zIPDLTIteratorNode& b)
    {
        return a.y != b.y ? a.y > b.y : a.x > b.x;
    }
};

class zIPDLTIterator {
public:
    // Filter 0 every form, 1 only forms flagged statements-after-form, 2 only the others.
    zIPDLTIterator(zPrintForms& driver, zFormPrintImage& image, std::vector<zpBase*> forms, bool worksheets,
                   uint16_t filter);
    void Reset();
    zpError Advance(zpError& rError);
    // False when no table is current.
    bool GetCurrent(zpBase*& form, uint16_t& subPage, uint16_t& table, uint16_t& firstRow, uint16_t& lastRow) const;

private:
    zpError ScanSubPage(zpError& rError, uint16_t subPage);
    void TakeNextNode();
    void MoveToForm(bool first);

    uint16_t mFound = 0;
    zpBase* mForm = nullptr;
    size_t mFormIndex = 0;
    uint16_t mSubPage = 0;
    uint16_t mFoundSubPage = 0;
    std::vector<zIPDLTIteratorNode> mNodes;  // sorted by Compare
    zIPDLTIteratorNode mCurrent;
    uint16_t mWorksheets = 0;
    zFormPrintImage& mImage;
    zPrintForms& mDriver;
    uint16_t mFilter = 0;
    std::vector<zpBase*> mForms;
};

// One block on a statement page.
struct zIPDLTInfo {
    zpBase* form = nullptr;
    uint16_t subPage = 0;
    uint16_t table = 0;
    uint16_t page = 0;  // 0-based
    uint16_t geometry[5] = {0, 0, 0, 0, 0};
    uint16_t lines = 0;  // on the statement page
    uint16_t startLine = 0;
    uint16_t endLine = 0;
    uint16_t continued = 0;
    uint16_t firstRow = 0;
    uint16_t rowCount = 0;
    uint16_t firstStatementRow = 0;
    uint16_t totalsRow = 0;  // 0: the block has no totals line
};

class zIPDLTInfoList {
public:
    virtual ~zIPDLTInfoList() = default;
    void Add(const zIPDLTInfo& info) { mBlocks.push_back(info); }
    // Null when the page has no block; the next block of the same page after it.
    const zIPDLTInfo* FindFirstOnPage(uint16_t page);
    const zIPDLTInfo* FindNextOnPage();
    bool HasBlockAfterPage(uint16_t page) const;
    // 65535 drops all.
    void DropBlocksBefore(uint16_t page);
    const zIPDLTInfo* GetLast() const { return mBlocks.empty() ? nullptr : &mBlocks.back(); }
    bool IsEmpty() const { return mBlocks.empty(); }
    const std::vector<zIPDLTInfo>& GetBlocks() const { return mBlocks; }

private:
    std::vector<zIPDLTInfo> mBlocks;
    size_t mAt = 0;
    uint16_t mPage = 0;
};
