// The command-line host as its users run it: a process, its output, its exit code, its files.
#include "HostProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using HostTest::HostRun;
using HostTest::ReadFile;
using TempFolder = HostTest::HostFolder;

// The arguments go to a shell as they stand, so callers quote each path. An exit code of -1 means
// that the host could not be started or did not exit normally, so a crash never passes for the 1
// of a reported failure.
HostRun Host(const std::string& arguments) { return HostTest::RunHost(arguments); }
// The path comes back already in single quotes, ready to be joined into a command with blanks
// around it.
std::string Data(const char* name) { return HostTest::HostData(name); }

// Counts line feeds: "" gives 0, and a message without its final line end gives 0 too. A result of
// 1 therefore means one line feed, not just one message.
int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// No format is named for these files, so the host has to tell the encodings apart itself. Whatever
// the encoding, the output is UTF-8 with a line feed after each paragraph: the ï of ansi.txt comes
// out as the two bytes c3 af.
TEST(HostTest, TextOfPlainFilesInSeveralEncodings) {
    struct Case {
        const char* file;
        const char* text;
    } const cases[] = {
        {"utf8.txt", "Caf\xc3\xa9 au lait\nSecond line\n"},
        {"utf16.utx", "Hi\ntwo\n"},
        {"ansi.txt", "na\xc3\xafve\nr\xc3\xa9sum\xc3\xa9\n"},
    };
    for (const auto& c : cases) {
        const HostRun run = Host(std::string("text ") + Data(c.file));
        EXPECT_EQ(run.exitCode, 0) << c.file << ": " << run.err;
        EXPECT_EQ(run.out, c.text) << c.file;
    }
    // Naming the format must give the same text as finding it out.
    const HostRun named = Host(std::string("text --from utf8 ") + Data("utf8.txt"));
    EXPECT_EQ(named.out, "Caf\xc3\xa9 au lait\nSecond line\n");
}

TEST(HostTest, StylesAreATreeOfBaseStyles) {
    const HostRun run = Host(std::string("styles ") + Data("utf8.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Normal (paragraph)\n"), std::string::npos) << run.out;
}

