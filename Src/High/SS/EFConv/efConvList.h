// The e-file conversion's side of the XML conversion: one entry of the
// conversion list the driver is handed, one status it hands back per form set,
// and the dual payload of form sets that file both ways.
//
// The e-file conversion owns these types. IsDualPayload looks only at whether
// the form set has the field that attribute 2199 names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSet;
class zctFormSet;
class zosExpandableBuffer;
class zosStream;

// A conversion refused or a payload that could not be built: the reason is in the message.
inline constexpr Error_t_t kefErrConversionRefused = 11632;

struct zefConversionListEntry {
    zefConversionListEntry();
    // The form set to convert and the file to write (null: into memory; the entry takes it).
    explicit zefConversionListEntry(const zpString& formSetID, std::unique_ptr<zosPath> outputPath = nullptr);
    ~zefConversionListEntry();
    zefConversionListEntry(const zefConversionListEntry&) = delete;
    zefConversionListEntry& operator=(const zefConversionListEntry&) = delete;

    bool HasOutputPath() const;

    const zpString& GetFormSetID() const noexcept { return mFormSetID; }
    zosPath* GetOutputPath() const noexcept { return mOutputPath.get(); }
    void SetOutputPath(std::unique_ptr<zosPath> path) noexcept { mOutputPath = std::move(path); }
    zosExpandableBuffer* GetOutputBuffer() const noexcept { return mMemoryResult.get(); }
    void SetOutputBuffer(std::unique_ptr<zosExpandableBuffer> buffer) noexcept;
    bool IsImplicit() const noexcept { return mImplicit != 0; }
    void SetImplicit(uint8_t implicit) noexcept { mImplicit = implicit; }
    bool IsFederal() const noexcept { return mFederal != 0; }
    void SetFederal(uint8_t federal) noexcept { mFederal = federal; }
    uint16_t GetLinkedExtension() const noexcept { return mLinkedExtension; }
    void SetLinkedExtension(uint16_t extension) noexcept { mLinkedExtension = extension; }
    uint16_t GetStateEstimatedSelected() const noexcept { return mStateEstimated; }
    void SetStateEstimatedSelected(uint16_t selected) noexcept { mStateEstimated = selected; }
    uint16_t GetExtensionFiled() const noexcept { return mExtensionFiled; }
    void SetExtensionFiled(uint16_t filed) noexcept { mExtensionFiled = filed; }

    // The primary entry with this set is converted only as the others' companion.
    uint8_t mSkipWhenPrimary = 0;
    zpString mFormSetID;
    // A file output; none (null) means memory.
    std::unique_ptr<zosPath> mOutputPath;
    // What a memory output wrote (owned; replaced by each conversion).
    std::unique_ptr<zosExpandableBuffer> mMemoryResult;
    uint8_t mCompanionOff = 0;
    uint8_t mCompanionWanted = 0;
    uint8_t mPrimary = 0;
    // Non-zero: the conversion of kind 3.
    uint16_t mKind = 0;
    // The e-file driver's own marks: a federal entry it created, and what the classification found.
    uint8_t mImplicit = 0;
    uint8_t mFederal = 0;
    uint16_t mLinkedExtension = 0;
    uint16_t mStateEstimated = 0;
    uint16_t mExtensionFiled = 0;
};

struct zefStatus {
    zpString mFormSetID;
    zctFormSet* mFormSetTemplate = nullptr;
    uint8_t mFlags = 0;
    uint32_t mStatus = 0;
    zpString mMessage;
    zpError mError{Error_t_t(0)};

    // Kinds 0 (done), 1 (not e-filed) and 2 (nothing selected) are no error.
    bool IsError() const noexcept { return mStatus > 2; }
};

class zefDualPayload {
public:
    // True when the form set has the field that its template's attribute 2199 names.
    static bool IsDualPayload(zccFormSet* formSet);

    // Appends, after the tax file already in out, the delimiter (when asked for)
    // and the FormML of the listed form sets (zlib-compressed when asked for);
    // every failure falls back to a smaller payload. errorText (may be null)
    // receives a form set's calculation error text.
    static void Build(zpError& rError, zccEntity* entity, const std::vector<zpString>& formSetIDs, zosStream& out,
                      bool writeDelimiter, bool compress, zpString* errorText);
    // The text of the field attribute 2199 names starts with "f" or "F".
    static bool IsTypeIndicatorF(zccFormSet* formSet);
    // A missing component is reported from level 2, other failures from level 1; initially 1.
    static int GetReportLevel();
    static void SetReportLevel(int level);

    // What deflates the FormML: null (the default) is zlib through the
    // compressing memory stream. A replacement fills packed or answers an error.
    using Compressor = zpError (*)(const std::string& formML, std::unique_ptr<zosExpandableBuffer>& packed);
    static void SetCompressor(Compressor compressor);
};

inline constexpr char kefDualPayloadDelimiter[] = "<#EFE_DELIMITER#>";

// True when the form set holds the field named by the single field address
// attribute of its template (2198: the companion wanted, 2199: dual payload).
bool zefFormSetHasAddressedField(zccFormSet* formSet, uint16_t attribute);
