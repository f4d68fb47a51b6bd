// zccValueLoader, zccTableRowAccessor and the value paths: field values by name for code outside the data model.
//
// Data import, conversions and e-file mapping read and write field values by
// form id, field id and element index without holding form objects. The
// loader finds (and when asked creates) the form, keeps its values locked
// while it is current and turns every framework exception into a returned
// error. The accessor works on one table of a form row by row, addressing rows
// by number or by the text of the table's record-title column. The path
// functions write a form, field and row as one line of text
// ("P$A[u1]:B[u2].F1[r7]").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEventTargetBase;
class zccForm;
class zccFormSet;
class zccObjectLockGuard;
class zccValue;
class zctAttFixFieldAddressList;
class zctForm;

class zccValueLoader {
public:
    explicit zccValueLoader(zccFormSet* formSet);
    // Releases the current form's lock.
    ~zccValueLoader();
    zccValueLoader(const zccValueLoader&) = delete;
    zccValueLoader& operator=(const zccValueLoader&) = delete;

    void SetSender(zccEventTargetBase* sender) noexcept { mSender = sender; }
    zccForm* GetCurrentForm() const noexcept { return mCurrentForm; }
    // Makes form current and locks its values (a null form just releases).
    void SetCurrentForm(zccForm* form);

    // The form with the id and copy number, made current; created when asked.
    // Throws (501 with its message when there is none).
    zccForm* FindForm(const zctFormID& formID, const uint16_t& copyNumber, bool create);

    void ClearFieldValue(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, uint16_t index);
    void ClearFieldValueInForm(zpError& rError, const zctFormID& fieldID, uint16_t index);
    void GetFieldText(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, uint16_t index,
                      zpString& out);
    void GetFieldTextInForm(zpError& rError, const zctFormID& fieldID, uint16_t index, zpString& out);
    void GetFieldValue(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, uint16_t index,
                       zccValue& out);
    void GetFieldValueInForm(zpError& rError, const zctFormID& fieldID, uint16_t index, zccValue& out);
    // The form look-up is not caught here.
    void GetFieldState(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, uint16_t& state,
                       uint16_t index);
    void GetFieldFlagsInForm(zpError& rError, const zctFormID& fieldID, uint8_t& flags, uint16_t& state,
                             uint16_t index);
    void HasField(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, uint16_t index, bool& out);
    // out: the field holds a value at index.
    void HasFieldInForm(zpError& rError, const zctFormID& fieldID, uint16_t index, bool& out);
    void SetFieldFromLong(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, long value,
                          uint16_t index, uint16_t state, uint8_t flags);
    void SetFieldFromLongInForm(zpError& rError, const zctFormID& fieldID, long value, uint16_t index,
                                uint16_t state, uint8_t flags);
    void SetFieldText(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, const zpString& text,
                      uint16_t index, uint16_t state, uint8_t flags);
    void SetFieldTextForCopy(zpError& rError, const zctFormID& formID, const uint16_t& copyNumber,
                             const zctFormID& fieldID, const zpString& text, uint16_t index, uint16_t state,
                             uint8_t flags);
    void SetFieldTextInForm(zpError& rError, const zctFormID& fieldID, const zpString& text, uint16_t index,
                            uint16_t state, uint8_t flags);
    // The form takes the value.
    void SetFieldValue(zpError& rError, const zctFormID& formID, const uint16_t& copyNumber,
                       const zctFormID& fieldID, zccValue* value, uint16_t index, uint16_t state);
    void SetFieldValueInForm(zpError& rError, const zctFormID& fieldID, zccValue* value, uint16_t index,
                             uint16_t state);
    // Replaces the state word and keeps the flags.
    void SetFieldState(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, const uint16_t& state,
                       uint16_t index);
    // The 16-bit setting of a field's row (its state word, the flags kept); nothing when the form is missing.
    zpError ApplyFieldSetting(const zctFormID& formID, const zctFormID& fieldID, uint16_t setting, uint16_t row);

private:
    // The current form; 501 (thrown) without one.
    zccForm* Current() const;
    uint16_t FieldNumber(const zctFormID& fieldID) const;

    zccFormSet* mFormSet;
    zccForm* mCurrentForm = nullptr;
    std::unique_ptr<zccObjectLockGuard> mLock;
    zccEventTargetBase* mSender = nullptr;
};

class zccTableRowAccessor {
public:
    // A field id (as opposed to a table id) given to a constructor.
    struct FieldID {
        zctFormID id;
    };

    // Key texts of the rows, from row 1.
    class RowIterator {
    public:
        RowIterator() = default;
        // The position is kept at most at the count.
        RowIterator(uint16_t position, uint16_t count, zccTableRowAccessor* accessor);
        // The key text of row position + 1; error 6 (thrown) without an accessor.
        zpString operator*() const;
        // The column's cell in row position + 1; error 6 without an accessor.
        void GetCell(zpError& rError, const zctFormID& columnID, zpString& out) const;
        void SetCell(zpError& rError, const zctFormID& columnID, const zpString& text) const;
        RowIterator& operator++()
        {
            ++mPosition;
            return *this;
        }
        bool operator==(const RowIterator& other) const { return mPosition == other.mPosition; }
        bool operator!=(const RowIterator& other) const { return mPosition != other.mPosition; }
        uint16_t GetPosition() const noexcept { return mPosition; }
        uint16_t GetCount() const noexcept { return mCount; }

