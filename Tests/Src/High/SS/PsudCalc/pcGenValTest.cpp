// Script values, local references, activation frames, vocabulary names and lines.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Outline/ouMemFil.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcNames.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace {

// Frames of the derived engines build field addresses; these tests need none.
struct TestFrame : zpcActivationFrame {
    zccFormFieldAddress* GetFieldAddress(zpError&, uint16_t) override { return nullptr; }
};

// Text values live in the value layer's string table.
class ScriptValues : public ::testing::Test {
protected:
    // The string table has to be registered before a test makes its first text value.
    void SetUp() override
    {
        zpError e(0);
        zccValue::RegisterDefaultTable(e);
    }
};
using ScriptValue = ScriptValues;
using ScriptReference = ScriptValues;
using ScriptFrame = ScriptValues;

// Reads one element as text. GetText leaves its output alone when there is no value, so starting
// from a new string makes such an element read as "".
std::string Text(const zpcGenericValue& v, uint16_t index)
{
    zpError e(0);
    zpString s;
    v.GetText(e, s, index);
    return s.GetText();
}

// Writes with write, reads back with read, in the mode given.
template <typename W, typename R>
zpError RoundTrip(int mode, W write, R read)
{
    // One memory file serves both directions. The output stream is flushed and ended before the
    // input stream opens, and an error while writing is returned before anything is read, so a
    // failed write is not mistaken for a reading error.
    zouMemFile file;
    zpError err(0);
    {
        zouMemFileOStream out(err, file, uint16_t(mode));
        write(err, out);
        out.Flush();
    }
    if (err.IsError())
        return err;
    zouMemFileIStream in(err, file, uint16_t(mode));
    read(err, in);
    return err;
}

TEST_F(ScriptValue, AnEmptyHandleAnswersNeutrally)
{
    zpcGenericValue v;
    // A handle without an implementation behaves like one blank element of kind 0, so callers need
    // no null test before asking.
    EXPECT_EQ(v.GetCount(), 1);
    EXPECT_EQ(v.GetKind(), 0u);
    EXPECT_EQ(Text(v, 1), "");
    EXPECT_FALSE(v.IsTrue(1));
    EXPECT_FALSE(v.HasValue(1));
    EXPECT_FALSE(v.HasAnyValue());
    EXPECT_EQ(v.GetShort(1), 0);
    // Blanking something already empty must not allocate an implementation.
    v.SetBlank(1);
    EXPECT_EQ(v.GetImpl(), nullptr);
    zpcGenericValue w;
    EXPECT_TRUE(v.IsEqual(w));
    zpError e(0);
    w.SetShort(e, 3, 1);
    // Equality is checked in both directions because the empty side is the left operand once and
    // the right operand once.
    EXPECT_FALSE(v.IsEqual(w));
    EXPECT_FALSE(w.IsEqual(v));
    // A value has at least one element: a count of 0 is refused with code 6.
    EXPECT_EQ(v.Create(e, 0, 0).GetCode(), 6);
}

TEST_F(ScriptValue, SharingUnsharesOnChange)
{
    zpError e(0);
    zpcGenericValue a;
    a.SetText(e, "kept", 1);
    zpcGenericValue b;
    // Assignment shares one implementation and raises its count to 2. The first change through
    // either handle gives that handle its own copy, so blanking b leaves the text in a.
    b = a;
    EXPECT_EQ(a.GetImpl(), b.GetImpl());
    EXPECT_EQ(a.GetImpl()->GetReferenceCount(), 2u);
    b.SetBlank(1);
    EXPECT_NE(a.GetImpl(), b.GetImpl());
    EXPECT_EQ(Text(a, 1), "kept");
    EXPECT_FALSE(b.HasValue(1));
}

