// The whole of zuccScript: scripts run from files, streams and XML, and their readers made.

#include "Src/High/SS/ccScript/uccScript.h"

#include <fstream>
#include <memory>
#include <new>

#include "Src/High/SS/ccScript/uccFormMLScriptReader.h"
#include "Src/High/SS/ccScript/uccTaxScriptReader.h"
#include "Src/High/SS/ccScript/uccXMLScriptReader.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Runs a tax script in one pass: a reader is made for the format, given the options and a stream
// or DOM document, and destroyed once its missing-form and missing-field records are copied. A
// file run goes on as a stream run, and stream and document runs end in the same private step. The
// log is shared by the readers and carries a source name only while a run lasts. Writing is
// separate: a writer is made per call and freed on return, and nothing is kept from it.
static const char kThisFile[] = "Src/High/SS/ccScript/uccScript";

zuccScript::zuccScript(std::ostream* output) : mLog(new zuccScriptLogger(output)) {}

zuccScript::~zuccScript()
{
    delete mLog;
    ClearMissingFields();
    for (zuccMissingForm* form : mMissingForms)
        delete form;
}

// Used at the start of a run and by the destructor. The list is emptied after the deletes, so it
// never holds dead pointers between runs.
void zuccScript::ClearMissingFields()
{
    for (zuccMissingField* field : mMissingFields)
        delete field;
    mMissingFields.clear();
}

void zuccScript::RunFile(zpError& rError, zccEntity* entity, zuccScriptReadOptions& options, const char* fileName,
                         uint16_t useFormat)
{
    rError = 0;
    // Logs the text, sets the code and adds the context in one step. The line is passed in so that
    // the context names the check that failed and not this lambda.
    const auto fail = [&](const char* text, Error_t_t code, int line) {
        mLog->LogError(text);
        rError = code;
        rError.AddContext(zpCStringContext(kThisFile, uint32_t(line), text));
    };
    if (entity == nullptr) {
        fail("Entity is NULL.", zuccScriptReader::kErrNullEntity, __LINE__);
        return;
    }
    if (fileName == nullptr) {
        fail("No Tax Script file name.", zuccScriptReader::kErrNullEntity, __LINE__);
        return;
    }
    std::unique_ptr<std::ifstream> input(new (std::nothrow) std::ifstream);
    if (input == nullptr) {
        fail("Could not open the TaxScript file.", 3, __LINE__);
        return;
    }
    // A file that cannot be opened leaves the stream failed; the reader reports it.
    input->open(fileName, std::ios::in);
    // The file name doubles as the log's source name. The stream is freed when this method
    // returns, so it must not be used beyond the run.
    RunStream(rError, entity, options, *input, fileName, useFormat);
}

void zuccScript::RunStream(zpError& rError, zccEntity* entity, zuccScriptReadOptions& options, std::istream& input,
                           const char* streamName, uint16_t useFormat)
{
    rError = 0;
    mLog->SetSource(streamName != nullptr ? streamName : "TaxScript stream");
    Run(rError, entity, options, &input, nullptr,
        useFormat != 0 ? options.GetFormat() : zuccScriptReadOptions::kFormatText);
    mLog->SetSource(nullptr);
}

void zuccScript::RunXmlDocument(zpError& rError, zccEntity* entity, zuccScriptReadOptions& options,
                                zpXMLDOMDocument* document)
{
    rError = 0;
    mLog->SetSource("XML DOM Document");
    Run(rError, entity, options, nullptr, document, options.GetFormat());
    mLog->SetSource(nullptr);
}

void zuccScript::Run(zpError& rError, zccEntity* entity, zuccScriptReadOptions& options, std::istream* input,
                     zpXMLDOMDocument* document, uint32_t format)
{
    // Done before the reader is made, so a run that gets no reader still drops the fields of the
    // run before. mMissingForms is left alone on purpose of its contract: it grows from run to
    // run.
    ClearMissingFields();
    std::unique_ptr<zuccScriptReader> reader(CreateReader(rError, format));
    if (reader == nullptr)
        return;
    reader->SetOptions(options);
    // A null input marks a document run; RunStream always passes the address of a stream.
    if (input != nullptr)
        reader->ReadFromStream(rError, entity, input);
    else
        reader->ReadFromDocument(rError, entity, document);
    // The reader deletes its own records when it goes out of scope below, so new copies are made.
    // This also happens after a failed read: what was missing before the error is still handed on.
    for (const zuccMissingForm* form : reader->GetMissingForms())
        mMissingForms.push_back(new zuccMissingForm(*form));
    for (const zuccMissingField* field : reader->GetMissingFields())
        mMissingFields.push_back(new zuccMissingField(*field));
}

zuccScriptReader* zuccScript::CreateReader(zpError& rError, uint32_t format)
{
    switch (format) {
    case zuccScriptReadOptions::kFormatText: return new (std::nothrow) zuccTaxScriptReader(mLog);
    case zuccScriptReadOptions::kFormatXML: return new (std::nothrow) zuccXMLScriptReader(mLog);
    case zuccScriptReadOptions::kFormatFormML: return new (std::nothrow) zuccFormMLScriptReader(mLog);
    default:
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "unknown tax-script format"));
        return nullptr;
    }
}

zuccScriptWriter* zuccScript::CreateWriter(zpError& rError, uint16_t xml)
{
    zuccScriptWriter* writer = nullptr;
    if (xml != 0)
        writer = new (std::nothrow) zuccXMLScriptWriter;
    else
        writer = new (std::nothrow) zuccTaxScriptWriter;
    if (writer == nullptr)
        rError = 3;
    return writer;
}

void zuccScript::WriteForms(zpError& rError, std::ostream& out, const std::vector<zccForm*>& forms,
                            zuccScriptWriteOptions& options, uint16_t xml)
{
    // rError is not reset here, unlike in the run methods, so a code it holds on entry is still
    // there when the writer starts.
    std::unique_ptr<zuccScriptWriter> writer(CreateWriter(rError, xml));
    if (writer == nullptr)
        return;
    writer->SetOptions(options);
    writer->WriteForms(rError, forms, out);
}

void zuccScript::WriteEntity(zpError& rError, zccEntityList* entityList, std::ostream& out,
                             zuccScriptWriteOptions& options, uint16_t xml)
{
    std::unique_ptr<zuccScriptWriter> writer(CreateWriter(rError, xml));
    if (writer == nullptr)
        return;
    writer->SetOptions(options);
    writer->WriteEntity(rError, entityList, out);
}

void zuccScript::WriteTemplates(zpError& rError, std::ostream& out, zccEntity* entity, uint16_t xml)
{
    std::unique_ptr<zuccScriptWriter> writer(CreateWriter(rError, xml));
    if (writer == nullptr)
        return;
    // No options are handed over on this path, so the writer works with the ones it was made with.
    writer->WriteTemplates(rError, entity, out);
}
