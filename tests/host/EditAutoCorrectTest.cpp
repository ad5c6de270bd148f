// `vantri edit --autocorrect`: the installed English defaults are found under $XDG_DATA_DIRS, and
// typing, keys, undo and redo go through the autocorrect engine in the host's order. The sample
// is "The quick brown fox¶jumps over the lazy dog.¶" (see EditTest.cpp for its offsets).
#include "host/HostProgram.h"

#include <cstdlib>
#include <string>

namespace HostTest {
namespace {

// The child sees the data folders of the test: the project's own defaults, or none, and a user
// folder of its own.
class DataFolders {
public:
    DataFolders(const HostFolder& folder, const std::string& installed) {
        setenv("XDG_DATA_DIRS", installed.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder.path / "user").string().c_str(), 1);
    }
    DataFolders(const DataFolders&) = delete;
    DataFolders& operator=(const DataFolders&) = delete;
    ~DataFolders() {
        unsetenv("XDG_DATA_DIRS");
        unsetenv("XDG_DATA_HOME");
    }
};

const std::string c_projectData = std::string(VANTRI_TEST_DATA) + "/../../data";

struct Edited {
    HostRun edit;
    std::string text;
};

Edited EditWithAutoCorrect(const HostFolder& folder, const std::string& script) {
    Edited run;
    run.edit = RunHost("edit " + HostData("sample.txt") + " " + folder.Quoted("out.vqt") + " --autocorrect --script " +
                       script);
    run.text = RunHost("text " + folder.Quoted("out.vqt")).out;
    return run;
}

// Text no rule changes: the same steps give what they give without autocorrect (words.script).
TEST(EditAutoCorrectTest, TypingKeysAndUndoGoThroughTheEngine) {
    const HostFolder folder("vantri-edit-autocorrect");
    const DataFolders data(folder, c_projectData);
    const Edited run = EditWithAutoCorrect(folder, HostData("words.script"));
    ASSERT_EQ(run.edit.exitCode, 0) << run.edit.err;
    EXPECT_EQ(run.edit.err, "");
    EXPECT_EQ(run.text, "Small steps make a long road The quick brown fox\njumps over the lazy dog.\n");
    EXPECT_EQ(run.edit.out, "selection 29 29\n");
}

// The rules of the defaults at work in one typed line: the shipped map ("teh", "(c)"), the day
// name, the sentence starts (also the first word of the text), the ordinal, the quotes and two
// initial capitals.
TEST(EditAutoCorrectTest, TheShippedRulesCorrectATypedLine) {
    const HostFolder folder("vantri-edit-autocorrect-rules");
    const DataFolders data(folder, c_projectData);
    folder.Write("line.script", "type i saw teh cat on monday. it was my 2nd \"visit\" (c) and THis was it.\\s\n");
    const Edited run = EditWithAutoCorrect(folder, folder.Quoted("line.script"));
    ASSERT_EQ(run.edit.exitCode, 0) << run.edit.err;
    EXPECT_EQ(run.text, "I saw the cat on Monday. It was my 2nd \u201Cvisit\u201D \u00A9 and This was it. The quick "
                        "brown fox\n"
                        "jumps over the lazy dog.\n");
}

// Tab at a paragraph's start indents its first line to the next stop (half an inch) instead of
// typing a tab.
TEST(EditAutoCorrectTest, TabAtAParagraphStartIndents) {
    const HostFolder folder("vantri-edit-autocorrect-tab");
    const DataFolders data(folder, c_projectData);
    folder.Write("tab.script", "key tab\n");
    const Edited run = EditWithAutoCorrect(folder, folder.Quoted("tab.script"));
    ASSERT_EQ(run.edit.exitCode, 0) << run.edit.err;
    EXPECT_EQ(run.text, "The quick brown fox\njumps over the lazy dog.\n");
    ASSERT_EQ(RunHost("convert " + folder.Quoted("out.vqt") + " " + folder.Quoted("out.rtf")).exitCode, 0);
    const std::string rtf = ReadFile(folder.path / "out.rtf");
    const std::size_t first = rtf.find("\\pard");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(rtf.substr(first, 18), "\\pard\\plain\\fi720 ");
}

TEST(EditAutoCorrectTest, WithoutTheDefaultsTheRunSaysSoAndGoesOn) {
    const HostFolder folder("vantri-edit-autocorrect-none");
    const DataFolders data(folder, (folder.path / "nothing").string());
    // Digits, which no rule changes; Escape types nothing and fails alone.
    folder.Write("tab.script", "type 12\nkey tab\nkey enter\nkey escape\n");
    const Edited run = EditWithAutoCorrect(folder, folder.Quoted("tab.script"));
    EXPECT_EQ(run.edit.exitCode, 1);
    EXPECT_EQ(run.edit.err, "vantri: the autocorrect defaults were not found; no text is replaced\nvantri: " +
                                (folder.path / "tab.script").string() + ":4: the key gives no command\n");
    EXPECT_EQ(run.text, "12\t\nThe quick brown fox\njumps over the lazy dog.\n");
    EXPECT_EQ(run.edit.out, "selection 4 4\n");
}

} // namespace
} // namespace HostTest