TEST_F(ScriptValue, SettersTruthAndNumbers)
{
    zpError e(0);
    zpcGenericValue v;
    // The number is read back as 16 bits without a sign, so -1 becomes 65535. That is too large
    // for a byte: GetByte answers 255 and sets code 538.
    v.SetShort(e, -1, 1);
    EXPECT_EQ(v.GetShort(1), 65535) << "taken unsigned";
    EXPECT_EQ(v.GetByte(e, 1), 255);
    EXPECT_EQ(e.GetCode(), 538);
    // Truth depends on the type. A text is true whatever it says, even "0" or nothing at all,
    // while a number is true only when it is not zero.
    struct Case {
        const char* text;
        int number;
        bool isText;
        bool truth;
    } cases[] = {{"0", 0, true, true}, {"", 0, true, true}, {nullptr, 0, false, false}, {nullptr, 7, false, true}};
    for (const Case& c : cases) {
        zpError err(0);
        zpcGenericValue x;
        if (c.isText)
            x.SetText(err, c.text, 1);
        else
            x.SetShort(err, c.number, 1);
        EXPECT_EQ(x.IsTrue(1), c.truth) << (c.text ? c.text : "number");
    }
    // SetText on a help-text value makes a help text block; on kinds 2 to 5 a plain value.
    zpcGenericValue help;
    // The error still holds 538 from GetByte, so it is reset in the same call. Kind 1 is help
    // text.
    ASSERT_TRUE(help.Create(e = zpError(0), 2, 1).IsOK());
    help.SetText(e, "Line", 2);
    EXPECT_TRUE(help.IsHelpText());
    ASSERT_NE(help.GetHelpTextBlock(2), nullptr);
    for (uint32_t kind = 2; kind <= 5; ++kind) {
        zpcGenericValue x;
        ASSERT_TRUE(x.Create(e, 3, kind).IsOK()) << kind;
        // Here the text replaces the whole value and not just element 1: three elements of a
        // special kind become a single plain one.
        x.SetText(e, "plain", 1);
        EXPECT_EQ(x.GetKind(), 0u) << kind;
        EXPECT_EQ(x.GetCount(), 1) << kind;
        EXPECT_EQ(Text(x, 1), "plain") << kind;
    }
}

TEST_F(ScriptValue, StreamRecordsRoundTripInBothModes)
{
    for (int mode : {int(zosStream::kText), int(zosStream::kBinary)}) {
        zpError e(0);
        zpcGenericValue a, empty, back, backEmpty;
        // Three elements with the second left blank, so the record has to carry a gap as well as a
        // text and a number.
        ASSERT_TRUE(a.Create(e, 3, 0).IsOK());
        // The line feed inside the text matters in text mode, where line feeds also separate
        // items.
        a.SetText(e, "two\nlines", 1);
        a.SetShort(e, 42, 3);
        a.SetStateFlags(5, 3);
        zpError r = RoundTrip(
            mode,
            [&](zpError& err, zosStream& s) {
                a.Write(err, s);
                // The empty handle follows directly, so it reads back correctly only if the first
                // read consumed exactly its own record.
                empty.Write(err, s);
            },
            [&](zpError& err, zosStream& s) {
                back.Read(err, nullptr, s);
                backEmpty.Read(err, nullptr, s);
            });
        ASSERT_TRUE(r.IsOK()) << mode << " " << r.GetCode();
        EXPECT_TRUE(back.IsEqual(a));
        EXPECT_EQ(Text(back, 1), "two\nlines");
        EXPECT_EQ(back.GetStateFlags(3), 5);
        EXPECT_EQ(backEmpty.GetImpl(), nullptr);
    }
    // An empty handle is the count 0 and a line feed.
    zouMemFile file;
    zpError err(0);
    {
        zouMemFileOStream out(err, file, zosStream::kText);
        zpcGenericValue().Write(err, out);
        out.Flush();
    }
    EXPECT_EQ(file.GetLength(), 2u);
}

