// zfeImportSystemFacade: the data-import machinery of one form engine.
//
// It assembles the database of import sources (the financial institutions
// of an "fi_info" list), the database of file-format parsers with the TXF
// and OFX parsers in it, and the importable factory over the entity list's
// form-set templates. The engine makes one on first request; callers
// initialise it and use the objects it holds. After any failure all three
// objects are gone and the facade is not initialised.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zCalcQueue;
class zccEntity;
class zccFormSet;
class zccEntityList;
class zimFormatParserDatabase;
class zimImportCollisionCallback;
class zimImportStatusCallback;
class zimImportableFactory;
class zimSourceDatabase;
class zimSourceInstanceDatabase;
class zosStream;

class zfeImportSystemFacade : public zpBase {
public:
    // What a test may make fail to be made.
    enum class Holding { kNone, kParserDatabase, kFactory, kTxfParser, kOfxParser };

    zfeImportSystemFacade();
    ~zfeImportSystemFacade() override;
    zfeImportSystemFacade(const zfeImportSystemFacade&) = delete;
    zfeImportSystemFacade& operator=(const zfeImportSystemFacade&) = delete;

    // A new empty source database, the parsers and the factory (which takes
    // both callbacks over), and the institutions of fiInfo when given. 1 after
    // a successful run; the held code when rError already held one; after a
    // failure the code rError then carries.
    uint32_t Initialize(zpError& rError, zccEntityList* entities, zCalcQueue* calcQueue,
                        zimImportCollisionCallback* collision, zimImportStatusCallback* status, const char* fiInfo);
    // The same, keeping the source database as it is.
    uint32_t InitializeWithoutSourceInfo(zpError& rError, zccEntityList* entities, zCalcQueue* calcQueue,
                                         zimImportCollisionCallback* collision, zimImportStatusCallback* status);
    // Replaces the source database by a new empty one (null and 3 without memory).
    zimSourceDatabase* CreateSourceDatabase(zpError& rError);
    // The institutions of an "fi_info" text into database.
    static void LoadSourceInfo(zpError& rError, zimSourceDatabase& database, const char* text);
    // The entity's source-instance database, made when it has none; nothing when rError holds an error.
    static zimSourceInstanceDatabase* GetSourceInstanceDatabase(zpError& rError, zccEntity* entity);
    // Imports a TXF file (an accounting program's export) into formSet as the data of the
    // source named sourceName: the parser's instances, ordered as the form set asks, go to
    // where the last import of that source put its data, else to new copies and rows, every
    // value marked with the source. Messages about values that could not be imported are
    // appended to messages (each ending in "\n") when it is given. The number of instances
    // parsed; 0 and 103 before Initialize or without a form set; the parser's codes
    // (10400 to 10403, 120, 10506) unchanged. A failed run keeps what earlier instances imported.
    uint32_t ImportTxf(zpError& rError, zccFormSet* formSet, zosStream& in, const char* sourceName,
                       std::string* messages = nullptr);
    // Deletes the source database, the parser database and the factory, in this order.
    void Reset();

    uint16_t IsInitialized() const { return mInitialized; }
    zimSourceDatabase* GetSourceDatabase() const { return mSources.get(); }
    zimFormatParserDatabase* GetFormatParserDatabase() const { return mParsers.get(); }
    zimImportableFactory* GetImportableFactory() const { return mFactory.get(); }

    // Test seam: part is not made, as if memory ran out (kNone: all are made).
    static void FailCreationForTesting(Holding part);

private:
    void BuildParsers(zpError& rError, zccEntityList* entities, zCalcQueue* calcQueue,
                      std::unique_ptr<zimImportCollisionCallback> collision,
                      std::unique_ptr<zimImportStatusCallback> status, const char* fiInfo);
    uint32_t Finish(zpError& rError);

    uint16_t mInitialized = 0;
    std::unique_ptr<zimSourceDatabase> mSources;
    std::unique_ptr<zimFormatParserDatabase> mParsers;
    std::unique_ptr<zimImportableFactory> mFactory;
};
