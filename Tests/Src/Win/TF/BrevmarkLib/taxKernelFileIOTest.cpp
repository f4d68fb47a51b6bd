/*
 * Opens tax documents from streams in memory and checks what is made, loaded and reported. The
 * fixture replaces the static document factory with one that counts its calls and remembers the
 * latest document. KernelFileIO answers for the user: which document is open and whether it may
 * close. Only after that answer does OpenFromStream reach the factory, and a good image ends with
 * one form set active and the command targets made.
 */
#include "Src/Win/TF/BrevmarkLib/taxKernelFileIO.h"

#include <gtest/gtest.h>

#include <memory>

#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"
#include "Tests/Src/Win/TF/TaxFrame/tfDocFixture.h"

namespace {

using namespace tftest;

class KernelDocument : public RecordingAlerts<taxKernelDoc> {
public:
    zpError CreateCommandTargets(zpError& rError) override
    {
        ++targetsMade;
        return taxKernelDoc::CreateCommandTargets(rError);
    }
    int targetsMade = 0;
};

class KernelFileIO : public taxKernelFileIO {
public:
    KernelFileIO() : taxKernelFileIO(10500, 10501, 10502, 10503, 0, 10504, 1) {}
    // Null, the initial value, stands for no document being open.
    zafDocument* GetCurrentDocument(zpError&) override { return current; }
    bool SaveModified(zpError&, zafDocument*) override { return mayClose; }
    zafDocument* current = nullptr;
    bool mayClose = true;
};

class KernelFiles : public DocumentWorld {
protected:
    void SetUp() override
    {
        DocumentWorld::SetUp();
        // The factory captures this fixture, so TearDown has to put the saved one back before the
        // fixture is destroyed.
        mSaved = taxKernelFileIO::SetDocumentFactory([this]() -> taxKernelDoc* {
            ++mMade;
            auto* document = new KernelDocument;
            // This is the base fixture's file object, not mKernel, on which the tests call the
            // open functions.
            document->SetFileIO(&mFileIO);
            mLast = document;
            return document;
        });
    }
    void TearDown() override
    {
        taxKernelFileIO::SetDocumentFactory(mSaved);
        DocumentWorld::TearDown();
    }
    taxKernelFileIO::DocumentFactory mSaved;
    KernelFileIO mKernel;
    // Not owned, and valid only as long as the document it points to.
    KernelDocument* mLast = nullptr;
    int mMade = 0;
};

TEST_F(KernelFiles, OpensAMemoryImageAndMakesItsCommandTargets)
{
    Bytes bytes = Employer({"EMP", "STA"}, "STA");
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError err(0);
    zafDocument* document = nullptr;
    mKernel.OpenFromStream(err, document, &in);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // The caller owns the opened document.
    std::unique_ptr<zafDocument> owned(document);
    ASSERT_EQ(document, mLast);
    EXPECT_EQ(IdOf(mLast->GetActiveFormSet()), "STA");
    EXPECT_EQ(mLast->targetsMade, 1);
    // Only the chosen form set is loaded; the other stays in the document's stream.
    EXPECT_EQ(mLast->GetEntity()->FindFormSetByID(zpString("EMP")), nullptr);
    EXPECT_NE(mLast->GetEntity()->GetStream(), nullptr);
    // The document must not hold on to the caller's stream, which may be gone before the document
    // is.
    EXPECT_NE(mLast->GetEntity()->GetStream(), &in);
}

TEST_F(KernelFiles, AnOldDocumentThatStaysMeansNothingIsMadeOrReported)
{
    Bytes bytes = Employer({"EMP"}, "EMP");
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    KernelDocument old;
    mKernel.current = &old;
    mKernel.mayClose = false;
    zpError err(0);
    zafDocument* document = nullptr;
    mKernel.OpenFromStream(err, document, &in);
    // A refusal to close is not an error: the code stays 0, and only the null document tells the
    // caller that nothing was opened.
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(mMade, 0);
}

TEST_F(KernelFiles, NoStreamIs10250AndADamagedOneLeavesNoDocument)
{
    zpError err(0);
    zafDocument* document = nullptr;
    mKernel.OpenFromStream(err, document, nullptr);
    EXPECT_EQ(err.GetCode(), ktfErrInternal);
    EXPECT_EQ(mMade, 0);

    zpError none(0);
    // Unlike OpenFromStream, this call answers a null stream with no document and no error.
    EXPECT_EQ(mKernel.MakeDocumentFromStream(none, "", nullptr), nullptr);
    EXPECT_EQ(none.GetCode(), 0);

    Bytes damaged = {0x01, 0x02, 0x03};
    zosIMStream in(damaged.data(), static_cast<uint32_t>(damaged.size()), zosStream::kBinary | zosStream::kInput);
    zpError bad(0);
    mKernel.OpenFromStream(bad, document, &in);
    EXPECT_NE(bad.GetCode(), 0);
    EXPECT_EQ(document, nullptr);
    // The damaged image did reach the factory. A count of 1 also confirms that neither call with a
    // null stream made a document.
    EXPECT_EQ(mMade, 1);
}

}  // namespace
