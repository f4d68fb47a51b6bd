// The whole of omInputSource: a fresh parser stream over a standard stream.

#include "Src/RDLM-C/Shared/Xml/omInputSource.h"

#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace rdlm {

omInputSource::omInputSource(std::istream& source, const XMLCh* systemId)
    : xercesc::InputSource(systemId, xercesc::XMLPlatformUtils::fgMemoryManager), mSource(&source)
{
}

omInputSource::~omInputSource() = default;

xercesc::BinInputStream* omInputSource::makeStream() const
{
    try {
        return new (getMemoryManager()) omInputStream(*mSource);
    } catch (...) {
        return nullptr;
    }
}

} // namespace rdlm
