// The print collections: per grid table of one printed form, the pages of
// formatted rows that the table's layout produced.
//
// Page 0 of a table is its area on the form, pages 1 onward go on
// continuation statements. The print-forms driver fills the collections
// before a form's pages are drawn and picks the statement page printed next;
// the form print image reads them while it draws.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Src/Low/AT/Image/iGridCel.h"

class zctForm;

class zifgPrintCollections {
public:
    using Page = std::vector<zifGrid::FormattedRow>;

    class Entry {
    public:
        // A null template is thrown (6).
        void SetStatementTemplate(zctForm* statement);
        zctForm* GetStatementTemplate() const { return mStatement; }
        std::vector<Page>& GetPages() { return mPages; }
        const std::vector<Page>& GetPages() const { return mPages; }

    private:
        zctForm* mStatement = nullptr;  // borrowed
        std::vector<Page> mPages;
    };

    // An entry already present for the table stays; the new one is dropped.
    void Insert(uint16_t table, const Entry& entry);
    bool HasPages(uint16_t table) const;
    bool HasMorePages() const;
    uint32_t GetPageCount(uint16_t table) const;
    // A table without an entry is thrown (5); a page past the entry's pages is out of range.
    const Page& GetFirstPage(uint16_t table) const;
    const Page& GetCurrentPage() const;
    zctForm* GetStatementTemplate(uint16_t table) const;
    // Table 0 clears the selection; otherwise the index must be below the table's page count (6).
    void SetCurrent(uint16_t table, uint32_t index);

    uint16_t GetCurrentTable() const { return mCurrentTable; }
    uint32_t GetCurrentIndex() const { return mCurrentIndex; }
    bool IsActive() const { return mActive != 0; }

private:
    const Entry& Find(uint16_t table) const;

    uint8_t mActive = 0;
    std::map<uint16_t, Entry> mEntries;
    uint16_t mCurrentTable = 0;
    uint32_t mCurrentIndex = 0;
};
