// The whole of zhhFormIDContentMap: form and field help and form FAQs by id and title.

#include "Src/High/SS/Hlx_Help/hhFormMp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "Src/High/SS/Hlx_Help/hhNameMp.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Maps a form id, and for form and field help a title as well, to a 16-bit subfile number. Add
// collects entries in arrival order and re-lays the cell tables through Reshape, Grow and Move;
// Finish then sorts rows and titles and sets mSorted, which switches FindRow and FindTitle from
// linear to binary search. Finish has to come before Write, since Read accepts only strictly
// ascending ids and titles. A cell's position depends on the current number of titles, so rows,
// titles and tables must change together. The public methods that take rError do nothing when it
// already holds an error.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhFormMp";

// The strict order behind the sorting, the binary search and the check in Read; two ids are equal
// when neither is less than the other.
bool IdLess(const std::array<char, 8>& a, const std::array<char, 8>& b)
{
    return zhhCompareFormIDs(a.data(), b.data()) < 0;
}

bool TitleLess(const zpString& a, const zpString& b) { return zhhCompareNameNoCase(a, b) < 0; }

// Stores the cell count and then only the cells in use, so the spare room that Grow adds is not
// written.
void WriteTable(zosStream& out, const std::vector<uint16_t>& table, size_t cells)
{
    out << static_cast<unsigned int>(cells);
    for (size_t i = 0; i < cells; ++i)
        out << static_cast<unsigned short>(table[i]);
}

}  // namespace