TEST_F(ScriptValue, DamagedRecordsAreCodedErrors)
{
    zpError e(0);
    zpcGenericValue a;
    ASSERT_TRUE(a.Create(e, 2, 0).IsOK());
    a.SetText(e, "abcdef", 1);
    a.SetText(e, "ghijkl", 2);
    zouMemFile file;
    {
        zouMemFileOStream out(e, file, zosStream::kText);
        a.Write(e, out);
        out.Flush();
    }
    const uint32_t whole = file.GetLength();
    // Each round keeps the first cut bytes of a good record. The last cut tried is two bytes short
    // of the whole; a record of 20 bytes, for example, would be cut at 1 to 18.
    for (uint32_t cut = 1; cut + 1 < whole; ++cut) {
        zouMemFile part;
        {
            zpError w(0);
            zouMemFileIStream in(w, file, zosStream::kText);
            zouMemFileOStream out(w, part, zosStream::kText);
            // The bytes are copied one at a time through the streams so that the shortened file
            // holds the same content up to the cut.
            for (uint32_t i = 0; i < cut; ++i) {
                unsigned char c = 0;
                in >> c;
                out << c;
            }
            out.Flush();
        }
        zpError r(0);
        zouMemFileIStream in(r, part, zosStream::kText);
        zpcGenericValue back;
        back.Read(r, nullptr, in);
        EXPECT_TRUE(r.IsError()) << "cut at " << cut;
        // A failed read must not leave the elements it managed to load: the value is either
        // complete or empty.
        EXPECT_FALSE(back.HasAnyValue()) << "cut at " << cut;
    }
    // A kind above 5.
    zouMemFile bad;
    {
        zpError w(0);
        zouMemFileOStream out(w, bad, zosStream::kText);
        // A record opens with its element count followed by the kind byte. This one claims one
        // element of kind 9, which is refused with 120 before any element is needed.
        zpcWriteU16Item(out, 1);
        zpcWriteByteItem(out, 9);
        out.Flush();
    }
    zpError r(0);
    zouMemFileIStream in(r, bad, zosStream::kText);
    zpcGenericValue back;
    back.Read(r, nullptr, in);
    EXPECT_EQ(r.GetCode(), 120);
}

TEST_F(ScriptReference, ElementMappingTruthAndAddresses)
{
    zpError e(0);
    zpcLocalNode local;
    ASSERT_TRUE(local.value.Create(e, 4, 0).IsOK());
    local.value.SetText(e, "first", 1);
    local.value.SetText(e, "third", 3);
    zpcGenericValue ref;
    // The reference points at element 3 of the local. Through it, indexes 0 and 1 both read that
    // element, and index 2 reads "first".
    ref.SetLocalReference(&local, 3);
    EXPECT_EQ(Text(ref, 0), "third");
    EXPECT_EQ(Text(ref, 1), "third");
    EXPECT_EQ(Text(ref, 2), "first");
    zpcGenericValue whole;
    // Element 0 refers to the whole local, so the count is the local's own 4.
    whole.SetLocalReference(&local, 0);
    EXPECT_EQ(whole.GetCount(), 4);
    // A chain collapses to the final local.
    zpcLocalNode middle;
    // The middle local is itself a reference to element 3. A reference to it is resolved when it
    // is set and stores the final local and element 3, so it does not depend on the middle one.
    middle.value.SetLocalReference(&local, 3);
    zpcGenericValue chained;
    chained.SetLocalReference(&middle, 1);
    EXPECT_EQ(chained.GetLocalNode(), &local);
    EXPECT_EQ(chained.GetLocalElementIndex(), 3);
    // IsTrue through a reference is HasValue: a local holding 0 is true.
    zpcLocalNode zero;
    zero.value.SetShort(e, 0, 1);
    zpcGenericValue toZero;
    toZero.SetLocalReference(&zero, 1);
    EXPECT_FALSE(zero.value.IsTrue(1));
    EXPECT_TRUE(toZero.IsTrue(1));
    // A form-field address whose field has no value.
    zpcGenericValue field(1);
    // The address is default constructed and names no form. Reads through it answer neutrally: no
    // value, 0 and a null clone.
    field.SetFormFieldAddressElement(new zccFormFieldAddress(), 1);
    EXPECT_FALSE(field.HasValue(1));
    EXPECT_EQ(field.GetShort(1), 0);
    EXPECT_EQ(field.CloneValue(1), nullptr);
    zpString out;
    // Filled beforehand to show that GetText does not touch its output here. Callers who reuse a
    // string must clear it themselves.
    out.Assign("unchanged");
    field.GetText(e, out, 1);
    EXPECT_STREQ(out.GetText(), "unchanged");
}

