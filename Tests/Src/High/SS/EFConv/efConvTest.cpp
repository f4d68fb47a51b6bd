// The e-file conversion driver: statuses per entry, linked state returns in
// memory and in files, private output files and the output encoding.
#include "Src/High/SS/EFConv/efConv.h"
#include "Src/High/SS/EFConv/efIntrp.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/EFConv/efCodeWorld.h"

namespace {

// The federal program writes its name and NAME, then runs the linked form set.
const char kFederalCode[] = R"(<section>
      OpTypeStringLiteral "F|"
      EfWriteValue
      EfFormStep 0, 0
      EfFormAddress 0, 1
      EfSetCurrentForm
      OpTypeIntegerLiteral 0
      EfField 1, NAME
      EfWriteValue
      EfCallMainFormSet 0, 0, 0, 0, 0, 0, 0
    </section>)";
// The leading bar keeps the state's text apart from the federal text: a linked result reads
// "F|Pat|S", while a state that ran alone reads "|S".
const char kStateCode[] = R"(<section>
      OpTypeStringLiteral "|S"
      EfWriteValue
    </section>)";
// Names W.NAME as the form set's identifier field. A FED built without this block gets status 1
// and writes nothing.
const char kFederalIds[] = R"(<elfIds id="4180" form="W" field="NAME"/>)";
// A linked state: flag bit 14 and a state e-file type read from SW.X.
const char kLinkedState[] = R"(<elfIds id="4180" form="SW" field="X"/>
    <efStateEFType id="4267" flag="1"><address form="SW" field="X"/><address form="SW" field="X"/></efStateEFType>)";
// 16384 is 1 << 14, the bit named above. It goes into ST's header attributes through Build's
// stateAttrs, and the linked tests pass it together with kLinkedState.
const char kLinkedFlags[] = "flags=\"16384\"";

