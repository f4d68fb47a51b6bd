// Program options: reading the section, writing it back in place, the missing
// and empty files, and a write that fails part way.
#include "Src/High/FE/FormEng/feOption.h"

#include <sys/stat.h>

#include <sstream>

#include "Platform/Win32/Win32Profile.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"
#include "Tests/Support/StepBudget.h"

namespace {

// Adds to the engine folders the path of the options file and two converters to plain strings, so
// that the tests can compare exact text instead of going through streams and path objects.
class ProgramOptionsTest : public fvtest::EngineFolders {
protected:
    std::string OptionsFile() const { return mWindows + "/HstrWin.INI"; }
    // Runs WriteOptions into a binary memory stream and returns the bytes, which are the option
    // lines alone: the section header and the blank lines around them come from Write. The flush
    // precedes GetTarget so that nothing still held by the stream is left out, and the length is
    // passed because the buffer need not end in a null.
    static std::string Written(zfeProgramOptions& options)
    {
        zpError err(0);
        zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
        EXPECT_EQ(options.WriteOptions(out).GetCode(), 0);
        out.Flush();
        const zosExpandableBuffer* bytes = out.GetTarget();
        return std::string(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
    }
    // A path without text gives a null pointer, which std::string must not be built from, so it
    // becomes the empty string.
    static std::string PathOf(const zosPath& path)
    {
        zpString text;
        path.GetFullPath(text);
        return text.GetText() != nullptr ? text.GetText() : "";
    }
};

// Long enough that a copy which cuts or splits other programs' lines would show in the exact
// comparisons of the whole file.
const std::string kLong(1000, 'z');

} // namespace

TEST_F(ProgramOptionsTest, TheSectionIsReadAndWrittenBackInPlace)
{
    // What precedes the section must survive the rewrite byte for byte, including the one line
    // that ends in \r\n. The TimedSave=9 of [Other] must not be taken for ours, and the indented
    // header must still be recognised.
    const std::string before = "; settings of several programs\r\n"
                               "[Other]\n"
                               "TimedSave=9\n"
                               "long=" + kLong + "\n"
                               "   [EngineOptions]\n";
    // Mixes what the reader has to step over (a comment, an empty line, an unknown key) with what
    // it must accept, such as an indented key. The form path numbers run 7, 2, so file order and
    // numeric order differ.
    const std::string section = "TimedSave=5\n"
                                "; a comment\n"
                                "\n"
                                "  FormPath7=\\forms\\seven\\\n"
                                "FormPath2=\\forms\\two\\\n"
                                "autosaveoptions=0\n"
                                "Unknown=3\n"
                                "OverStrikeMode=0\n";
    // The last line has no line end here; the rewritten file gives it one.
    const std::string after = "[After]\n"
                              "x=" + kLong + "\n"
                              "last line without an end";
    WriteFile(OptionsFile(), before + section + after);

    zfeProgramOptions options;
    ASSERT_EQ(options.Read().GetCode(), 0);
    EXPECT_EQ(options.GetTimedSave(), 5);
    EXPECT_EQ(options.GetAutoSaveOptions(), 1);  // the lower-case key is not one
    EXPECT_EQ(options.GetOverStrikeMode(), 0);
    // The list follows the order of the lines, not the numbers in the keys: FormPath7 comes first,
    // so it is at index 0. The trailing backslash is gone when the path is read back.
    ASSERT_EQ(options.GetFormPaths().GetCount(), 2);
    EXPECT_EQ(PathOf(*options.GetFormPaths().GetAt(0)), "\\forms\\seven");
    EXPECT_EQ(PathOf(*options.GetFormPaths().GetAt(1)), "\\forms\\two");

    const std::string lines = Written(options);
    // Writing numbers the paths afresh from 1 by their place in the list, so the old 7 becomes
    // FormPath1, and 2 stays FormPath2 only because it is second.
    EXPECT_NE(lines.find("FormPath1=\\forms\\seven\nFormPath2=\\forms\\two\nAutoSaveOptions=1\n"), std::string::npos)
        << lines;
    ASSERT_EQ(options.Write().GetCode(), 0);
    // The section keeps its place between its neighbours, but its body is produced from the
    // options rather than copied. The header loses its indentation and is followed by an empty
    // line, and another empty line separates the options from [After].
    const std::string expected = "; settings of several programs\r\n"
                                 "[Other]\n"
                                 "TimedSave=9\n"
                                 "long=" + kLong + "\n"
                                 "[EngineOptions]\n\n" + lines + "\n" + after + "\n";
    EXPECT_EQ(ReadFile(OptionsFile()), expected);

    // Read again, the file gives the same options.
    zfeProgramOptions again;
    ASSERT_EQ(again.Read().GetCode(), 0);
    // Comparing the written text covers whatever WriteOptions puts out, without a getter for each
    // option.
    EXPECT_EQ(Written(again), lines);
}

TEST_F(ProgramOptionsTest, WithoutAnOldSectionTheSectionComesLast)
{
    WriteFile(OptionsFile(), "[Other]\nkey=1\n");
    zfeProgramOptions options;
    ASSERT_EQ(options.Read().GetCode(), 0);
    ASSERT_EQ(options.Write().GetCode(), 0);
    // The new section follows the last existing line directly, with no empty line before its
    // header.
    EXPECT_EQ(ReadFile(OptionsFile()), "[Other]\nkey=1\n[EngineOptions]\n\n" + Written(options) + "\n");
}

TEST_F(ProgramOptionsTest, MissingEmptyAndBrokenFiles)
{
    {
        zfeProgramOptions options;
        // A missing file is an error of its own, 1004, and the options keep the defaults they were
        // constructed with, here 1 for both.
        EXPECT_EQ(options.Read().GetCode(), 1004);
        EXPECT_EQ(options.GetAutoSaveOptions(), 1);
        EXPECT_EQ(options.GetExponentialArrayGrowth(), 1);
    }
    WriteFile(OptionsFile(), "");
    {
        zfeProgramOptions options;
        // An empty file is told apart from a missing one: reading and writing both give 1008, and
        // the write leaves the file empty instead of adding a section.
        EXPECT_EQ(options.Read().GetCode(), 1008);
        EXPECT_EQ(options.Write().GetCode(), 1008);
        EXPECT_EQ(ReadFile(OptionsFile()), "");
    }
    WriteFile(OptionsFile(), "[EngineOptions]\nTimedSave=4\nno equals here\nIdleTimedSave=7\n");
    {
        zfeProgramOptions options;
        // Reading stops at the first line without an equals sign, with error 120. Options before
        // it are already set (4), while those after it keep their default, so IdleTimedSave is 0
        // and not 7.
        EXPECT_EQ(options.Read().GetCode(), 120);
        EXPECT_EQ(options.GetTimedSave(), 4);
        EXPECT_EQ(options.GetIdleTimedSave(), 0);
    }
}

TEST_F(ProgramOptionsTest, AFileBesideTheProgramWinsAndAnAbsoluteRequestIsTheOnlyOne)
{
    WriteFile(OptionsFile(), "[EngineOptions]\nTimedSave=1\n");
    WriteFile(mFolder + "/HstrWin.INI", "[EngineOptions]\nTimedSave=2\n");
    {
        zfeProgramOptions options;
        ASSERT_EQ(options.Read().GetCode(), 0);
        // Both files exist and differ only in the value: 2 comes from the folder of the program, 1
        // would have come from the Windows directory.
        EXPECT_EQ(options.GetTimedSave(), 2);
        EXPECT_EQ(PathOf(options.GetOptionsFile()), fvtest::FrameworkPath(mFolder) + "\\HstrWin.INI");
    }
    {
        zpError err(0);
        // Both files written above still exist, so 1004 and a TimedSave of 0 show that an absolute
        // request does not fall back to either.
        zfeProgramOptions options(err, zpString(fvtest::FrameworkPath(mFolder) + "\\nowhere\\Other.INI"));
        ASSERT_EQ(err.GetCode(), 0);
        EXPECT_EQ(options.Read().GetCode(), 1004);
        EXPECT_EQ(options.GetTimedSave(), 0);
    }
    {
        // A relative request keeps only its name: looked for beside the program, then in the Windows directory.
        WriteFile(mWindows + "/Mine.INI", "[EngineOptions]\nTimedSave=3\n");
        zpError err(0);
        zfeProgramOptions options(err, zpString("sub\\Mine.INI"));
        ASSERT_EQ(options.Read().GetCode(), 0);
        EXPECT_EQ(options.GetTimedSave(), 3);
    }
}

TEST_F(ProgramOptionsTest, AssignCopiesEveryOptionAndTheFormPaths)
{
    WriteFile(OptionsFile(), "[EngineOptions]\nTimedSave=6\nFormPath1=\\a\\\nFormPath2=\\b\\\nCachePath=\\cache\\\n");
    zfeProgramOptions options;
    ASSERT_EQ(options.Read().GetCode(), 0);
    zosPath cache;
    EXPECT_EQ(options.GetCachePath(cache), 1);
    zpError err(0);
    zfeProgramOptions copy(err, options);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(Written(copy), Written(options));
    // Emptying the original's list must leave the two paths of the copy alone, which proves that
    // the list is not shared.
    options.ClearFormPaths();
    EXPECT_EQ(copy.GetFormPaths().GetCount(), 2);
}

TEST_F(ProgramOptionsTest, TheEngineToleratesAMissingFileAndThenWritesNothing)
{
    fvtest::EngineFolders::WriteFormSet("a.1PT", "X");
    zfeFormEngine engine;
    auto* options = new zfeProgramOptions();
    engine.SetProgramOptions(options);
    ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    // Start-up succeeds without the file, but the engine turns saving off: the default of 1 has
    // become 0, and the shutdown below creates no file.
    EXPECT_EQ(options->GetAutoSaveOptions(), 0);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(OptionsFile()));
}