// Each name function treats unknown codes in its own way: field types and stages give an empty
// string, built-in functions and statement kinds a fixed text. The last known codes, stage 18 and
// statement kind 7, are checked next to the first unknown ones.
TEST(ScriptNames, Vocabulary)
{
    EXPECT_EQ(zpcFieldTypeName(25), "");
    EXPECT_EQ(zpcFieldTypeName(-1), "");
    EXPECT_EQ(zpcFieldTypeName(12), "Dollar");
    for (uint16_t c : {18, 19, 26})
        EXPECT_EQ(zpcBuiltInFunctionName(c), "Unsupported Operator") << c;
    EXPECT_EQ(zpcBuiltInFunctionName(25), "OpIsQuorrelin");
    EXPECT_EQ(zpcStageName(19), "");
    EXPECT_EQ(zpcStageName(18), "Summary");
    EXPECT_EQ(zpcStatementKindName(8), "InvalidStatementType");
    EXPECT_EQ(zpcStatementKindName(7), "TempAssignmentStatement");
}

TEST(ScriptLines, CountedLinesInBothModes)
{
    zouMemFile file;
    zpError err(0);
    {
        zouMemFileOStream out(err, file, zosStream::kBinary);
        zpcStreamReadLine lines(err, out, 2000);
        lines.WriteLine(err, "ab");
        out.Flush();
    }
    ASSERT_TRUE(err.IsOK());
    // In binary mode "ab" takes five bytes: a two-byte count with the high byte first (0, 2), a
    // line feed (10) and the two characters.
    ASSERT_EQ(file.GetLength(), 5u);
    zouMemFileIStream raw(err, file, zosStream::kBinary);
    unsigned char b[5] = {};
    for (unsigned char& c : b)
        raw >> c;
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 2);
    EXPECT_EQ(b[2], 10);
    zouMemFile text;
    {
        zouMemFileOStream out(err, text, zosStream::kText);
        zpcStreamReadLine lines(err, out, 2000);
        lines.WriteLine(err, "");
        // The line holds seven characters, among them carriage returns and line feeds. It comes
        // back unchanged because the reader goes by the stored count and not by line ends. The
        // empty line before it checks a count of 0.
        lines.WriteLine(err, "a\r\nb\rc\n");
        out.Flush();
    }
    zouMemFileIStream in(err, text, zosStream::kText);
    zpcStreamReadLine reader(err, in, 2000);
    const zpString a = reader.ReadLine(err);
    const zpString c = reader.ReadLine(err);
    ASSERT_TRUE(err.IsOK());
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(std::string(c.GetText()), "a\r\nb\rc\n");

    // Plain lines through the buffer: one that fits, then one too long for it.
    zouMemFile plain;
    {
        zouMemFileOStream out(err, plain, zosStream::kText);
        // Both lines are exactly ten characters long, which makes the first one too long for the
        // buffer of 10 used below.
        out << "short line\n" << std::string(10, 'x').c_str() << "\n";
        out.Flush();
    }
    zouMemFileIStream pin(err, plain, zosStream::kText);
    zpcStreamReadLine small(err, pin, 10);
    zpString p1 = small.ReadTextLine(err);
    EXPECT_EQ(err.GetCode(), 120) << "10 characters do not fit a buffer of 10";
    EXPECT_TRUE(p1.IsEmpty());
    // The earlier error still holds 120 and its stream has already been read from, so the second
    // attempt takes a new error and a new stream.
    zpError ok(0);
    zouMemFileIStream again(ok, plain, zosStream::kText);
    zpcStreamReadLine lines(ok, again, 2000);
    p1 = lines.ReadTextLine(ok);
    const zpString p2 = lines.ReadTextLine(ok);
    ASSERT_TRUE(ok.IsOK());
    EXPECT_STREQ(p1.GetText(), "short line");
    EXPECT_EQ(p2.GetLength(), 10u);
}

// ---- frames ----

struct Routine {
    // The routine is given a pointer into these bytes, so they are kept beside it. Being declared
    // first, they are also destroyed last.
    tbScript::Bytes bytes;
    zpcAttRoutine routine;
    explicit Routine(const char* xml)
    {
        pugi::xml_document doc;
        doc.load_string(xml);
        std::string message;
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(tbScript::AssembleRoutine(doc.child("routine"), bytes, message)) << message;
        routine.SetData(bytes.data(), uint32_t(bytes.size()));
        EXPECT_TRUE(routine.Check().IsOK());
    }
};

