// The tax-script writers: an entity's forms and values, or its form templates,
// as a text script (zuccTaxScriptWriter) or an XML script (zuccXMLScriptWriter).
//
// The walk itself is the value writer's; a script writer chooses the output,
// configures it from the write options, writes the header (the comment
// "TaxScript" and the version) and decides what is written.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "Src/High/SS/ccScript/ccTaxOut.h"
#include "Src/High/SS/ccScript/uccVersions.h"

class zccEntity;
class zccEntityList;
class zccForm;

class zuccScriptWriteOptions {
public:
    zuccScriptWriteOptions() = default;
    void Reset() { *this = zuccScriptWriteOptions(); }

    uint16_t GetWritePersistentObjects() const noexcept { return mWritePersistentObjects; }
    uint16_t GetWithValues() const noexcept { return mWithValues; }
    uint16_t GetOmitNamedBits() const noexcept { return mOmitNamedBits; }
    uint32_t& GetOrderMode() noexcept { return mOrderMode; }
    uint16_t GetFieldFilter() const noexcept { return mFieldFilter; }
    uint16_t GetFullValueText() const noexcept { return mFullValueText; }

    void SetWritePersistentObjects() noexcept { mWritePersistentObjects = 1; }
    void SetOmitNamedBits(uint16_t omit) noexcept { mOmitNamedBits = omit; }
    void SetFieldFilter(uint16_t filter) noexcept { mFieldFilter = filter; }
    void SetFullValueText(uint16_t full) noexcept { mFullValueText = full; }
    void SetValuesInFormOrder() noexcept
    {
        mWithValues = 1;
        mOrderMode = 1;
    }
    void SetValuesSorted() noexcept
    {
        mWithValues = 1;
        mOrderMode = 2;
    }
    void SetNoValues() noexcept { mWithValues = 0; }
    // Any order mode, for callers that need one of their own.
    void SetOrderMode(uint32_t mode) noexcept { mOrderMode = mode; }

private:
    uint16_t mWritePersistentObjects = 0;
    uint16_t mWithValues = 1;
    uint16_t mOmitNamedBits = 0;
    uint32_t mOrderMode = 2;
    uint16_t mFieldFilter = 0;
    uint16_t mFullValueText = 0;
};

class zuccScriptWriter {
public:
    zuccScriptWriter() = default;
    zuccScriptWriter(const zuccScriptWriter&) = delete;
    zuccScriptWriter& operator=(const zuccScriptWriter&) = delete;
    virtual ~zuccScriptWriter() = default;
    virtual zccWriter* GetOutput() = 0;

    // The caller's record is used from then on (not owned).
    void SetOptions(zuccScriptWriteOptions& options) noexcept { mOptions = &options; }
    zuccScriptWriteOptions& GetOptions() noexcept { return *mOptions; }

    // The given forms, all of one form set; an empty list writes nothing.
    void WriteForms(zpError& rError, const std::vector<zccForm*>& forms, std::ostream& out);
    // The current entity of the list.
    void WriteEntity(zpError& rError, zccEntityList* entityList, std::ostream& out);
    // The entity itself, for callers that hold one outside an entity list's current slot.
    void WriteEntity(zpError& rError, zccEntity* entity, std::ostream& out);
    // The form templates of the entity's form-set templates.
    void WriteTemplates(zpError& rError, zccEntity* entity, std::ostream& out);

private:
    // The output, configured and pointed at out; null when there is none.
    zccWriter* Prepare(std::ostream& out, bool withOptions);
    void WriteHeader(zpError& rError, zccWriter& output);

    zuccScriptWriteOptions mOwnOptions;
    zuccScriptWriteOptions* mOptions = &mOwnOptions;
    zuccVersions mVersion;
};

class zuccTaxScriptWriter : public zuccScriptWriter {
public:
    zccWriter* GetOutput() override { return &mOutput; }

private:
    zccTextOutput mOutput;
};

class zuccXMLScriptWriter : public zuccScriptWriter {
public:
    zccWriter* GetOutput() override { return &mOutput; }

private:
    zccXMLOutput mOutput;
};
