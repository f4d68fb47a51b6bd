#include "Src/High/SS/EFiling/zOVTStatusParser.h"

zOVTStatusParser::zOVTStatusParser(zpError& rError, const zosPath& path)
    : mFile(path), mRecords(true, 0, 1, nullptr, 0)
{
    rError = 0;
}

zOVTStatusParser::~zOVTStatusParser() { mRecords.DeleteAll(); }