// Each test builds a FED and ST return, makes entries, converts them and then compares the
// statuses with the text in memory or on disk. The fixture owns the entries and scratch folders,
// so tests can pass plain pointers around until TearDown.
class EFileConversion : public eftest::EFileProgramWorld {
protected:
    // Builds a return that has both FED and ST, so mState is set afterwards. Passing federalIds as
    // false leaves out the identifier block and makes FED a form set that is not e-filed.
    void BuildReturn(const std::string& federal, const std::string& stateBlocks, const std::string& stateAttrs,
                     bool federalIds = true)
    {
        // The blocks argument replaces Build's default, so the form-set list has to be put in
        // again here. The federal program addresses W through it.
        Build(federal, std::string(eftest::kFormSetList) + (federalIds ? kFederalIds : ""), kStateCode, stateBlocks,
              stateAttrs);
        // kLinkedState reads both its identifier and the state e-file type from SW.X, so the field
        // needs a value before any conversion runs.
        PutState("X", "1");
    }
    // The entity as the store writes it.
    void StoreEntity(std::vector<uint8_t>& bytes)
    {
        // The bytes come back through a parameter because ASSERT_TRUE needs a function returning
        // void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, since a failed assertion here
        // would otherwise end this helper and not the test.
        zpError err(0);
        zosOMStream stored(err, 4096, uint32_t(zosStream::kBinary | zosStream::kOutput));
        mEntity->Store(err, stored, nullptr, 0, 0, nullptr, nullptr, 0);
        // Flush before looking at the target buffer, so that bytes still held by the stream are
        // counted in its length.
        stored.Flush();
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // Copies the bytes out, because the stream is local and ends with this function.
        bytes.assign(stored.GetTarget()->GetData(), stored.GetTarget()->GetData() + stored.GetTarget()->GetLength());
    }
    // The counterpart of Put for the state's form SW, at row 0. It needs a Build call that was
    // given state code, as mState is null otherwise.
    void PutState(const char* field, const char* text)
    {
        zpError err(0);
        zccValueLoader loader(mState);
        loader.SetFieldText(err, zctFormID("SW"), zctFormID(field), zpString(text), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // Makes an entry the fixture owns and returns a plain pointer to it. The pointer stays valid
    // when mOwned grows, because the vector moves the unique_ptrs and not the entries themselves.
    zefConversionListEntry* Entry(const char* name, const std::string& path = "")
    {
        auto entry = std::make_unique<zefConversionListEntry>();
        entry->mFormSetID = zpString(name);
        // Without a path mOutputPath stays null and the converted text lands in mMemoryResult,
        // where Text finds it. With a path the tests read the file through FileText.
        if (!path.empty()) {
            entry->mOutputPath = std::make_unique<zosPath>();
            EXPECT_TRUE(entry->mOutputPath->Set(path.c_str()).IsOK());
        }
        // The move leaves the local entry null, so the pointer to return is taken from the vector.
        mOwned.push_back(std::move(entry));
        return mOwned.back().get();
    }
    // Runs one list over the open entity without a cancel check. The dual payload step is skipped
    // unless a test passes 0 as the last argument.
    zefConversion::StatusList Convert(std::vector<zefConversionListEntry*> entries, uint16_t encode = 0,
                                      uint16_t skipDualPayload = 1)
    {
        zefConversion conversion(mEntities.get(), mEntity.get(), 0, 0, skipDualPayload);
        zefConversion::StatusList statuses;
        // 9 is neither of the two expected results, so a conversion that left the flag untouched
        // would be noticed below.
        uint16_t hasErrors = 9;
        // The returned error and the statuses are separate channels. A program that stops with
        // EfFail still gives an OK return here, and its code and text are found in the entry's
        // status.
        zpError err = conversion.ConvertForEFile(statuses, hasErrors, entries, encode, zpString(""), 0, 0);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        EXPECT_EQ(hasErrors, zefConversion::HasErrors(statuses) ? 1 : 0);
        return statuses;
    }
    // Gives an empty string both for an entry without a memory buffer and for an empty buffer, so
    // a test that expects "" does not tell the two apart.
    static std::string Text(const zefConversionListEntry* entry)
    {
        const zosExpandableBuffer* buffer = entry->mMemoryResult.get();
        return buffer && buffer->GetData() ? std::string(reinterpret_cast<const char*>(buffer->GetData()),
                                                         buffer->GetLength())
                                           : std::string();
    }
    // A file that cannot be opened also reads as an empty string, which is why tests that care
    // about a missing file ask exists or is_empty as well.
    static std::string FileText(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // The process id and test name make the folder distinct for tests running side by side. Within
    // one test the name is fixed, so a second call would empty the first folder and return it
    // again.
    std::filesystem::path PrivateFolder()
    {
        std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("fvefconv-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, so that tests can
        // rely on starting with an empty folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        mFolders.push_back(folder);
        return folder;
    }
    // Drops the entries and folders first, then calls the base explicitly, since this override
    // replaces the base version that closes the entity.
    void TearDown() override
    {
        mOwned.clear();
        for (const auto& folder : mFolders)
            std::filesystem::remove_all(folder);
        EFileProgramWorld::TearDown();
    }

    // Keeps the entries alive after Convert returns, because their memory results are read
    // afterwards.
    std::vector<std::unique_ptr<zefConversionListEntry>> mOwned;
    std::vector<std::filesystem::path> mFolders;
};

// The state is listed first on purpose: the statuses must follow the list and not the order of the
// form sets in the return, where FED comes first.
TEST_F(EFileConversion, OneStatusPerEntryInEntryOrder)
{
    // ST has no e-file identifiers here: it is not e-filed and writes nothing.
    Build(kFederalCode, std::string(eftest::kFormSetList) + kFederalIds, kStateCode);
    auto* state = Entry("ST");
    auto* federal = Entry("FED");
    auto statuses = Convert({state, federal});
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0]->mFormSetID, std::string("ST"));
    // Kind 1 means not e-filed. It is nonzero but does not count as an error.
    EXPECT_EQ(statuses[0]->mStatus, 1u);
    EXPECT_FALSE(statuses[0]->IsError());
    EXPECT_EQ(Text(state), "");
    EXPECT_EQ(statuses[1]->mFormSetID, std::string("FED"));
    EXPECT_EQ(statuses[1]->mStatus, 0u) << fvtest::ErrorText(statuses[1]->mError);
    EXPECT_NE(statuses[1]->mFormSetTemplate, nullptr);
    // Skip dual payload: nothing follows the converted text.
    EXPECT_EQ(Text(federal), "F|Pat");
}

// A nonzero result asks the running conversion to stop. The other tests pass 0 in place of this
// function.
uint16_t AlwaysCancel() { return 1; }

TEST_F(EFileConversion, CodeValueBIsTheCancelCheckOfTheRun)
{
    Build(kFederalCode, std::string(eftest::kFormSetList) + kFederalIds, kStateCode);
    zefConversion conversion(mEntities.get(), mEntity.get(), 0, 0, 1);
    zefConversion::StatusList statuses;
    uint16_t hasErrors = 0;
    // Two entries but one status: FED is cancelled during its run, and the list ends before ST
    // gets a status of its own.
    zefConversion::EntryList entries{Entry("FED"), Entry("ST")};
    // The cancel is not a failure of the call itself, which returns OK. It shows in the status and
    // in hasErrors.
    ASSERT_TRUE(conversion.ConvertForEFile(statuses, hasErrors, entries, 0, zpString(""), 0, AlwaysCancel).IsOK());
    ASSERT_EQ(statuses.size(), 1u) << "a cancel ends the list";
    EXPECT_EQ(statuses[0]->mError.GetCode(), kefErrCancelled);
    EXPECT_EQ(hasErrors, 1);
}

TEST_F(EFileConversion, ConvertingOneListReportsWhetherAnyStatusIsAnError)
{
    // ST is not e-filed (no error); a name without a template is kind 3 (an error).
    Build(kFederalCode, std::string(eftest::kFormSetList) + kFederalIds, kStateCode);
    // One conversion object serves both lists, with fresh statuses for each. ST and FED give kinds
    // 1 and 0, so the flag is 0; FED and NOSUCH give 0 and 3, so it is 1.
    zefConversion conversion(mEntities.get(), mEntity.get(), 0, 0, 1);
    struct Case {
        std::vector<const char*> names;
        uint16_t hasErrors;
    } cases[] = {{{"ST", "FED"}, 0}, {{"FED", "NOSUCH"}, 1}};
    for (const Case& c : cases) {
        std::vector<zefConversionListEntry*> entries;
        for (const char* name : c.names)
            entries.push_back(Entry(name));
        zefConversion::StatusList statuses;
        uint16_t hasErrors = 9;
        zpError err = conversion.ConvertEntriesReportErrors(statuses, hasErrors, entries, 0, zpString(""), 0, 0);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        ASSERT_EQ(statuses.size(), c.names.size());
        EXPECT_EQ(hasErrors, c.hasErrors) << c.names[1];
    }
    zefConversion::StatusList statuses;
    // The error passed in is OK, yet kind 9 alone makes the status an error. IsError therefore
    // cannot be replaced by a test of mError.
    zefConversion::AddStatusNoText(zpString("FED"), nullptr, 9, statuses, zpError(0));
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mMessage, std::string(""));
    EXPECT_EQ(statuses[0]->mStatus, 9u);
    EXPECT_TRUE(statuses[0]->IsError());
}

TEST_F(EFileConversion, TheDualPayloadStepReportsThroughTheEntry)
{
    // FED's check box field says "F...": its payload is dual, but no tax-data component is registered.
    Build(kFederalCode,
          std::string(eftest::kFormSetList) + kFederalIds + R"(<efAddress id="2199" form="W" field="NAME"/>)");
    Put("NAME", "Fed", 0);
    // The report level is static and outlives the test. At level 1 the absent component goes
    // unreported and the entry keeps status 0; at level 2 the same run gives kind 21 with code
    // 191.
    zefDualPayload::SetReportLevel(1);
    auto* federal = Entry("FED");
    auto statuses = Convert({federal}, 0, 0);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mStatus, 0u) << fvtest::ErrorText(statuses[0]->mError);
    EXPECT_EQ(Text(federal), "F|Fed");
    zefDualPayload::SetReportLevel(2);
    statuses = Convert({federal}, 0, 0);
    // Set back before the assertions, so that a failing one cannot leave level 2 behind for later
    // tests.
    zefDualPayload::SetReportLevel(1);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mStatus, 21u);
    EXPECT_EQ(statuses[0]->mError.GetCode(), 191);
}

