// zuccScript: runs tax scripts against an entity and writes entities as scripts.
//
// The runner owns the run's log, makes the reader the options name (text,
// XML or FormML) for each run and keeps, after it, what the script named that
// the entity's templates no longer have: the missing fields of the last run
// and the missing forms of every run of this runner.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "Src/High/SS/ccScript/uccScriptReader.h"
#include "Src/High/SS/ccScript/uccScriptWriter.h"

class zccEntity;
class zccEntityList;
class zccForm;
class zpXMLDOMDocument;

class zuccScript {
public:
    // The log goes to output (not owned; null: no log).
    explicit zuccScript(std::ostream* output);
    zuccScript(const zuccScript&) = delete;
    zuccScript& operator=(const zuccScript&) = delete;
    virtual ~zuccScript();

    // --- reading ---
    void RunFile(zpError& rError, zccEntity* entity, zuccScriptReadOptions& options, const char* fileName,
                 uint16_t useFormat);
    // useFormat 0: the text reader whatever the options say.
    void RunStream(zpError& rError, zccEntity* entity, zuccScriptReadOptions& options, std::istream& input,
                   const char* streamName, uint16_t useFormat);
    void RunXmlDocument(zpError& rError, zccEntity* entity, zuccScriptReadOptions& options,
                        zpXMLDOMDocument* document);
    // 0 text, 1 XML, 2 FormML; any other: 6 and none. The caller owns the reader.
    zuccScriptReader* CreateReader(zpError& rError, uint32_t format);

    // --- writing ---
    zuccScriptWriter* CreateWriter(zpError& rError, uint16_t xml);
    void WriteForms(zpError& rError, std::ostream& out, const std::vector<zccForm*>& forms,
                    zuccScriptWriteOptions& options, uint16_t xml);
    void WriteEntity(zpError& rError, zccEntityList* entityList, std::ostream& out, zuccScriptWriteOptions& options,
                     uint16_t xml);
    void WriteTemplates(zpError& rError, std::ostream& out, zccEntity* entity, uint16_t xml);

    // --- results ---
    bool HasMissingForms() const noexcept { return !mMissingForms.empty(); }
    bool HasMissingFields() const noexcept { return !mMissingFields.empty(); }
    const zuccMissingFormList& GetMissingForms() const noexcept { return mMissingForms; }
    const zuccMissingFieldList& GetMissingFields() const noexcept { return mMissingFields; }
    zuccScriptLogger& GetLog() noexcept { return *mLog; }

private:
    void Run(zpError& rError, zccEntity* entity, zuccScriptReadOptions& options, std::istream* input,
             zpXMLDOMDocument* document, uint32_t format);
    void ClearMissingFields();

    zuccScriptLogger* mLog;
    zuccMissingFieldList mMissingFields;
    zuccMissingFormList mMissingForms;
};
