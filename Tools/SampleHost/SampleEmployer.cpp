// Building the sample employer and the empty one, with masked SSNs and the files they go to.

#include "Tools/SampleHost/SampleEmployer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iterator>

namespace {

// Box 12 and boxes 15-17 are table rows.
constexpr int32_t kFirstRow = 1;

// Returns a bool so that calls can be chained with &&: the first failing field stops the chain and
// is the one reported. Row 0 serves fields outside a table.
bool SetField(IVKRForm* form, const char* field, const std::string& value, int32_t row = 0)
{
    uint32_t error = 0;
    form->SetFieldValue(&error, field, value.c_str(), row);
    if (error != 0)
        std::fprintf(stderr, "SampleHost: setting %s failed with status %u\n", field, unsigned(error));
    return error == 0;
}

// Used for the W-2s and the W-3 alike, so both forms need fields with these four ids.
bool FillEmployer(IVKRForm* form)
{
    return SetField(form, "EIN", "12-3456789") && SetField(form, "ERNAME", "Sample Employer Inc.") &&
           SetField(form, "ERADDR", "100 Main Street") && SetField(form, "ERCITY", "Portland, OR 97204");
}

} // namespace

// The initializers are positional and must follow the member order of SampleEmployee. The taxes
// agree with the wages at 6.2 and 1.45 percent: 5234500 gives 324539 and, rounded, 75900.
const SampleEmployee kSampleEmployees[3] = {
    {"Avery", "Lindqvist", "212-34-5671", "14 Harbor Lane", "Portland, OR 97201", 5234500, 612000, 5234500, 324539,
     5234500, 75900, "D", 250000, "OR", 5234500, 310000},
    {"Jordan", "Okafor", "345-67-8912", "902 Cedar Street", "Salem, OR 97301", 4187650, 455000, 4187650, 259634,
     4187650, 60721, "DD", 640000, "OR", 4187650, 248000},
    {"Riley", "Castellano", "456-78-9123", "7 Quarry Road", "Eugene, OR 97401", 6120000, 801500, 6120000, 379440,
     6120000, 88740, "E", 300000, "OR", 6120000, 372500},
};

// Compares addresses, not contents: a copy of the third entry gives false, so callers must pass
// the table element itself.
bool SampleTaxesLeftBlank(const SampleEmployee& employee) { return &employee == &kSampleEmployees[2]; }

// The quotient gives the dollars and the remainder two padded digits: 324539 becomes "3245.39" and
// 5 becomes "0.05".
std::string SampleAmount(long cents)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld", cents / 100, cents % 100);
    return text;
}

// Fills the W-2s, then the W-3, recalculates and saves; ok carries a failure past the remaining
// steps to the releases. data and size are handed only to SaveToMemory, so an earlier failure
// leaves them as the caller set them.
bool BuildSampleEmployer(IVKREntity* (*createEntity)(uint32_t*), void*& data, uint32_t& size)
{
    uint32_t error = 0;
    IVKREntity* entity = createEntity(&error);
    if (entity == nullptr) {
        std::fprintf(stderr, "SampleHost: CreateVKREntity failed with status %u\n", unsigned(error));
        return false;
    }
    bool ok = false;
    IVKRFormSet* set = entity->AddFormSet(&error, kSampleFormSetId);
    if (set == nullptr) {
        std::fprintf(stderr, "SampleHost: adding %s failed with status %u\n", kSampleFormSetId, unsigned(error));
    } else {
        ok = true;
        // The loop must bind by reference, because SampleTaxesLeftBlank recognizes the employee by
        // address.
        for (const SampleEmployee& e : kSampleEmployees) {
            error = 0;
            IVKRForm* w2 = set->AddForm(&error, "W2");
            if (w2 == nullptr) {
                std::fprintf(stderr, "SampleHost: adding a W-2 failed with status %u\n", unsigned(error));
                ok = false;
                // Leaves the loop rather than the function, so that the form set and the entity
                // are still released below.
                break;
            }
            // For the third employee the || skips SSTAX and MEDTAX without ending the chain, so
            // those boxes are not set at all rather than set to zero.
            ok = FillEmployer(w2) && SetField(w2, "EMPSSN", e.ssn) && SetField(w2, "EEFNAME", e.first) &&
                 SetField(w2, "EELNAME", e.last) && SetField(w2, "EENAME", std::string(e.first) + " " + e.last) &&
                 SetField(w2, "EEADDR", e.address) &&
                 SetField(w2, "EECITY", e.city) && SetField(w2, "WAGES", SampleAmount(e.wages)) &&
                 SetField(w2, "FEDWH", SampleAmount(e.federal)) && SetField(w2, "SSWAGES", SampleAmount(e.ssWages)) &&
                 (SampleTaxesLeftBlank(e) || SetField(w2, "SSTAX", SampleAmount(e.ssTax))) &&
                 SetField(w2, "MEDWAGES", SampleAmount(e.medWages)) &&
                 (SampleTaxesLeftBlank(e) || SetField(w2, "MEDTAX", SampleAmount(e.medTax))) &&
                 SetField(w2, "B12CODE", e.box12Code, kFirstRow) &&
                 SetField(w2, "B12AMT", SampleAmount(e.box12), kFirstRow) && SetField(w2, "STATE", e.state, kFirstRow) &&
                 SetField(w2, "STATEID", "OR-1234567", kFirstRow) && SetField(w2, "STWAGES", SampleAmount(e.stateWages), kFirstRow) &&
                 SetField(w2, "STTAX", SampleAmount(e.stateTax), kFirstRow);
            // Released before ok is tested, so a W-2 whose filling failed is released too.
            w2->Release();
            if (!ok)
                break;
        }
        // The library totals the W-3: the host gives it the employer and the check boxes only.
        IVKRForm* w3 = ok ? set->AddForm(&error, "W3") : nullptr;
        // A null w3 is an error only while ok holds; after a failed W-2 the form was never
        // requested.
        if (ok && w3 == nullptr) {
            std::fprintf(stderr, "SampleHost: adding the W-3 failed with status %u\n", unsigned(error));
            ok = false;
        }
        if (w3 != nullptr) {
            ok = FillEmployer(w3) && SetField(w3, "K941", "X") && SetField(w3, "EMPNONE", "X") &&
                 SetField(w3, "STATE", "OR") && SetField(w3, "STATEID", "OR-1234567");
            w3->Release();
        }
        // Recalculation waits until all forms are filled, since the W-3 totals come from the W-2s
        // and the third employee's taxes from the wages.
        if (ok) {
            error = 0;
            set->Recalculate(&error);
            if (error != 0) {
                std::fprintf(stderr, "SampleHost: Recalculate failed with status %u\n", unsigned(error));
                ok = false;
            }
        }
        set->Release();
    }
    if (ok) {
        error = 0;
        entity->SaveToMemory(&error, &data, &size);
        // Success needs both a zero status and an image.
        if (error != 0 || data == nullptr) {
            std::fprintf(stderr, "SampleHost: SaveToMemory failed with status %u\n", unsigned(error));
            ok = false;
        }
    }
    entity->Release();
    return ok;
}

