// zipPrintAttachmentHelper: the forms of other form sets that print with a return.
//
// A return names its attachments in a table, one text per row: a form-set
// id, ".", a form id or "ALL", and optionally ":" and a child-form id. Each
// attached form set's forms are gathered in its default print order and
// filtered by the entries; "ALL" first takes every form, and the entries after
// it then name the forms left out. The helper lives for one call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zccEntity;
class zccFormSet;

class zipPrintAttachmentHelper {
public:
    // An entry of an include or exclude list; the flag becomes 1 once the entry matched.
    struct ListEntry {
        uint16_t flag = 0;
        std::string text;
    };
    using List = std::vector<ListEntry>;

    // The form set's string list that locates the table: form id and field id.
    static constexpr uint16_t kLocationAttribute = 4110;
    static constexpr uint16_t kTableFormString = 19;
    static constexpr uint16_t kTableFieldString = 20;

    // formSet: where the caller's form-set variable lives; it holds the return
    // while the table is read and each attached form set while that one is gathered.
    zipPrintAttachmentHelper(zccEntity* entity, zccFormSet** formSet) : mEntity(entity), mFormSet(formSet) {}

    // Empties output, then appends the forms of every attached form set the entity holds.
    static zpError GetAttachmentForms(zpError& rError, zccEntity* entity, zccFormSet* formSet,
                                      zpMoveableArrayList& output);

    // Reads the table into the entries; names are the attached form-set ids.
    // A missing table and an invalid row are success with no names.
    void GetAttachments(zpError& rError, std::vector<std::string>& names);
    // The form-set parts in entry order, a run of one form set named once.
    void GetAttachmentFormSets(zpError& rError, std::vector<std::string>& names);
    static bool IsValidAttachmentEntry(zpError& rError, const std::string& text);
    // 4 without "." after the first character or with nothing after it.
    static void ParseAttachmentEntry(zpError& rError, const std::string& text, std::string& formSet,
                                     std::string& form, std::string& childForm);
    void BuildIncludeAndExcludeList(zpError& rError, const std::string& formSetName, List& include, List& exclude);
    void BuildPrintList(zpError& rError, const std::string& formSetName, zccFormSet** formSet, uint16_t mark,
                        zpMoveableArrayList& output);
    // Whether an entry names the form (first id) under its parent, or the form
    // alone (second id blank); ids compare up to their first blank.
    static bool MatchesEntry(zpError& rError, List& list, const char* firstID, const char* secondID);
    void ClearEntries() { mEntries.clear(); }
    const std::vector<std::string>& GetEntries() const { return mEntries; }

private:
    void ReadTable(zpError& rError, bool& invalid);

    zccEntity* mEntity;
    zccFormSet** mFormSet;
    std::vector<std::string> mEntries;
};
