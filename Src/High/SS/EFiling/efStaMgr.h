// zefStatusMgr: keeps what an entity's forms say about its e-filings in step
// with the e-file server's answers. It holds nothing: every operation works
// on an entity, its filing-status object (zefEntityStatus) and its forms.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Src/High/SS/EFiling/efStaEnt.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pDate.h"

class zccEntity;
class zccFormSet;
class zefStateTableRowAccessor;
class zosPath;

class zefStatusMgr {
public:
    using ReplyList = zpTArrayList<zefOVTReply>;

    enum : Error_t_t {
        kErrNoEntityStatus = 11672,
        kErrNoCSMReply = 11673,
        kErrNoTaxpayerReply = 11674,
        kErrUnreadableStatusText = 11665,
        kErrUsageLimit = 11676,
        kErrNothingToMark = 11686,
        // A reply names another sender or a form set that was not sent.
        kErrReplyForAnotherFiling = 11677,
    };
    static constexpr uint16_t kUsageLimit = 5;
    static constexpr uint16_t kServerBusyCode = 504;

    zefStatusMgr() = delete;

    // The filing classes.
    static bool IsPaymentClass(uint16_t id) { return id == 821; }
    static bool IsAmendedClass(uint16_t id) { return id == 621; }
    static bool IsFirstExtensionClass(uint16_t id)
    {
        return id == 300 || id == 111 || id == 121 || id == 131 || id == 141;
    }
    static bool IsSecondExtensionClass(uint16_t id) { return id == 302 || id == 122 || id == 132; }
    static bool IsExtensionClass(uint16_t id)
    {
        return IsFirstExtensionClass(id) || IsSecondExtensionClass(id) || id == 322;
    }

    // The clock of the last update time: the local time as a 32-bit Unix
    // time; tests replace it (null goes back to it).
    static void SetClock(std::function<uint32_t()> clock);
    static uint32_t Now();

    // ---- the filing-status object ----
    static zefEntityStatus* FindEntityStatus(zccEntity* entity);
    static zpError GetOrCreateEntityStatus(zpError& rError, zccEntity* entity, zefEntityStatus*& out);
    static zpError ArchiveReplies(zpError& rError, zccEntity* entity);
    static zpError GetFormSetReplies(zpError& rError, zccEntity* entity, const zpString& id, ReplyList& out);
    static zpError GetArchivedReplies(zpError& rError, zccEntity* entity, ReplyList& out);
    static zpError GetCSMReplies(zpError& rError, zccEntity* entity, ReplyList& out, uint16_t includeArchived);
    static uint16_t HasArchivedCSMReply(zpError& rError, zccEntity* entity);
    static zpError GetLastUpdateText(zpError& rError, zccEntity* entity, zpString& out);
    static zpError IsUpdateDue(zpError& rError, zccEntity* entity, uint32_t& due);

    // ---- questions ----
    static uint32_t GetFormSetStatusCode(zpError& rError, zccEntity* entity, const zpString& id);
    static uint32_t GetFilingStatusCode(zpError& rError, zccEntity* entity, const zpString& id, uint16_t extension);
    static uint16_t HasFederalStatus(zpError& rError, zccEntity* entity);
    // The first state form set with a status; its id into out when out is given.
    static uint16_t FindStateWithStatus(zpError& rError, zccEntity* entity, zpString* out);
    static uint16_t HasFilingStatus(zpError& rError, zccEntity* entity, uint16_t ignoreTransmitted);
    static uint16_t HasTransmittedFiling(zpError& rError, zccEntity* entity);
    static zpError GetOVTClassID(zpError& rError, zccEntity* entity, const zpString& id, uint16_t& out);
    static uint16_t IsBelowUsageLimit(zpError& rError, zccEntity* entity, uint16_t counter);
    static zpError AdjustUsageCount(zpError& rError, uint16_t increment, uint16_t& counter);

