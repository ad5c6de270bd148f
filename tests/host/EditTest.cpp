// `vantri edit`: editing scripts replayed on the sample, their text and selection worked out by hand,
// and the edited document drawn. The sample is "The quick brown fox¶jumps over the lazy dog.¶"
// and an empty last paragraph: offsets 0 to 19 in the first paragraph (19 its end), 20 to 44 in
// the second, 45 the last paragraph end, 46 the end of the text.
#include "host/HostProgram.h"

#include <cstdlib>
#include <string>

namespace HostTest {
namespace {

struct EditRun {
    HostRun edit;
    std::string text;
};

// Replays the script on the sample into the native form, and reads the text back.
EditRun Edit(const HostFolder& folder, const std::string& script) {
    EditRun run;
    run.edit = RunHost("edit " + HostData("sample.txt") + " " + folder.Quoted("out.vqt") + " --script " + script);
    run.text = RunHost("text " + folder.Quoted("out.vqt")).out;
    return run;
}

TEST(EditTest, WordsTypedMovedOverSelectedDeletedUndoneAndRedone) {
    const HostFolder folder("vantri-edit-words");
    const EditRun run = Edit(folder, HostData("words.script"));
    ASSERT_EQ(run.edit.exitCode, 0) << run.edit.err;
    EXPECT_EQ(run.edit.err, "");
    // "Small steps make a long road " (29 glyphs) typed at the start; two words left is "long" (19),
    // the selection "long " (19 to 24) is deleted and given back; the second undo takes the typing
    // back as one step, and the redo types it again, leaving the caret after it.
    EXPECT_EQ(run.text, "Small steps make a long road The quick brown fox\njumps over the lazy dog.\n");
    EXPECT_EQ(run.edit.out, "selection 29 29\n");

    // The edited document renders.
    const HostRun render = RunHost("render " + folder.Quoted("out.vqt") + " " + folder.Quoted("page.png") +
                                   " --pages 1 --dpi 30");
    EXPECT_EQ(render.exitCode, 0) << render.err;
    EXPECT_EQ(ReadFile(folder.path / "page.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(EditTest, AFailingStepSaysWhyAndTheReplayGoesOn) {
    const HostFolder folder("vantri-edit-lines");
    const EditRun run = Edit(folder, HostData("lines.script"));
    // "quick" (4 to 9) becomes "slow", the caret goes from 8 to 10, Shift+End takes the rest of the
    // line and its paragraph end (to 19), Delete joins the paragraphs, and the undo gives the text
    // back with that selection.
    EXPECT_EQ(run.edit.exitCode, 1);
    EXPECT_EQ(run.edit.err, "vantri: " + std::string(VANTRI_TEST_DATA) + "/host/lines.script:9: the key gives no command\n");
    EXPECT_EQ(run.text, "The slow brown fox\njumps over the lazy dog.\n");
    EXPECT_EQ(run.edit.out, "selection 10 19\n");
}

TEST(EditTest, EveryMalformedStepFailsAloneAndChangesNothing) {
    const HostFolder folder("vantri-edit-malformed");
    const char* const steps[] = {
        "undo",          "redo 2",          "repeat",       "frobnicate", "key",      "key left 0",
        "key left 10001", "key alt+left",   "key f5",       "type",       "type a\\q", "type trailing\\",
        "select 3",      "select 0 47",     "select -1 2",  "undo x",     "repeat 2", "key pageup 1 2",
        "case shout",    "symbol zz",       "align middle", "export noextension",     "size 0",   "move 99",
        "scale 0",       "scale -1",        "scale nan",    "scale 1 0.5 2",          "style",    "style No Such",
        "define",        "autofit worst",
    };
    std::string script = "# each of these fails\n\n";
    for (const char* step : steps)
        script += std::string(step) + "\n";
    // The last step is sound: the replay reached it.
    script += "select 20 20\nkey left\n";
    folder.Write("malformed.script", script);
    const EditRun run = Edit(folder, folder.Quoted("malformed.script"));
    EXPECT_EQ(run.edit.exitCode, 1);
    int lines = 0;
    for (const char c : run.edit.err)
        lines += c == '\n';
    EXPECT_EQ(lines, int(std::size(steps))) << run.edit.err;
    EXPECT_NE(run.edit.err.find("malformed.script:3: nothing to undo\n"), std::string::npos) << run.edit.err;
    EXPECT_NE(run.edit.err.find("malformed.script:16: offset 47 is beyond the text (46)\n"), std::string::npos)
        << run.edit.err;
    EXPECT_EQ(run.text, "The quick brown fox\njumps over the lazy dog.\n");
    // Left from the start of the second paragraph: before the first one's end.
    EXPECT_EQ(run.edit.out, "selection 19 19\n");
}

// The commands on selected text, worked on the sample: "quick" (4 to 9) in capitals; "brown" (10
// to 15) bold, copied and pasted after "dog." (44); "The " (0 to 4) moved before "over" (26, counted
// before the move); "U+00E9" typed at the start and turned into its character; "éQUICK" (0 to 6)
// exported and its paragraph formatted; a symbol "A" (code 41) inserted after it.
TEST(EditTest, SelectedTextIsRecasedFormattedCopiedMovedAndExported) {
    const HostFolder folder("vantri-edit-format");
    const std::string part = (folder.path / "part.txt").string();
    folder.Write("format.script", "select 4 9\ncase upper\nselect 10 15\nbold\ncopy\nselect 44 44\npaste\n"
                                  "select 0 4\nmove 26\nselect 0 0\ntype U+00E9\ncode\nselect 0 6\nexport " +
                                      part + "\nalign center\nsize 18\nindent 2\nitalic\nselect 6 6\nsymbol 41\n");
    const EditRun run = Edit(folder, folder.Quoted("format.script"));
    ASSERT_EQ(run.edit.exitCode, 0) << run.edit.err;
    EXPECT_EQ(run.text, "\xc3\xa9QUICKA brown fox\njumps The over the lazy dog.brown\n");
    EXPECT_EQ(run.edit.out, "selection 7 7\n");
    // The plain text export is in the ANSI code page, 1252.
    EXPECT_EQ(ReadFile(part), "\xe9QUICK");
    ASSERT_EQ(RunHost("convert " + folder.Quoted("out.vqt") + " " + folder.Quoted("out.rtf")).exitCode, 0);
    const std::string rtf = ReadFile(folder.path / "out.rtf");
    // Centred, 18 points, two default tab stops (720 twips each) in, italic; "brown" bold.
    for (const char* keyword : {"\\qc", "\\fs36", "\\li1440", "\\i", "\\b"})
        EXPECT_NE(rtf.find(keyword), std::string::npos) << keyword;
}

// An index and a table of contents take their page numbers from the pages the document is
// composed into: "beta" is marked on page 1 and "alpha" after a page break on page 2; the memo's
// second heading follows a page break.
TEST(EditTest, AnIndexAndContentsCarryThePagesOfTheirEntries) {
    const HostFolder folder("vantri-edit-index");
    folder.Write("marked.rtf", "{\\rtf1\\ansi Beta{\\xe {beta}} comes first.\\par\\page Alpha{\\xe {alpha}} later.\\par}");
    folder.Write("index.script", "select 0 0\nindex\n");
    RunHost("edit " + folder.Quoted("marked.rtf") + " " + folder.Quoted("index.vqt") + " --script " +
            folder.Quoted("index.script"));
    const std::string index = RunHost("text " + folder.Quoted("index.vqt")).out;
    // Letters as separators, each entry, a tab and its page.
    EXPECT_EQ(index.rfind("Index\nA\nalpha\t 2\nB\nbeta\t 1\n", 0), 0u) << index;

    folder.Write("contents.script", "contents\n");
    const HostRun run = RunHost("edit " + std::string("'") + VANTRI_TEST_DATA + "/docx/corpus/memo.python-docx.docx' " +
                                folder.Quoted("contents.vqt") + " --script " + folder.Quoted("contents.script"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string contents = RunHost("text " + folder.Quoted("contents.vqt")).out;
    EXPECT_EQ(contents.rfind("Contents\nWeekly memo\t1\nMinutes of the meeting\t2\nWeekly memo\n", 0), 0u) << contents;
}

// A style defined from the second paragraph's formatting and given to the first; "quick" (4 to 9)
// at 21 points (420 twips) and then all the text halved: 210 twips, 10.5 points, \fs21.
TEST(EditTest, StylesAreDefinedAndGivenAndTheTextIsScaled) {
    const HostFolder folder("vantri-edit-style");
    folder.Write("style.script", "select 20 20\ndefine Small Print\nselect 0 0\nstyle Small Print\n"
                                 "select 4 9\nsize 21\nscale 0.5\nstyle Missing\n");
    const EditRun run = Edit(folder, folder.Quoted("style.script"));
    EXPECT_EQ(run.edit.exitCode, 1);
    EXPECT_NE(run.edit.err.find("style.script:8: no paragraph style \"Missing\"\n"), std::string::npos) << run.edit.err;
    EXPECT_EQ(run.text, "The quick brown fox\njumps over the lazy dog.\n");
    EXPECT_EQ(run.edit.out, "selection 4 9\n");
    const std::string info = RunHost("info " + folder.Quoted("out.vqt")).out;
    EXPECT_NE(info.find("Small Print"), std::string::npos) << info;
    ASSERT_EQ(RunHost("convert " + folder.Quoted("out.vqt") + " " + folder.Quoted("out.rtf")).exitCode, 0);
    const std::string rtf = ReadFile(folder.path / "out.rtf");
    EXPECT_NE(rtf.find("\\fs21"), std::string::npos);
    EXPECT_EQ(rtf.find("\\fs42"), std::string::npos);
}

// The first size the RTF names, in half points; without one, the 12 points that \plain restores.
int FirstFontSize(const std::string& rtf) {
    const std::size_t at = rtf.find("\\fs");
    return at == std::string::npos ? 24 : std::atoi(rtf.c_str() + at + 3);
}

// The two sample paragraphs fill a fraction of their page: each way of fitting enlarges them, and
// undo gives the document back.
TEST(EditTest, AutoFitFillsThePageAndUndoGivesTheTextBack) {
    const HostFolder folder("vantri-edit-autofit");
    const auto rtfAfter = [&](const std::string& script) {
        folder.Write("fit.script", script);
        const EditRun run = Edit(folder, folder.Quoted("fit.script"));
        EXPECT_EQ(run.edit.exitCode, 0) << run.edit.err;
        EXPECT_EQ(run.text, "The quick brown fox\njumps over the lazy dog.\n");
        EXPECT_EQ(RunHost("convert " + folder.Quoted("out.vqt") + " " + folder.Quoted("out.rtf")).exitCode, 0);
        return ReadFile(folder.path / "out.rtf");
    };
    const std::string unchanged = rtfAfter("select 0 0\n");
    const int size = FirstFontSize(unchanged);
    EXPECT_GT(FirstFontSize(rtfAfter("autofit\n")), size);
    EXPECT_GT(FirstFontSize(rtfAfter("autofit best\n")), size);
    EXPECT_EQ(rtfAfter("autofit\nundo\n"), unchanged);
}

TEST(EditTest, TheHelpGivesTheScriptSyntax) {
    const HostRun help = RunHost("edit --help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* step : {"type TEXT", "key [ctrl+][shift+]NAME [COUNT]", "undo [N], redo [N]", "repeat",
                             "select all", "select FROM TO", "scale FACTOR [VERTICAL]", "style NAME", "define NAME",
                             "autofit [best]"})
        EXPECT_NE(help.out.find(step), std::string::npos) << step;
}

TEST(EditTest, TypingTakesAnyCharacterEnterAndRepeat) {
    const HostFolder folder("vantri-edit-typing");
    folder.Write("typing.script", "type caf\xc3\xa9\\n\xf0\x9f\x98\x80\\s\nrepeat\nkey enter\n");
    const EditRun run = Edit(folder, folder.Quoted("typing.script"));
    ASSERT_EQ(run.edit.exitCode, 0) << run.edit.err;
    // "café", a paragraph end, the pair of surrogates and a blank, typed again by the repeat, then
    // Enter: 2 × 8 units and one more paragraph end.
    EXPECT_EQ(run.text, "caf\xc3\xa9\n\xf0\x9f\x98\x80 caf\xc3\xa9\n\xf0\x9f\x98\x80 \nThe quick brown fox\n"
                        "jumps over the lazy dog.\n");
    EXPECT_EQ(run.edit.out, "selection 17 17\n");
}

} // namespace
} // namespace HostTest
