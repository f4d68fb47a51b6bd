/*
 * Feeds hand-written server responses to zefOVTResponseParser, as text or from a file, and checks
 * the replies and error codes that come out. Parsed does its parsing in the constructor and owns
 * the parser, so reply pointers taken from it are used while it lives. Boxes catches message boxes
 * and has to exist before the parse that shows them. A reply is a Reply line with attributes, a
 * Date line, an empty line, code lines, lines that depend on the kind, and a closing line: --
 * before a further reply, ---- at the end.
 */
#include "Src/High/SS/EFiling/efOVTPar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/EFiling/efRepCvt.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pMsgLog.h"

namespace {

struct Parsed {
    explicit Parsed(const std::string& text)
    {
        zpString s;
        s.Assign(text.c_str(), text.size());
        parser = std::make_unique<zefOVTResponseParser>(error, s);
    }
    // Counts a missing list as 0, so it can be asked after a failed parse. At() has no such check
    // and needs a parse that made a list.
    uint16_t Count() const { return parser->GetReplies() ? parser->GetReplies()->GetCount() : 0; }
    zefOVTReply* At(uint16_t i) const { return parser->GetReplies()->GetAt(i); }
    zpError error;
    std::unique_ptr<zefOVTResponseParser> parser;
};

// Records what reaches the user.
struct Boxes {
    Boxes()
    {
        // One box per message: no debug prompt after it.
        previousPrompt = zpSetDebugPrompt(false);
        // The sink captures this, so it must not stay installed after the object ends; the
        // destructor puts the previous one back. Answering IDOK lets the parse go on without a
        // user.
        previous = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& box) {
            shown.push_back(box.text);
            return IDOK;
        });
    }
    ~Boxes()
    {
        fvplatform::SetMessageBoxSink(previous);
        zpSetDebugPrompt(previousPrompt);
    }
    std::vector<std::string> shown;
    fvplatform::MessageBoxSink previous;
    bool previousPrompt = false;
};

const std::string kSubmit = "Reply: submit-tax;codes=2;sender=123456789;formset=W2\n"
                            "Date: Mon Dec 28 2026\n"
                            "\n"
                            "100 Received\n"
                            "200 Queued^pfor the authority\n"
                            "----\n";

TEST(OvtResponseParserTest, ReadsASubmitReplyWithItsCodeLines)
{
    Parsed p(kSubmit);
    ASSERT_TRUE(p.error.IsOK()) << p.error.GetCode();
    ASSERT_EQ(p.Count(), 1);
    zefOVTReply* r = p.At(0);
    EXPECT_EQ(r->mReplyKind, zefOVTReply::kSubmitTax);
    EXPECT_EQ(r->GetServerDate(), "Mon Dec 28 2026");
    EXPECT_EQ(r->GetSSN(), "123456789");
    ASSERT_NE(r->GetCodeDescriptions(), nullptr);
    ASSERT_EQ(r->GetCodeDescriptions()->GetCount(), 2);
    EXPECT_EQ(r->GetCodeDescriptions()->GetAt(0)->mReplyCode, 100);
    EXPECT_EQ(r->GetCodeDescriptions()->GetAt(0)->mReplyCodeType, 1u);
    EXPECT_EQ(r->GetCodeDescriptions()->GetAt(1)->mReplyString, "Queued\nfor the authority");
}

TEST(OvtResponseParserTest, StatusHeaderAttributesAreComparedExactly)
{
    const std::string body = "Date: x y\n\n1 ok\n\"12312026\"\nxxx dcn=D123;more\n";
    // dcn= is found behind other text and its value ends at the semicolon, so xxx dcn=D123;more
    // gives D123. The quoted date is month, day, year. The second header writes Sender with a
    // capital S, which does not match sender, so 999 is not taken and the SSN stays empty.
    Parsed p("Reply: status;sender=111223333;formset=W2;reject-count=0\n" + body + "--\n" +
             "Reply: status;Sender=999;formset=W3\n" + body + "----\n");
    ASSERT_TRUE(p.error.IsOK()) << p.error.GetCode();
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.At(0)->GetSSN(), "111223333");
    EXPECT_EQ(p.At(0)->GetFormSet(), "W2");
    EXPECT_EQ(p.At(0)->GetDCN(), "D123");
    EXPECT_EQ(p.At(0)->GetAuthorityDate().GetMonth(), 12);
    EXPECT_EQ(p.At(0)->GetAuthorityDate().GetYear(), 2026);
    EXPECT_TRUE(p.At(1)->GetSSN().IsEmpty());
}