TEST_F(ProgramOptionsTest, TheEngineWritesTheOptionsBackPrivately)
{
    fvtest::EngineFolders::WriteFormSet("a.1PT", "X");
    WriteFile(OptionsFile(), "[EngineOptions]\nTimedSave=8\n");
    ::chmod(OptionsFile().c_str(), 0600);
    zfeFormEngine engine;
    engine.SetProgramOptions(new zfeProgramOptions());
    ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    EXPECT_EQ(engine.GetProgramOptions()->GetAutoSaveOptions(), 1);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    const std::string text = ReadFile(OptionsFile());
    // Searching backwards from position 0 makes this a test of the prefix. CachePath was not in
    // the file, so it was filled in while the engine ran.
    EXPECT_EQ(text.rfind("[EngineOptions]\n\nCachePath=", 0), 0u) << text;
    EXPECT_NE(text.find("TimedSave=8\n"), std::string::npos);
    struct stat st{};
    ASSERT_EQ(::stat(OptionsFile().c_str(), &st), 0);
    // Only the permission bits are compared; replacing the file must not widen the 0600 it had.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProgramOptionsTest, AFailedWriteKeepsTheOldFileAndTheErrorList)
{
    fvtest::EngineFolders::WriteFormSet("a.1PT", "X");
    const std::string old = "[EngineOptions]\nTimedSave=8\n[Other]\nk=" + kLong + "\n";
    WriteFile(OptionsFile(), old);
    zfeFormEngine engine;
    engine.SetProgramOptions(new zfeProgramOptions());
    auto* errors = new zCalcErrorList(1, 0, 0);
    engine.SetErrorList(errors);
    ASSERT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    // The disk fills after the first bytes of the new file.
    auto previous = fvplatform::SetProfileWriteFault([](size_t written) { return written == 0; });
    zpError err = engine.Terminate();
    // The fault belongs to the platform layer and not to this engine, so it is put back before any
    // check can end the test and leave it set for later ones.
    fvplatform::SetProfileWriteFault(previous);
    EXPECT_NE(err.GetCode(), 0);
    EXPECT_EQ(ReadFile(OptionsFile()), old);
    // The failed shutdown lets go of the program options but leaves the caller's error list
    // attached, so the error can still be reported.
    EXPECT_EQ(engine.GetErrorList(), errors);
    EXPECT_EQ(engine.GetProgramOptions(), nullptr);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mWindows)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);  // no temporary left behind
}

