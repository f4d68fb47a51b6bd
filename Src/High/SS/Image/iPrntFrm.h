// zPrintForms: prints a list of forms through any painter as one document.
//
// The whole run happens in the constructor: one painter document, the copies,
// inside each copy the four passes (forms, collected continuation statements,
// worksheet sheets, worksheet statements), inside the forms pass each form
// with its grid-table overflow, and inside each form its pages, band by band,
// with the painter's abort check before every band. The painter may print on
// paper or into PDF; the driver does not care which.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/High/SS/Image/zifgPrintCollections.h"

class zFormPrintImage;
class zIPAddressBook;
class zIPDLTInfoList;
class zIPDLTIterator;
struct zIPDLTInfo;
class zPainterBase;
class zctForm;
class zpBase;

class zPrintForms {
public:
    // Runs only while the outcome still holds "not printed yet" (10262); leaves the result there.
    zPrintForms(zPrintOutcome& outcome, zpMoveableArrayList* forms, zPainterBase* painter, zFormPrintImage* image,
                const char* documentName, uint32_t documentArgument, zPrintFormsOptions* options);
    virtual ~zPrintForms();
    zPrintForms(const zPrintForms&) = delete;
    zPrintForms& operator=(const zPrintForms&) = delete;

    // Template flag bits the driver reads.
    static constexpr uint32_t kNeverPrinted = 0x80;
    static constexpr uint32_t kStatementsAfterForm = 0x100;
    static constexpr uint32_t kCheckLaterPages = 0x200;

    // A data form (filled-in) or a template (blank), attached with image set 1 only.
    zpError LoadForm(zpError& rError, zpBase* entry);
    // One form's pages in page order, band by band.
    zpError PrintFormPages(zpError& rError, zpBase* entry, zifgPrintCollections& collection);
    // The forms in print order: first and next when forward, last and previous when reverse.
    // False past the end.
    bool FirstForm(zpBase*& entry);
    bool NextForm(zpBase*& entry);

    // The rows a field array's first block shows on the form; 10256 without a block.
    zpError CountRowsOnForm(zpError& rError, const zFormPrintImage& image, uint16_t table, uint16_t& count) const;

protected:
    friend class zIPDLTIterator;
    zpError PrintCopy(zpError& rError);
    zpError PrintFormsPass(zpError& rError);
    zpError PrintFormWithOverflow(zpError& rError, zpBase* entry);
    // The template of a list entry; null when there is none.
    zctForm* TemplateOf(zpBase* entry) const;

    // --- grid tables that overflow, continuation statements and worksheet sheets ---
    // The grid tables of the attached image in reading order, and one laid out into
    // the collection (both throw; the form's run catches).
    virtual std::vector<uint16_t> CollectGridTables(zpError& rError, zpBase* entry);
    virtual zpError LayOutGridTable(zpError& rError, uint16_t table, zifgPrintCollections& collection);
    virtual zpError PrintOverflowCopies(zpError& rError, zpBase* entry, uint16_t table,
                                        zifgPrintCollections& collection);
    // The statements of one form (entry) or of the list: kind 1 tables of the
    // forms' own sub-pages, 2 those of worksheets; filter 0 every form, 1 those
    // with flag bit 8, 2 those without.
    virtual zpError PrintStatements(zpError& rError, uint16_t kind, uint16_t filter, zpBase* entry);
    virtual zpError PrintWorksheetSheets(zpError& rError);

    // --- continuation statements (iPrntStm) ---
    struct StatementRun {
        zIPDLTIterator& tables;
        zIPDLTInfoList& blocks;
        uint16_t kind;
    };
    zpError LayOutStatementPage(zpError& rError, StatementRun& run, uint16_t page);
    zpError PrintStatementPage(zpError& rError, StatementRun& run, uint16_t page);
    zpError DrawStatementBlock(zpError& rError, const zIPDLTInfo& block, const zImageClip& band,
                               const zImageClip& plane);
    zpError DrawStatementHeader(zpError& rError, zpBase* entry, uint16_t kind, uint32_t pageNumber);
    // --- worksheet sheets (iPrntWks) ---
    struct SheetCursor {
        uint32_t form = 0;
        uint16_t subPage = 0;
        zpBase* attached = nullptr;
    };
    struct SheetMetrics {
        int32_t maxLines = 0;
        int32_t caption = 1;
        uint16_t geometry[5] = {0, 0, 0, 0, 0};
    };
    zpError FillWorksheetSheet(zpError& rError, SheetCursor& cursor, zIPAddressBook& book, SheetMetrics& metrics);
    zpError PrintWorksheetSheet(zpError& rError, const zIPAddressBook& book, const SheetMetrics& metrics);
    zpError DrawSheetHeaderFooter(zpError& rError, zpBase* entry, int32_t maxLines);
    zpError DrawWorksheetCaption(zpError& rError, zpBase* entry, uint16_t line);
    zpError GetWorksheetCaption(zpError& rError, zpBase* entry, zpString& caption);
    zpError DrawSheetText(zpError& rError, const zpString& text, int32_t line);

    // The identifying value (entries 0 and 1 of the form set's 4110) and the footer text (entry 3).
    zpError GetStatementHeaderTexts(zpError& rError, zpBase* entry, zpString& identity, zpString& footer);

    zFormPrintImage* mImage = nullptr;            // in use, not owned
    std::unique_ptr<zFormPrintImage> mOwnImage;   // made by the driver
    zPainterBase* mPainter = nullptr;             // not owned
    zpMoveableArrayList* mForms = nullptr;        // not owned
    zPrintFormsOptions* mOptions = nullptr;       // not owned

private:
    void Run(zPrintOutcome& outcome, const char* documentName, uint32_t documentArgument);
    zpError PrintBands(zpError& rError, uint16_t page, zifgPrintCollections& collection);

    uint32_t mPosition = 0;  // of the form iterator, counted in print order
};
