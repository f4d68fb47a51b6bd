// The transmitting tool against the local HTTPS peer: the sample employer's
// W-2/W-3 wrapper goes to "/efile/submit", the status query to
// "/efile/status", and the answers land in the employer's data file. What
// crossed is read back from the bodies the peer stored.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/EFiling/efStaMgr.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/EFiling/efStatusWorld.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

// Runs the transmitting tool as a child process against a local HTTPS server and checks its exit
// code, its output, the bodies the server stored and the data file it leaves behind. SetUp builds
// a small employer return, stores it as a file and gives the server its default answers; a test
// may replace an answer before calling Run. StoredStatus then reopens the data file to see what
// the tool kept. The server and its folder of stored bodies are shared by the tests, so they
// compare counts from before and after a run instead of expecting an empty folder.
extern char** environ;

namespace {

// The pointer exists for the sake of its initialiser, which registers the environment before main
// runs the tests. GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const kPeerEnvironment = ::testing::AddGlobalTestEnvironment(new fvtest::LocalHttpsPeerEnvironment);

// The same name has to appear in the sample template, the sample replies and the tool's output
// lines, because the tests match on it in all three.
constexpr const char kPayroll[] = "S2026USW2PAY";

using fvtest::ReadAll;

// The bodies the peer stored for one path, in the order they came.
std::vector<std::string> ReceivedFiles(const std::string& dir, const std::string& name)
{
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string file = e->d_name;
            // With the name "submit" this accepts names such as "received-X-submit.txt". The size
            // test keeps the subtraction in compare from wrapping round for names shorter than the
            // tail.
            const std::string tail = "-" + name + ".txt";
            if (file.rfind("received-", 0) == 0 && file.size() > tail.size() &&
                file.compare(file.size() - tail.size(), tail.size(), tail) == 0)
                files.push_back(dir + "/" + file);
        }
        closedir(d);
    }
    // readdir promises no order, so the names are sorted; callers take back() as the newest body,
    // which relies on the names sorting by arrival. A folder that cannot be opened gives an empty
    // list.
    std::sort(files.begin(), files.end());
    return files;
}