// Makes one argument per number given, with that many elements and 7 in the first. {1, 5} is a
// single value followed by a five-element one.
zpcParamList Arguments(std::initializer_list<uint16_t> counts)
{
    zpcParamList list;
    list.SetCount(uint16_t(counts.size()));
    uint16_t i = 0;
    for (uint16_t n : counts) {
        zpError e(0);
        zpcGenericValue v;
        v.Create(e, n, 0);
        v.SetShort(e, 7, 1);
        list.SetAt(i++, v);
    }
    return list;
}

TEST_F(ScriptFrame, ArgumentsAgainstParameters)
{
    Routine r(R"(<routine name="R" returns="value" temporaries="3" info="9">
      param a Integer 1
      param b Integer 5
      local c Dollar 2
      end</routine>)");
    // Code 1102 means too few and 1103 too many, for arguments as well as for elements of one
    // argument. Since b wants 5 elements, 3 gives 1102 and 7 gives 1103. The locals column shows
    // how far the frame got: with one argument only a exists, and c is added only after all
    // arguments match.
    struct Case {
        std::initializer_list<uint16_t> counts;
        Error_t_t code;
        uint16_t locals;
    } cases[] = {{{1}, 1102, 1}, {{1, 5, 1}, 1103, 2}, {{1, 3}, 1102, 2}, {{1, 7}, 1103, 2}, {{1, 5}, 0, 3}};
    for (const Case& c : cases) {
        TestFrame frame;
        zpError e(0);
        frame.InitializeAtTopLevel(e, r.routine, Arguments(c.counts), nullptr);
        EXPECT_EQ(e.GetCode(), c.code);
        EXPECT_EQ(frame.GetLocalCount(), c.locals);
    }
    TestFrame frame;
    zpError e(0);
    // The fourth argument is the level given to the locals; the call at top level above does not
    // take one.
    frame.Initialize(e, r.routine, Arguments({1, 5}), 2, nullptr);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(frame.returnDescriptor, 1);
    EXPECT_EQ(frame.infoWord, 9);
    EXPECT_EQ(frame.GetTemporaryCount(), 3);
    EXPECT_EQ(frame.GetLocalElementCount(2), 5);
    EXPECT_EQ(frame.FindLocal(3)->level, 2);
    EXPECT_EQ(frame.GetLocalElementCount(1), 1);

    // An error already held leaves the frame as it was, for Initialize and for Read alike.
    zpError held(6);
    // These arguments would fail with 1102 and the level would become 4, so unchanged contents
    // show that nothing was started.
    frame.Initialize(held, r.routine, Arguments({1}), 4, nullptr);
    EXPECT_EQ(held.GetCode(), 6);
    EXPECT_EQ(frame.GetLocalCount(), 3);
    EXPECT_EQ(frame.FindLocal(3)->level, 2);
    zouMemFile empty;
    zpError opened(0);
    zouMemFileIStream nothing(opened, empty, uint16_t(zosStream::kBinary));
    zpError stillHeld(6);
    // The stream is empty, so any attempt to read would go wrong; the code stays 6 because the
    // held error is tested first.
    frame.Read(stillHeld, nullptr, nothing, nullptr);
    EXPECT_EQ(stillHeld.GetCode(), 6);
    EXPECT_EQ(frame.GetLocalCount(), 3);
    EXPECT_EQ(frame.infoWord, 9);
}

