// Help subfile version stamps against the engine's version and the form set's code.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/Low/AT/Help/hhCmprss.h"
#include "Src/Low/AT/Help/hhVerChk.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

// Writes a template with one form and a chosen stamp in its header home, then opens it as a form
// set. Tests that need another stamp close the world and open it again.
class VersionStamp : public fvtest::ValueWorld {
protected:
    void TearDown() override
    {
        // The option is global to the process. Resetting it here keeps a test that ends early from
        // relaxing the checks of the tests after it.
        zctGetGlobalOptions()->mRelaxVersionChecks = 0;
        fvtest::ValueWorld::TearDown();
    }
    // A stamp of version and dictionary id for subfile 0.
    void Open(uint16_t version, uint32_t dictionary, const std::string& more = "")
    {
        // The stamp is three words: version, then the low and high half of the dictionary id.
        // Version 13 with 0x50001 becomes "13 1 5".
        const std::string stamp = "<words id=\"8001\">" + std::to_string(version) + " " +
                                  std::to_string(dictionary & 0xFFFF) + " " + std::to_string(dictionary >> 16) +
                                  "</words>";
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, stamp + more) +
                                        fvtest::FormHome(2, "F", "V", 1, 1,
                                                         R"(<fields id="1900"><field id="A" kind="10"/></fields>)",
                                                         R"(copyType="1")")));
        // Needs the qualifier, because the Open of this class hides the inherited one.
        fvtest::ValueWorld::Open("V");
    }
};

}  // namespace

TEST_F(VersionStamp, VersionsAgainstTheEngine)
{
    struct Case {
        uint16_t version;
        Error_t_t code;
        const char* text;
    };
    const Case cases[] = {
        {12, khhErrAttributeTooOld, "Attribute version is too old. Engine is: 13 Attribute is: 12"},
        {13, 0, ""},
        {14, khhErrEngineTooOld, "Engine version is too old. Engine is: 13 Attribute is: 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The form set from the previous pass has to be closed before v.tpl is written again. On
        // the first pass this runs before anything was opened.
        CloseWorld();
        Open(c.version, 0);
        zhhAttVersionCheck stamp(mSet->GetFormSetTemplate(), 0);
        const zpError result = stamp.Load();
        EXPECT_EQ(result.GetCode(), c.code);
        // Searching for an empty string succeeds at position 0, so for version 13 only the code is
        // really checked.
        EXPECT_NE(fvtest::ErrorText(result).find(c.text), std::string::npos) << fvtest::ErrorText(result);
        EXPECT_EQ(stamp.GetVersion(), c.version);
        // The relaxing option lets every version pass.
        zctGetGlobalOptions()->mRelaxVersionChecks = 1;
        EXPECT_EQ(stamp.Load().GetCode(), 0);
        zctGetGlobalOptions()->mRelaxVersionChecks = 0;
    }
}

TEST_F(VersionStamp, AMissingStampIsTooOld)
{
    Open(13, 0);
    // The template has a stamp for subfile 0 only. Asking for subfile 1 leaves the version at 0,
    // which is reported as too old and not as a missing attribute.
    zhhAttVersionCheck stamp(mSet->GetFormSetTemplate(), 1);
    EXPECT_EQ(stamp.Load().GetCode(), khhErrAttributeTooOld);
    EXPECT_EQ(stamp.GetVersion(), 0);
}

TEST_F(VersionStamp, CompatibleWithTheFormSetsCode)
{
    Open(13, 0);
    zhhAttVersionCheck plain(mSet->GetFormSetTemplate(), 0);
    ASSERT_EQ(plain.Load().GetCode(), 0);
    EXPECT_EQ(plain.IsCompatible(nullptr), 1);

    CloseWorld();
    // The first two words of 8002 are the dictionary id, low half first: 1 and 5 make 0x50001,
    // matching the stamp. The two zeros after them are the node count and the phrase count.
    Open(13, 0x50001, R"(<words id="8002">1 5 0 0</words><words id="8007">0 0 0 0 0 0 0 0</words>
      <words id="8008">0</words>)");
    zpError error(0);
    zhhAttCompression code(error, mSet->GetFormSetTemplate());
    ASSERT_EQ(error.GetCode(), 0) << fvtest::ErrorText(error);
    zhhAttVersionCheck stamp(mSet->GetFormSetTemplate(), 0);
    ASSERT_EQ(stamp.Load().GetCode(), 0);
    EXPECT_EQ(stamp.GetDictionaryID(), 0x50001u);
    EXPECT_EQ(stamp.IsCompatible(&code), 1);
    EXPECT_EQ(stamp.IsCompatible(nullptr), 0);
    // Uses the dictionary id 0 that plain loaded earlier. Its form set has been closed since, so
    // plain must not be loaded again here.
    EXPECT_EQ(plain.IsCompatible(&code), 0);
}

// The version is the accepted one, but the high half of the dictionary id is missing, so the
// length alone causes the refusal.
TEST_F(VersionStamp, AShortStampIsRefused)
{
    Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, R"(<words id="8001">13 0</words>)") +
                                    fvtest::FormHome(2, "F", "V", 1, 1,
                                                     R"(<fields id="1900"><field id="A" kind="10"/></fields>)",
                                                     R"(copyType="1")")));
    fvtest::ValueWorld::Open("V");
    zhhAttVersionCheck stamp(mSet->GetFormSetTemplate(), 0);
    EXPECT_EQ(stamp.Load().GetCode(), 11315);
}