TEST_F(EFileConversion, AnXmlListGetsAFederalEntryOnlyWhenItNeedsOne)
{
    // The check is static and looks at the entries' flags, so no return is built. A plain state
    // alone needs the extra entry; an estimated state or a federal entry elsewhere in the list
    // removes the need.
    zefConversionListEntry state, estimated, federal;
    estimated.mStateEstimated = 1;
    federal.mFederal = 1;
    EXPECT_TRUE(zefConversion::NeedsImplicitFederal({&state}));
    EXPECT_FALSE(zefConversion::NeedsImplicitFederal({&state, &estimated}));
    EXPECT_FALSE(zefConversion::NeedsImplicitFederal({&federal, &state}));
}

TEST_F(EFileConversion, AStoredReturnConvertsLikeTheOpenOne)
{
    BuildReturn(kFederalCode, kLinkedState, kLinkedFlags);
    zpError err(0);
    std::vector<uint8_t> bytes;
    ASSERT_NO_FATAL_FAILURE(StoreEntity(bytes));
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    // Taken before the conversion opens its own entity from the stream. The equal count at the end
    // shows that this entity was closed again.
    const uint16_t before = mEntities->GetEntityCount();
    // Stored form sets are read back as value form sets, as the form engine installs them.
    auto previous = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
    // This constructor takes the stream instead of the open entity, so the form sets have to be
    // read back from the stored bytes.
    zefConversion conversion(mEntities.get(), &in, 0, 0, 1);
    auto* state = Entry("ST");
    auto* federal = Entry("FED");
    zefConversion::EntryList entries{federal, state};
    zefConversion::StatusList statuses;
    uint16_t hasErrors = 9;
    zpError result = conversion.ConvertForEFile(statuses, hasErrors, entries, 0, zpString(""), 0, 0);
    ASSERT_TRUE(result.IsOK()) << fvtest::ErrorText(result);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(hasErrors, 0);
    EXPECT_EQ(statuses[0]->mFormSetID, std::string("FED"));
    EXPECT_EQ(Text(federal), "F|Pat");
    EXPECT_EQ(statuses[1]->mFormSetID, std::string("ST"));
    // Both entries are in the list and each has its own result: FED keeps "F|Pat", and the linked
    // state gets that text followed by its own "|S".
    EXPECT_EQ(Text(state), "F|Pat|S");
    EXPECT_EQ(mEntities->GetEntityCount(), before);
    // The factory is shared by all entities, so the one found at the start is put back.
    zccEntity::SetFormSetFactory(previous);
}

