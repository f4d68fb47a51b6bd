// The transmitting tool: a caller outside the framework that files a return.
//
// EFileTransmit --forms <folder> --server https://host:port [--ca <file>]
//               [--ero <id>] submit|status <data file>
//
// submit builds the e-file wrapper of the return's filed form sets, POSTs it
// to "/efile/submit", marks the form sets transmitted once the server
// answered, applies the answer and stores the data file back; status asks
// "/efile/status" for the filing status of the return's taxpayer (the query
// in the body, never in the URL), applies the reply set and stores the file.
// Both print one line per form set: its id, status, DCN and accepted date.
// A transport failure leaves the data file as it was. No body, SSN or EIN
// is printed.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace efxmit {

enum : int {
    kOk = 0,
    kFailed = 1,       // the framework or the return refused
    kUsage = 2,
    kTransport = 3,    // the server could not be reached or refused the exchange
    kRejected = 4,     // the server answered with a code that does not pass
};

// The whole command; args without the program name.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace efxmit
