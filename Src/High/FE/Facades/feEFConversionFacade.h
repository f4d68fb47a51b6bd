// zfeEFConversionFacade: the entry layer of a batch e-file converter.
//
// Without a user interface, a caller starts the forms framework (Initialize),
// hands over returns as bytes and gets back one result per converted form
// set (PerformConversion), optionally with the FormML first, and shuts the
// framework down (Terminate). All state is process-wide; one operation runs
// at a time. Every public operation turns a failure into a code and a text.
//
// A tax data file handed over as bytes is compressed and may be encrypted;
// Decompress and OpenEncryptedInput turn it into a stream the entity loads.
// Their failures are thrown as the facade's own exception, with the
// standard text (code, source file and line, then the printed error).
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSet;
class zctFormSet;
class zfeProgramOptions;
class zfeXMLPDFGenerator;
class zpXMLDOMElement;
class zpXMLDOMNodeList;
class zosPath;
class zosStream;
struct zefConversionListEntry;
struct zefFormSetHolder;
struct zefStatus;

class zfeEFConversionFacade {
public:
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

    // Name and value, in the caller's order; the first of a name counts.
    using Options = std::vector<std::pair<std::string, std::string>>;
    using StatusList = std::vector<std::unique_ptr<zefStatus>>;
    using EntryList = std::vector<std::unique_ptr<zefConversionListEntry>>;

    // Codes of the facade itself.
    static constexpr uint16_t kErrNoEntityList = 3;
    static constexpr uint16_t kErrEmptyInput = 6;
    static constexpr uint16_t kErrMissingProperty = 11;
    static constexpr uint16_t kErrStandardException = 21;
    static constexpr uint16_t kErrUnknownException = 22;
    static constexpr uint16_t kErrNotInitialized = 30;
    static constexpr uint16_t kErrNoEntityListForRun = 103;
    static constexpr uint16_t kErrImportErrors = 22;
    static constexpr uint16_t kErrMappingFile = 113;
    static constexpr uint16_t kErrMissingAttribute = 200;
    static constexpr uint16_t kErrVersionRange = 510;
    static constexpr uint16_t kErrEmptyCachePath = 141;
    static constexpr uint16_t kErrFormSetMissing = 539;
    static constexpr uint16_t kErrNotStripped = 10100;
    static constexpr uint16_t kErrNothingSelected = 11680;

    // --- options ---
    // The value of the first entry of exactly that name; empty when none.
    static std::string GetOption(const Options& options, const std::string& name);
    // "yes", "Yes", "YES", "true", "True", "TRUE" or "1".
    static bool GetBoolOption(const Options& options, const std::string& name);

    // --- life cycle ---
    // "FormsPath" is required. text is set to null, or to an error text the caller frees with delete[].
    static uint16_t Initialize(const Options& options, char*& text);
    static uint16_t Terminate();
    static void Reset();
    static bool IsInitialized();
    // "FormsPath" split at ";" into the options' form paths (and scan, when given); "CachePath".
    static void SetUpFolders(const Options& options, zfeProgramOptions* programOptions,
                             zpTArrayList<zosPath>* scan);
    static void AddFormsFolder(const std::string& folder, zfeProgramOptions* programOptions,
                               zpTArrayList<zosPath>* scan);
    // Raises code 11 naming the first required option that is empty.
    static void CheckRequiredProperties(const Options& options);
    // Creates gFormEngine with its options and error list and starts it; raises on each failing step.
    static void InitConversionSystem(const Options& options);

    // --- the conversion run ---
    // One result per converted form set in the five parallel lists; the
    // blocks and texts are the caller's (freed with delete[]).
    static uint16_t PerformConversion(uint32_t length, const uint8_t* bytes, const Options& options,
                                      std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data,
                                      std::vector<char*>& names, std::vector<int32_t>& codes,
                                      std::vector<char*>& messages);
    static uint16_t PerformXMLConversion(uint32_t length, const uint8_t* bytes, const Options& options,
                                         std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data,
                                         std::vector<char*>& names, std::vector<int32_t>& codes,
                                         std::vector<char*>& messages);
    // Frees the blocks and texts of the five lists and empties them.
    static void FreeResults(std::vector<uint32_t>& lengths, std::vector<uint8_t*>& data, std::vector<char*>& names,
                            std::vector<int32_t>& codes, std::vector<char*>& messages);
    // Attaches the stream (the caller's) and loads every stored form set and the entity's records.
    static void LoadEntity(zpError& rError, const Options& options, zccEntity* entity, zosStream* stream);
    // Throws code 6 for input without bytes.
    static void CheckInputData(const uint8_t* bytes, uint32_t length);
    // Appends one result per converted form set (its output, name, status code and text) to the five lists.
    static void FillResults(const EntryList& entries, const StatusList& statuses, std::vector<uint32_t>& lengths,
                            std::vector<uint8_t*>& data, std::vector<char*>& names, std::vector<int32_t>& codes,
                            std::vector<char*>& messages);

