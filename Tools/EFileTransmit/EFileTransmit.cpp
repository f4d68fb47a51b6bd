// The transmitting tool (see EFileTransmit.h).
#include "Tools/EFileTransmit/EFileTransmit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "Platform/Net/HttpsClient.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/FE/Facades/feCalcFacade.h"
#include "Src/High/FE/Facades/feEFConversionFacade.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/EFiling/efStaMgr.h"
#include "Src/High/SS/EFiling/efWrpMgr.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/High/SS/EFiling/zovtRequest.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMaskText.h"

namespace efxmit {

namespace {

using Facade = zfeEFConversionFacade;
namespace net = fvplatform::net;

const char kUsageText[] = "usage: EFileTransmit --forms <folder> --server https://host:port [--ca <file>] [--ero <id>]\n"
                      "                     [--cache <folder>] submit|status <data file>\n";

// The folders go into options as the name and value pairs that the facade takes. The other fields
// are used by this tool itself.
struct Arguments {
    Facade::Options options;
    std::string server;
    std::string ca;
    std::string ero;
    std::string command;
    std::string dataFile;
};

bool Parse(const std::vector<std::string>& args, Arguments& parsed, std::string& problem)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A null target does not by itself mean an unknown option: --forms and --cache have none
        // either, because their values go into parsed.options. That is why the next test names
        // both.
        std::string* target = arg == "--forms"    ? nullptr
                              : arg == "--server" ? &parsed.server
                              : arg == "--ca"     ? &parsed.ca
                              : arg == "--ero"    ? &parsed.ero
                                                  : nullptr;
        if (arg == "--forms" || arg == "--cache" || target != nullptr) {
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with a dash. The ++i below then steps over it.
            if (i + 1 >= args.size()) {
                problem = arg + " needs a value";
                return false;
            }
            if (target != nullptr)
                *target = args[++i];
            else
                parsed.options.emplace_back(arg == "--forms" ? "FormsPath" : "CachePath", args[++i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            problem = "unknown option " + arg;
            return false;
        } else {
            // A lone "-" also lands here, since only longer arguments that start with a dash count
            // as options.
            positional.push_back(arg);
        }
    }
    if (Facade::GetOption(parsed.options, "FormsPath").empty()) {
        problem = "--forms is needed";
        return false;
    }
    if (!net::HttpsClient::IsHttpsUrl(parsed.server)) {
        problem = "--server needs an https:// address";
        return false;
    }
    while (!parsed.server.empty() && parsed.server.back() == '/')
        parsed.server.pop_back();
    if (positional.size() != 2 || (positional[0] != "submit" && positional[0] != "status")) {
        problem = "submit or status and a data file are needed";
        return false;
    }
    parsed.command = positional[0];
    parsed.dataFile = positional[1];
    return true;
}

// An empty file is read with success here. Run turns it away with its own test.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One line of framework text, with no whole SSN or EIN in it.
std::string OneLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // Breaks inside the text become spaces, so "Bad\nid\r\n" comes out as "Bad id" and a message
    // cannot spread over several output lines.
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    zpMaskDigitRuns(text);
    return text;
}

std::string ErrorLine(const zpError& error)
{
    // The code only: the error's own text may carry a form's values.
    return "error " + std::to_string(error.GetCode());
}

// Carries an exit code together with its message. The helpers below throw it from any depth, and
// Run alone catches it, prints the text through OneLine and returns the code.
class Failure {
public:
    Failure(int code, std::string text) : mCode(code), mText(std::move(text)) {}
    int mCode;
    std::string mText;
};

// Turns a framework error into a Failure with exit code 1. The error's number is added to the
// given text, as in "no wrapper requests: error 12".
void Check(const zpError& error, const char* what)
{
    if (error.IsError())
        throw Failure(kFailed, std::string(what) + ": " + ErrorLine(error));
}

// Several values can share the word "none", so PrintStatuses prints the number next to the word.
const char* StatusWord(uint32_t status)
{
    switch (status) {
    case zefFSTStatus::kNoAcknowledgement:
        return "answered";
    case zefFSTStatus::kAccepted:
        return "accepted";
    case zefFSTStatus::kRejected:
        return "rejected";
    case zefFSTStatus::kTransmitted:
        return "transmitted";
    default:
        return "none";
    }
}

std::string DateText(const zpDate& date)
{
    // Day number 0 stands for no date and gives an empty string, which PrintStatuses tests for
    // when it looks for a date elsewhere.
    if (date.GetJulianDay() == 0)
        return "";
    uint16_t month = 0, day = 0, year = 0;
    date.GetMonthDayYear(month, day, year);
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u", unsigned(month), unsigned(day), unsigned(year));
    return text;
}

// The return opened from its bytes, with its form sets and persistent objects.
class OpenReturn {
public:
    OpenReturn(zccEntityList* list, const std::vector<uint8_t>& bytes, const Facade::Options& options)
        : mBytes(bytes),
          mStream(mBytes.data(), uint32_t(mBytes.size()), zosStream::kBinary | zosStream::kInput)
    {
        zpError error(0);
        mEntity = std::make_unique<zccEntity>(error, list, nullptr);
        Check(error, "the return cannot be made");
        // Loading can report a failure through error or by raising. Both end up in error, so the
        // one Check below handles them.
        try {
            Facade::LoadEntity(error, options, mEntity.get(), &mStream);
        } catch (const zpExceptionBase& raised) {
            error = raised;
        }
        mAttached = true;
        Check(error, "the data file cannot be read");
        // Loading queued the return's calculations: a return is filed calculated.
        list->SetCurrentEntity(mEntity.get());
        zfeCalcFacade::RunCalcs(mEntity.get(), "");
    }
    // The stream is detached first, then the form sets are taken from the end until none is left,
    // each removed from the entity before it is deleted. The members go afterwards in reverse
    // order: the entity, then the stream, then the bytes.
    ~OpenReturn()
    {
        if (mAttached)
            (void)mEntity->DetachStream();
        while (mEntity->GetFormSetCount() != 0) {
            zccFormSetBase* formSet = mEntity->GetFormSetAt(uint16_t(mEntity->GetFormSetCount() - 1));
            mEntity->RemoveFormSet(formSet);
            delete formSet;
        }
    }
    OpenReturn(const OpenReturn&) = delete;
    OpenReturn& operator=(const OpenReturn&) = delete;

