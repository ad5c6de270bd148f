// The command-line host as its users run it: a process with its arguments, its output, its exit
// code; and a folder of files for one test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace HostTest {

struct HostRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the host with the arguments (already quoted for the shell).
inline HostRun RunHost(const std::string& arguments) {
    // ctest runs the cases as parallel processes: each its own file.
    const std::filesystem::path err =
        std::filesystem::temp_directory_path() / ("vantri-host-run-" + std::to_string(getpid()) + ".err");
    const std::string command = std::string("'") + VANTRI_HOST_PROGRAM + "' " + arguments + " 2>'" + err.string() + "'";
    HostRun run{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(err);
    std::filesystem::remove(err);
    return run;
}

// A file of tests/data/host, quoted.
inline std::string HostData(const std::string& name) { return "'" + std::string(VANTRI_TEST_DATA) + "/host/" + name + "'"; }

// A folder of the test's own, since ctest runs the cases side by side.
struct HostFolder {
    explicit HostFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;
    ~HostFolder() { std::filesystem::remove_all(path); }
    std::string Quoted(const std::string& name) const { return "'" + (path / name).string() + "'"; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    std::filesystem::path path;
};

} // namespace HostTest
