// zfePDFPrinterFacade: one tax data file, handed over as bytes, printed into one PDF without windows.
//
// PrintToPDF takes a request's data (a zip package, a tax-returns XML or a
// compressed data file) with its text options; the data is loaded into a
// temporary entity (the current entity is put back on every way out), the
// forms the options pick are printed through forms print jobs onto the PDF
// painter, and exactly one result is appended to each of the five lists.
// The print component's form-to-PDF printer calls PrintEntityToPDF with the
// current entity as stored and gets one result per form set.
// In the text mode ("ASCIIPDF" = "FormML") the printed values replace the
// PDF. The facade also writes the data file for printing (every form set
// loaded, calculations run, temporary forms gone, compressed). Apart from the
// shared CWFP print data it keeps no state between requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntity;
class zccFormSet;
class zctForm;
class zipCWFP;
class zosOMStream;
class zosStream;
class zpMoveableArrayList;
class zpBase;
class zPainterBase;
class zpdfCLibDocumentOptions;
class zfeFormPrintAsciiImage;

// Writes the entity's attached persistent objects of class 1504 only, and
// no form set whose template the engine does not know.
class zPDFStoreContext : public zccStoreContext {
public:
    static constexpr uint16_t kCalcFormNotFinalClass = 1504;
    ~zPDFStoreContext() override;
    bool IncludeFormSet(const zpString& formSetID) const override;
    bool RewriteCopiedFormSets() const override;
    bool IncludePersistentClass(uint16_t classId) const override;
};

class zfePDFPrinterFacade {
public:
    // Keys in the order given; the first entry of a key counts.
    using Options = std::vector<std::pair<std::string, std::string>>;

    static constexpr Error_t_t kErrOption = 6;
    static constexpr Error_t_t kErrNothingToPrint = 10264;
    static constexpr Error_t_t kErrOverflow = 10279;
    static constexpr Error_t_t kErrFormSetMissing = 539;
    static constexpr Error_t_t kErrFormMissing = 501;

    // One group of the selected-forms pass: a form set's forms (form instances
    // with data, form templates for blank forms) under one bookmark title.
    struct SelectedFormGroup {
        std::string formSetId;
        std::string title;
        std::vector<zpBase*> forms;
    };

    class Exception {
    public:
        Exception(int32_t code, std::string message);
        Exception(const Exception& other);
        Exception& operator=(const Exception& other);
        virtual ~Exception();
        int32_t GetCode() const { return mRecord->code; }
        std::string GetMessage() const { return mRecord->message; }

    private:
        struct Record {
            int32_t code;
            std::string message;
        };
        std::unique_ptr<Record> mRecord;
    };

    // One entry appended to each list (true) or none at all (false, no input);
    // a failure is one entry too (false). An overflow stop (10279) is thrown
    // on after the lists are filled. Buffers, kinds and messages are the
    // caller's, freed with delete[].
    static bool PrintToPDF(uint32_t length, const uint8_t* bytes, const Options& options,
                           std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers, std::vector<char*>& kinds,
                           std::vector<int32_t>& codes, std::vector<char*>& messages);
    // The print component's entry: the bytes are the entity as its store writes it (not
    // compressed, no package), and each form set printed is one entry, named by its id (the
    // third list). A failed form set fails its own entry and the call; the others still print.
    static bool PrintEntityToPDF(uint32_t length, const uint8_t* bytes, const Options& options,
                                 std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers,
                                 std::vector<char*>& formSetIds, std::vector<int32_t>& codes,
                                 std::vector<char*>& messages);

private:
    // Both entries: a data file printed whole, or an entity image printed per form set.
    static bool Print(bool entityImage, uint32_t length, const uint8_t* bytes, const Options& options,
                      std::vector<uint32_t>& sizes, std::vector<uint8_t*>& buffers, std::vector<char*>& labels,
                      std::vector<int32_t>& codes, std::vector<char*>& messages);

public:
    // --- options ---
    static std::string GetOption(const Options& options, const std::string& key);
    // The default when the key is empty and force is false, else its negation.
    static bool GetFlagOption(const std::string& key, const Options& options, bool defaultValue, bool force);
    // True unless empty, "0" or "no".
    static bool IsForceWatermark(const Options& options);
    // The CWFP category of a "PDFFormat" value; 0 for none.
    static uint32_t GetCWFPCategory(const std::string& format);

    // --- loading ---
    // Attaches the stream (the entity's from then on) and loads every form set
    // of its directory, then the persistent objects.
    static void LoadDataFile(zpError& rError, const Options& options, zccEntity* entity, zosStream* stream);

    // --- the passes ---
    // onlyFormSet, when given, narrows the pass to the form set of that id.
    static void print_all_formsets(zpError& rError, const Options& options, zpdfCLibDocumentOptions& documentOptions,
                                   zccEntity* entity, std::unique_ptr<zosOMStream>& out,
                                   const std::string& onlyFormSet = std::string());
    static void print_selected_forms(zpError& rError, const Options& options,
                                     zpdfCLibDocumentOptions& documentOptions, zccEntity* entity,
                                     std::unique_ptr<zosOMStream>& out);
    // One print of each form set the options choose: in processing order, or in the order
    // "RestrictToForms" first names them. Nothing to choose gives the whole request's one print.
    struct FormSetPrint {
        std::string formSetId;
        zpError error = zpError(0);
        std::unique_ptr<zosOMStream> out;
    };
    static std::vector<FormSetPrint> print_each_formset(const Options& options,
                                                        zpdfCLibDocumentOptions& documentOptions, zccEntity* entity);
    static void PrintFormSet(zpError& rError, const Options& options, zccFormSet* formSet, zPainterBase* painter,
                             zfeFormPrintAsciiImage* image);
    static void BuildFormSetPrintList(zpError& rError, uint32_t category, zccFormSet* formSet,
                                      zpMoveableArrayList& forms, bool withAttachments);
    static zipCWFP* GetPrintListBuilder(uint32_t category);
    static void PrintForms(zpError& rError, const Options& options, zpMoveableArrayList& forms,
                           zPainterBase* painter, zfeFormPrintAsciiImage* image, bool isAttachment, bool forcePage2);
    static zctForm* FindFormTemplate(const std::string& formSetId, const std::string& formId);
    // "", "none", "itemizations", "overflow", "both"; anything else is raised (6).
    static void SetExceptionStrategy(zfeFormPrintAsciiImage* image, const std::string& value);

    // --- the data file for printing ---
    // Never throws; rError takes the result.
    static void GenerateDataFileForPrinting(zpError& rError, zccEntity* entity, zosStream& out);
    // 0, 1 for no input, else the code with the printed error in errorText.
    static uint16_t WrapDataFileForPrinting(const std::vector<uint8_t>& input, const Options& options,
                                            std::vector<uint8_t>& output, std::string& errorText);
};