    // ---- statuses and dates in the forms ----
    static zpError SetFilingStatus(zpError& rError, zccEntity* entity, const zpString& id, uint32_t status,
                                   uint16_t classID);
    static zpError SetTransmitDate(zpError& rError, zccEntity* entity, const zpString& id, const zpDate& date);
    static zpError SetAcceptDate(zpError& rError, zccEntity* entity, const zpString& id, const zpDate& date,
                                 uint16_t firstExtension, uint16_t secondExtension, uint16_t amended);
    static zpError SetStateTableStatus(zpError& rError, zccEntity* entity, const zpString& id, const zpString& text,
                                       uint16_t firstExtension, uint16_t secondExtension, uint16_t amended);
    static zpError SetPostmark(zpError& rError, zccEntity* entity, const zpString& id, const zpString& postmark);
    static zpError MarkTransmitted(zpError& rError, zccEntity* entity, const zpString& id, uint32_t status);
    static zpError MarkAllTransmitted(zpError& rError, zccEntity* entity);
    static zpError SetPaymentTransmitDate(zpError& rError, zccEntity* entity, const zefOVTReply& reply);
    static zpError SetFieldText(zpError& rError, zccFormSet* formSet, const zpString& text, const zctFormID& form,
                                const zctFormID& field);
    static zpError SetFieldDate(zpError& rError, zccFormSet* formSet, const zpDate& date, const zctFormID& form,
                                const zctFormID& field);
    // A state's row of the state assignment table (the accessor's current row): the first amendment's
    // acceptance date (column 33) is set; that and the second amendment's transmission date (column 36).
    static bool HasAmend1AcceptDate(zefStateTableRowAccessor& table);
    static bool HasAmend2TransmitDate(zefStateTableRowAccessor& table);

    // ---- refreshing the forms ----
    static zpError RefreshFormSet(zpError& rError, zccEntity* entity, zccFormSet* formSet);
    static zpError RefreshAllFormSets(zpError& rError, zccEntity* entity);

    // ---- acknowledgements ----
    // Owns reply (which may be null).
    static zpError AddReplyToEntity(zpError& rError, zccEntity* entity, zefOVTReply* reply);
    static zpError ApplyStatusReplies(zpError& rError, zccEntity* entity, const ReplyList& replies,
                                      const zpString& taxpayer);
    static zpError MergeFederalReplies(zpError& rError, ReplyList& replies);

    // ---- server answers ----
    // Refuses (11677, nothing applied) a response whose replies name another
    // sender than the entity's taxpayer or a form set the entity does not hold.
    static zpError ApplyResponse(zpError& rError, zccEntity* entity, const zpString& response, uint16_t& accepted,
                                 zpString& message, uint16_t* lastCode = nullptr);
    // The same, the form sets a reply may name being those sent (null: those
    // the entity holds).
    static zpError ApplyResponseTo(zpError& rError, zccEntity* entity, const zpString& response,
                                   const std::vector<zpString>* sent, uint16_t& accepted, zpString& message,
                                   uint16_t* lastCode = nullptr);
    static zpError CheckResponse(zpError& rError, const zpString& response, uint16_t& accepted, zpString& message,
                                 uint16_t* lastCode = nullptr);
    static zpError CheckResponseForCode7(zpError& rError, const zpString& response, uint16_t& accepted,
                                         zpString& message, uint16_t* lastCode = nullptr);
    static zpError CheckResponseForCode6(zpError& rError, const zpString& response, uint16_t& accepted,
                                         zpString& message, uint16_t* lastCode = nullptr);
    static zpError ReadStatusText(zpError& rError, const zpString& text, ReplyList& out);
    static zpError ReadStatusFile(zpError& rError, const zosPath& path, ReplyList& out);
    static zpError ReadStatusFileFiltered(zpError& rError, const zosPath& path, ReplyList& out, uint32_t kind,
                                          const zpString& taxpayer);
    static zpError UpdateStatus(zpError& rError, zccEntity* entity, const zpString& text, uint16_t& errorFlag,
                                zpString& message, uint16_t* code = nullptr);
    static zpError ApplyStatusText(zpError& rError, zccEntity* entity, const zpString& text, const zpString& taxpayer);
    static zpError ApplyStatusFile(zpError& rError, zccEntity* entity, const zosPath& path, const zpString& taxpayer);
    static zpError GetFederalTaxID(zpError& rError, zccEntity* entity, zpString& out);

    // The code rule of a response: 1-100 and 200-499 pass.
    static bool CodePasses(uint16_t code) { return (code >= 1 && code <= 100) || (code >= 200 && code <= 499); }
};