// The code stays at -1 when the tool could not be started or ended by a signal, so it cannot be
// mistaken for an exit code of the tool.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Fixture that leaves an unfiled return on disk, ready for the tool. The test process and the tool
// share nothing but files and the server, so what the tool did is seen through those alone.
class TransmitTool : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        mPeer = fvtest::LocalHttpsPeer::Acquire();
        ASSERT_NE(mPeer, nullptr) << "the local HTTPS peer did not start";
        zefRegisterEntityConversionListClass();
        zccValueFormSet::InstallAsFormSetClass();
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
        std::stringstream xml;
        xml << in.rdbuf();
        const std::string compiled = Write("w2w3.tpl", xml.str());
        // The tool's own template folder, with the name the form engine looks for.
        mForms = Sub("forms");
        // The stream is a temporary, closed at the end of the statement, so the copy is complete
        // before anything reads it. Run passes this folder to the tool as its forms folder.
        std::ofstream(mForms + "/W2W3.1PW", std::ios::binary) << ReadAll(compiled);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        auto* set = new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet(kPayroll));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        {
            // In each row the first pair is the form and field, and the first half of the second
            // pair is the text; its other half is unused. Errors gather in err and are checked
            // once after the loop.
            zccValueLoader loader(set);
            const std::pair<const char*, const char*> values[][2] = {
            {{"SUMWKSER", "EFILE"}, {"1", ""}},          {{"SUMWKSER", "EFCLASS"}, {"21", ""}},
            {{"W3", "ERNAME"}, {"Harbor Lane Bakery", ""}}, {{"W3", "EIN"}, {"12-3456789", ""}},
        };
            for (const auto& v : values)
                loader.SetFieldText(err, zctFormID(v[0].first), zctFormID(v[0].second), zpString(v[1].first), 0, 1, 0);
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        }
        // As the host stores it: calculated.
        set->ClearFlags(zefWrapperRequestListFactory::kPendingCalcsFlag);
        zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
        mEntity->Store(err, out, nullptr, 0, 1, nullptr, nullptr, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // The flush has to come before the target's data and length are read, or bytes still held
        // by the stream could be missing from the file.
        out.Flush();
        mDataFile = Sub("data") + "/employer.dat";
        std::ofstream(mDataFile, std::ios::binary)
            << std::string(reinterpret_cast<const char*>(out.GetTarget()->GetData()), out.GetTarget()->GetLength());
        ::chmod(mDataFile.c_str(), 0600);
        // The entity is closed before the tool works on the file; StoredStatus opens a new one to
        // read the result.
        CloseEntity();
        mPeer->WriteAnswer("submit.reply", ReadAll(std::string(FV_EFILE_SAMPLE_REPLIES) + "/submit.reply"));
        mPeer->WriteAnswer("status.reply", ReadAll(std::string(FV_EFILE_SAMPLE_REPLIES) + "/status.reply"));
    }

    // Runs one command to its end and returns its exit code and both outputs. Without a ca
    // argument the tool is given the authority that signed the peer's certificate; passing another
    // one makes the peer unknown to it.
    Outcome Run(const std::string& command, const std::string& ca = "")
    {
        const std::string outFile = mFolder + "/tool.out", errFile = mFolder + "/tool.err";
        std::vector<std::string> args = {FV_EFILE_TRANSMIT, "--forms",  mForms, "--server", mPeer->Url(""),
                                         "--ca",            ca.empty() ? mPeer->CaFile() : ca, "--ero", "ERO0001",
                                         command,           mDataFile};
        // argv points into the strings of args, so args must be complete before this loop: adding
        // to it later could move the strings and leave the pointers dangling. The list ends with a
        // null pointer, as posix_spawn requires.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Outcome outcome;
        // posix_spawn returns 0 on success and an error number otherwise, and it does not search
        // PATH, so the tool's name must be a usable path. Waiting for the child here means both
        // output files are finished before they are read.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        outcome.out = ReadAll(outFile);
        outcome.err = ReadAll(errFile);
        // Nothing the tool prints holds the employer's EIN (the fixture's DCN happens to contain its digits).
        for (std::string text : {outcome.out, outcome.err}) {
            for (size_t at; (at = text.find("00123456789012")) != std::string::npos;)
                text.erase(at, 14);
            EXPECT_EQ(text.find("123456789"), std::string::npos) << text;
            EXPECT_EQ(text.find("12-3456789"), std::string::npos) << text;
        }
        return outcome;
    }

    // The filing status the stored data file holds for the payroll form set.
    const zefFSTStatus* StoredStatus()
    {
        // Closes any entity an earlier call left open, then reads the file anew, so the answer
        // comes from disk and not from memory. The entity stays open on return: callers read the
        // status, and the history too if they need it, before they close it. The result is null
        // when the file holds no status for the entity.
        CloseEntity();
        zpError err(0);
        OpenEntity(err);
        const zosPath path(err, fvtest::FrameworkPath(mDataFile).c_str());
        mEntity->AttachFile(err, path);
        mEntity->LoadPersistentObjects(err, nullptr);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        zefEntityStatus* status = zefStatusMgr::FindEntityStatus(mEntity.get());
        return status != nullptr ? status->FindFormSetStatusOther(zpString(kPayroll)) : nullptr;
    }

    static std::string Line(const std::string& out, const std::string& start)
    {
        // Keeps the last line that begins with start, so if the tool reports a form set more than
        // once the final state counts. No match gives an empty string. Calling rfind with position
        // 0 tests the prefix without searching the rest of the line.
        std::istringstream lines(out);
        std::string line, last;
        while (std::getline(lines, line))
            if (line.rfind(start, 0) == 0)
                last = line;
        return last;
    }

    fvtest::LocalHttpsPeer* mPeer = nullptr;
    std::string mForms;
    std::string mDataFile;
};