TEST_F(EFileConversion, StopCodesMapToKinds)
{
    // Eight codes have a kind of their own, and the last three share kind 21. The EfFail test
    // meets the pair 11678 and 19 in a real run.
    const std::pair<Error_t_t, uint32_t> cases[] = {{11651, 15}, {11654, 10}, {11655, 11}, {11656, 16},
                                                    {11657, 17}, {11658, 18}, {11659, 13}, {11678, 19},
                                                    {11652, 21}, {11650, 21}, {501, 21}};
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(zefConversion::KindOfStopCode(code), kind) << code;
}

TEST_F(EFileConversion, AFailingProgramGivesItsTextAndLeavesNoFile)
{
    // The program writes "half" before it stops, so there is output to discard. EfFail takes the
    // string pushed just before it as the message of the status.
    BuildReturn(R"(<section>
      OpTypeStringLiteral "half"
      EfWriteValue
      OpTypeStringLiteral "no employer"
      EfFail
    </section>)",
                "", "");
    const auto folder = PrivateFolder();
    auto* federal = Entry("FED", (folder / "FED.EF").string());
    auto statuses = Convert({federal});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mStatus, 19u);
    EXPECT_EQ(statuses[0]->mMessage, std::string("no employer"));
    EXPECT_EQ(statuses[0]->mError.GetCode(), 11678);
    // Checks the whole folder and not just FED.EF, so a partial file under another name would be
    // noticed too.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(EFileConversion, OutputFilesArePrivate)
{
    BuildReturn(kFederalCode, "", "");
    const auto folder = PrivateFolder();
    auto* federal = Entry("FED", (folder / "FED.EF").string());
    auto statuses = Convert({federal});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mStatus, 0u) << fvtest::ErrorText(statuses[0]->mError);
    EXPECT_EQ(FileText(folder / "FED.EF"), "F|Pat");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "FED.EF").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner alone. The folder is private already, so the mode is checked on the file itself.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(EFileConversion, ALinkedStateInMemoryTakesTheFederalOutput)
{
    BuildReturn(kFederalCode, kLinkedState, kLinkedFlags);
    auto* state = Entry("ST");
    // The list holds only the state. The federal run it depends on is added by the conversion and
    // gets no status in the result, hence one status but text from both programs.
    auto statuses = Convert({state});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mFormSetID, std::string("ST"));
    EXPECT_EQ(statuses[0]->mStatus, 0u) << fvtest::ErrorText(statuses[0]->mError);
    EXPECT_EQ(Text(state), "F|Pat|S");
}

