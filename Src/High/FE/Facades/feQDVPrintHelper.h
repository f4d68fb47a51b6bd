// zfeQDVPrintHelper: what the forms-print service needs of one entity.
//
// The print, print-data and tax-data components build one helper on the
// current entity for each request and ask it for the entity's form sets
// (loaded or created on demand), the FormML of a print kind, print lists in
// PrintListML with their agency lists, and the form-set ids as the service
// knows them. Failures are raised as zpExceptionBase; the helper puts the
// entity's current form set back when it goes, however it is left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zccEntity;
class zccEntityList;
class zccForm;
class zccFormSet;
class zccFormSetBase;
class zctForm;
class zctFormSet;
class zipCWFP;
class zfmlFormMLWriterFilterContext;
class zFormPrintImage;
class zPainterBase;
class zPrintFormsOptions;

class zfeQDVPrintHelper {
public:
    enum PrintHelperKind_t : int32_t {
        kFiling = 0,
        kRecords = 1,
        kRecordsWithRecommendedWorksheets = 2,
        kRecordsWithAllWorksheets = 3,
        kReview = 4,
        kSelected = 5,
        kSelectedWithSupportingDetails = 6,
        kEFPaperwork = 7,
        kGorvantry = 8,
        kActiveForm = 9,
    };

    // CWFP form-set selections of the print lists.
    static constexpr uint32_t kEveryFormSet = 90;
    static constexpr uint32_t kPrimaryKindFormSets = 91;

    // Puts the entity's current form set back on every way out.
    class CurrentFormSetGuard {
    public:
        explicit CurrentFormSetGuard(zccEntity* entity);
        ~CurrentFormSetGuard();
        CurrentFormSetGuard(const CurrentFormSetGuard&) = delete;
        CurrentFormSetGuard& operator=(const CurrentFormSetGuard&) = delete;

    private:
        zccEntity* mEntity;
        zccFormSetBase* mFormSet;
    };

