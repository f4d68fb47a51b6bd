// Every test process finds the gist library the build made, as an installed
// product finds the one laid out in its components folder: a form engine
// started over templates with engine content then gets its engine, and a
// start that cannot make one fails. A test about finding the library names
// and clears the option itself.
#include <string>

#include "Src/Low/CT/CoreTmpl/ctFBase.h"

namespace {

const bool kNamed = [] {
    std::string& option = zctGetGlobalOptions()->mLibraryFolder;
    if (option.empty())
        option = FV_BUILT_GIST_LIB;
    return true;
}();

}  // namespace