    // --- XML to a tax data file ---
    // The XML imported into one form set of a fresh temporary entity (on top
    // of the prior tax data file when one is given), calculated and stored:
    // taxFile receives the bytes of a tax data file; on failure it is left as it was.
    static uint16_t XMLToDotTaxFile(const char* formSetID, const char* importerVersion, const char* xml,
                                    const Options& options, std::vector<uint32_t>& lengths,
                                    std::vector<uint8_t*>& data, std::vector<char*>& names,
                                    std::vector<int32_t>& codes, std::vector<char*>& messages,
                                    std::vector<uint8_t>& taxFile, uint32_t priorLength, const uint8_t* prior);
    static void MakeTaxFile(const char* formSetID, const char* importerVersion, const char* xml,
                            std::vector<uint8_t>& taxFile, uint32_t priorLength, const uint8_t* prior);
    static zccFormSet* ImportIntoFormSet(zfeXMLPDFGenerator& generator, const char* formSetID,
                                         const char* importerVersion, const char* xml, uint32_t priorLength,
                                         const uint8_t* prior);
    // The generator the XML runs keep (null until the first one).
    static zfeXMLPDFGenerator* GetXMLGenerator();

    // --- the import mapping of an XML input ---
    // The mapping version the file names for the input's "EFPXMLVersion"; empty when none applies.
    static std::string GetImportMappingVersion(const char* formSetID, const std::string& mappingFile,
                                               const char* xml);
    static zpString GetEFPXMLVersion(const char* xml);
    static std::string SelectImportMapping(const char* formSetID, const zpString& version,
                                           const std::string& mappingFile);
    static std::string FindMappingByEFPXMLVersion(const zpString& version, const zpXMLDOMNodeList& elements);
    static std::string FindMappingByFormSetVersion(const char* formSetID, const zpXMLDOMNodeList& elements);
    // The template version of the form set (0 without an engine).
    static uint16_t GetFormSetTemplateVersion(const char* formSetID);
    static zpString GetRequiredAttribute(const zpXMLDOMElement* element, const char* name);

    // --- the conversion list ---
    // The form sets to convert (none: empty) and the input's first form set.
    static EntryList BuildConversionList(const Options& options, const std::vector<uint8_t>& plain,
                                         zpString& firstFormSet);
    static EntryList BuildConversionList(const Options& options, const uint8_t* plain, uint32_t size,
                                         zpString& firstFormSet);
    static void BuildCheckBoxConversionList(zccEntity* entity, const std::string& restriction);
    static bool IsEFileChecked(zccEntity* entity, const zpString& name);
    static bool IsStateEstimatedSelected(zccEntity* entity, const zpString& name);
    // The entity's form set, or one loaded for the holder alone.
    static std::unique_ptr<zefFormSetHolder> FindOrLoadFormSet(zpError& rError, zccEntity* entity,
                                                               const zpString& name);

    // --- the conversion log ---
    // "LogFile" emptied (or kept with "AppendToLogFile"), made 0600; 6 when it cannot be opened.
    static void PrepareLogFile(const Options& options);
    // message null: no "Message" line.
    static void WriteLogEntry(const Options& options, const zpString& formSet, uint32_t code, const char* message);
    static void LogStatus(const Options& options, const zefStatus& status, bool suppressKind3);
    static zpError LogResults(const Options& options, const StatusList& statuses, size_t primary,
                              const zpString& firstFormSet);
    static void LogError(const Options& options, const zpString& formSet, const zpError& error);
    static std::string GetStatusMessage(const zefStatus* status);
    // Any status of a kind other than 0, 1 and 2.
    static bool HasFailedStatus(const StatusList& statuses);
    // Flag bit 14 of the form-set template.
    static bool IsFlaggedFormSet(zpError& rError, zctFormSet* formSetTemplate, bool& flagged);
    // "<ET>label: N ms</ET>" of two readings of a clock of 1000 ticks a second.
    static void LogElapsedTime(const std::string& label, long start, long end);
    static void LogElapsedTime(std::ostream& out, const std::string& label, long start, long end);

    // "Error: <code>. Generated by: <file> at line: <line>\n" and the printed error.
    static std::string StandardText(const zpError& error, const char* file, unsigned line);
    [[noreturn]] static void Raise(const zpError& error, unsigned line);

    // The plain bytes of a compressed data file; 0 bytes give none.
    static void Decompress(uint32_t length, const uint8_t* bytes, std::vector<uint8_t>& out);
    // A new input stream (the caller's) over the decrypted data; null for no bytes.
    static zosStream* OpenEncryptedInput(const std::vector<uint8_t>& bytes);
};