TEST_F(ScriptFrame, LocalsTemporariesAndTheStreamRecord)
{
    Routine r(R"(<routine name="R" returns="array" temporaries="3">
      param a Integer 1
      local c Dollar 2
      local h AlphanumericText 1 number 255
      end</routine>)");
    TestFrame frame;
    zpError e(0);
    frame.InitializeAtTopLevel(e, r.routine, Arguments({1}), nullptr);
    ASSERT_TRUE(e.IsOK());
    zpcGenericValue v;
    v.SetText(e, "kept", 1);
    // The last argument is the element: 2 sets the second element of c, and 0 sets the local as a
    // whole. Local 255 has the highest number a byte can hold.
    frame.SetLocalValue(2, v, 2);
    frame.SetLocalValue(255, v, 0);
    // Both ends of the range are included, so local 255 is cleared, and so is the parameter, which
    // held 7 from its argument.
    frame.ClearLocals(0, 255);
    EXPECT_FALSE(frame.FindLocal(1)->value.HasAnyValue());
    EXPECT_FALSE(frame.FindLocal(255)->value.HasAnyValue());
    frame.SetLocalValue(2, v, 2);
    // With three temporaries the valid numbers are 0 to 2. Setting 3 is ignored without an error.
    frame.SetTemporary(1, v);
    frame.SetTemporary(3, v);  // not a temporary: nothing
    frame.SetTemporary(0, v);
    // The result sits in temporary 0. Moving it fills temporary 2 and leaves 0 empty, so it can be
    // read from its old place no longer.
    frame.MoveResultToTemporary(2);
    zpcGenericValue t;
    frame.GetTemporary(2, t);
    EXPECT_EQ(Text(t, 1), "kept");
    frame.GetTemporary(0, t);
    EXPECT_FALSE(t.HasAnyValue());
    // Chosen with a bit above the low byte: 0x8001 is stored as 0x01 and reads back as 1.
    frame.pendingResult = 0x8001;
    for (int mode : {int(zosStream::kText), int(zosStream::kBinary)}) {
        TestFrame back;
        zpError r2 = RoundTrip(
            mode, [&](zpError& err, zosStream& s) { frame.Write(err, s); },
            [&](zpError& err, zosStream& s) { back.Read(err, nullptr, s, nullptr); });
        ASSERT_TRUE(r2.IsOK()) << r2.GetCode();
        EXPECT_EQ(back.pendingResult, 1) << "only the low byte is stored";
        EXPECT_EQ(back.returnDescriptor, 1);
        // These two fields are copied from the original so that the comparison covers the rest of
        // the frame: locals, temporaries and their values.
        back.pendingResult = frame.pendingResult;
        back.returnDescriptor = frame.returnDescriptor;
        EXPECT_TRUE(back.IsSameState(frame));
    }
    TestFrame other;
    EXPECT_FALSE(other.IsSameState(frame));
}

TEST_F(ScriptFrame, ParameterListsCopyAndResize)
{
    zpcParamList a = Arguments({1, 2, 3, 4, 5});
    // Shrinking discards the last two nodes for good. Growing back to 5 makes new blank ones, so
    // the 7 once held by the fifth argument is gone.
    a.SetCount(3);
    EXPECT_EQ(a.GetCount(), 3);
    a.SetCount(5);
    EXPECT_FALSE(a.GetNode(4)->value.HasAnyValue());
    // The copy has its own nodes, so changing one list leaves the other alone. Positions count
    // from 0, hence position 2 is the third argument with 3 elements.
    zpcParamList b(a);
    EXPECT_EQ(b.GetCount(), 5);
    EXPECT_EQ(b.GetElementCount(2), 3);
    EXPECT_NE(b.GetNode(0), a.GetNode(0));
}

}  // namespace

#include "Src/High/SS/PsudCalc/pcFRCont.h"

namespace {

TEST(ScriptRecordContext, CloneEqualityAndIdOrder)
{
    zpError e(0);
    zpcFormRecordContext a, b;
    a.SetRecordNumber(3);
    b.SetRecordNumber(3);
    // The ids are eight characters long, filled up with blanks.
    a.AddFieldArrayID(e, "TABLE1  ");
    a.AddFieldArrayID(e, "TABLE2  ");
    b.AddFieldArrayID(e, "TABLE2  ");
    b.AddFieldArrayID(e, "TABLE1  ");
    EXPECT_FALSE(a.IsEqual(b)) << "the order of the ids counts";
    // Clone returns a new object for the caller to delete; it keeps the record number and the ids
    // in their order.
    std::unique_ptr<zpcFormRecordContext> c(a.Clone(e));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->IsEqual(a));
    EXPECT_EQ(c->GetCount(), 2);
    // Without a form address there is no form to find, and the answer is null.
    EXPECT_EQ(a.FindForm(e), nullptr);
    // The address is handed over to the clone. The ids and record number still match, so the
    // address alone makes the two unequal.
    c->SetFormAddress(new zccFormAddress());
    EXPECT_FALSE(c->IsEqual(a)) << "one with an address, one without";
}

}  // namespace
