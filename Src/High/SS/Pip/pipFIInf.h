// zpipFIInfoParser: the list of financial institutions ("fi_info") read into
// a source database, one zpipFI per "fi" element.
//
// The list comes as a file or a text and is parsed by the import's safe XML
// parser. Reading replaces the database's content; an institution whose
// reading fails is not added, and those added before it stay. Only the
// institutions of the list's own providers keep the database (and with it
// the sign-on cookie); the others are listed without.
#pragma once

#include <xercesc/dom/DOMNode.hpp>

#include "Src/High/SS/Pip/pipFI.h"
#include "Src/High/SS/Pip/pipXMLPar.h"

class zimSourceDatabase;

// A financial type the list names is not known.
inline constexpr Error_t_t kpipErrFIType = 10509;

class zpipFIInfoParser : public zpipXMLParser {
public:
    zpipFIInfoParser(zpError& rError, const zosPath& path) : zpipXMLParser(rError, path) {}
    zpipFIInfoParser(zpError& rError, const char* text) : zpipXMLParser(rError, text) {}
    ~zpipFIInfoParser() override = default;

    void ReadFinancialInstitutions(zpError& rError, zimSourceDatabase& database);
    // One institution of an "fi" element; the caller owns it. Null with rError set.
    zpipFI* ReadFinancialInstitution(zpError& rError, xercesc::DOMNode* fi);
};