TEST(OvtResponseParserTest, LengthWithoutTextFlagSkipsCodeTextsOfLaterRepliesToo)
{
    // The second reply has no length attribute and still loses its descriptions, so the setting
    // lasts for the rest of the parse. The code lines are read past all the same, or the closing
    // lines would not be found.
    for (const char* length : {"0,5", "7", ",3"}) {
        const std::string reply = "Date: a b\n\n1 one\n";
        Parsed p(std::string("Reply: submit-tax;length=") + length + "\n" + reply + "--\nReply: submit-tax;\n" +
                 reply + "----\n");
        ASSERT_TRUE(p.error.IsOK()) << length;
        ASSERT_EQ(p.Count(), 2);
        EXPECT_EQ(p.At(0)->GetCodeDescriptions(), nullptr) << length;
        EXPECT_EQ(p.At(1)->GetCodeDescriptions(), nullptr) << length;
    }
}

TEST(OvtResponseParserTest, CaretRule)
{
    // ^p and ^P become a line break. Before another letter the caret stays, and so does a caret at
    // the end with nothing after it. Each call replaces what out held before.
    zpString out;
    DecodeCaretText("A^pB", out);
    EXPECT_EQ(out, "A\nB");
    DecodeCaretText("A^bB", out);
    EXPECT_EQ(out, "A^bB");
    DecodeCaretText("A^PB^", out);
    EXPECT_EQ(out, "A\nB^");
}

TEST(OvtResponseParserTest, UpToThreeEmptyLinesBeforeAHeader)
{
    EXPECT_TRUE(Parsed("\n\n\n" + kSubmit).error.IsOK());
    EXPECT_EQ(Parsed("\n\n\n\n" + kSubmit).error.GetCode(), 11661);
}

TEST(OvtResponseParserTest, StatusDetailWithoutDcnIsShownOnceAsPlainText)
{
    // Set up before the parse, which already shows the box. In the response the empty line after
    // the code stands in the place of the authority date. INFO is taken off the detail line, and
    // %s comes through unchanged, so the text must not be used as a format string.
    Boxes boxes;
    Parsed p("Reply: status;\nDate: a b\n\n1 one\n\nINFOServer moves %s tonight\n----\n");
    ASSERT_TRUE(p.error.IsOK()) << p.error.GetCode();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Server moves %s tonight");
    EXPECT_TRUE(p.At(0)->GetDCN().IsEmpty());
}

TEST(OvtResponseParserTest, RejectBlocksOnlyForStatusKinds)
{
    // A block is six lines. The codes are split at the first three commas: E1, F1, an empty copy
    // number, and then the rest, FLD,x, with its comma. Lines five and six give the description
    // and the solution without their leading blanks.
    const std::string rejects = "skip\nIRSCodes=E1,F1,,FLD,x\n    W-2\n    Box 1\n    Bad SSN\n    Fix it\n";
    Parsed status("Reply: status;reject-count=1\nDate: a b\n\n1 one\n\"01022026\"\n    dcn=9\n" + rejects + "----\n");
    ASSERT_TRUE(status.error.IsOK()) << status.error.GetCode();
    ASSERT_NE(status.At(0)->GetRejects(), nullptr);
    const zefOVTReject* j = status.At(0)->GetRejects()->GetAt(0);
    EXPECT_EQ(j->mErrorID, "E1");
    EXPECT_EQ(j->mFormID, "F1");
    EXPECT_TRUE(j->mCopyNumber.IsEmpty());
    EXPECT_EQ(j->mFieldID, "FLD,x");
    EXPECT_EQ(j->GetErrorDescription(), "Bad SSN");
    EXPECT_EQ(j->GetSolution(), "Fix it");

    // Kind 2 reads the closing line right after its codes.
    Parsed submit("Reply: submit-tax;reject-count=3\nDate: a b\n\n1 one\n----\n");
    ASSERT_TRUE(submit.error.IsOK()) << submit.error.GetCode();
    EXPECT_EQ(submit.At(0)->GetRejects(), nullptr);
    EXPECT_EQ(submit.At(0)->GetRejectCount(), 3);
}