    private:
        uint16_t mPosition = 0;
        uint16_t mCount = 0;
        zccTableRowAccessor* mAccessor = nullptr;
    };

    // The constructors throw (501 no form, 213 no record-title field).
    zccTableRowAccessor(zccForm* form, const zctFormID& tableID);
    zccTableRowAccessor(zccForm* form, FieldID fieldID);
    zccTableRowAccessor(zccFormSet* formSet, const zctFormID& formID, FieldID fieldID);
    zccTableRowAccessor(zccFormSet* formSet, const zctFormID& formID, const zctFormID& tableID);
    virtual ~zccTableRowAccessor();
    zccTableRowAccessor(const zccTableRowAccessor&) = delete;
    zccTableRowAccessor& operator=(const zccTableRowAccessor&) = delete;

    uint16_t GetRowCount() const noexcept { return mRowCount; }
    uint16_t GetRowLimit() const;
    // The number of fields the table's template record spans; 0 without a record.
    uint16_t GetColumnCount() const;
    uint16_t GetTableNumber() const noexcept { return mTableNumber; }
    const zctFormID& GetKeyFieldID() const noexcept { return mKeyFieldID; }
    uint16_t GetCurrentRow() const noexcept { return mCurrentRow; }
    zccValueLoader& GetLoader() noexcept { return *mLoader; }

    bool SetCurrentRow(uint16_t row);
    bool FindRow(const zctFormID& keyColumnID, const zpString& text);
    bool FindRowByKey(const zpString& text);
    // The first row whose cell equals text, ignoring case; 0 when none.
    uint16_t FindRowByValue(const zctFormID& columnID, const zpString& text);

    void GetCellText(zpError& rError, const zctFormID& columnID, zpString& out);
    void GetCellTextInRow(zpError& rError, uint16_t row, const zctFormID& columnID, zpString& out);
    void GetKeyCellText(zpError& rError, uint16_t row, zpString& out);
    void GetCellTextByKey(zpError& rError, const zctFormID& keyColumnID, const zpString& keyText,
                          const zctFormID& columnID, zpString& out);
    void GetCellTextByRowKey(zpError& rError, const zpString& keyText, const zctFormID& columnID, zpString& out);

    void SetCell(zpError& rError, const zctFormID& columnID, const zpString& text);
    void SetCellInRow(zpError& rError, uint16_t row, const zctFormID& columnID, const zpString& text);
    void SetKeyCell(zpError& rError, uint16_t row, const zpString& text);
    void SetCellByKey(zpError& rError, const zctFormID& keyColumnID, const zpString& keyText,
                      const zctFormID& columnID, const zpString& text);
    void SetCellByRowKey(zpError& rError, const zpString& keyText, const zctFormID& columnID, const zpString& text);

    void ClearCell(zpError& rError, const zctFormID& columnID);
    void ClearCellInRow(zpError& rError, uint16_t row, const zctFormID& columnID);
    void ClearKeyCell(zpError& rError, uint16_t row);
    void ClearCellByKey(zpError& rError, const zctFormID& keyColumnID, const zpString& keyText,
                        const zctFormID& columnID);
    void ClearCellByRowKey(zpError& rError, const zpString& keyText, const zctFormID& columnID);

    void ClearRow(zpError& rError, uint16_t row);
    void DeleteRow(zpError& rError, uint16_t row);
    void DeleteAllRows(zpError& rError);
    void DeleteUnusedRows(zpError& rError);

    RowIterator begin() { return RowIterator(0, mRowCount, this); }
    RowIterator end() { return RowIterator(mRowCount, mRowCount, this); }

    // The last used row of the table holding the field; an error is thrown.
    static uint16_t GetLastUsedRowOfField(zccForm* form, const zctFormID& fieldID);

private:
    void Bind(zccForm* form, uint16_t tableNumber);
    static zccForm* FormOf(zccFormSet* formSet, const zctFormID& formID);
    bool IsRowInLimit(uint16_t row) const;
    // The first row whose key column holds keyText; 0 (with 503) when none does.
    uint16_t KeyedRow(zpError& rError, const zctFormID& keyColumnID, const zpString& keyText);
    bool IsIndependent() const;
    void Recount();
    void RefreshRowCount(uint16_t row);
    void UpdateRowCountAfterSet(uint16_t row);

    zctFormID mFormID;
    zctFormID mKeyFieldID;
    uint16_t mTableNumber = 0;
    uint16_t mRowCount = 0;
    std::unique_ptr<zccValueLoader> mLoader;
    uint16_t mCurrentRow = 0;
    zccForm* mForm = nullptr;
};

// One fixed field address of a template list; the list's error is thrown.
void GetFieldAddressOrThrow(const zctAttFixFieldAddressList& list, uint16_t index, zctFormID& formID,
                            zctFormID& fieldID);

// --- value paths ---
// prefix "$" then the forms from the top down joined by ":", each with "[" UUID "]"
// (or its copy number) when it has a UUID text.
std::string FormPathText(zccForm* form, const zpString& prefix, bool copyNumbers);
std::string IdPathText(const zpString& prefix, const std::vector<zctFormID>& ids);
std::string FieldPathTextFromIds(const zpString& prefix, const std::vector<zctFormID>& ids, zctForm* formTemplate,
                                 uint16_t fieldNumber);
// FormPathText, "." field id and, for a row, "[" record UUID "]".
std::string FieldPathText(zccForm* form, const zpString& prefix, uint16_t fieldNumber, uint16_t index);
