// zpipPayrollParser: the format parser the host's payroll XML enters through.
//
// The host hands over its employees' data as one XML text with a version.
// The parser selects the form set's XML-import mapping list for that version
// (and, when asked, the document's root tag), parses the text, and runs the
// payroll mapping engine once per element child of the document element,
// collecting the new importable instances. While any payroll parser lives
// the import's own string tables hold the texts it makes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Importables/imParser.h"
#include "Src/High/SS/Pip/pipMapIx.h"

class zimImportableInstance;
class zimParseStatusCallback;

// The document element is not the expected root tag.
inline constexpr Error_t_t kpipErrRootTag = 10516;
// More records than an import takes (a list of at most 65,535 entries is full: 2).
inline constexpr Error_t_t kpipErrTooManyRecords = 2;

class zpipPayrollParser : public zimFormatParser {
public:
    static constexpr uint32_t kFormatKind = 1;
    static constexpr const char* kFormatName = "OFX";

    zpipPayrollParser(zpError& rError, zimImportableFactory* factory);
    ~zpipPayrollParser() override;
    zpipPayrollParser(const zpipPayrollParser&) = delete;
    zpipPayrollParser& operator=(const zpipPayrollParser&) = delete;

    // The versions of every mapping list, or of the lists of rootTag; out is emptied first.
    void GetSupportedVersions(zpError& rError, std::vector<zpString>& out) const;
    void GetSupportedVersions(zpError& rError, const zpString& rootTag, std::vector<zpString>& out) const;

    // Parses xml into new instances appended to out (the caller owns them, also
    // those added before an error). rootTag, when not empty, must be the
    // document element's name exactly. formSet is not used.
    void Parse(zpError& rError, const char* xml, const zpString& rootTag, const zpString& version,
               const char* formSet, std::vector<zimImportableInstance*>& out, zimParseStatusCallback* callback);
    void Parse(zpError& rError, const char* xml, const zpString& version, const char* formSet,
               std::vector<zimImportableInstance*>& out, zimParseStatusCallback* callback);

    const zpipPayrollMappingIndex* GetMappingIndex() const { return mIndex.get(); }
    // Every statement decoded where it runs, for each record (what the parse's kept decodings
    // are checked against).
    void SetDecodeEveryRecord(bool plain) { mDecodeEveryRecord = plain; }
    // How many payroll parsers are alive.
    static uint16_t GetLiveCount();

private:
    void ParseRecords(zpError& rError, const char* xml, const zpString& rootTag, const zpString& version,
                      std::vector<zimImportableInstance*>& out, zimParseStatusCallback* callback);

    std::unique_ptr<zpipPayrollMappingIndex> mIndex;
    bool mDecodeEveryRecord = false;
};