// Follows one filing through both commands, checking after each the stored body, the printed line
// and the reloaded status. The second half depends on the first: the status query runs on the data
// file the submit has updated.
TEST_F(TransmitTool, SubmitThenStatusTakesTheFilingToAccepted)
{
    const size_t submitsBefore = ReceivedFiles(mPeer->Dir(), "submit").size();
    const Outcome submit = Run("submit");
    ASSERT_EQ(submit.code, 0) << submit.err;
    const std::vector<std::string> submits = ReceivedFiles(mPeer->Dir(), "submit");
    ASSERT_EQ(submits.size(), submitsBefore + 1);
    const std::string wrapper = ReadAll(submits.back());

    // The counts record, the header, the empty record, one tax-return transaction.
    const size_t countsEnd = wrapper.find("[]\r\n");
    ASSERT_NE(countsEnd, std::string::npos);
    const size_t headerEnd = wrapper.find("[]\r\n", countsEnd + 4);
    ASSERT_NE(headerEnd, std::string::npos);
    const std::string header = wrapper.substr(countsEnd + 4, headerEnd - countsEnd - 4);
    // The counts record carries the header's length without its record end. A header of 200 bytes
    // gives "||1|1|200|0" before the terminator.
    EXPECT_EQ(wrapper.substr(0, countsEnd + 4), "||1|1|" + std::to_string(header.size()) + "|0[]\r\n");
    EXPECT_EQ(wrapper.compare(headerEnd + 4, 4, "[]\r\n"), 0) << "the empty record after the header";
    EXPECT_NE(header.find("Harbor Lane Bakery"), std::string::npos);
    EXPECT_NE(wrapper.find(kPayroll, headerEnd), std::string::npos);
    // The transaction's payload: the data length its header names, right before the last record end.
    const size_t transaction = headerEnd + 8;
    const size_t transactionHeaderEnd = wrapper.find("[]\r\n", transaction);
    ASSERT_NE(transactionHeaderEnd, std::string::npos);
    const std::string transactionHeader = wrapper.substr(transaction, transactionHeaderEnd - transaction);
    const size_t dataLength = std::stoul(transactionHeader.substr(transactionHeader.rfind('|') + 1));
    ASSERT_GT(dataLength, 0u);
    // Guards the subtraction below. The payload is cut from the back: in a wrapper of 900 bytes
    // with a data length of 512 it starts at 900 - 4 - 512 = 384.
    ASSERT_GE(wrapper.size(), dataLength + 4);
    EXPECT_EQ(wrapper.substr(wrapper.size() - 4), "[]\r\n");
    const std::string payload = wrapper.substr(wrapper.size() - 4 - dataLength, dataLength);
    // A FormML, when the process has a writer for it, follows the delimiter.
    const size_t delimiter = payload.rfind(kefDualPayloadDelimiter);
    {
        // What precedes the last delimiter is the compressed entity file; without a delimiter the
        // whole payload is.
        std::string packed = delimiter == std::string::npos ? payload : payload.substr(0, delimiter);
        zosIMStream in(packed.data(), uint32_t(packed.size()), zosStream::kBinary | zosStream::kInput);
        zpError err(0);
        zosOMStream plain(err, 4096, zosStream::kBinary | zosStream::kOutput);
        ASSERT_TRUE(zosDecompressStream(in, plain).IsOK());
        plain.Flush();
        std::string file(reinterpret_cast<const char*>(plain.GetTarget()->GetData()), plain.GetTarget()->GetLength());
        OpenEntity(err);
        zosIMStream fileIn(file.data(), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
        // The entity reads from fileIn, which in turn reads from file, so both must outlive the
        // attachment. That is why the stream is detached within this block.
        mEntity->AttachStream(err, &fileIn);
        zccFormSetInfoList directory;
        mEntity->ReadFormSetInfoList(err, directory);
        // Name and count are copied out, the stream detached and the entity closed before the
        // first ASSERT. An ASSERT that failed earlier would return with the entity still attached
        // to a stream on the stack.
        const std::string first = directory.GetCount() > 0 ? directory.GetAt(0)->GetName().GetText() : "";
        const uint16_t count = directory.GetCount();
        mEntity->DetachStream();
        CloseEntity();
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        ASSERT_EQ(count, 1) << "the inflated payload is the sample entity file";
        EXPECT_EQ(first, kPayroll);
    }
    EXPECT_EQ(Line(submit.out, kPayroll).rfind(std::string(kPayroll) + "\tanswered\t1\t", 0), 0u) << submit.out;
    {
        const zefFSTStatus* stored = StoredStatus();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetStatus(), zefFSTStatus::kNoAcknowledgement);
        // Uses the entity that StoredStatus left open, hence the close after the history has been
        // read.
        zefEntityStatus* status = zefStatusMgr::FindEntityStatus(mEntity.get());
        ASSERT_EQ(status->GetHistory().GetCount(), 1) << "the server's reply is kept";
        EXPECT_EQ(std::string(status->GetHistory().GetAt(0)->GetFormSet().GetText()), kPayroll);
        CloseEntity();
    }
    struct stat st {};
    ASSERT_EQ(::stat(mDataFile.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type, so this compares with the mode
    // SetUp gave the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const size_t statusBefore = ReceivedFiles(mPeer->Dir(), "status").size();
    const Outcome status = Run("status");
    ASSERT_EQ(status.code, 0) << status.err;
    const std::vector<std::string> queries = ReceivedFiles(mPeer->Dir(), "status");
    ASSERT_EQ(queries.size(), statusBefore + 1);
    const std::string query = ReadAll(queries.back());
    // The EIN was entered as 12-3456789, and the query must carry it without the hyphen. Unlike
    // the tool's output, the request body is meant to hold it.
    EXPECT_NE(query.find("request_type=3"), std::string::npos) << query;
    EXPECT_NE(query.find("123456789"), std::string::npos) << "the EIN's digits go in the body";
    EXPECT_NE(query.find("ERO0001"), std::string::npos);
    // The whole line is compared, where the submit checks used a prefix, so a new column in the
    // tool's output would fail here first.
    EXPECT_EQ(Line(status.out, kPayroll), std::string(kPayroll) + "\taccepted\t2\tDCN=00123456789012\taccepted=03/09/2026")
        << status.out;
    const zefFSTStatus* stored = StoredStatus();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetStatus(), zefFSTStatus::kAccepted) << "kept with the data file";
}

TEST_F(TransmitTool, AFailingCodeLeavesTheFilingTransmitted)
{
    // Sender and form set match the filing, so the reply is taken as its own and the code 150
    // alone decides the outcome. The tool shows the server's text, exits with 4 and still stores
    // the filing as transmitted.
    mPeer->WriteAnswer("submit.reply",
                       "Reply: submit-tax;sender=123456789;formset=S2026USW2PAY\nDate: 03/02/2026\n\n150 Not yet\n----\n");
    const Outcome submit = Run("submit");
    EXPECT_EQ(submit.code, 4) << submit.err;
    EXPECT_NE(submit.out.find("Not yet"), std::string::npos) << submit.out;
    EXPECT_EQ(Line(submit.out, kPayroll).rfind(std::string(kPayroll) + "\ttransmitted\t4\t", 0), 0u) << submit.out;
    const zefFSTStatus* stored = StoredStatus();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetStatus(), zefFSTStatus::kTransmitted);
}