    zccEntity* Get() const { return mEntity.get(); }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

    // Stored into memory, then over the file through a private temporary and a rename.
    void StoreTo(const std::string& path) const
    {
        // The return is written to memory in full before the file is touched, so a failed Store
        // leaves the old data file in place.
        zpError error(0);
        zosOMStream out(error, 65536, zosStream::kBinary | zosStream::kOutput);
        Check(error, "no memory for the data file");
        mEntity->Store(error, out, nullptr, 0, 1, nullptr, nullptr, 0);
        Check(error, "the return cannot be stored");
        out.Flush();
        const zosExpandableBuffer* stored = out.GetTarget();
        const std::string image(reinterpret_cast<const char*>(stored->GetData()), stored->GetLength());
        // An empty image counts as a failure, so the data file is not replaced by an empty one.
        if (image.empty() || !fvplatform::ReplaceFileContentsPrivately(path, image))
            throw Failure(kFailed, "cannot write " + path);
    }

private:
    // The order of these members matters. The stream is built over the memory of mBytes, so the
    // bytes must be constructed before it and destroyed after it. The vector must not be resized
    // while the stream is in use.
    std::vector<uint8_t> mBytes;
    zosIMStream mStream;
    std::unique_ptr<zccEntity> mEntity;
    bool mAttached = false;
};

// One line per form set of the return that has a filing status.
void PrintStatuses(zccEntity* entity, std::ostream& out)
{
    zefEntityStatus* status = zefStatusMgr::FindEntityStatus(entity);
    // A return without a status record prints nothing, and a form set without a filing status is
    // left out.
    for (uint16_t i = 0; status != nullptr && i < entity->GetFormSetCount(); ++i) {
        zccFormSetBase* formSet = entity->GetFormSetAt(i);
        if (formSet == nullptr)
            continue;
        const zpString& id = formSet->GetFormSetID();
        const zefFSTStatus* filing = status->FindFormSetStatusOther(id);
        if (filing == nullptr)
            continue;
        std::string dcn = filing->GetDCN().GetText();
        std::string date = DateText(filing->GetAcceptedDate());
        // The newest reply of the form set fills what the status record lacks.
        const auto& history = status->GetHistory();
        // Counts down without wrapping below zero: a count of 3 visits 2, 1 and 0, and a count of
        // 0 visits nothing.
        for (uint16_t k = history.GetCount(); k-- > 0;) {
            const zefOVTReply* reply = history.GetAt(k);
            if (reply == nullptr || std::string(reply->GetFormSet().GetText()) != id.GetText())
                continue;
            if (dcn.empty())
                dcn = reply->GetDCN().GetText();
            // Only an accepted filing takes its date from the reply. Otherwise the date of a
            // rejection would be printed after "accepted=".
            if (date.empty() && filing->GetStatus() == zefFSTStatus::kAccepted)
                date = DateText(reply->GetAuthorityDate());
            // Stops at the first match from the end, so an older reply does not fill a gap that
            // the newest one leaves.
            break;
        }
        out << id.GetText() << "\t" << StatusWord(filing->GetStatus()) << "\t" << filing->GetStatus()
            << "\tDCN=" << dcn << "\taccepted=" << date << "\n";
    }
}

net::HttpsResponse Post(const Arguments& parsed, const std::string& path, const std::string& body,
                        const char* contentType)
{
    net::HttpsOptions options;
    options.caFile = parsed.ca;
    net::HttpsResponse response;
    std::string detail;
    const net::HttpsResult result =
        net::HttpsClient(options).Post(parsed.server + path, body, contentType, response, &detail);
    // Any result but kHttpsOk becomes exit code 3. Both commands call Post before they change or
    // store the return, so a throw here leaves the data file untouched.
    if (result != net::kHttpsOk)
        throw Failure(kTransport, std::string("the server was not reached: ") + net::HttpsClient::ResultText(result));
    return response;
}

zpString Text(const std::string& text)
{
    zpString out;
    out.Assign(text.c_str(), uint32_t(text.size()));
    return out;
}

// Files the return in a fixed order: collect the requests, build the wrapper, send it, mark the
// form sets, apply the answer, store, print. The marking comes only after Post has returned,
// because before that nothing shows that the server has the filing.
int Submit(const Arguments& parsed, OpenReturn& open, std::ostream& out)
{
    zccEntity* entity = open.Get();
    zpError error(0);
    zefWrapperRequestListFactory::RequestList requests(true);
    // Frees the requests on every way out, including a throw from Check. It is declared after the
    // list, so it runs while the list still exists.
    struct Free {
        zefWrapperRequestListFactory::RequestList& list;
        ~Free() { zefWrapperRequestListFactory::DeleteRequests(list); }
    } freeRequests{requests};
    // A second stream over the bytes as they were read from the file, separate from the one the
    // entity was loaded through. The cast only meets the constructor's parameter type, and the
    // stream is opened for input.
    zosIMStream input(const_cast<uint8_t*>(open.Bytes().data()), uint32_t(open.Bytes().size()),
                      zosStream::kBinary | zosStream::kInput);
    zefWrapperRequestListFactory factory(entity->GetEntityList());
    Check(factory.GetEFWrapperRequests(error, &input, &requests), "no wrapper requests");
    // The names are kept apart from the requests because they are used twice after sending: to
    // mark each form set and to tell ApplyResponseTo which ones were sent.
    std::vector<zpString> filed;
    for (uint16_t i = 0; i < requests.GetCount(); ++i)
        if (const zefWrapperRequest* request = requests.GetAt(i))
            filed.push_back(request->mName);
    // The body is declared outside the block because it must outlive the manager and the wrapper
    // stream, which are both gone before the network exchange starts.
    std::string body;
    {
        zefWrapperMgr manager(1, zpString("EFileTransmit"), Text(parsed.ero), nullptr, 0);
        Check(manager.BuildWrapper(error, entity, requests), "the wrapper cannot be built");
        zosOMStream wrapper(error, 65536, zosStream::kBinary | zosStream::kOutput);
        Check(error, "no memory for the wrapper");
        Check(manager.WriteWrapper(error, wrapper), "the wrapper cannot be written");
        wrapper.Flush();
        body.assign(reinterpret_cast<const char*>(wrapper.GetTarget()->GetData()), wrapper.GetTarget()->GetLength());
    }
    const net::HttpsResponse response = Post(parsed, "/efile/submit", body, "text/plain");
    // The server has the filing now, whatever its answer says.
    for (const zpString& id : filed)
        Check(zefStatusMgr::MarkTransmitted(error, entity, id, zefFSTStatus::kTransmitted), "cannot mark the filing");
    uint16_t accepted = 0, last = 0;
    zpString message;
    // Only an answer to this filing is applied: its sender and form sets are the ones sent.
    zefStatusMgr::ApplyResponseTo(error, entity, Text(response.body), &filed, accepted, message, &last);
    // The outcome is kept and raised only further down. The return is stored and printed first, so
    // the transmitted marks reach the data file even when the answer cannot be applied.
    const bool applied = error.IsOK();
    const std::string applyError = applied ? std::string() : ErrorLine(error);
    open.StoreTo(parsed.dataFile);
    PrintStatuses(entity, out);
    if (!applied)
        throw Failure(kFailed, "the server's answer cannot be applied: " + applyError);
    // The answer was applied but nothing in it was accepted: exit code 4, where an answer that
    // could not be applied gives 1. The server's text is masked by OneLine before it is printed.
    if (accepted == 0) {
        out << "server code " << last << ": " << OneLine(message.GetText()) << "\n";
        return kRejected;
    }
    return kOk;
}

// Asks for the taxpayer's filing status and applies the reply. Unlike Submit it stores the file
// only when the reply could be applied, because asking changes nothing that would have to be kept.
int Status(const Arguments& parsed, OpenReturn& open, std::ostream& out)
{
    zccEntity* entity = open.Get();
    zpError error(0);
    zpString taxpayer;
    Check(zefStatusMgr::GetFederalTaxID(error, entity, taxpayer), "the taxpayer's id cannot be read");
    // Stops before anything is sent, since the request is built around this id.
    if (taxpayer.IsEmpty())
        throw Failure(kFailed, "the return has no taxpayer id");
    zovtProStatusRequest request(parsed.ero.c_str(), taxpayer.GetText(), 0, 0);
    char query[1024];
    const size_t length = request.BuildQuery(query, sizeof query);
    // A length of 0 or one that does not fit is refused: with 1024 bytes the longest query
    // accepted is 1023 characters. A cut query is thus not sent.
    if (length == 0 || length >= sizeof query)
        throw Failure(kFailed, "the status request cannot be built");
    // The query names the taxpayer: it goes in the body, never in the URL.
    const net::HttpsResponse response =
        Post(parsed, "/efile/status", std::string(query, length), "application/x-www-form-urlencoded");
    uint16_t flag = 0, code = 0;
    zpString message;
    zefStatusMgr::UpdateStatus(error, entity, Text(response.body), flag, message, &code);
    const bool applied = error.IsOK();
    const std::string applyError = applied ? std::string() : ErrorLine(error);
    if (applied)
        open.StoreTo(parsed.dataFile);
    PrintStatuses(entity, out);
    if (!applied)
        throw Failure(kFailed, "the status reply cannot be applied: " + applyError);
    // The sense is the reverse of Submit's count: here a value other than zero leads to exit code
    // 4, there it is zero that does. The reply has already been stored at this point.
    if (flag != 0) {
        out << "server code " << code << ": " << OneLine(message.GetText()) << "\n";
        return kRejected;
    }
    return kOk;
}

}  // namespace

