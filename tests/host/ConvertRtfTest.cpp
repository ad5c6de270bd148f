// `vantri convert IN OUT.rtf`: the document the host writes, and what a failed export leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode;
    std::string output;
};

// The shell's command line ends in the host with the arguments; stdout and stderr together.
Outcome Shell(const std::string& prelude, const std::string& arguments) {
    const std::string command = prelude + "exec '" + VANTRI_HOST_PROGRAM + "' " + arguments + " 2>&1";
    Outcome run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of the test's own, since ctest runs the cases side by side.
struct Folder {
    explicit Folder(const char* name)
        : path(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string Quoted(const std::string& name) const { return "'" + (path / name).string() + "'"; }
    std::filesystem::path path;
};

const std::string c_sample = std::string("'") + VANTRI_TEST_DATA + "/host/sample.txt'";

TEST(ConvertRtfTest, PlainTextBecomesAnRtfDocument) {
    const Folder folder("vantri-convert-rtf");
    const Outcome run = Shell("", "convert " + c_sample + " " + folder.Quoted("out.rtf"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
    // The empty paragraph after the last line end has its own mark left out, like every last one.
    EXPECT_EQ(ReadFile(folder.path / "out.rtf"), "{\\rtf1\\ansi\\deff0\\deflang1024\r\n"
                                                 "{\\fonttbl\r\n"
                                                 "{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}}\r\n"
                                                 "{\\colortbl;}\r\n"
                                                 "{\\stylesheet\r\n"
                                                 "{\\s Normal;}\r\n"
                                                 "{\\*\\cs1\\additive Default Paragraph Font;}}\r\n"
                                                 "\\deftab720\\widowctrl\r\n"
                                                 "\r\n"
                                                 "\\pard\\plain The quick brown fox\r\n"
                                                 "\\par jumps over the lazy dog.\r\n"
                                                 "\\par}");
    EXPECT_FALSE(std::filesystem::exists(folder.path / "out.rtf.part"));
}

TEST(ConvertRtfTest, AFailedExportLeavesNoFile) {
    const Folder folder("vantri-convert-rtf-failures");
    // Far more RTF than the file-size limit below lets through.
    {
        std::ofstream big(folder.path / "big.txt", std::ios::binary);
        for (int i = 0; i < 400; ++i)
            big << "The quick brown fox jumps over the lazy dog.\n";
    }
    struct Case {
        const char* name;
        std::string prelude;
        std::string input;
        std::string target;
    } const cases[] = {
        {"the folder is missing", "", c_sample, "none/out.rtf"},
        // A limit on the size of files holds for root too; with the signal ignored, the write
        // that passes it fails as a full disk does.
        {"the file cannot grow", "trap '' XFSZ; ulimit -f 1; ", folder.Quoted("big.txt"), "out.rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Shell(c.prelude, "convert " + c.input + " " + folder.Quoted(c.target));
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(run.output.rfind("vantri: ", 0), 0u) << run.output;
        EXPECT_FALSE(std::filesystem::exists(folder.path / c.target));
        EXPECT_FALSE(std::filesystem::exists(folder.path / (c.target + ".part")));
    }
}

} // namespace