zhhFormIDContentMap::zhhFormIDContentMap(zpError& rError)
{
    if (rError.IsError())
        return;
    try {
        // When an error is passed in, the tables stay empty; Grow copes with that by starting from
        // kFirstCells.
        mFAQTable.assign(kFirstCells, kNone);
        mFormTable.assign(kFirstCells, kNone);
        mFieldTable.assign(kFirstCells, kNone);
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

zhhFormIDContentMap::~zhhFormIDContentMap() = default;

int zhhFormIDContentMap::FindRow(const Id& id) const
{
    if (mSorted) {
        auto at = std::lower_bound(mRows.begin(), mRows.end(), id, IdLess);
        // lower_bound yields the first id not less than the one sought, so a comparison the other
        // way round tells a match from a mere insertion point.
        return at != mRows.end() && !IdLess(id, *at) ? static_cast<int>(at - mRows.begin()) : -1;
    }
    // Until the map is sorted, rows lie in arrival order and a binary search could miss an id that
    // is present.
    for (size_t r = 0; r < mRows.size(); ++r)
        if (zhhCompareFormIDs(mRows[r].data(), id.data()) == 0)
            return static_cast<int>(r);
    return -1;
}

// Expects upper already upper-cased, as Add stores its titles that way. Pass mSorted for sorted:
// the binary branch relies on the order set up by Finish or checked by Read.
int zhhFormIDContentMap::FindTitle(const std::vector<zpString>& titles, const zpString& upper, bool sorted)
{
    if (sorted) {
        auto at = std::lower_bound(titles.begin(), titles.end(), upper, TitleLess);
        return at != titles.end() && zhhCompareNameNoCase(*at, upper) == 0 ? static_cast<int>(at - titles.begin())
                                                                            : -1;
    }
    for (size_t c = 0; c < titles.size(); ++c)
        if (zhhCompareNameNoCase(titles[c], upper) == 0)
            return static_cast<int>(c);
    return -1;
}

// Makes room for needed cells and never shrinks a table. New cells start as kNone, so a pair that
// was never recorded reads as absent. An error already in rError is neither tested nor reset,
// which lets Reshape check once after three calls.
void zhhFormIDContentMap::Grow(zpError& rError, std::vector<uint16_t>& table, size_t needed)
{
    size_t capacity = table.size();
    // Capacity grows eightfold: 256, 2048, 16384. A need of 300 cells gives 2048, while 16385
    // steps on to 131072 and is refused below.
    while (capacity < needed)
        capacity = capacity == 0 ? kFirstCells : capacity * 8;
    if (capacity == table.size())
        return;
    if (capacity > kMaxCells) {
        rError = zhhError(khhErrTextTooLong, kThisFile, __LINE__);
        return;
    }
    try {
        table.resize(capacity, kNone);
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

// Re-lays a row-major table from cols0 to cols titles per row; the table must already be large
// enough and cols not less than cols0. With two rows going from 2 to 3 titles, cell 3 moves to 4,
// then cell 2 to 3, and cells 2 and 5 are left as kNone for the new title.
void zhhFormIDContentMap::Move(std::vector<uint16_t>& table, size_t rows0, size_t cols0, size_t cols)
{
    if (rows0 == 0 || cols0 == 0 || cols == cols0)
        return;
    // From the back, so that no cell is overwritten before it has moved.
    for (size_t r = rows0; r-- > 0;)
        for (size_t c = cols0; c-- > 0;) {
            const size_t from = r * cols0 + c, to = r * cols + c;
            // The cells of row 0 stay where they are; without this test each would be copied onto
            // itself and then wiped.
            if (from == to)
                continue;
            table[to] = table[from];
            table[from] = kNone;
        }
}

// Call this after the row and title lists have grown, passing their former sizes, which describe
// how the cells still lie.
void zhhFormIDContentMap::Reshape(zpError& rError, size_t rows0, size_t form0, size_t field0)
{
    const size_t rows = mRows.size(), forms = mFormTitles.size(), fields = mFieldTitles.size();
    // All three tables grow before any cell moves. If one cannot grow, the cells still lie in the
    // former layout and Add only has to cut its lists back.
    Grow(rError, mFormTable, rows * forms);
    Grow(rError, mFieldTable, rows * fields);
    Grow(rError, mFAQTable, rows);
    if (rError.IsError())
        return;
    // A new row alone needs no moving, as its cells follow the existing ones; Move returns at once
    // when the title count is unchanged.
    if (forms > form0 || rows > rows0)
        Move(mFormTable, rows0, form0, forms);
    if (fields > field0 || rows > rows0)
        Move(mFieldTable, rows0, field0, fields);
}

// Records one subfile, adding the row and the title if they are new; a repeated pair gets the
// later subfile. The title length is checked for form FAQs too, although their cell depends on the
// id alone. In a sorted map an existing pair can still be given another subfile, but a new id or
// title fails.
void zhhFormIDContentMap::Add(zpError& rError, uint16_t kind, const zpString& title, const char formId[8],
                              uint16_t subfile)
{
    if (rError.IsError())
        return;
    if (kind != khhKindForm && kind != khhKindField && kind != khhKindFormFAQ) {
        rError = zhhError(khhErrUnknownContentKind, kThisFile, __LINE__);
        return;
    }
    if (title.GetLength() > kMaxTitle) {
        rError = zhhError(khhErrTextTooLong, kThisFile, __LINE__);
        return;
    }
    // The former sizes serve twice: Reshape needs them to find the old cells, and the undo below
    // needs them to drop what was added.
    const size_t rows0 = mRows.size(), form0 = mFormTitles.size(), field0 = mFieldTitles.size();
    zpString upper;
    if (upper.Assign(title).IsError() || upper.MakeUpper().IsError()) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    Id id;
    // Exactly 8 bytes are copied and no terminator is looked for, so formId must point to at least
    // 8 bytes.
    std::memcpy(id.data(), formId, 8);
    try {
        int row = FindRow(id);
        if (row < 0) {
            auto at = mSorted ? std::lower_bound(mRows.begin(), mRows.end(), id, IdLess) : mRows.end();
            if (mSorted) {
                rError = zhhError(khhErrUnknownContentKind, kThisFile, __LINE__);  // a finished map takes no new rows
                return;
            }
            mRows.insert(at, id);
            row = static_cast<int>(mRows.size() - 1);
        }
        // Null stands for form FAQs, which have one cell per row and no titles.
        std::vector<zpString>* titles = kind == khhKindForm ? &mFormTitles : kind == khhKindField ? &mFieldTitles : nullptr;
        int column = 0;
        if (titles != nullptr) {
            column = FindTitle(*titles, upper, mSorted);
            if (column < 0) {
                if (mSorted) {
                    rError = zhhError(khhErrUnknownContentKind, kThisFile, __LINE__);
                    return;
                }
                titles->push_back(upper);
                column = static_cast<int>(titles->size() - 1);
            }
        }
        Reshape(rError, rows0, form0, field0);
        // New rows and titles were put at the end, so cutting the lists to their former sizes
        // removes just those.
        if (rError.IsError()) {
            // Keep what the map had.
            mRows.resize(rows0);
            mFormTitles.resize(form0);
            mFieldTitles.resize(field0);
            return;
        }
        const size_t r = static_cast<size_t>(row), c = static_cast<size_t>(column);
        // The title count is read after Reshape, so the index fits the new layout: row 2, column 1
        // of 3 titles is cell 2 * 3 + 1 = 7. With at most 16384 cells, the mask leaves the index
        // unchanged.
        if (kind == khhKindForm)
            mFormTable[(r * mFormTitles.size() + c) & 0xFFFF] = subfile;
        else if (kind == khhKindField)
            mFieldTable[(r * mFieldTitles.size() + c) & 0xFFFF] = subfile;
        else
            mFAQTable[r] = subfile;
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

uint16_t zhhFormIDContentMap::Find(uint16_t kind, const char formId[8], const zpString& title, uint16_t& subfile) const
{
    // Set before the checks, so that each exit with 0 leaves kNone in subfile, including the one
    // for a failed upper-casing.
    subfile = kNone;
    if (kind != khhKindForm && kind != khhKindField && kind != khhKindFormFAQ)
        return 0;
    Id id;
    std::memcpy(id.data(), formId, 8);
    const int row = FindRow(id);
    if (row < 0)
        return 0;
    const size_t r = static_cast<size_t>(row);
    uint16_t cell = kNone;
    if (kind == khhKindFormFAQ) {
        cell = mFAQTable[r];
    } else {
        zpString upper;
        if (upper.Assign(title).IsError() || upper.MakeUpper().IsError())
            return 0;
        // Titles and table must be picked as a pair, because the number of titles is the row width
        // used to index the table.
        const std::vector<zpString>& titles = kind == khhKindForm ? mFormTitles : mFieldTitles;
        const std::vector<uint16_t>& table = kind == khhKindForm ? mFormTable : mFieldTable;
        const int column = FindTitle(titles, upper, mSorted);
        if (column < 0)
            return 0;
        cell = table[r * titles.size() + static_cast<size_t>(column)];
    }
    // A subfile recorded as 65535 cannot be told from an empty cell and counts as not found.
    if (cell == kNone)
        return 0;
    subfile = cell;
    return 1;
}

// Builds sorted copies of everything and swaps them in at the end, so running out of memory while
// building them leaves the map unsorted but intact.
void zhhFormIDContentMap::Finish(zpError& rError)
{
    if (rError.IsError())
        return;
    try {
        const size_t rows = mRows.size(), forms = mFormTitles.size(), fields = mFieldTitles.size();
        // Returns the old indices in sorted order: ids that arrived as C, A, B give 1, 2, 0, so
        // new row 0 is filled from old row 1.
        auto order = [](size_t n, auto less) {
            std::vector<size_t> o(n);
            std::iota(o.begin(), o.end(), 0);
            std::stable_sort(o.begin(), o.end(), less);
            return o;
        };
        const std::vector<size_t> rowOrder = order(rows, [&](size_t a, size_t b) { return IdLess(mRows[a], mRows[b]); });
        const std::vector<size_t> formOrder =
            order(forms, [&](size_t a, size_t b) { return TitleLess(mFormTitles[a], mFormTitles[b]); });
        const std::vector<size_t> fieldOrder =
            order(fields, [&](size_t a, size_t b) { return TitleLess(mFieldTitles[a], mFieldTitles[b]); });
        // Tables are cut to the cells in use, except that an empty one gets 256.
        auto cells = [](size_t n) { return n == 0 ? size_t(kFirstCells) : n; };
        std::vector<uint16_t> form(cells(rows * forms), kNone), field(cells(rows * fields), kNone),
            faq(cells(rows), kNone);
        std::vector<Id> sortedRows(rows);
        std::vector<zpString> sortedForms(forms), sortedFields(fields);
        for (size_t nr = 0; nr < rows; ++nr) {
            const size_t r = rowOrder[nr];
            sortedRows[nr] = mRows[r];
            faq[nr] = mFAQTable[r];
            // Rows and columns are reordered in one pass, each new cell being fetched from its old
            // row and old column. The width is the same on both sides, as sorting does not change
            // the counts.
            for (size_t nc = 0; nc < forms; ++nc)
                form[nr * forms + nc] = mFormTable[r * forms + formOrder[nc]];
            for (size_t nc = 0; nc < fields; ++nc)
                field[nr * fields + nc] = mFieldTable[r * fields + fieldOrder[nc]];
        }
        for (size_t nc = 0; nc < forms; ++nc)
            sortedForms[nc] = mFormTitles[formOrder[nc]];
        for (size_t nc = 0; nc < fields; ++nc)
            sortedFields[nc] = mFieldTitles[fieldOrder[nc]];
        mRows.swap(sortedRows);
        mFormTitles.swap(sortedForms);
        mFieldTitles.swap(sortedFields);
        mFormTable.swap(form);
        mFieldTable.swap(field);
        mFAQTable.swap(faq);
        mSorted = true;
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

// Leaves the tables with no cells and the map unsorted, so Add can fill it afresh and Grow sets
// the tables up again.
void zhhFormIDContentMap::Clear()
{
    mRows.clear();
    mFormTitles.clear();
    mFieldTitles.clear();
    mFAQTable.clear();
    mFormTable.clear();
    mFieldTable.clear();
    mSorted = false;
}

void zhhFormIDContentMap::Write(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    // 16 bits are enough, because the FAQ table holds one cell per row and is limited to 16384
    // cells.
    out << static_cast<unsigned short>(mRows.size());
    for (const Id& id : mRows) {
        zosRawBlock block;
        block.length = 8;
        block.data = const_cast<char*>(id.data());
        out << block;
    }
    for (const std::vector<zpString>* titles : {&mFormTitles, &mFieldTitles}) {
        out << static_cast<unsigned short>(titles->size());
        for (const zpString& t : *titles)
            if (rError.IsOK())
                rError = zhhWriteString(out, t);
    }
    if (rError.IsError())
        return;
    // Read takes the tables in this same order: form, field, FAQ.
    WriteTable(out, mFormTable, mRows.size() * mFormTitles.size());
    WriteTable(out, mFieldTable, mRows.size() * mFieldTitles.size());
    WriteTable(out, mFAQTable, mRows.size());
    rError = out.GetStatus();
}

// Drops the former content first, then reads into local lists that are swapped in after the last
// check. A failed read therefore leaves an empty map, not a half-filled one.
void zhhFormIDContentMap::Read(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    Clear();
    try {
        unsigned short rows = 0;
        in >> rows;
        std::vector<Id> ids;
        for (unsigned short r = 0; r < rows && in.GetStatus().IsOK(); ++r) {
            Id id;
            zosRawBlock block;
            block.length = 8;
            block.data = id.data();
            in >> block;
            if (in.GetStatus().IsOK() && block.length != 8) {
                rError = zhhError(zosStream::kTruncatedValue, kThisFile, __LINE__);
                return;
            }
            // Stored in sorted order, each once; anything else is no map of ours.
            if (!ids.empty() && !IdLess(ids.back(), id)) {
                rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
                return;
            }
            ids.push_back(id);
        }
        std::vector<zpString> titles[2];
        for (auto& list : titles) {
            unsigned short count = 0;
            in >> count;
            for (unsigned short i = 0; i < count && in.GetStatus().IsOK(); ++i) {
                zpString t;
                rError = zhhReadString(in, t);
                if (rError.IsError())
                    return;
                if (t.GetLength() > kMaxTitle || (!list.empty() && !TitleLess(list.back(), t))) {
                    rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
                    return;
                }
                list.push_back(t);
            }
        }
        std::vector<uint16_t> tables[3];
        // For 3 ids, 2 form titles and 1 field title the tables must hold 6, 3 and 3 cells.
        const size_t wanted[3] = {ids.size() * titles[0].size(), ids.size() * titles[1].size(), ids.size()};
        for (int t = 0; t < 3 && in.GetStatus().IsOK(); ++t) {
            unsigned int cells = 0;
            in >> cells;
            if (in.GetStatus().IsError())
                break;
            // Find computes its index from the row and title counts and would run past a shorter
            // table, so the stored count has to match them exactly.
            if (cells != wanted[t] || cells > kMaxCells) {
                rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
                return;
            }
            tables[t].assign(cells == 0 ? kFirstCells : cells, kNone);
            for (unsigned int i = 0; i < cells && in.GetStatus().IsOK(); ++i) {
                unsigned short cell = 0;
                in >> cell;
                tables[t][i] = cell;
            }
        }
        // Also picks up stream errors that merely ended one of the loops above.
        rError = in.GetStatus();
        if (rError.IsError())
            return;
        mRows.swap(ids);
        mFormTitles.swap(titles[0]);
        mFieldTitles.swap(titles[1]);
        mFormTable.swap(tables[0]);
        mFieldTable.swap(tables[1]);
        mFAQTable.swap(tables[2]);
        // Strict order was checked while reading, so binary search works without a call to Finish.
        mSorted = true;
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}
