// rdlm::omInputSource: hands the XML parser a fresh stream over a standard input stream.
//
// The shared library feeds its parser from the framework's own data rather than
// from files; the parser asks its input source for a stream each time it needs
// one and owns what it gets.
#pragma once

#include <xercesc/sax/InputSource.hpp>

#include <istream>

namespace rdlm {

class omInputSource : public xercesc::InputSource {
public:
    // source is not owned and must outlive the parse.
    omInputSource(std::istream& source, const XMLCh* systemId);
    ~omInputSource() override;

    // A new rdlm::omInputStream over the source (the parser deletes it); null
    // when it cannot be allocated.
    xercesc::BinInputStream* makeStream() const override;

private:
    std::istream* mSource;
};

} // namespace rdlm
