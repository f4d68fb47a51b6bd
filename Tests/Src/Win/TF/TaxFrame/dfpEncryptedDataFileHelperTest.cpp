// The encrypted data-file helper: password rules and codes, the process-wide credentials around a load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Win/TF/TaxFrame/dfpEncryptedDataFileHelper.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

// Taking the getter as a member pointer lets one body read either password from the process-wide
// credentials.
std::string Text(void (zosEncryptionCredentials::*get)(zpString&) const)
{
    zpString text;
    (ztfGetProcessCredentials().*get)(text);
    return text.GetText();
}
std::string First()
{
    return Text(&zosEncryptionCredentials::GetPrimaryPassword);
}
std::string Second()
{
    return Text(&zosEncryptionCredentials::GetSecondaryPassword);
}

// Replaces the process-wide credentials that the helper works with. An empty second password is
// stored under id 255: Use("a") gives 255, Use("one", "two", 4) gives 4. second must not be null,
// since its first character is read.
void Use(const char* first, const char* second = "", uint8_t id = 1)
{
    zosEncryptionCredentials& c = ztfGetProcessCredentials();
    // Clears what an earlier call left, so nothing but the given values is in force.
    c.Reset();
    c.SetPrimaryPassword(zpString(first));
    c.SetSecondaryPassword(second[0] != '\0' ? id : 255, zpString(second));
}

// Stores one entity to a file in a scratch folder and loads it back under varying passwords. The
// passwords travel through the process-wide credentials and not as arguments to the helper.
class EncryptedHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The classes must be registered before entities are stored or loaded.
        zccRegisterPersistentClasses();
        mEntity = std::make_unique<zccEntity>(mErr, &mList, nullptr);
        mPath = zpString((mFolder.dir + "data.enc").c_str());
    }
    void TearDown() override
    {
        mEntity.reset();
        // The credentials outlive the fixture, so they are cleared for whichever test runs next.
        ztfGetProcessCredentials().Reset();
    }
    // Stores the entity under the given passwords.
    void StoreWith(const char* first, const char* second = "")
    {
        // Must come before StoreEntity, which takes the passwords from the process-wide
        // credentials.
        Use(first, second);
        zpError err(0);
        zccEncryptedDataFileHelper helper(mPath);
        helper.StoreEntity(err, mEntity.get(), mPath);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    Error_t_t LoadWith(const char* first, const char* second = "", bool takeNew = false)
    {
        Use(first, second);
        // A new entity for each load, so the stream checked below can only come from this load and
        // not from the stored entity.
        zccEntity target(mErr, &mList, nullptr);
        zpError err(0);
        zccEncryptedDataFileHelper(mPath).LoadEntity(err, &target, mPath, takeNew);
        if (err.IsOK()) {
            EXPECT_NE(target.GetStream(), nullptr) << "the deciphered data is attached";
        }
        return err.GetCode();
    }

    // Declared ahead of mList, which takes it in its initialiser; members are constructed in the
    // order they are declared.
    zpError mErr{0};
    zccEntityList mList{mErr, nullptr, nullptr};
    std::unique_ptr<zccEntity> mEntity;
    fvtest::ScratchFolder mFolder{"dfp"};
    zpString mPath;
};

TEST_F(EncryptedHelperTest, StoredFileLoadsBackWithTheSameCredentials)
{
    StoreWith("first-pass");
    EXPECT_EQ(LoadWith("first-pass"), 0);
    EXPECT_EQ(First(), "first-pass");
}

TEST_F(EncryptedHelperTest, CodesOfThePasswordRules)
{
    StoreWith("first-pass", "second-pass");
    struct Case {
        const char* first;
        const char* second;
        Error_t_t code;
    };
    // One matching password is enough, in either place: "wrong" with "second-pass" loads. Without
    // a match the code tells the cases apart: no password given, a wrong first one alone, or two
    // wrong ones.
    for (const Case& c : {Case{"", "", kdfpErrNoCredentials}, Case{"wrong", "", kdfpErrFirstTextRefused},
                          Case{"wrong", "also wrong", kdfpErrNoTextAccepted}, Case{"", "second-pass", 0},
                          Case{"wrong", "second-pass", 0}, Case{"first-pass", "wrong", 0}})
        EXPECT_EQ(LoadWith(c.first, c.second), c.code) << c.first << " / " << c.second;
}

TEST_F(EncryptedHelperTest, TakingNewCredentialsLeavesTheProcessCredentialsAsTheyWere)
{
    StoreWith("first-pass", "second-pass");
    // The last argument asks the helper to take new credentials. The load succeeds, and both
    // passwords in the process are still the ones set before it.
    EXPECT_EQ(LoadWith("first-pass", "second-pass", true), 0);
    EXPECT_EQ(First(), "first-pass");
    EXPECT_EQ(Second(), "second-pass");

    StoreWith("");
    // The returned code is not checked, because only the credentials left behind matter here.
    LoadWith("kept", "", true);
    EXPECT_EQ(First(), "kept") << "whatever the file's header set";
}

TEST_F(EncryptedHelperTest, FileWithoutPasswordLoadsWithoutCheckingATextAndAMissingFileFails)
{
    StoreWith("");
    EXPECT_EQ(LoadWith(""), 0) << "no 25050 for a file that needs no password";
    // Passwords that are given although the file needs none do not make the load fail.
    EXPECT_EQ(LoadWith("anything", "at all"), 0);

    // Redirects the fixture's path to a file that was never written; only the fact of failure is
    // checked, not its code.
    mPath = zpString((mFolder.dir + "missing.enc").c_str());
    EXPECT_NE(LoadWith("x"), 0);
}

TEST_F(EncryptedHelperTest, DecipheredStreamAndCredentialCopies)
{
    StoreWith("first-pass");
    zccEncryptedDataFileHelper helper(mPath);
    // The helper returns a raw pointer that the caller must delete.
    std::unique_ptr<zosIMStream> stream(helper.OpenDecipheredStream());
    ASSERT_NE(stream, nullptr);
    // Reading one byte shows that the stream delivers data and is not merely non-null.
    unsigned char byte = 0;
    *stream >> byte;
    EXPECT_TRUE(stream->GetStatus().IsOK());
    EXPECT_EQ(First(), "first-pass") << "the process-wide credentials are not changed";
    // The same helper is used again, so the credentials are read at each open and not when the
    // helper is constructed. A wrong password gives null.
    Use("wrong");
    EXPECT_EQ(std::unique_ptr<zosIMStream>(helper.OpenDecipheredStream()), nullptr);

    zosEncryptionCredentials copy;
    Use("one", "two", 4);
    ztfDocument::CopyCredentialsTo(copy);
    zpString text;
    copy.GetSecondaryPassword(text);
    EXPECT_EQ(std::string(text.GetText()), "two");
    EXPECT_EQ(copy.GetSecondaryId(), 4);
    // Cleared between the two copies, so the values checked afterwards can only have come from
    // copy.
    ztfGetProcessCredentials().Reset();
    ztfDocument::CopyCredentialsFrom(copy);
    EXPECT_EQ(First(), "one");
    EXPECT_EQ(ztfGetProcessCredentials().GetSecondaryId(), 4);
}

} // namespace
