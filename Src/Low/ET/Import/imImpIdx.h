// zimImportableIndex: finds an importable's declaration by name across every
// importable list of the APPLICATION form set.
//
// Built once per import: every list (attribute index 0, 1, ...) is loaded in
// turn and each of its index entries recorded with the list's number; the
// first list that declares a name wins. A lookup is a binary search over the
// sorted entries and, at most, one load of the list that holds the
// declaration: the list of the last lookup stays loaded for the next.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Src/Low/AT/Import/imAtImp.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSetList;

class zimImportableIndexEntry : public zpBase {
public:
    zimImportableIndexEntry(const zpString& name, const zpString& topLevelName, uint16_t listNumber)
        : mName(name), mTopLevelName(topLevelName), mListNumber(listNumber)
    {
    }
    // A search key.
    explicit zimImportableIndexEntry(const zpString& name) : mName(name) {}
    // Byte order of the names, case-sensitive.
    int Compare(const zpBase& other) const override;

    const zpString& GetName() const { return mName; }
    const zpString& GetTopLevelName() const { return mTopLevelName; }
    uint16_t GetListNumber() const { return mListNumber; }

private:
    zpString mName;
    zpString mTopLevelName;
    uint16_t mListNumber = 0;
};

class zimImportableIndex : public zpBase {
public:
    // Builds the index at once; a failure stays in rError and the index keeps
    // the entries read so far (202 when there is not even list 0).
    zimImportableIndex(zpError& rError, zctFormSetList* list);
    ~zimImportableIndex() override;
    zimImportableIndex(const zimImportableIndex&) = delete;
    zimImportableIndex& operator=(const zimImportableIndex&) = delete;

    // Binds out to the declaration of name; position (when given) is 0 for a
    // top-level importable, else its 1-based place among its parent's children.
    void GetImportable(zpError& rError, const char* name, zimAttImportable& out, uint16_t* position = nullptr);
    // Binds out to the value of name declared under importable, with its
    // 1-based place among the importable's children; true when found.
    bool GetValue(zpError& rError, const char* importable, const char* name, zimAttImportableValue& out,
                  uint16_t& position);
    // The settings of a value declaration that an importable value keeps.
    struct ValueFacts {
        // The name as asked: one block that every value of this name shares.
        zpString name;
        uint32_t flags = 0;
        uint32_t repeating = 0;
        uint32_t scopeMode = 0;
        uint16_t identifying = 0;
        uint16_t position = 0;
        // False when the declaration's description has neither a condition nor a part: its
        // display text is empty without evaluating anything.
        bool described = true;
    };
    // As GetValue, without binding a declaration when the value was read before.
    bool GetValueFacts(zpError& rError, const char* importable, const char* name, ValueFacts& out);

    // One child of a declaration: its wrapper kind, name, repeating and (for a
    // value) required flags.
    struct ChildDeclaration {
        uint8_t kind = 0;
        zpString name;
        uint32_t repeating = 0;
        bool required = false;
    };
    using ChildDeclarations = std::shared_ptr<const std::vector<ChildDeclaration>>;
    // The children of declaration, bound by GetImportable(name), in order;
    // children that cannot be bound are left out. Null with rError on failure.
    ChildDeclarations GetChildDeclarations(zpError& rError, const char* name, const zimAttImportable& declaration);

    // The settings of an importable declaration that an instance keeps.
    struct ImportableFacts {
        // The name as asked, shared as ValueFacts::name is.
        zpString name;
        zpString parentName;
        uint16_t secondValue = 0;
        uint32_t repeating = 0;
        uint32_t scopeMode = 0;
        uint16_t maxTextLength = 0;
        uint16_t position = 0;
    };
    // As GetImportable, without binding the declaration when it was read before.
    void GetImportableFacts(zpError& rError, const char* name, ImportableFacts& out);
    // As GetChildDeclarations for the declaration GetImportable(name) binds.
    ChildDeclarations GetChildDeclarations(zpError& rError, const char* name);

    uint16_t GetEntryCount() const { return uint16_t(mEntries.size()); }
    const zimImportableIndexEntry* GetEntry(uint16_t i) const
    {
        return i < mEntries.size() ? mEntries[i].get() : nullptr;
    }
    const zimImportableIndexEntry* FindEntry(const char* name) const;
    // How many times a list was loaded for lookups.
    uint32_t GetListLoadCount() const { return mListLoads; }

private:
    void BuildIndex(zpError& rError);
    // Inserts in name order; false when the name is there already.
    bool Insert(std::unique_ptr<zimImportableIndexEntry> entry);

    // A declaration found before: where its element lies in the loaded list.
    struct Bound {
        const uint8_t* data = nullptr;
        uint32_t avail = 0;
        uint16_t position = 0;
        bool hasFacts = false;
        ValueFacts facts;
    };
    struct Resolved {
        bool found = false;
        Bound importable;
        bool hasFacts = false;
        ImportableFacts facts;
        ChildDeclarations children;
        std::map<std::string, Bound, std::less<>> values;
    };
    // The declarations resolved in the loaded list; null when it is no longer
    // the block they point into.
    std::map<std::string, Resolved, std::less<>>* Resolutions();
    // The value of importable resolved before, or null.
    Bound* FindResolvedValue(const char* importable, const char* name);
    void Forget();

    zctFormSetList* mList;
    std::vector<std::unique_ptr<zimImportableIndexEntry>> mEntries;  // by name
    std::unique_ptr<zimAttImportableList> mCached;
    uint32_t mListLoads = 0;
    // Valid only while mCached stays loaded on mResolvedBlock.
    std::map<std::string, Resolved, std::less<>> mResolved;
    const uint8_t* mResolvedBlock = nullptr;
};
