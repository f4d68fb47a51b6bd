// PiiLogger: messages with personal data kept inside the current tax-data file.
//
// Code that handles personally identifying data may need to leave a trace for
// later diagnosis without writing that data into ordinary log files. The one
// PiiLogger of the process (registered on the API bus for IPiiLogger) hands
// every message to the log object of the entity that is current at the time:
// a bounded ring of message bytes with one small record per message, stored
// with the entity as a persistent object, its bytes scrambled. The settings
// "TaxFilePiiLogMaxSize" and "EnablePiiLoggingToTaxFile" come from the
// property map "QKNPiiLogger"; messages never reach the general logger, which
// at most hears the source file, line and size of one.
#pragma once

#include <cstdint>
#include <string>

#include "Interface/IPiiLogger.h"

class zccEntityList;

class PiiLogger : public Velanor::Osk::Vmo::Logging::IPiiLogger {
public:
    // The entity list whose current entity receives the messages (not owned).
    explicit PiiLogger(zccEntityList* entityList) noexcept : mEntityList(entityList) {}
    ~PiiLogger() override;

    // Failures are caught and noted to the general logger.
    void Log(const char* file, int32_t line, const std::string& message) override;
    void Reset() override;
    // Throws zpError 15 when there is no current entity.
    std::string GetLog() override;

private:
    zccEntityList* mEntityList;
};

// Registers the log object's persistent class; called by zccRegisterPersistentClasses.
void zccRegisterPiiLoggerClass();