TEST_F(EFileConversion, ALinkedStateInAFileGetsTheFederalFileInItsPlace)
{
    BuildReturn(kFederalCode, kLinkedState, kLinkedFlags);
    const auto folder = PrivateFolder();
    auto* state = Entry("ST", (folder / "CA.EF").string());
    auto statuses = Convert({state});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mStatus, 0u) << fvtest::ErrorText(statuses[0]->mError);
    EXPECT_EQ(FileText(folder / "CA.EF"), "F|Pat|S");
    // CA.tmp, named after the state's output with another extension, holds the federal output
    // during the run. It must be gone once that output has taken the place of CA.EF.
    EXPECT_FALSE(std::filesystem::exists(folder / "CA.tmp"));
    struct stat info {};
    ASSERT_EQ(::stat((folder / "CA.EF").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(EFileConversion, AnExistingTemporaryFileIsLeftAloneAndTheStateFails)
{
    BuildReturn(kFederalCode, kLinkedState, kLinkedFlags);
    const auto folder = PrivateFolder();
    // The temporary stream closes at the end of this statement, so "keep" is on disk before the
    // conversion looks for the name.
    std::ofstream(folder / "CA.tmp") << "keep";
    auto* state = Entry("ST", (folder / "CA.EF").string());
    auto statuses = Convert({state});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mFormSetID, std::string("ST"));
    // The conversion neither overwrites nor deletes a file it did not make. It gives the state
    // kind 9 and writes no CA.EF.
    EXPECT_EQ(statuses[0]->mStatus, 9u);
    EXPECT_TRUE(statuses[0]->IsError());
    EXPECT_EQ(FileText(folder / "CA.tmp"), "keep");
    EXPECT_FALSE(std::filesystem::exists(folder / "CA.EF"));
}

TEST_F(EFileConversion, AFailingFederalRunLeavesNoTemporaryFile)
{
    BuildReturn(R"(<section>
      OpTypeStringLiteral "F|"
      EfWriteValue
      OpTypeStringLiteral "stop"
      EfFail
    </section>)",
                kLinkedState, kLinkedFlags);
    const auto folder = PrivateFolder();
    auto* state = Entry("ST", (folder / "CA.EF").string());
    auto statuses = Convert({state});
    ASSERT_EQ(statuses.size(), 1u);
    // The state keeps the status of its own run; the federal output is not handed over.
    EXPECT_EQ(statuses[0]->mFormSetID, std::string("ST"));
    EXPECT_EQ(statuses[0]->mStatus, 0u);
    // The federal program had already written "F|" when it stopped, yet none of that reaches the
    // state's file, which holds just the text of the state's own run.
    EXPECT_EQ(FileText(folder / "CA.EF"), "|S");
    EXPECT_FALSE(std::filesystem::exists(folder / "CA.tmp"));
}

