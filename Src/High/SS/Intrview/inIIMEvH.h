// zinInterviewItemManagerEventHandler: keeps an item manager's tree in step
// with the form set: a new copy of a form or a new table record gets the items
// of the topics that handle it, a deleted one loses them. It also keeps the
// records the interview made that hold no data yet (the pending records), so
// that they go together with their items. The manager makes and deletes it.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccRecord;
class zccTable;
class zctFormID;
class zinInterviewItem;
class zinInterviewItemManager;
class zinAttTopicHeader;
class zpcFormRecordContext;

class zinInterviewItemManagerEventHandler final : public zccEventTargetBase {
public:
    // Registers with the manager's form set for new and deleted forms and records.
    zinInterviewItemManagerEventHandler(zpError& rError, zinInterviewItemManager* manager);
    ~zinInterviewItemManagerEventHandler();
    zinInterviewItemManagerEventHandler(const zinInterviewItemManagerEventHandler&) = delete;
    zinInterviewItemManagerEventHandler& operator=(const zinInterviewItemManagerEventHandler&) = delete;

    zpError HandleEvent(zccEvent& event) override;

    // ---- pending records (not owned) ----
    // Appends the record and makes the items of its row.
    zpError AddPendingRecord(zccRecord* record);
    // The first match goes from the list; the record stays.
    void RemovePendingRecord(const zccRecord* record);
    void RemovePendingRecordOfRow(zpError& rError, zccForm* form, uint16_t tableNumber, uint16_t row);
    std::vector<zccRecord*> GetPendingRecords() const;
    // The interview's delete statement over a row: the table's other pending records go from
    // the list, and those without data lose their items and their rows.
    zpError HandleDeleteOfRecord(zccTable* table, uint16_t row);

    // ---- items of forms and records ----
    // arrayNumber 0: the form itself; else the 1-based table number and its row.
    void CreateItemsForForm(zpError& rError, zccForm* form, uint16_t arrayNumber = 0, uint16_t row = 0,
                            uint16_t filter = 0);
    void DeleteItemsForFormCopy(zpError& rError, zccForm* form, uint16_t arrayNumber = 0, uint16_t row = 0);
    void DeleteItemsForForm(zpError& rError, zccForm* form) { DeleteItemsForFormCopy(rError, form); }
    // The items of the records of the table of a form that is going.
    void DeleteItemsForTable(zpError& rError, zccForm* form, const zctFormID& tableID);
    // The form's pending records go, but for those holding data while the form does.
    void PurgePendingRecords(zccForm* form);
    zpError OnDeleteForm(const zccEventContext& context);

private:
    // A pending record with where it was found: its form and table number, so that a
    // record whose row went away unannounced is found gone without reading it.
    struct Pending {
        zccRecord* record;
        zccForm* form;
        uint16_t table;
    };
    static bool IsLive(const Pending& pending);
    void DeleteItemForEvent(zpError& rError, zinInterviewItem* item);
    // True, and the pending deletion cancelled, when the engine's item pending deletion has the
    // header's topic and this context.
    bool CancelsPendingDeletion(zinAttTopicHeader& header, const zpcFormRecordContext& context);

    zinInterviewItemManager* mManager;
    std::vector<Pending> mPending;
};

// The trace record an operation ("delete_empty_rc", "handle_dlet_o_r",
// "on_delete_form_") keeps in static memory, 286 bytes; null for another name.
const unsigned char* zinItemEventTrace(const char* operation);