TEST(OvtResponseParserTest, NestedRepliesReadHeaderAndCodesOnly)
{
    // replies=1 makes the reply after --- a nested one, so the list counts two and not three. The
    // nested status goes from its code line straight to --, without the authority date and detail
    // lines that a status at the top has.
    Parsed p("Reply: status-volume;replies=1\nDate: a b\n\n1 one\n---\nReply: status;sender=5\nDate: c d\n\n2 "
             "two\n--\nReply: csm;\nDate: e f\n\n3 three\n\n    hello\n----\n");
    ASSERT_TRUE(p.error.IsOK()) << p.error.GetCode();
    ASSERT_EQ(p.Count(), 2);
    ASSERT_NE(p.At(0)->GetNestedReplies(), nullptr);
    EXPECT_EQ(p.At(0)->GetNestedReplies()->GetAt(0)->GetSSN(), "5");
    EXPECT_EQ(p.At(1)->GetCSMText(), "hello");
}

TEST(OvtResponseParserTest, FirstReplyForAllFormSets)
{
    const std::string second = "Reply: status;\nDate: a b\n\n1 one\n\n\n----\n";
    // With formset=all and replies=3 the first reply is removed, and the status becomes reply 0.
    // With replies=0, below, the parse ends in 11679 and both replies stay.
    Parsed dropped("Reply: submit-batch;formset=all;replies=3\nDate: a b\n\n1 one\n--\n" + second);
    ASSERT_TRUE(dropped.error.IsOK()) << dropped.error.GetCode();
    ASSERT_EQ(dropped.Count(), 1);
    EXPECT_EQ(dropped.At(0)->mReplyKind, zefOVTReply::kStatus);

    Parsed refused("Reply: submit-batch;formset=all;replies=0\nDate: a b\n\n1 one\n--\n" + second);
    EXPECT_EQ(refused.error.GetCode(), 11679);
    EXPECT_EQ(refused.Count(), 2);
}

