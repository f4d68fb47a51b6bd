#include <gtest/gtest.h>

#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Pip/pipMFA.h"
#include "Src/High/SS/Pip/pipOFXUt.h"
#include "Src/High/SS/Pip/pipOfxPr.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

const char kHead[] = "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"202\"?>\n";

std::string Response(const std::string& challenge, const char* signonCode = "0")
{
    return std::string(kHead) + "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>" + signonCode +
           "</CODE><MESSAGE>m</MESSAGE></STATUS><SESSCOOKIE>mfa-cookie</SESSCOOKIE></SONRS>" + challenge +
           "</SIGNONMSGSRSV1></OFX>";
}

std::string Challenge(const std::string& questions, const char* trnuid = "T-1")
{
    return std::string("<MFACHALLENGETRNRS><TRNUID>") + trnuid +
           "</TRNUID><STATUS><CODE>0</CODE></STATUS><MFACHALLENGERS>" + questions + "</MFACHALLENGERS></MFACHALLENGETRNRS>";
}

std::string Question(const char* id, const char* label)
{
    return std::string("<MFACHALLENGE><MFAPHRASEID>") + id + "</MFAPHRASEID><MFAPHRASELABEL>" + label +
           "</MFAPHRASELABEL></MFACHALLENGE>";
}

std::string Signon(const zpipOFXMFAuth& mfa, zpError& e)
{
    zpipOFXRequestWriter writer;
    zpipOFXDownloadRequest request;
    request.userId = "ada";
    request.password = "pw";
    request.mfa = &mfa;
    zpipOFXUtils::WriteSignonRequest(e, writer, request, "20180101000000");
    return writer.Text();
}

TEST(OFXMFAuthTest, NoChallengeMeansCompleteWithAnEmptyAnswerBlock)
{
    zpipOFXMFAuth mfa;
    EXPECT_FALSE(mfa.IsComplete());
    zpError made(0);
    zimSourceDatabase sources;
    zimSource source(made, 1, "HB001", "Harbor Bank", 0);
    source.SetDatabase(&sources);
    zpError e(0);
    mfa.ParseChallengeResponse(e, Response(""), "T-1", &source);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    EXPECT_EQ(mfa.GetState(), zpipOFXMFAuth::MFA_GotQuestions);
    EXPECT_TRUE(mfa.IsComplete());
    EXPECT_EQ(piptest::S(source.GetSessionCookie()), "mfa-cookie");
    source.SetDatabase(nullptr);
    const std::string text = Signon(mfa, e);
    EXPECT_TRUE(e.IsOK());
    EXPECT_NE(text.find("<APPVER></APPVER>\n</SONRQ>"), std::string::npos) << text;
    EXPECT_EQ(text.find("MFACHALLENGEANSWER"), std::string::npos);
}

TEST(OFXMFAuthTest, AnswersMoveTheStateAndGoIntoTheSignon)
{
    zpipOFXMFAuth mfa;
    zpError e(0);
    mfa.ParseChallengeResponse(e, Response(Challenge(Question("MFA2", "Pet?") + Question("MFA1", "City?"))), "T-1",
                               nullptr);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mfa.GetQuestions().size(), 2u);
    // With questions unanswered, a sign-on is refused.
    Signon(mfa, e);
    EXPECT_EQ(e.GetCode(), kpipErrMfaSignon);
    EXPECT_NE(fvtest::Printed(e).find("Current state = MFA_GotQuestions"), std::string::npos);
    EXPECT_TRUE(mfa.SetAnswer("MFA2", "Rex").IsOK());
    EXPECT_TRUE(mfa.SetAnswer("MFA2", "Fido").IsOK());  // replaces, not counted twice
    EXPECT_EQ(mfa.GetState(), zpipOFXMFAuth::MFA_GotQuestions);
    EXPECT_EQ(mfa.SetAnswer("MFA9", "x").GetCode(), kpipErrMfaPhrase);
    EXPECT_TRUE(mfa.SetAnswer("MFA1", "Lisbon & Porto").IsOK());
    EXPECT_EQ(mfa.GetState(), zpipOFXMFAuth::MFA_GotAnswers);
    EXPECT_TRUE(mfa.IsComplete());
    EXPECT_EQ(mfa.SetAnswer("MFA1", "y").GetCode(), kpipErrMfaState);
    zpError ok(0);
    const std::string text = Signon(mfa, ok);
    ASSERT_TRUE(ok.IsOK());
    EXPECT_NE(text.find("<MFACHALLENGEANSWER>\n<MFAPHRASEID>MFA1</MFAPHRASEID>\n<MFAPHRASEA>Lisbon &amp; Porto</MFAPHRASEA>\n"
                        "</MFACHALLENGEANSWER>\n<MFACHALLENGEANSWER>\n<MFAPHRASEID>MFA2</MFAPHRASEID>\n"
                        "<MFAPHRASEA>Fido</MFAPHRASEA>\n</MFACHALLENGEANSWER>\n</SONRQ>"),
              std::string::npos)
        << text;
    // A new response after the answers starts over.
    mfa.ParseChallengeResponse(ok, Response(""), "T-1", nullptr);
    EXPECT_TRUE(ok.IsOK());
    EXPECT_TRUE(mfa.GetAnswers().empty());
}

