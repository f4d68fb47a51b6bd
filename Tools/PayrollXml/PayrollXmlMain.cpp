// PayrollXml: writes the payroll XML of a made-up employer (see PayrollXml.h).
//
// PayrollXml --employees N [--seed S] [--fit-limit] [--factor F] [--no-totals] [<output file>]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "Tools/PayrollXml/PayrollXml.h"

namespace {

// Turns the command line into an Options value and passes it to Write, which sends the XML to the
// named file or to standard output. Arguments are checked before any output: a bad or missing one
// ends with status 2 and the usage text on standard error, and a failed output stream with status
// 1.
const char kUsage[] =
    "usage: PayrollXml --employees N [--seed S] [--fit-limit] [--factor F] [--no-totals] [<output file>]\n"
    "  --fit-limit  scale every amount down so that no total passes 9,999,999.99\n"
    "  --factor F   multiply every amount by F (before --fit-limit)\n"
    "  --no-totals  leave the employer's totals out\n";

bool Number(const char* text, unsigned long long& out)
{
    // strtoull sets errno on overflow but never clears it, hence the reset; the end checks refuse
    // "" and "12x".
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

}  // namespace

int main(int argc, char** argv)
{
    fvpayrollxml::Options options;
    std::string output;
    bool counted = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        unsigned long long n = 0;
        // A failed value test falls through to the bad-argument branch, so "--employees 0" ends
        // with status 2.
        if (arg == "--employees" && more && Number(argv[i + 1], n) && n > 0 && n <= 100000000ull) {
            options.employees = uint32_t(n);
            counted = true;
            ++i;
        } else if (arg == "--seed" && more && Number(argv[i + 1], n)) {
            options.seed = n;
            ++i;
        } else if (arg == "--factor" && more && std::strtod(argv[i + 1], nullptr) > 0) {
            options.amountFactor = std::strtod(argv[++i], nullptr);
        } else if (arg == "--fit-limit") {
            options.fitLimit = true;
        } else if (arg == "--no-totals") {
            options.employerTotals = false;
        } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
            output = arg;
        } else {
            std::fprintf(stderr, "PayrollXml: bad argument %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (!counted) {
        std::fprintf(stderr, "PayrollXml: --employees is needed\n%s", kUsage);
        return 2;
    }
    if (output.empty()) {
        fvpayrollxml::Write(options, std::cout);
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    // Binary mode keeps line ends untranslated, so the bytes match on every platform.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    fvpayrollxml::Write(options, out);
    // Closing flushes the buffer, so the test below also catches a late write error, besides a
    // failed open.
    out.close();
    if (!out) {
        std::fprintf(stderr, "PayrollXml: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