// Takes the same steps as BuildSampleEmployer but without W-2s, employer fields or a
// recalculation.
bool BuildEmptyEmployer(IVKREntity* (*createEntity)(uint32_t*), void*& data, uint32_t& size)
{
    uint32_t error = 0;
    IVKREntity* entity = createEntity(&error);
    if (entity == nullptr) {
        std::fprintf(stderr, "SampleHost: CreateVKREntity failed with status %u\n", unsigned(error));
        return false;
    }
    IVKRFormSet* set = entity->AddFormSet(&error, kSampleFormSetId);
    IVKRForm* w3 = set != nullptr ? set->AddForm(&error, "W3") : nullptr;
    bool ok = w3 != nullptr && SetField(w3, "K941", "X") && SetField(w3, "EMPNONE", "X");
    // w3 is null when either the form set or the form could not be added, so this one message
    // covers both.
    if (w3 == nullptr)
        std::fprintf(stderr, "SampleHost: the employer's form set failed with status %u\n", unsigned(error));
    else
        w3->Release();
    if (set != nullptr)
        set->Release();
    if (ok) {
        error = 0;
        entity->SaveToMemory(&error, &data, &size);
        ok = error == 0 && data != nullptr;
        if (!ok)
            std::fprintf(stderr, "SampleHost: SaveToMemory failed with status %u\n", unsigned(error));
    }
    entity->Release();
    return ok;
}

// Punctuation is dropped before counting, so "212-34-5671" and "212345671" both give
// "XXX-XX-5671". With fewer than four digits none is shown.
std::string MaskedSsn(const std::string& ssn)
{
    std::string digits;
    for (char c : ssn)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits.push_back(c);
    if (digits.size() < 4)
        return "XXX-XX-XXXX";
    return "XXX-XX-" + digits.substr(digits.size() - 4);
}

// Writes bytes into a private temporary file beside the path and renames it
// over the path, so a rerun replaces an earlier PDF and a failed write leaves
// the old one whole; false when the file cannot be written whole.
bool ReplaceFile(const std::string& path, const void* data, uint32_t size)
{
    // The temporary shares the target's folder, which keeps the rename within one directory.
    // mkostemp overwrites the six X's in place, hence the writable string, and creates the file
    // with mode 0600.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const char* at = static_cast<const char*>(data);
    uint32_t left = size;
    // write may take fewer bytes than asked: if 4096 of 10000 go out, 5904 remain for the next
    // pass. With size 0 the loop is skipped and an empty file results.
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        // Stopping early leaves left above zero, which the check after the loop treats as failure.
        if (n <= 0)
            break;
        at += n;
        left -= uint32_t(n);
    }
    // The data is flushed to disk before the rename, so the final name is not given to a file
    // whose contents are still unwritten.
    const bool synced = left == 0 && ::fsync(fd) == 0;
    // A statement of its own, so the descriptor is closed even when writing or syncing failed.
    const bool closed = ::close(fd) == 0;
    // The rename is tried only after a good sync and close; any failure removes the temporary and
    // leaves the target as it was.
    if (!synced || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// From the folder /work, "out/a.dat" becomes "C:\work\out\a.dat", while "/tmp/a.dat" becomes
// "C:\tmp\a.dat". An empty path gives just "C:".
std::string SampleFrameworkPath(std::string path)
{
    if (!path.empty() && path[0] != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here) != nullptr)
            path = std::string(here) + "/" + path;
    }
    path = "C:" + path;
    // Runs after the current folder is prepended, so that its slashes are converted as well.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}