TEST_F(EFileConversion, EncodingTwiceRestoresTheOutput)
{
    BuildReturn(kFederalCode, "", "");
    auto* federal = Entry("FED");
    Convert({federal}, 1);
    std::string encoded = Text(federal);
    // Encoding keeps the length, so the five bytes of "F|Pat" stay five and only their values
    // change.
    ASSERT_EQ(encoded.size(), 5u);
    EXPECT_NE(encoded, "F|Pat");
    zefConversion::DecodeBuffer(*federal->mMemoryResult);
    EXPECT_EQ(Text(federal), "F|Pat");
}

TEST_F(EFileConversion, AFileIsEncodedInBlocksOf1024)
{
    const auto folder = PrivateFolder();
    const auto path = folder / "big.EF";
    std::string data(1500, '\0');
    // The factor 7 is odd, so the low byte takes all 256 values before it repeats. The data thus
    // includes zero and line-end bytes, which is why the files are opened as binary.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    std::ofstream(path, std::ios::binary) << data;
    std::vector<size_t> blocks;
    ASSERT_TRUE(zefConversion::EncodeFile(path.c_str(), &blocks).IsOK());
    // 1500 bytes make one full block of 1024 and a last one of 476. A short final block is encoded
    // at its own size, without padding.
    EXPECT_EQ(blocks, (std::vector<size_t>{1024, 476}));
    std::string encoded = FileText(path);
    ASSERT_EQ(encoded.size(), 1500u);
    // Each byte is complemented: data[10] is 70, or 0x46, and becomes 0xB9. The cast is needed
    // because ~ widens its operand to int.
    EXPECT_EQ(encoded[10], char(~data[10]));
    ASSERT_TRUE(zefConversion::DecodeFile(path.c_str()).IsOK());
    EXPECT_EQ(FileText(path), data);
    EXPECT_EQ(zefConversion::EncodeFile((folder / "none").c_str()).GetCode(), 113);
}

TEST_F(EFileConversion, NoFederalFormSetIsError539)
{
    // The cast chooses the constructor that takes an entity, since a bare null pointer would also
    // fit the one that takes a stream.
    zefConversion conversion(nullptr, static_cast<zccEntity*>(nullptr), 0, 0, 1);
    try {
        conversion.CreateFederalEntry();
        ADD_FAILURE() << "no throw";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 539);
    }
    try {
        // A null entity and a name unknown to a real entity give the same code, 15.
        zefConversion::LoadFormSetByName(zpString("FED"), nullptr);
        ADD_FAILURE() << "no throw";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 15);
    }
}

