// The import-system facade.
#include "Src/High/FE/Facades/feImportSystemFacade.h"

#include <exception>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imPayImp.h"
#include "Src/High/SS/Importables/imParser.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/High/SS/Pip/pipFIInf.h"
#include "Src/High/SS/Pip/pipOfxPr.h"
#include "Src/High/SS/Pip/pipTxfPr.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Sets up the import system and runs TXF imports through it. Both initialisers take over the
// callbacks, let BuildParsers create the parser database, the factory and the parsers, and end in
// Finish, which marks the facade ready or clears it. ImportTxf needs that ready state and uses the
// shared factory's error log and deferral switch during a run. Inside, failures travel as
// exceptions; the public calls turn them into rError.
static const char kContext[] = "zfeImportSystemFacade";
// Nothing to import into, or no import system to do it with.
constexpr Error_t_t kNoImport = 103;

namespace {

// One setting for all facades in the process. It stays in force until it is set back to kNone, so
// a test has to restore it.
zfeImportSystemFacade::Holding sFailing = zfeImportSystemFacade::Holding::kNone;

// A new T, or null when the test seam makes that one fail.
template <class T, class... Args>
T* Make(zfeImportSystemFacade::Holding held, Args&&... args)
{
    if (sFailing == held)
        return nullptr;
    // With nothrow, a failed allocation of the object gives null, which callers must check. An
    // exception from T's constructor still passes through.
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

// Callers use the pointer right after their null check, so this must leave by exception and never
// return.
void Raise(uint32_t line, const char* what) { zpCodedError(3, kContext, line, what).Throw(); }

}  // namespace

void zfeImportSystemFacade::FailCreationForTesting(Holding part) { sFailing = part; }

zfeImportSystemFacade::zfeImportSystemFacade() = default;

zfeImportSystemFacade::~zfeImportSystemFacade() { Reset(); }

void zfeImportSystemFacade::Reset()
{
    mSources.reset();
    // The parsers were built with the factory's pointer, so their database goes before the
    // factory.
    mParsers.reset();
    mFactory.reset();
    mInitialized = 0;
}

zimSourceDatabase* zfeImportSystemFacade::CreateSourceDatabase(zpError& rError)
{
    // Replaces an earlier database, so pointers returned before become invalid. The facade keeps
    // ownership of the new one. Without memory the old one is gone as well and null is returned;
    // an error already in rError is kept.
    mSources.reset(new (std::nothrow) zimSourceDatabase);
    if (mSources == nullptr && rError.IsOK())
        rError = zpCodedError(3, kContext, __LINE__, "no memory for the source database");
    return mSources.get();
}

void zfeImportSystemFacade::LoadSourceInfo(zpError& rError, zimSourceDatabase& database, const char* text)
{
    // A null text is no error: the database just gets no institutions.
    if (rError.IsError() || text == nullptr)
        return;
    try {
        zpipFIInfoParser parser(rError, text);
        parser.ReadFinancialInstitutions(rError, database);
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kContext, __LINE__, "no memory for the institution list");
    }
}

zimSourceInstanceDatabase* zfeImportSystemFacade::GetSourceInstanceDatabase(zpError& rError, zccEntity* entity)
{
    if (rError.IsError())
        return nullptr;
    return zimSourceInstanceDatabase::GetOrCreate(rError, entity);
}

void zfeImportSystemFacade::BuildParsers(zpError& rError, zccEntityList* entities, zCalcQueue* calcQueue,
                                         std::unique_ptr<zimImportCollisionCallback> collision,
                                         std::unique_ptr<zimImportStatusCallback> status, const char* fiInfo)
{
    // On a repeated initialisation this drops the old parser database before the factory is
    // replaced below, the same order as in Reset.
    mParsers.reset(Make<zimFormatParserDatabase>(Holding::kParserDatabase));
    if (mParsers == nullptr)
        Raise(__LINE__, "no memory for the format-parser database");
    zctFormSetList* templates = entities != nullptr ? entities->GetFormSetTemplateList() : nullptr;
    // The callbacks are only lent here. If the factory cannot be made, the two unique_ptrs still
    // own them and free them when Raise unwinds.
    mFactory.reset(Make<zimImportableFactory>(Holding::kFactory, rError, templates, calcQueue, collision.get(), status.get()));
    if (mFactory == nullptr)
        Raise(__LINE__, "no memory for the importable factory");
    // The factory owns the callbacks now.
    collision.release();
    status.release();
    // Tested only after the release: a factory that was made but reports an error already owns the
    // callbacks, and throwing earlier would delete them twice.
    if (rError.IsError())
        rError.Throw();
    mFactory->SetCashBasis(0);
    zimFormatParser* txf = Make<ztxFormatParser>(Holding::kTxfParser, rError, mFactory.get());
    if (txf == nullptr)
        Raise(__LINE__, "no memory for the TXF parser");
    mParsers->Add(rError, txf);
    if (rError.IsError())
        rError.Throw();
    zimFormatParser* ofx = Make<zpipOfxParser>(Holding::kOfxParser, rError, mFactory.get(), uint8_t(1));
    if (ofx == nullptr)
        Raise(__LINE__, "no memory for the OFX parser");
    mParsers->Add(rError, ofx);
    if (rError.IsError())
        rError.Throw();
    if (mSources != nullptr && fiInfo != nullptr)
        LoadSourceInfo(rError, *mSources, fiInfo);
    if (rError.IsError())
        rError.Throw();
}