// A 0700 folder of its own under the temporary folder, removed with what it holds.
struct PrivateFolder {
    // Stays empty until Make succeeds, and the destructor removes something only when it is set.
    std::string path;
    bool Make()
    {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR is treated like a missing one. mkdtemp replaces the six X characters in
        // place, so the pattern has to be a writable string, and it holds the real path
        // afterwards.
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/efiletransmit-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        path = pattern;
        return true;
    }
    ~PrivateFolder()
    {
        if (!path.empty()) {
            std::error_code ignored;
            // The overload with an error code does not throw for file system errors, which matters
            // in a destructor.
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// Checks that need no framework come first: the arguments, then the data file. From Initialize on,
// each way out passes through Terminate, and the code set in the try block or a catch becomes the
// exit code.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Arguments parsed;
    std::string problem;
    if (!Parse(args, parsed, problem)) {
        err << "EFileTransmit: " << problem << "\n" << kUsageText;
        return kUsage;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFile(parsed.dataFile, bytes) || bytes.empty()) {
        err << "EFileTransmit: cannot read " << parsed.dataFile << ": " << std::strerror(errno) << "\n";
        return kFailed;
    }
    // Without a cache folder the engine would write its caches beside the program, a folder
    // other runs share; a private one per run keeps runs apart.
    PrivateFolder cache;
    // A folder given with --cache is used as it is and not removed, because cache.path stays
    // empty. The private one is removed when cache goes out of scope, which is after Terminate.
    if (Facade::GetOption(parsed.options, "CachePath").empty()) {
        if (!cache.Make()) {
            err << "EFileTransmit: cannot make a private cache folder: " << std::strerror(errno) << "\n";
            return kFailed;
        }
        parsed.options.emplace_back("CachePath", cache.path);
    }
    // Initialize may set this to a message. It is released with delete[] on both paths, which does
    // nothing when it is still null.
    char* text = nullptr;
    const uint16_t started = Facade::Initialize(parsed.options, text);
    if (started != 0) {
        err << "EFileTransmit: " << OneLine(text ? text : "the framework did not start") << "\n";
        delete[] text;
        Facade::Terminate();
        return kFailed;
    }
    delete[] text;
    int code = kOk;
    try {
        zccEntityList* list = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
        if (list == nullptr)
            throw Failure(kFailed, "the framework has no entity list");
        // Lives inside the try block so that the return and its form sets are gone before
        // Terminate runs, whether the command returns or throws.
        OpenReturn open(list, bytes, parsed.options);
        code = parsed.command == "submit" ? Submit(parsed, open, out) : Status(parsed, open, out);
    } catch (const Failure& failure) {
        err << "EFileTransmit: " << OneLine(failure.mText) << "\n";
        // Failure does not derive from std::exception, so it needs this handler of its own. It is
        // also the only one that can give a code other than 1.
        code = failure.mCode;
    } catch (const zpExceptionBase& raised) {
        err << "EFileTransmit: " << ErrorLine(zpError(raised)) << "\n";
        code = kFailed;
    } catch (const std::exception& e) {
        err << "EFileTransmit: " << OneLine(e.what()) << "\n";
        code = kFailed;
    }
    Facade::Terminate();
    return code;
}

}  // namespace efxmit