    // Which forms of a form set a print list takes.
    class IPrintListFilter {
    public:
        virtual ~IPrintListFilter() = default;
        virtual bool IsPrintable(zpError& rError, zccForm* form) = 0;
        // Appends the listable forms in print order.
        virtual void Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet) = 0;
    };

    // formML: FormML without version information (and plain ids in the e-file
    // paperwork FormML); plainIds: print lists carry plain form-set ids.
    zfeQDVPrintHelper(zccEntity* entity, bool formML, bool plainIds);
    ~zfeQDVPrintHelper();
    zfeQDVPrintHelper(const zfeQDVPrintHelper&) = delete;
    zfeQDVPrintHelper& operator=(const zfeQDVPrintHelper&) = delete;

    zccEntity* GetEntity() const { return mEntity; }
    bool IsFormMLFlag() const { return mFormML; }
    bool IsPlainIds() const { return mPlainIds; }

    // "unknown PrintHelperKind_t" outside 0 to 9.
    static const char* GetPrintHelperKindName(int32_t kind);

    // --- form sets ---
    // The form set of the id (any case), loaded or created; made current.
    // Empty id: the current one (520 "Missing FormSet ID" without one); an id
    // that names nothing: 520 "Invalid FormSet ID: " and the id as passed.
    // A template that refers to another form set gives an alias on it.
    static zccFormSet* FindOrCreateFormSet(zccEntity* entity, const char* formSetId, bool alias);
    // The same call under the names the components use.
    static zccFormSet* FindOrLoadFormSet(zccEntity* entity, const std::string& formSetId);
    static zccFormSet* GetFormSet(zccEntity* entity, const std::string& formSetId);
    static zccFormSet* GetFormSetForPrinting(zccEntity* entity, const std::string& formSetId);
    static zccFormSet* GetCurrentFormSet(zccEntity* entity);
    // Every form set stored in the entity's data, in memory.
    static void LoadFormSetsForPrinting(zccEntity* entity);
    // The alias form sets made for referring templates, out of the entity's list.
    static void RemoveReferenceAliases(zccEntity* entity);
    // The form of string 0 of the form-set strings, located (made) when missing.
    static void EnsurePrimaryForm(zccFormSet* formSet);
    // A form set made for the entity (its constructor put it in the entity's
    // list) becomes the entity's current one.
    static void AddFormSetToEntity(zccEntity* entity, zccFormSet* formSet);

    // --- the tax file ---
    // The entity's data file prepared for printing (written by the PDF printer facade).
    std::vector<uint8_t> getDotTax();

    // --- forms-print requests ---
    // Header element, print list (Windows-1252), the FormML deflated (zlib
    // framing, one stream) and the tax file, in this order, nothing between.
    std::vector<uint8_t> GetFilingRequest();
    // The primary-kind form sets, CWFP category 3, print type "gorvantry".
    std::vector<uint8_t> GetReviewRequest();
    static void BuildFormsPrintRequest(std::vector<uint8_t>& result, const std::vector<uint8_t>& taxFile,
                                       const std::string& agencies, const std::string& printList,
                                       const std::string& formML, int32_t printType);

    // --- printed values ---
    // The values as printing shows them, as older FormML; the flags stop the
    // printing at itemizations and at overflows.
    void GetPrintedFormML(std::string& result, bool stopAtItemizations, bool stopAtOverflows);
    void GetPrintedFormMLForForms(const std::vector<zccForm*>& forms, std::string& result);
    // The forms of the form set that the filter includes, then its e-file print
    // attachments, each list printed through the painter into the image.
    static void PrintFormSetForAscii(zccFormSet* formSet, zfmlFormMLWriterFilterContext& filter,
                                     zPainterBase* painter, zFormPrintImage* image, zPrintFormsOptions* options);
    // One forms print job over the forms; no options is error 15.
    static void RunFormsPrintJob(const std::vector<zccForm*>& forms, zPainterBase* painter, zFormPrintImage* image,
                                 zPrintFormsOptions* options);

    // --- FormML ---
    std::string getFormML(zfmlFormMLWriterFilterContext* filter);
    std::string getFormML(const std::vector<zccForm*>& forms);
    std::string getFormML(zccForm* form);
    // Modes 0 and 1: the part of the return; others: everything.
    std::string getFormML(int mode);
    std::string getFormML(PrintHelperKind_t kind);
    // The e-file paperwork forms of every form set.
    std::string getFormML();

    // --- mapped ids ---
    // The ids the forms-print service knows, in processing order; 539 "Could
    // not find formset:" for an id that is no form set, 230 "No CID mapping
    // for formset:" for one without mapping while a mapping service is registered.
    std::vector<std::string> GetMappedFormSetIDsFor(const std::vector<std::string>& formSetIds);

    // --- print lists ---
    void getFormPrintList(uint32_t category, uint32_t selection, std::string& printList, std::string& agencies);
    void getFormPrintList(uint32_t category, std::string& printList, std::string& agencies)
    {
        getFormPrintList(category, kEveryFormSet, printList, agencies);
    }
    void getFormPrintList(zpError& rError, uint32_t category, const std::vector<std::string>& formSetIds,
                          std::string& printList, std::string& agencies);
    void getFormPrintList(zpError& rError, IPrintListFilter* filter, const std::vector<std::string>& formSetIds,
                          std::string& printList, bool skipComplianceAttachments, bool includeAttachments);
    // The e-file paperwork forms of every form set.
    void getFormPrintList(std::string& printList, std::string& agencies);
    void GetPrintListForFormSet(zpError& rError, IPrintListFilter* filter, zccFormSet* formSet,
                                std::string& printList, bool skipComplianceAttachments, bool includeAttachments);
    void GetPrintListForFormSet(zpError& rError, uint32_t category, zccFormSet* formSet, std::string& printList,
                                std::string& agencies);
    // Addresses "form-set id$form address".
    void GetPrintListForForms(zpError& rError, const std::vector<std::string>& addresses, std::string& printList);
    // Blank forms; useMappedIds also leaves compliance forms out.
    static void GetPrintListForFormTemplates(zccEntityList* entityList, const std::vector<std::string>& formSetIds,
                                             std::string& printList, bool useMappedIds);
    static void GetBlankFormsPrintList(zccEntityList* entityList, const std::vector<std::string>& formSetIds,
                                       std::string& printList, bool useMappedIds)
    {
        GetPrintListForFormTemplates(entityList, formSetIds, printList, useMappedIds);
    }

    // --- PrintListML ---
    // On an empty output the root is written and closed and the whole text
    // converted to Windows-1252; otherwise form-set elements are appended.
    void WritePrintList(zpError& rError, const std::vector<zccForm*>& forms, std::string& out,
                        const std::vector<zccForm*>* attachments, bool leafFormsOnly, bool showCopy,
                        const char* mappedId);
    static std::string WriteTemplateFormSet(zctFormSet* formSetTemplate, bool useMappedId);
    // The form templates of formSetTemplate that the custom print data lists,
    // in its order; none when the data is of another form set.
    static std::vector<zctForm*> CollectCwfpTemplateForms(zipCWFP* custom, zctFormSet* formSetTemplate);
    static std::string WriteTemplateForm(zctForm* formTemplate, bool skipCompliance);

    // --- pieces the print lists share ---
    // "before", "after", "compliance", "not_handled"; empty otherwise.
    static std::string GetAppLocation(zctForm* formTemplate);
    static uint32_t GetPageCount(zctForm* formTemplate);
    // Capability 0 or 1.
    static bool IsPrintServiceForm(zctForm* formTemplate);
    static bool IsComplianceForm(zctForm* formTemplate);
    static bool HasSubPageKind1(zctForm* formTemplate);
    static void RemoveComplianceForms(zpError& rError, std::vector<zccForm*>& forms);
    // The text before the first "$" (empty without one).
    static std::string GetFormSetPart(const std::string& address);
    static std::vector<std::vector<std::string>> GroupFormAddresses(const std::vector<std::string>& addresses);
    // The mapped id unless plain ids are asked for or there is none; else the plain id.
    std::string GetListedFormSetID(zccFormSet* formSet) const;
    // The custom CWFP print data of the registered custom print options, else null.
    static zipCWFP* GetCustomCWFP();

private:
    zccForm* ResolveFormAddress(zpError& rError, const std::string& address);
    std::string WriteFormML(zfmlFormMLWriterFilterContext* filter, const std::vector<zccForm*>* selection,
                            bool mappedIds);

    CurrentFormSetGuard mGuard;
    zccEntity* mEntity;
    bool mFormML;
    bool mPlainIds;
};

// The same as zfeQDVPrintHelper::RemoveReferenceAliases, under the name the components use.
void RemoveReferencingFormSetAliases(zccEntity* entity);
void zccRemoveAliasFormSets(zccEntity* entity);

// True when a mapping-content service is registered on the API bus.
bool zfeIsMappingContentRegistered();

// The e-file paperwork forms of a form set (e-file print detail list, 4159),
// appended; 202 when the form set's template has no such list.
void zfeCollectEFPaperworkForms(zpError& rError, zccFormSet* formSet, std::vector<zccForm*>& out);
// The forms of the form sets attached to a return (its attachment table).
void zfeCollectEFPrintAttachments(zpError& rError, zccEntity* entity, zccFormSet* formSet,
                                  std::vector<zccForm*>& out);