TEST(OFXMFAuthTest, ResponseErrors)
{
    struct Case {
        std::string text;
        Error_t_t code;
        const char* context;
    } cases[] = {
        {Response("", "15500"), kpipErrOfxStatus, "Status Code = 15500"},
        {Response(Challenge(Question("A", "a"), "T-2")), kpipErrOfxTransaction,
         "Received transaction UID T-2 did not match with send ID T-1"},
        {Response(Challenge("") + Challenge("")), kpipErrNotOfx, "More than one <MFACHALLENGETRNRS> tags received. Number: 2"},
        {Response(Challenge(Question("", "a"))), kpipErrNotOfx, "PhraseID Element is missing or has an empty value"},
        {std::string(kHead) + "<ofx/>", kpipErrNotOfx, "missing the <OFX> tag"},
        {std::string(kHead) + "<OFX/>", kpipErrNotOfx, "SignOn Message Element is missing."},
        {"<OFX>", kpipErrXml, ""},
    };
    for (const Case& c : cases) {
        zpipOFXMFAuth mfa;
        zpError e(0);
        mfa.ParseChallengeResponse(e, c.text, "T-1", nullptr);
        EXPECT_EQ(e.GetCode(), c.code) << c.text;
        EXPECT_NE(fvtest::Printed(e).find(c.context), std::string::npos) << fvtest::Printed(e);
        EXPECT_EQ(mfa.GetState(), zpipOFXMFAuth::MFA_Empty);
        EXPECT_TRUE(mfa.GetQuestions().empty());
    }
    zpipOFXMFAuth mfa;
    zpError e(0);
    mfa.ParseChallengeResponse(e, Response(""), "T-1", nullptr);
    mfa.ParseChallengeResponse(e, Response(""), "T-1", nullptr);
    EXPECT_EQ(e.GetCode(), kpipErrMfaState);
    EXPECT_STREQ(zpipOFXMFAuth::GetStateName(7), "MFA_!BADState!");
}

TEST(OFXMFAuthTest, ChallengeRequest)
{
    zpipOFXMFAuth mfa;
    zpError e(0);
    std::string text;
    mfa.WriteChallengeRequest(e, text, "", "", "FVW", "0100", "ID-7", true, "");
    ASSERT_TRUE(e.IsOK());
    EXPECT_NE(text.find("<USERID>anonymous00000000000000000000000</USERID>"), std::string::npos);
    EXPECT_NE(text.find("</SONRQ>\n<MFACHALLENGETRNRQ>\n<TRNUID>ID-7</TRNUID>\n<MFACHALLENGERQ>\n<DTCLIENT>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("</MFACHALLENGERQ>\n</MFACHALLENGETRNRQ>\n</SIGNONMSGSRQV1>\n</OFX>\n"), std::string::npos);
}

}  // namespace