TEST(HostTest, InfoCountsTheTextAndNamesItsFonts) {
    const HostRun run = Host(std::string("info --json ") + Data("utf8.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json info = nlohmann::json::parse(run.out);
    EXPECT_EQ(info["objects"], 1);
    // "Café au lait", "Second line" and the empty paragraph after the last line end.
    EXPECT_EQ(info["paragraphs"], 3);
    // Characters are counted, not bytes: the é is one, though UTF-8 takes two bytes for it. That
    // makes 12 for "Café au lait", 11 for "Second line" and one for each of the two paragraph
    // ends, 25 in all; the empty last paragraph adds nothing.
    EXPECT_EQ(info["glyphs"], 12 + 1 + 11 + 1);
    EXPECT_EQ(info["paragraphStyles"], nlohmann::json::array({"Normal"}));
    // Stops the test here if the count is wrong, because the checks below read the first element.
    ASSERT_EQ(info["fonts"].size(), 1u) << run.out;
    // The default face is matched to a metric twin here, but the face itself is not installed.
    EXPECT_EQ(info["fonts"][0]["face"], "Times New Roman");
    // This holds only on a machine without Times New Roman, as does the "not installed" line
    // further down.
    EXPECT_EQ(info["fonts"][0]["installed"], false);

    const HostRun text = Host(std::string("info ") + Data("ansi.txt"));
    // Two paragraphs and not three: unlike utf8.txt, ansi.txt has no line end after its last word,
    // so no empty paragraph follows.
    EXPECT_NE(text.out.find("paragraphs: 2\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  Times New Roman, weight 400 (not installed)\n"), std::string::npos) << text.out;
}

TEST(HostTest, FailuresSayOneLineAndLeaveNoFile) {
    // The process id keeps test processes that run side by side out of each other's folder. This
    // folder is removed by hand at the end, which an ASSERT that returns early would skip; the
    // checks in the loop are all EXPECT for that reason to hold.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vantri-host-failures-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The extension matches no format. Without --to the host has only this name to go by, so the
    // second case fails on the extension and the third on the format named outright.
    const std::filesystem::path out = folder / "out.nosuchformat";
    struct Case {
        std::string arguments;
    } const cases[] = {
        {"text '" + (folder / "missing.txt").string() + "'"},
        {"convert " + Data("utf8.txt") + " '" + out.string() + "'"},
        {"convert " + Data("utf8.txt") + " '" + out.string() + "' --to nosuchformat"},
        {"text --from nosuchformat " + Data("utf8.txt")},
    };
    for (const auto& c : cases) {
        const HostRun run = Host(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_EQ(Lines(run.err), 1) << c.arguments << ": " << run.err;
        // A search backwards from position 0 can match only at position 0, so this asks whether
        // the message starts with the prefix. The same form is used for all the "starts with"
        // checks below.
        EXPECT_EQ(run.err.rfind("vantri: ", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(run.out.empty());
    }
    std::filesystem::remove_all(folder);
}


// Plain text → the native form → the property tree, each read back by its content alone.
// A package another program wrote: its text, its styles, and a conversion to RTF.
TEST(HostTest, ReadsDocx) {
    // Quoted by hand, since Data reaches only into the host folder and the corpus lies beside it.
    const std::string memo = std::string("'") + VANTRI_TEST_DATA + "/docx/corpus/memo.python-docx.docx'";
    const HostRun text = Host("text " + memo);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.rfind("Weekly memo\nTo:\tAll staff\nFrom:\tIda Brandt\n", 0), 0u) << text.out;
    const HostRun info = Host("info " + memo);
    // The line is compared whole, up to its line end, so a style added, lost or listed in another
    // order fails here.
    EXPECT_NE(info.out.find("paragraph styles: Memo Field, Memo Signature, Normal, heading 1\n"), std::string::npos)
        << info.out;
    const TempFolder folder("vantri-host-docx");
    const HostRun convert = Host("convert " + memo + " " + folder.Quoted("memo.rtf"));
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    // The RTF is judged by reading it back through the host: its first paragraph must have
    // survived both ways.
    EXPECT_EQ(Host("text " + folder.Quoted("memo.rtf")).out.rfind("Weekly memo\n", 0), 0u);
}

// The cells of a table come into the text row by row, a tab between cells; nothing else is left.
TEST(HostTest, DocxTablesAreLaidIntoTheTextRowByRow) {
    const std::string regatta = std::string("'") + VANTRI_TEST_DATA + "/docx/corpus/regatta.libreoffice.docx'";
    const HostRun text = Host("text " + regatta);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // Each row keeps its two tabs even where a cell is empty: "\tKestrel\t07:45" has nothing in
    // the first column and "Sculls and pairs\t\t08:30" nothing in the second, so the times stay in
    // the third. The lines before and after the table are part of the string, so nothing may slip
    // in between.
    EXPECT_NE(text.out.find("Sign the sheet\nCrew\tBoat\tStart\nEights\tHeron\t07:00\n\tKestrel\t07:45\n"
                            "Sculls and pairs\t\t08:30\nif calm\nPrizes at noon"),
              std::string::npos)
        << text.out;
    // The text and its two notes' bodies.
    EXPECT_EQ(Host("info " + regatta).out.rfind("objects: 3\n", 0), 0u);
}

// Pictures are named with their size (in twips, shown in points: 540,000 EMU are 850.4, so 850
// twips or 42.5 pt), counted, and drawn as boxes; nothing linked is fetched.
TEST(HostTest, DocxPicturesAreNamedCountedAndDrawn) {
    const std::string ferry = std::string("'") + VANTRI_TEST_DATA + "/docx/corpus/ferry.python-docx.docx'";
    const HostRun text = Host("text " + ferry);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // This picture stands inside a sentence, so its name must not break the line. At 20 twips to
    // the point, 850 twips give 42.5.
    EXPECT_NE(text.out.find("The ferry [picture word/media/image1.png, 42.5 \u00D7 29.8 pt] leaves at nine.\n"),
              std::string::npos)
        << text.out;
    // The line ends on both sides show that this picture is alone in its paragraph.
    EXPECT_NE(text.out.find("\n[picture word/media/image1.png, 99.2 \u00D7 69.5 pt]\n"), std::string::npos) << text.out;
    const HostRun info = Host("info " + ferry);
    EXPECT_NE(info.out.find("pictures: 2\nshapes: 0\nembedded or linked objects: 0\n"), std::string::npos) << info.out;
    const std::string harbour = std::string("'") + VANTRI_TEST_DATA + "/docx/corpus/harbour.libreoffice.docx'";
    const HostRun json = Host("info --json " + harbour);
    // The JSON is searched as text, so the blank after the colon matters; the comma keeps a number
    // such as 20 from matching.
    EXPECT_NE(json.out.find("\"pictures\": 2,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"shapes\": 1"), std::string::npos) << json.out;
    const TempFolder folder("vantri-host-pictures");
    const HostRun png = Host("render " + harbour + " " + folder.Quoted("page.png") + " --pages 1 --dpi 30");
    ASSERT_EQ(png.exitCode, 0) << png.err;
    // These eight bytes are the PNG signature; the pixels are not compared.
    EXPECT_EQ(ReadFile(folder.path / "page.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// A page a browser opens: the XML part itself, not its archive.
TEST(HostTest, ConvertWritesXhtml) {
    const TempFolder folder("vantri-host-xhtml");
    const HostRun run = Host("convert " + Data("sample.txt") + " " + folder.Quoted("page.xhtml"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string page = ReadFile(folder.path / "page.xhtml");
    // The XML declaration must be the very first bytes. A ZIP archive would begin with "PK"
    // instead.
    EXPECT_EQ(page.rfind("<?xml", 0), 0u) << page.substr(0, 80);
    EXPECT_NE(page.find("<html xmlns=\"http://www.w3.org/1999/xhtml\""), std::string::npos) << page.substr(0, 200);
    EXPECT_NE(page.find("The quick brown fox"), std::string::npos);
}

TEST(HostTest, ConvertRoundTripsThroughBothStoredForms) {
    const TempFolder folder("vantri-host-convert");
    struct Case {
        const char* file;
        const char* text;
    } const cases[] = {
        {"utf8.txt", "Caf\xc3\xa9 au lait\nSecond line\n"},
        {"utf16.utx", "Hi\ntwo\n"},
        {"ansi.txt", "na\xc3\xafve\nr\xc3\xa9sum\xc3\xa9\n"},
        {"sample.txt", "The quick brown fox\njumps over the lazy dog.\n"},
    };
    // Each round writes over the same three files. The ASSERTs stop the test at a failed
    // conversion, since the next step could otherwise read the file of the round before and pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const HostRun native = Host("convert " + Data(c.file) + " " + folder.Quoted("native.vqt"));
        ASSERT_EQ(native.exitCode, 0) << native.err;
        // Both stored forms use the extension .vqt, so the name cannot choose the tree and --to
        // has to. The conversion before it names no form and gets the native one.
        const HostRun tree = Host("convert " + folder.Quoted("native.vqt") + " " + folder.Quoted("tree.vqt") + " --to tree");
        ASSERT_EQ(tree.exitCode, 0) << tree.err;
        // The native form is an archive of runs, the tree a ZIP package.
        EXPECT_NE(ReadFile(folder.path / "native.vqt").rfind("PK\x03\x04", 0), 0u);
        // These four bytes open a ZIP file's first entry.
        EXPECT_EQ(ReadFile(folder.path / "tree.vqt").rfind("PK\x03\x04", 0), 0u);
        // No --from is given and the extensions are equal, so only the content can tell the two
        // forms apart.
        EXPECT_EQ(Host("text " + folder.Quoted("native.vqt")).out, c.text);
        EXPECT_EQ(Host("text " + folder.Quoted("tree.vqt")).out, c.text);
        const HostRun back = Host("convert " + folder.Quoted("tree.vqt") + " " + folder.Quoted("again.vqt") + " --to native");
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(Host("text " + folder.Quoted("again.vqt")).out, c.text);
    }
}

// Plain text in each encoding, chosen by the extension, and read back by its content.
TEST(HostTest, ConvertWritesPlainTextInEveryEncoding) {
    const TempFolder folder("vantri-host-plain");
    struct Case {
        const char* file;
        // A std::string and not a pointer, because the UTF-16 case holds zero bytes, at which a C
        // string would end. Its length is given for the same reason: 2 bytes of byte order mark
        // and 13 units of 2 bytes, 28 in all.
        std::string bytes;
    } const cases[] = {
        {"out.txt", "na\xefve\r\nr\xe9sum\xe9"},
        {"out.utf8", "\xef\xbb\xbfna\xc3\xafve\r\nr\xc3\xa9sum\xc3\xa9"},
        {"out.utf7", "+/v8-na+AO8-ve\r\nr+AOk-sum+AOk-"},
        {"out.utx", std::string("\xff\xfen\0a\0\xef\0v\0e\0\r\0\n\0r\0\xe9\0s\0u\0m\0\xe9\0", 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const HostRun run = Host("convert " + Data("ansi.txt") + " " + folder.Quoted(c.file));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The whole file is compared, so the byte order marks count, and so do the CR LF between
        // the paragraphs and its absence after the last. In UTF-7, ï is U+00EF: its 16 bits,
        // filled up to 18, fall into the groups 0, 14 and 60, which are A, O and 8 in base64.
        EXPECT_EQ(ReadFile(folder.path / c.file), c.bytes);
        EXPECT_EQ(Host("text " + folder.Quoted(c.file)).out, "na\xc3\xafve\nr\xc3\xa9sum\xc3\xa9\n");
    }
}

TEST(HostTest, DamagedStoredFormsSayOneLineAndLeaveNoFile) {
    const TempFolder folder("vantri-host-damage");
    ASSERT_EQ(Host("convert " + Data("sample.txt") + " " + folder.Quoted("native.vqt")).exitCode, 0);
    ASSERT_EQ(Host("convert " + Data("sample.txt") + " " + folder.Quoted("tree.vqt") + " --to tree").exitCode, 0);
    // Keeps the first bytes of a sound file. The length must be below the file's size, or the copy
    // would be whole and nothing damaged; a failed ASSERT leaves only this lambda, not the test.
    const auto cut = [&](const char* from, const char* to, std::size_t keep) {
        const std::string whole = ReadFile(folder.path / from);
        ASSERT_LT(keep, whole.size());
        std::ofstream(folder.path / to, std::ios::binary) << whole.substr(0, keep);
    };
    cut("native.vqt", "cut-native.vqt", 60);
    // The first 100 bytes still hold the ZIP signature, so the file looks like a package until it
    // is read further.
    cut("tree.vqt", "cut-tree.vqt", 100);
    for (const char* damaged : {"cut-native.vqt", "cut-tree.vqt"}) {
        // Each damaged file is converted to both forms, four runs in all, and none may leave an
        // output for the next to find.
        for (const char* to : {"native", "tree"}) {
            const HostRun run = Host("convert " + folder.Quoted(damaged) + " " + folder.Quoted("out.vqt") + " --to " + to);
            EXPECT_EQ(run.exitCode, 1) << damaged;
            EXPECT_EQ(Lines(run.err), 1) << damaged << ": " << run.err;
            EXPECT_EQ(run.err.rfind("vantri: ", 0), 0u) << run.err;
            EXPECT_TRUE(run.out.empty());
            EXPECT_FALSE(std::filesystem::exists(folder.path / "out.vqt")) << damaged;
            // A partly written output under this name counts as a leftover too.
            EXPECT_FALSE(std::filesystem::exists(folder.path / "out.vqt.part")) << damaged;
        }
    }
}

TEST(HostTest, VersionAndHelp) {
    const HostRun version = Host("--version");
    EXPECT_EQ(version.exitCode, 0);
    // What follows "of " is left open, so it may differ from build to build.
    EXPECT_EQ(version.out.rfind("Morvek Vantri Engine of ", 0), 0u) << version.out;
    const HostRun help = Host("convert --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--from"), std::string::npos);
}

// A document composed into pages of columns and drawn: a PNG of the pages' pixels at 96 dots an
// inch, an SVG in points.
TEST(HostTest, RenderDrawsTheComposedPages) {
    const TempFolder folder("vantri-host-render");
    const HostRun png = Host("render " + Data("sample.txt") + " " + folder.Quoted("page.png") + " --columns 2");
    ASSERT_EQ(png.exitCode, 0) << png.err;
    const std::string image = ReadFile(folder.path / "page.png");
    // Guards the substr below, which reads bytes 16 to 23.
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // After the 8 bytes of signature come the header chunk's length and name, 4 bytes each, then
    // width and height with the high byte first: 0x0330 is 816 and 0x0420 is 1056. At 96 dots an
    // inch that is 8.5 by 11 inches, so the two columns share one page's width. The length is
    // explicit because of the zero bytes.
    EXPECT_EQ(image.substr(16, 8), std::string("\0\0\x03\x30\0\0\x04\x20", 8)) << "816 x 1056";

    // --overlay is given twice, and the run must accept both.
    const HostRun svg = Host("render " + Data("sample.txt") + " " + folder.Quoted("page.svg") +
                             " --page-size a4 --pages 1 --overlay lines --overlay baselines");
    ASSERT_EQ(svg.exitCode, 0) << svg.err;
    const std::string vector = ReadFile(folder.path / "page.svg");
    EXPECT_NE(vector.find("<svg"), std::string::npos);
    EXPECT_NE(vector.find("glyph"), std::string::npos);
}

// A sample whose spans switch OpenType features on (opentype.vqt, tests/data/host/README.md) in
// two faces renders.
TEST(HostTest, RenderDrawsASampleWithOpenTypeSettings) {
    const TempFolder folder("vantri-host-render-opentype");
    const HostRun info = Host("info --json " + Data("opentype.vqt"));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const nlohmann::json fonts = nlohmann::json::parse(info.out)["fonts"];
    std::vector<std::string> faces;
    for (const auto& font : fonts)
        faces.push_back(font["face"]);
    // The full list is compared in order, so a face that is missing, added or moved fails.
    EXPECT_EQ(faces, (std::vector<std::string>{"EB Garamond 12", "Linux Libertine O", "Times New Roman"})) << info.out;
    const HostRun png = Host("render " + Data("opentype.vqt") + " " + folder.Quoted("page.png") + " --pages 1");
    ASSERT_EQ(png.exitCode, 0) << png.err;
    EXPECT_EQ(ReadFile(folder.path / "page.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(HostTest, RenderRefusesWhatItCannotDraw) {
    const TempFolder folder("vantri-host-render-failures");
    const std::string sample = Data("sample.txt") + " ";
    const struct {
        std::string arguments;
        // A piece of the message that must appear, mostly the option at fault, so that the rest of
        // the wording can change.
        const char* says;
    } cases[] = {
        {sample + folder.Quoted("out.jpg"), "written as .png or .svg"},
        {sample + folder.Quoted("out.png") + " --columns 0", "--columns"},
        {sample + folder.Quoted("out.png") + " --columns 400", "--columns"},
        {sample + folder.Quoted("out.png") + " --page-size huge", "--page-size"},
        {sample + folder.Quoted("out.png") + " --page-size 0x11", "--page-size"},
        {sample + folder.Quoted("out.png") + " --pages -1", "--pages"},
        {sample + folder.Quoted("none/out.svg"), "out.svg"},
    };
    for (const auto& c : cases) {
        const HostRun run = Host("render " + c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_EQ(Lines(run.err), 1) << c.arguments << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // Checked once after all the cases: no refused run may leave an image or a partial file, and
    // the last one may not create the missing folder "none" either.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

} // namespace