TEST_F(EFileConversion, AFormSetLoadedForTheHolderGoesWithIt)
{
    BuildReturn(kFederalCode, kLinkedState, kLinkedFlags);
    zpError err(0);
    std::vector<uint8_t> bytes;
    ASSERT_NO_FATAL_FAILURE(StoreEntity(bytes));
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    auto previous = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
    {
        zccEntity reader(err, mEntities.get(), nullptr);
        reader.SetCalculable(false);
        reader.AttachStream(err, &in);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        {
            // The inner scope ends the holder's life before the count is checked again. The first
            // load makes the holder an owner, and its destructor takes the form set out of the
            // reader, so the count goes from 1 to 0.
            auto holder = zefConversion::LoadFormSetByName(zpString("FED"), &reader);
            ASSERT_TRUE(holder && holder->mFormSet);
            EXPECT_EQ(holder->mOwns, 1);
            EXPECT_EQ(reader.GetFormSetCount(), 1u);
            // Already open: the entity keeps it.
            auto again = zefConversion::LoadFormSetByName(zpString("FED"), &reader);
            // The second holder shares the form set but does not own it, so its destruction, which
            // comes first, leaves the first holder's pointer valid.
            EXPECT_EQ(again->mOwns, 0);
            EXPECT_EQ(again->mFormSet, holder->mFormSet);
        }
        EXPECT_EQ(reader.GetFormSetCount(), 0u);
        try {
            zefConversion::LoadFormSetByName(zpString("NONE"), &reader);
            ADD_FAILURE() << "no throw";
        } catch (const zpExceptionBase& e) {
            EXPECT_EQ(e.GetErrorCode(), 15);
        }
        // The stream is detached while both it and the reader still exist.
        reader.DetachStream();
    }
    zccEntity::SetFormSetFactory(previous);
}

TEST_F(EFileConversion, AFederalWithoutErrorHandsItsStatusToTheLinkedState)
{
    // Not e-filed (kind 1) is no error: the linked state takes it and the federal (empty) output.
    BuildReturn(kFederalCode, kLinkedState, kLinkedFlags, false);
    auto* state = Entry("ST");
    auto statuses = Convert({state});
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mFormSetID, std::string("ST"));
    // Unlike a failed federal run, which leaves the state its own status and "|S", this one
    // replaces both: the state ends with kind 1 and no text.
    EXPECT_EQ(statuses[0]->mStatus, 1u);
    EXPECT_EQ(Text(state), "");
}

TEST_F(EFileConversion, AFailedRenameOfTheFederalFileGivesTheFileError)
{
    BuildReturn(kFederalCode, kLinkedState, kLinkedFlags);
    const auto folder = PrivateFolder();
    // A folder with something in it cannot be removed nor renamed over.
    std::filesystem::create_directory(folder / "CA.EF");
    std::ofstream(folder / "CA.EF" / "x") << "x";
    auto* state = Entry("ST", (folder / "CA.EF").string());
    // Called directly because the Convert helper expects an OK return, and here the file error
    // comes back from the call itself.
    zefConversion conversion(mEntities.get(), mEntity.get(), 0, 0, 1);
    zefConversion::StatusList statuses;
    uint16_t hasErrors = 0;
    zefConversion::EntryList entries{state};
    zpError err = conversion.ConvertForEFile(statuses, hasErrors, entries, 0, zpString(""), 0, 0);
    ASSERT_TRUE(err.IsError());
    EXPECT_NE(err.GetCode(), 119);
    // The error text has to carry the old name of the rename, so that a reader can tell which file
    // could not be moved.
    EXPECT_NE(fvtest::ErrorText(err).find("Old name:"), std::string::npos) << fvtest::ErrorText(err);
}

TEST_F(EFileConversion, AnEntryIsMadeWithItsNameAndPath)
{
    auto path = std::make_unique<zosPath>();
    ASSERT_TRUE(path->Set("/tmp/CA.EF").IsOK());
    // The entry takes over the path object. The path is just stored here: no file is created or
    // opened.
    zefConversionListEntry entry(zpString("ST"), std::move(path));
    EXPECT_EQ(entry.GetFormSetID(), std::string("ST"));
    ASSERT_NE(entry.GetOutputPath(), nullptr);
    EXPECT_FALSE(entry.IsFederal());
    EXPECT_FALSE(entry.IsImplicit());
    // A null path is accepted and puts the entry in the same condition as one made for output in
    // memory.
    entry.SetOutputPath(nullptr);
    EXPECT_EQ(entry.GetOutputPath(), nullptr);
}

}  // namespace