TEST_F(ProgramOptionsTest, ANewOptionsFileIsPrivate)
{
    zfeProgramOptions options;
    EXPECT_EQ(options.Read().GetCode(), 1004);
    // A failed read of a missing file does not block the write, which creates the file; an empty
    // file, by contrast, refuses it with 1008.
    ASSERT_EQ(options.Write().GetCode(), 0);
    struct stat st{};
    ASSERT_EQ(::stat(OptionsFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(OptionsFile()), "[EngineOptions]\n\n" + Written(options) + "\n");
}

TEST_F(ProgramOptionsTest, AWindowsDirectoryLongerThan128CharactersIsUsedWhole)
{
    // The folder name alone has 150 characters, so the path passes 128 however short the base is.
    const std::string deep = mWindows + "/" + std::string(150, 'd');
    std::filesystem::create_directories(deep);
    fvplatform::SetWindowsFolder(deep);
    WriteFile(deep + "/HstrWin.INI", "[EngineOptions]\nTimedSave=3\n");
    zfeProgramOptions options;
    ASSERT_EQ(options.Read().GetCode(), 0);
    EXPECT_EQ(options.GetTimedSave(), 3);
    EXPECT_EQ(options.Write().GetCode(), 0);
    EXPECT_NE(ReadFile(deep + "/HstrWin.INI").find("TimedSave=3\n"), std::string::npos);
}

TEST_F(ProgramOptionsTest, ABrokenSectionFailsStartUpAndNothingIsWrittenBack)
{
    fvtest::EngineFolders::WriteFormSet("a.1PT", "X");
    const std::string broken = "[EngineOptions]\nno equals\n";
    WriteFile(OptionsFile(), broken);
    zfeFormEngine engine;
    engine.SetProgramOptions(new zfeProgramOptions());
    // Unlike a missing file, an unreadable section ends start-up: error 120 comes through and no
    // entity list is made. Saving is switched off as well, so the shutdown succeeds and leaves the
    // broken text as it was.
    EXPECT_EQ(engine.Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 120);
    EXPECT_EQ(engine.GetEntityList(), nullptr);
    EXPECT_EQ(engine.GetProgramOptions()->GetAutoSaveOptions(), 0);
    EXPECT_EQ(engine.Terminate().GetCode(), 0);
    EXPECT_EQ(ReadFile(OptionsFile()), broken);
}

// The step budget of template code is an option of the file, for the whole process. A value that
// is no budget (no number, 0, past the counter's range) is refused, naming the option, and leaves
// the budget as it was; an empty one gives the budget of no setting back. It is never written.
TEST_F(ProgramOptionsTest, CodeStepBudgetSetsTheProcesssBudget)
{
    // Declared first and therefore destroyed last, after the options that change the process's
    // budget.
    fvtest::StepBudgetScope restored(0);
    WriteFile(OptionsFile(), "[EngineOptions]\nCodeStepBudget=250000\n");
    zfeProgramOptions options;
    ASSERT_EQ(options.Read().GetCode(), 0);
    EXPECT_EQ(zpGetStepBudget(), 250000u);
    EXPECT_EQ(Written(options).find("CodeStepBudget"), std::string::npos);
    // The second value is 2 to the power of 64, one more than a 64-bit counter holds. The last one
    // shows that trailing characters are refused and not dropped to give 12.
    for (const char* bad : {"many", "18446744073709551616", "0", "12x"}) {
        const zpError error = options.SetOption(zpString("CodeStepBudget"), zpString(bad));
        EXPECT_EQ(error.GetCode(), kpErrStepBudgetSetting) << bad;
        std::ostringstream text;
        error.Print(text, "|");
        EXPECT_NE(text.str().find("CodeStepBudget is not a whole number of steps"), std::string::npos) << text.str();
        EXPECT_EQ(zpGetStepBudget(), 250000u) << bad;
    }
    ASSERT_EQ(options.SetOption(zpString("CodeStepBudget"), zpString("")).GetCode(), 0);
    EXPECT_EQ(zpGetStepBudget(), fvtest::UnsetStepBudget());
    // In the file, the read stops at it with its error.
    WriteFile(OptionsFile(), "[EngineOptions]\nCodeStepBudget=lots\n");
    EXPECT_EQ(options.Read().GetCode(), kpErrStepBudgetSetting);
    EXPECT_EQ(zpGetStepBudget(), fvtest::UnsetStepBudget());
}
