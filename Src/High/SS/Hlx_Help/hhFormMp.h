// zhhFormIDContentMap: form help, field help and form FAQs of a form set's
// help, by 8-character form id and (form and field help) by the title of
// the attribute that holds them.
//
// Three flat tables of 16-bit cells hold the subfile of each (form, title)
// pair, 65535 for none: rows are form ids, columns titles. The map is built
// unsorted, put in sorted order once, then only read; a table that would need
// more than 16384 cells fails with error 5. Its stored form is read back with
// counts, order and cell numbers checked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

class zhhFormIDContentMap : public zpBase {
public:
    static constexpr uint16_t kNone = 65535;
    static constexpr uint32_t kFirstCells = 256;
    static constexpr uint32_t kMaxCells = 16384;
    static constexpr uint32_t kMaxTitle = 1023;

    explicit zhhFormIDContentMap(zpError& rError);
    ~zhhFormIDContentMap() override;

    // 11310 for a kind other than Form, Field and FormFAQ; 5 for a title over
    // 1023 characters or a table beyond 16384 cells.
    void Add(zpError& rError, uint16_t kind, const zpString& title, const char formId[8], uint16_t subfile);
    // 1 when a subfile is recorded (FormFAQ ignores the title); out is 65535 otherwise.
    uint16_t Find(uint16_t kind, const char formId[8], const zpString& title, uint16_t& subfile) const;
    void Finish(zpError& rError);
    void Clear();

    void Write(zpError& rError, zosStream& out) const;
    void Read(zpError& rError, zosStream& in);

    uint16_t GetRowCount() const noexcept { return static_cast<uint16_t>(mRows.size()); }
    uint16_t GetFormColumnCount() const noexcept { return static_cast<uint16_t>(mFormTitles.size()); }
    uint16_t GetFieldColumnCount() const noexcept { return static_cast<uint16_t>(mFieldTitles.size()); }
    // Cells as they lie (tests).
    const std::vector<uint16_t>& GetFormTable() const noexcept { return mFormTable; }

private:
    using Id = std::array<char, 8>;
    int FindRow(const Id& id) const;
    static int FindTitle(const std::vector<zpString>& titles, const zpString& upper, bool sorted);
    void Reshape(zpError& rError, size_t rows0, size_t form0, size_t field0);
    static void Grow(zpError& rError, std::vector<uint16_t>& table, size_t needed);
    static void Move(std::vector<uint16_t>& table, size_t rows0, size_t cols0, size_t cols);

    std::vector<Id> mRows;
    std::vector<zpString> mFormTitles;
    std::vector<zpString> mFieldTitles;
    std::vector<uint16_t> mFAQTable;
    std::vector<uint16_t> mFormTable;
    std::vector<uint16_t> mFieldTable;
    bool mSorted = false;
};