uint32_t zfeImportSystemFacade::Initialize(zpError& rError, zccEntityList* entities, zCalcQueue* calcQueue,
                                           zimImportCollisionCallback* collision, zimImportStatusCallback* status,
                                           const char* fiInfo)
{
    // Wrapped before the first return, so the callbacks are freed even when rError already holds
    // an error; that early return leaves the facade's state alone. Success returns 1 and failure
    // the error's code, also not zero, so callers must test rError and not the number.
    std::unique_ptr<zimImportCollisionCallback> ownedCollision(collision);
    std::unique_ptr<zimImportStatusCallback> ownedStatus(status);
    if (rError.IsError())
        return rError.GetCode();
    try {
        mSources.reset(new zimSourceDatabase);
        BuildParsers(rError, entities, calcQueue, std::move(ownedCollision), std::move(ownedStatus), fiInfo);
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kContext, __LINE__, "no memory for the import system");
    }
    return Finish(rError);
}

uint32_t zfeImportSystemFacade::InitializeWithoutSourceInfo(zpError& rError, zccEntityList* entities,
                                                            zCalcQueue* calcQueue,
                                                            zimImportCollisionCallback* collision,
                                                            zimImportStatusCallback* status)
{
    std::unique_ptr<zimImportCollisionCallback> ownedCollision(collision);
    std::unique_ptr<zimImportStatusCallback> ownedStatus(status);
    if (rError.IsError())
        return rError.GetCode();
    try {
        // Unlike Initialize, this leaves mSources as it is, so a database from
        // CreateSourceDatabase survives a successful call. The null text skips loading
        // institutions.
        BuildParsers(rError, entities, calcQueue, std::move(ownedCollision), std::move(ownedStatus), nullptr);
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kContext, __LINE__, "no memory for the import system");
    }
    return Finish(rError);
}

uint32_t zfeImportSystemFacade::Finish(zpError& rError)
{
    if (rError.IsError()) {
        // Clears everything, not just the part that failed, so a failed repeat also takes away a
        // system that worked before.
        Reset();
        return rError.GetCode();
    }
    mInitialized = 1;
    return 1;
}

uint32_t zfeImportSystemFacade::ImportTxf(zpError& rError, zccFormSet* formSet, zosStream& in, const char* sourceName,
                                          std::string* messages)
{
    if (rError.IsError())
        return 0;
    // Find goes by format name and the cast makes sure of the type. Before initialisation mParsers
    // is null, so parser is null and the check below reports it.
    auto* parser = mParsers != nullptr ? dynamic_cast<ztxFormatParser*>(mParsers->Find(ztxFormatParser::kFormatName))
                                       : nullptr;
    if (!mInitialized || parser == nullptr || mFactory == nullptr || formSet == nullptr) {
        rError = zpCodedError(kNoImport, kContext, __LINE__,
                              formSet == nullptr ? "no form set to import the TXF file into"
                                                 : "the import system is not initialised");
        return 0;
    }
    std::vector<zimImportableInstance*> instances;
    uint32_t parsed = 0;
    // Declared before the account, which is built on *source, so that it is destroyed after it.
    // Both live outside the try block and outlast the instances deleted below.
    std::unique_ptr<zimSource> source;
    std::unique_ptr<zimSourceAccount> account;
    // The log belongs to the factory and outlives a run; without this, messages would also repeat
    // those of earlier imports.
    mFactory->GetErrorLog().Clear();
    try {
        source.reset(new zimSource(rError, zimSource::kAccounting, sourceName != nullptr && *sourceName ? sourceName : "TXF",
                                   sourceName != nullptr && *sourceName ? sourceName : "TXF", 1));
        source->SetFormatName(ztxFormatParser::kFormatName);
        if (rError.IsOK())
            account.reset(new zimSourceAccount(rError, *source, {}));
        // The entity remembers the source, so that the bindings on the values find it.
        if (rError.IsOK())
            if (zimSourceInstanceDatabase* used = GetSourceInstanceDatabase(rError, formSet->GetEntity()))
                used->FindOrAddSourceInstance(rError, *source, false);
        if (rError.IsOK())
            parser->Parse(rError, in, formSet, nullptr, instances, 0, nullptr);
        parsed = uint32_t(instances.size());
        mFactory->SetDeferCalculations(true);
        zimPayrollImportIndexPtr index = zimNewPayrollImportIndex();
        zimImportParsedInstances(rError, formSet, account.get(), instances, index.get());
        // What the undos of earlier imports queued runs once, after every instance.
        mFactory->RunDeferredCalculations(rError);
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kContext, __LINE__, "no memory for the TXF import");
    }
    // Stands after the handlers so that it also runs when the import threw. Otherwise the factory
    // would go on deferring calculations after this import. The instances are owned here and are
    // deleted on both paths too.
    mFactory->SetDeferCalculations(false);
    for (zimImportableInstance* instance : instances)
        delete instance;
    // Also done after a failed import, as the log may tell why. Lines are appended to what the
    // caller's string holds, each ended by a newline.
    if (messages != nullptr) {
        const zimErrorLog& log = mFactory->GetErrorLog();
        try {
            for (uint16_t i = 0; i < log.GetCount(); ++i) {
                zpString line;
                log.GetMessage(i, line);
                messages->append(line.GetText(), line.GetLength());
                messages->push_back('\n');
            }
        } catch (const std::bad_alloc&) {
            if (rError.IsOK())
                rError = zpCodedError(3, kContext, __LINE__, "no memory for the import messages");
        }
    }
    // The count is of parsed instances and is given only without an error: 12 parsed and then a
    // failure gives 0. A file with no instances gives 0 too, so rError tells the two apart.
    return rError.IsOK() ? parsed : 0;
}