TEST(OvtResponseParserTest, ErrorsAndEndings)
{
    struct Case {
        const char* what;
        std::string text;
        Error_t_t code;
    };
    // A -- promises a further reply, so an end after it is 11661, while an end after ---- or even
    // after the header is accepted. Without a codes attribute one code line is expected: the line
    // "more" after it is taken as the closing line and gives 11665.
    const std::vector<Case> cases = {
        {"ends after --", "Reply: submit-tax;\nDate: a b\n\n1 one\n--\n", 11661},
        {"ends after ----", "Reply: submit-tax;\nDate: a b\n\n1 one\n----\n", 0},
        {"ends after the header", "Reply: submit-tax;\n", 0},
        {"closing line without LF", "Reply: submit-tax;\nDate: a b\n\n1 one\n----", 0},
        {"empty input", "", 11661},
        {"not a header", "Hello\n", 11661},
        {"no blank before kind", "Reply:x\n", 11661},
        {"no semicolon", "Reply: submit-tax\n", 11662},
        {"no date", "Reply: submit-tax;\nWhen: now\n", 11663},
        {"no empty line", "Reply: submit-tax;\nDate: a b\nx\n", 11664},
        {"bad closing", "Reply: submit-tax;\nDate: a b\n\n1 one\nmore\n", 11665},
        {"zero codes", "Reply: submit-tax;codes=0\nDate: a b\n\n--\n", 11666},
        {"empty code line", "Reply: submit-tax;\nDate: a b\n\n\n--\n", 11666},
        {"code without text", "Reply: submit-tax;\nDate: a b\n\n100\n--\n", 11671},
        {"authority date without quotes", "Reply: csm;\nDate: a b\n\n1 one\n12312026\n", 11663},
        {"empty attribute name", "Reply: submit-tax;=1;codes=1\nDate: a b\n\n1 one\n----\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text).error.GetCode(), c.code) << c.what;
}

TEST(OvtResponseParserTest, BadRejectBlockIsNotPassedOn)
{
    // The block's six lines are used up; the closing line follows them.
    Parsed q("Reply: status;reject-count=1\nDate: a b\n\n1 one\n\n    dcn=1\na\nb\nc\nd\ne\nf\n----\n");
    EXPECT_TRUE(q.error.IsOK());
    // The second line, b, holds no codes, so the block is dropped without an error. Had fewer
    // lines been used up, one of the letters would stand where ---- is expected.
    EXPECT_EQ(q.At(0)->GetRejects(), nullptr);
}

TEST(OvtResponseParserTest, LongLinesKeepTheirFirst1503Characters)
{
    const std::string code = "1 " + std::string(1998, 'x');
    // The line has 2000 characters and 1503 are kept; without the 1 and its blank, 1501 remain.
    // The other 497 are thrown away and not read as a next line, which would fail as a closing
    // line.
    Parsed p("Reply: submit-tax;\nDate: a b\n\n" + code + "\n----\n");
    ASSERT_TRUE(p.error.IsOK());
    EXPECT_EQ(p.At(0)->GetCodeDescriptions()->GetAt(0)->mReplyString.GetLength(), 1501u);
}

TEST(OvtResponseParserTest, ReadsAFileAndReportsOneThatCannotBeOpened)
{
    const std::string name = ::testing::TempDir() + "ovt-response.txt";
    {
        // Binary mode keeps LF as it is on Windows, and the inner block closes the file before the
        // parser opens it.
        std::ofstream f(name, std::ios::binary);
        f << kSubmit;
    }
    zpError e(0);
    zosPath path(e, fvplatform::ToFrameworkPath(name).c_str());
    zefOVTResponseParser parser(e, path);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_EQ(parser.GetReplies()->GetCount(), 1);
    EXPECT_EQ(parser.GetReplies()->GetAt(0)->GetCodeDescriptions()->GetCount(), 2);
    std::remove(name.c_str());

    zpError m(0);
    zosPath missing(m, fvplatform::ToFrameworkPath(name + ".missing").c_str());
    zefOVTResponseParser none(m, missing);
    EXPECT_TRUE(m.IsError());
    EXPECT_EQ(none.GetReplies(), nullptr);
}

// A file's last line that has no line end comes with the end of the input; a date line, an
// authority-date line or a detail line there is still used, and the reply kept.
TEST(OvtResponseParserTest, AFilesLastLineWithoutALineEndIsStillUsed)
{
    struct Case {
        const char* text;
        const char* serverDate;
        uint32_t authorityJulian;  // 0: a new reply's own
        const char* dcn;
    };
    zpError made(0);
    const uint32_t jan2 = zpDate(made, 1, 2, 2026).GetJulianDay();
    const Case cases[] = {
        {"Reply: status;\nDate: Mon Dec 28 2026", "Mon Dec 28 2026", 0, ""},
        {"Reply: status;\nDate: a b\n\n1 one\n\"01022026\"", "a b", jan2, ""},
        {"Reply: status;\nDate: a b\n\n1 one\n\"01022026\"\n    dcn=77;x", "a b", jan2, "77"},
    };
    const std::string name = ::testing::TempDir() + "ovt-last-line.txt";
    for (const Case& c : cases) {
        {
            std::ofstream f(name, std::ios::binary | std::ios::trunc);
            f << c.text;
        }
        zpError e(0);
        zosPath path(e, fvplatform::ToFrameworkPath(name).c_str());
        zefOVTResponseParser parser(e, path);
        ASSERT_TRUE(e.IsOK()) << c.text << ": " << e.GetCode();
        ASSERT_EQ(parser.GetReplies()->GetCount(), 1) << c.text;
        const zefOVTReply* reply = parser.GetReplies()->GetAt(0);
        EXPECT_STREQ(reply->GetServerDate().GetText(), c.serverDate) << c.text;
        // 0 is not a date but a mark: the date is then compared with the one a fresh zefOVTReply
        // has, so the test does not fix what that date is.
        EXPECT_EQ(reply->GetAuthorityDate().GetJulianDay(),
                  c.authorityJulian != 0 ? c.authorityJulian : zefOVTReply().GetAuthorityDate().GetJulianDay())
            << c.text;
        EXPECT_STREQ(reply->GetDCN().GetText(), c.dcn) << c.text;
    }
    std::remove(name.c_str());
}

} // namespace
