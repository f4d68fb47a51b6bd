// The version ranges the engine supports and the checks of content against them.
//
// Content names its versions in a Versions block (<Version id="...">n</Version>,
// at any depth); the first Version of an id counts. A text that holds no
// number reads as 0 and is therefore too old for every range.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pugi {
class xml_document;
}

namespace qkn {
namespace Versioning {

struct VersionRange {
    std::string id;
    uint32_t maxVersion = 0;
    uint32_t minVersion = 0;
};

enum VersionKind : uint32_t {
    CalcRuntime = 0,
    CalcFileFormat = 1,
    DecisionRuntime = 2,
    DecisionFileFormat = 3,
    Gist = 4,
    GistDLL = 5,
    MeF = 6,
};

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class ContentTooOldException : public Exception {
public:
    using Exception::Exception;
};
class RuntimeTooOldException : public Exception {
public:
    using Exception::Exception;
};
class VersionIDNotFoundException : public Exception {
public:
    using Exception::Exception;
};

// A kind without a range gives the empty one (no id, 0 to 0).
VersionRange GetVersionRange(uint32_t kind);

std::string ContentTooOldMessage(const VersionRange& range, uint32_t version);
std::string RuntimeTooOldMessage(const VersionRange& range, uint32_t version);

void CheckVersionInRange(const VersionRange& range, uint32_t version);
void CheckVersion(uint32_t kind, uint32_t version);
void CheckContentVersionInRange(const VersionRange& range, const pugi::xml_document& document);
void CheckContentVersion(uint32_t kind, const pugi::xml_document& document);

// Leading blanks skipped, digits read up to the first other character; 0 when
// there are none, the largest number when they overflow.
uint32_t ReadVersionNumber(const std::string& text);

} // namespace Versioning
} // namespace qkn
