// The metadata unit's process-wide objects: the copied import attributes and the handler ids.

#include "Src/High/QKN/MetaData/qknMetaDataGlobals.h"

namespace qkn {

namespace data {

namespace {

// Kept as text pointers too; the names are built from them at load, after them.
const char* const USER_ID = "UserID";
const char* const FI_NAME = "FiName";
const char* const ACCT_NUM = "AcctNum";
const char* const REC_ID = "RecID";
const char* const SSN = "SSN";
const char* const FI_ID = "FiID";

} // namespace

const std::string IMPORT_ATTRIBUTE_NAMES[6] = {USER_ID, FI_NAME, ACCT_NUM, REC_ID, SSN, FI_ID};

} // namespace data

std::map<std::string, std::vector<std::string>> gMetaDataHandlerMap;

} // namespace qkn