TEST_F(TransmitTool, APeerTheCADidNotSignGetsNothing)
{
    // The bytes are taken before the run because the test must show that a failed connection
    // leaves no trace in the file, not even a transmitted status. The certificate is rejected
    // during the TLS handshake, before a request body is sent.
    const std::string before = ReadAll(mDataFile);
    const size_t submitsBefore = ReceivedFiles(mPeer->Dir(), "submit").size();
    const Outcome submit = Run("submit", mPeer->OtherCaFile());
    EXPECT_EQ(submit.code, 3);
    EXPECT_NE(submit.err.find("the server was not reached"), std::string::npos) << submit.err;
    EXPECT_EQ(ReceivedFiles(mPeer->Dir(), "submit").size(), submitsBefore) << "no body reached the peer";
    EXPECT_EQ(ReadAll(mDataFile), before) << "the data file is unchanged byte for byte";
}

// An answer to another filing (another sender, another form set) is refused
// with its code and a failing exit, and the return's own filing is left as
// the submit left it.
TEST_F(TransmitTool, AnAnswerToAnotherFilingIsRefused)
{
    const std::string statusReply = ReadAll(std::string(FV_EFILE_SAMPLE_REPLIES) + "/status.reply");
    // Works on a copy and changes the first occurrence. A missing from text fails the test instead
    // of quietly sending the correct reply. The replacements used below keep the length, such as
    // S2026USW2PAY and S2026USOTHER with 12 characters each, so the other columns of the record
    // stay in place.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = statusReply;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        const char* command;
        std::string reply;
        const char* code; // the error the tool names
    };
    // A wrong sender and a wrong form set give the same error in a submit reply, but two different
    // ones in a status reply, so the expected code is listed with each case.
    const std::vector<Case> cases = {
        {"a submit reply of another sender", "submit",
         "Reply: submit-tax;sender=987654321;formset=S2026USW2PAY\nDate: 03/02/2026\n\n250 Received\n----\n",
         "error 11677"},
        {"a submit reply for another form set", "submit",
         "Reply: submit-tax;sender=123456789;formset=S2026USOTHER\nDate: 03/02/2026\n\n250 Received\n----\n",
         "error 11677"},
        {"a status reply for another form set", "status", replaced("|S2026USW2PAY  |", "|S2026USOTHER  |"),
         "error 11677"},
        {"a status reply of another sender", "status", replaced("|123456789|", "|987654321|"), "error 11674"},
    };
    const std::string fresh = ReadAll(mDataFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the unfiled return; otherwise the status stored by the case
        // before would carry over into this one.
        std::ofstream(mDataFile, std::ios::binary | std::ios::trunc) << fresh;
        if (std::string(c.command) == "status") {
            // The return was filed and answered first.
            mPeer->WriteAnswer("submit.reply", ReadAll(std::string(FV_EFILE_SAMPLE_REPLIES) + "/submit.reply"));
            ASSERT_EQ(Run("submit").code, 0);
            mPeer->WriteAnswer("status.reply", c.reply);
        } else {
            mPeer->WriteAnswer("submit.reply", c.reply);
        }
        const Outcome outcome = Run(c.command);
        EXPECT_NE(outcome.code, 0) << outcome.out;
        EXPECT_NE(outcome.err.find(c.code), std::string::npos) << outcome.err;
        const zefFSTStatus* stored = StoredStatus();
        ASSERT_NE(stored, nullptr);
        // Submitted, not answered: the reply was not applied.
        EXPECT_EQ(stored->GetStatus(), std::string(c.command) == "status" ? zefFSTStatus::kNoAcknowledgement
                                                                         : zefFSTStatus::kTransmitted);
        zefEntityStatus* status = zefStatusMgr::FindEntityStatus(mEntity.get());
        ASSERT_NE(status, nullptr);
        // A refused reply must not enter the history either. The loop also passes for an empty
        // history, so it proves that no foreign entry was kept, not that an entry exists.
        for (uint16_t i = 0; i < status->GetHistory().GetCount(); ++i)
            EXPECT_EQ(std::string(status->GetHistory().GetAt(i)->GetFormSet().GetText()).rfind(kPayroll, 0), 0u);
        // Closes the entity StoredStatus opened on the data file before the next case overwrites
        // that file.
        CloseEntity();
    }
}

} // namespace
