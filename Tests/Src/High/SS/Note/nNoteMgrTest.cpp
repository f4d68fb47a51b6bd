// Field notes: their limits, their stored record, the note manager's rules and the import.
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Tests/Src/High/SS/Note/noteFixture.h"

namespace notetest {
namespace {

using fvtest::ErrorText;

// Builds a text of exact length, so tests can hit the limit precisely: Text(3, 'a') is "aaa",
// Text(32000) just fits and Text(32001) is one too long.
zpString Text(size_t n, char c = 'x')
{
    zpString text;
    text.Assign(std::string(n, c));
    return text;
}

// Compares addresses only and never looks into the note, so it may also be asked about a note that
// has already been deleted.
bool InIndex(const znFieldNote* note)
{
    zpArrayList& index = znNoteIndex();
    for (uint16_t i = 0; i < index.GetCount(); ++i)
        if (index.GetAt(i) == note)
            return true;
    return false;
}

class NoteTest : public NoteWorld {};

TEST_F(NoteTest, LongestTextStoresAndReadsBackAndOneMoreIsRefused)
{
    zccValueForm* form = Top("N");
    zpError err(0);
    znFieldNote* note = CreateNote(err, form, kA, 0, 1);
    ASSERT_NE(note, nullptr) << ErrorText(err);
    note->SetText(err, Text(32000, 'q'));
    ASSERT_TRUE(err.IsOK());

    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(note->Store(out).IsOK());
    InStream in(BytesOf(out));
    znFieldNote back;
    // Starts at 0, so the 1 expected below must have been set by Load.
    uint16_t keep = 0;
    ASSERT_TRUE(back.Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(back.GetText().GetLength(), 32000u);
    EXPECT_EQ(back.GetText(), note->GetText());
    EXPECT_EQ(back.GetKind(), 1);

    // A fresh error object, so the code checked comes from this call alone.
    zpError refused(0);
    note->SetText(refused, Text(32001));
    EXPECT_EQ(refused.GetCode(), knErrNoteTooLong);
    EXPECT_EQ(note->GetText().GetLength(), 32000u) << "a refused text leaves the old one";

    zpError made(0);
    // The constructor cannot return a failure, so the object exists although its text was refused.
    // It must stay out of the index, which would otherwise keep the address of a local object.
    znFieldNote tooLong(made, form, kB, 0, 0, Text(32001));
    EXPECT_EQ(made.GetCode(), knErrNoteTooLong);
    EXPECT_FALSE(InIndex(&tooLong));
}

// Damaged note records: a coded error, never a crash.
TEST_F(NoteTest, DamagedRecordsAreCodedErrors)
{
    struct Case {
        const char* what;
        Bytes bytes;
        Error_t_t code;
    };
    // A record is a two-byte length with the high byte first, the text, then a two-byte kind.
    // 0x7D01 is 32001, one above the limit, and that is reported even though just one character
    // follows. 0x0005 promises five characters where two are present. In these cases data ending
    // inside an item gives 120, and a kind with no bytes at all gives 146.
    const std::vector<Case> cases = {
        {"length above the limit", {0x7D, 0x01, 'a'}, knErrNoteTooLong},
        {"text cut short", {0x00, 0x05, 'a', 'b'}, 120},
        {"kind missing", {0x00, 0x01, 'a'}, 146},
        {"kind cut short", {0x00, 0x00, 0x01}, 120},
    };
    for (const Case& c : cases) {
        InStream in(c.bytes);
        znFieldNote note;
        uint16_t keep = 0;
        const zpError result = note.Load(in.stream, keep);
        EXPECT_EQ(result.GetCode(), c.code) << c.what;
    }
}

// A text above the limit is refused but passed over: the kind and what follows are read in step.
TEST_F(NoteTest, ATooLongStoredTextIsSkippedAndTheKindStillRead)
{
    // 0x7D01 is 125 * 256 + 1 = 32001, matching the number of characters inserted next. After them
    // come kind 1 and a marker value that does not belong to the note.
    Bytes bytes = {0x7D, 0x01};
    bytes.insert(bytes.end(), 32001, 'z');
    bytes.insert(bytes.end(), {0x00, 0x01, 0x12, 0x34});
    InStream in(bytes);
    znFieldNote note;
    uint16_t keep = 0;
    EXPECT_EQ(note.Load(in.stream, keep).GetCode(), knErrNoteTooLong);
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(note.GetKind(), 1);
    EXPECT_TRUE(note.GetText().IsEmpty());
    uint16_t next = 0;
    // Reading 0x1234 here proves that Load consumed exactly 2 + 32001 + 2 bytes; one byte more or
    // less would give another value.
    in.stream >> next;
    EXPECT_EQ(next, 0x1234);
}

TEST_F(NoteTest, SecondNoteOnTheSamePlaceIsRefusedAndTheFirstStays)
{
    zccValueForm* form = Top("N");
    zpError err(0);
    znFieldNote* first = CreateNote(err, form, kT1, 2, 0);
    ASSERT_NE(first, nullptr) << ErrorText(err);
    first->SetText(err, Text(3, 'a'));
    // Asks for a different kind than the first note has: form, field and row make the place, so
    // another kind does not allow a second note there.
    EXPECT_EQ(CreateNote(err, form, kT1, 2, 1), nullptr);
    EXPECT_EQ(err.GetCode(), knErrNoteExists);
    EXPECT_EQ(FindNote(form, kT1, 2), first);
    EXPECT_EQ(first->GetText(), Text(3, 'a'));

    // err still holds the refusal, so the allowed case gets its own error object.
    zpError other(0);
    EXPECT_NE(CreateNote(other, form, kT1, 1, 0), nullptr) << "another row is another place";
    EXPECT_TRUE(HasNote(form, kT1, 1));
}

TEST_F(NoteTest, FormsAndFieldsThatTakeNoNotes)
{
    zpError err(0);
    // Field A takes notes on form N, so the refusal here is due to the form. The next case turns
    // this round: an accepted form with a refused field.
    EXPECT_EQ(CreateNote(err, Top("X"), kA, 0, 0), nullptr);
    EXPECT_EQ(err.GetCode(), knErrNotesNotAllowedOnForm) << "template flag 4";
    zpError field(0);
    EXPECT_EQ(CreateNote(field, Top("N"), kH, 0, 0), nullptr);
    EXPECT_EQ(field.GetCode(), knErrNotesNotAllowedOnField) << "a field of the second group";
}

TEST_F(NoteTest, DeleteNoteRemovesItFromFormAndIndex)
{
    zccValueForm* form = Top("N");
    zpError err(0);
    znFieldNote* note = CreateNote(err, form, kB, 0, 0);
    ASSERT_TRUE(InIndex(note));
    DeleteNote(err, form, kB, 0);
    ASSERT_TRUE(err.IsOK());
    EXPECT_FALSE(HasNote(form, kB, 0));
    EXPECT_FALSE(InIndex(note));
    // err was still fine after the first delete, so the code below comes from deleting a note that
    // is no longer there.
    DeleteNote(err, form, kB, 0);
    EXPECT_EQ(err.GetCode(), knErrNoNote);
}

// Kind outranks form, and form outranks tab order. With argument 2 both kinds are listed: the kind
// 1 notes are A and T2 of n, then B of m; the kind 0 notes are B of n, then A of m. Argument 0
// leaves just those last two.
TEST_F(NoteTest, CollectingListsKindOneFirstAndEachFormInTabOrder)
{
    zccValueForm* n = Top("N");
    zccValueForm* m = Top("M", 1);
    zpError err(0);
    // Created out of tab order on purpose.
    znFieldNote* nB0 = CreateNote(err, n, kB, 0, 0);
    znFieldNote* nT1 = CreateNote(err, n, kT2, 1, 1);
    znFieldNote* nA1 = CreateNote(err, n, kA, 0, 1);
    znFieldNote* mB1 = CreateNote(err, m, kB, 0, 1);
    znFieldNote* mA0 = CreateNote(err, m, kA, 0, 0);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);

    zpArrayList forms(false);
    // The list hands its entries back as plain pointers, so the cast settles that the zccFormBase
    // address is what goes in.
    forms.Append(static_cast<zccFormBase*>(n));
    forms.Append(static_cast<zccFormBase*>(m));
    zpArrayList out(false);
    CollectNotesOfForms(err, forms, out, 2);
    ASSERT_TRUE(err.IsOK());
    std::vector<void*> got;
    for (uint16_t i = 0; i < out.GetCount(); ++i)
        got.push_back(out.GetAt(i));
    EXPECT_EQ(got, (std::vector<void*>{nA1, nT1, mB1, nB0, mA0}));

    zpArrayList zeros(false);
    CollectNotesOfForms(err, forms, zeros, 0);
    EXPECT_EQ(zeros.GetCount(), 2);
}

TEST_F(NoteTest, NotesTravelWithTheEntityFile)
{
    zccValueForm* form = Top("N");
    zpError err(0);
    CreateNote(err, form, kT2, 2, 1)->SetText(err, Text(5, 'n'));
    // Without a value the form would be left out of the file, and its note with it.
    Fill(form);
    const Bytes file = StoreEntity();
    FreshFormSet();
    InStream in(file);
    // Preset to 0xFF so that the 0 checked later must have been written by ImportNotes.
    uint8_t status = 0xFF;
    ImportNotes(err, status, mSet.get(), in.stream, nullptr);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    EXPECT_EQ(status, 0);
    // The form is looked up anew because form belonged to the set that FreshFormSet replaced and
    // must not be used any more.
    auto* target = static_cast<zccForm*>(mSet->FindFormByFormID(zctFormID("N")));
    ASSERT_NE(target, nullptr);
    znFieldNote* note = FindNote(target, kT2, 2);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetText(), Text(5, 'n'));
    EXPECT_EQ(note->GetKind(), 1);
}

// The stored note sits at T1 row 3, which the target's two-row table lacks. Row 1 is occupied
// beforehand, so the first import has to put the note in row 2 of the same field. The second
// import reads the same bytes again and finds T1 full, so it has to leave the field.
TEST_F(NoteTest, ImportedRowBeyondTheTableTakesTheFirstFreeRowThenTheFirstFreePlace)
{
    zccValueForm* form = Top("N");
    zpError err(0);
    // Row 3 of a two-row table: the source was made from a larger template.
    CreateNote(err, form, kT1, 3, 0)->SetText(err, Text(2, 'r'));
    Fill(form);
    const Bytes file = StoreEntity();

    FreshFormSet();
    zccForm* target = Top("N");
    CreateNote(err, target, kT1, 1, 0);
    uint8_t status = 0;
    {
        // Each import gets its own stream, so the second one starts again at the first byte of the
        // file.
        InStream in(file);
        ImportNotes(err, status, mSet.get(), in.stream, nullptr);
    }
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    ASSERT_NE(FindNote(target, kT1, 2), nullptr);
    EXPECT_EQ(FindNote(target, kT1, 2)->GetText(), Text(2, 'r'));

    // Every row of T1 taken now: the note goes to the first free place in tab order (A is taken too).
    CreateNote(err, target, kA, 0, 0);
    {
        InStream in(file);
        ImportNotes(err, status, mSet.get(), in.stream, nullptr);
    }
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    // Tab order goes A, T1 row 1, T2 row 1. The first two are taken, so T2 row 1 is reached before
    // row 2 or B.
    ASSERT_NE(FindNote(target, kT2, 1), nullptr) << "the first free place after A and T1 of row 1";
    EXPECT_EQ(FindNote(target, kT2, 1)->GetText(), Text(2, 'r'));
}

TEST_F(NoteTest, ImportFromAnEntityWithoutNotesSetsBitZeroAndCreatesNothing)
{
    // The value gets the form written, so the file holds a form that merely has no notes.
    Fill(Top("N"));
    const Bytes file = StoreEntity();
    const uint16_t before = znNoteIndex().GetCount();
    InStream in(file);
    uint8_t status = 0;
    zpError err(0);
    ImportNotes(err, status, mSet.get(), in.stream, nullptr);
    // Finding no notes is not an error; the caller learns of it through the status bit alone.
    EXPECT_TRUE(err.IsOK()) << ErrorText(err);
    EXPECT_EQ(status, knImportNothing);
    EXPECT_EQ(znNoteIndex().GetCount(), before);
}

TEST_F(NoteTest, DescriptionNamesFormAndField)
{
    zccValueForm* form = Top("N");
    zpError err(0);
    znFieldNote* note = CreateNote(err, form, kB, 0, 0);
    zpString description;
    note->GetDescription(err, description);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    const std::string text = description.GetText();
    // Checks just the separator between the two parts, so the test does not depend on the exact
    // wording.
    EXPECT_NE(text.find(": "), std::string::npos) << text;
}

TEST_F(NoteTest, PickListDisplayTextOfAValue)
{
    zctAttFieldPickListList lists(Tmpl("N"));
    zpString out;
    // Constructing the list does not load it: the same kind of lookup fails here and succeeds
    // after Load.
    EXPECT_FALSE(GetPickListDisplayText(&lists, kA, zpString("S"), &out)) << "not loaded";
    ASSERT_TRUE(lists.Load().IsOK());
    EXPECT_TRUE(GetPickListDisplayText(&lists, kA, zpString("M"), &out));
    EXPECT_EQ(std::string(out.GetText()), "Married");
    EXPECT_FALSE(GetPickListDisplayText(&lists, kA, zpString("m"), &out)) << "the value must match exactly";
    // An empty value counts as found and yields an empty text; out was last filled with "Married",
    // so the check below also shows that it gets cleared.
    EXPECT_TRUE(GetPickListDisplayText(&lists, kA, zpString(), &out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(GetPickListDisplayText(&lists, kB, zpString("S"), &out)) << "B has no pick list";
    EXPECT_FALSE(GetPickListDisplayText(&lists, kA, zpString("S"), nullptr));
    (void)lists.Unload();
}

} // namespace
} // namespace notetest
