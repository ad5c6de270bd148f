// The edit command's scripts: any bytes as a script, replayed on a short document of two
// paragraphs, through autocorrect when the first byte is odd. Steps that fail are the script's to
// report; nothing else may escape, and the model must stay whole for the next input.
#include "Edit.h"
#include "Document.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("vantri-fuzz-edit-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::ofstream(path / "in.txt", std::ios::binary) << "First paragraph of words.\nSecond one, shorter.\n";
        // The selection each replay prints is no finding; the fuzzer reports on stderr.
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            std::abort();
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = Folder();
    std::ofstream(folder / "script", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                               std::streamsize(size));
    Host::CEditRequest request;
    request.in = (folder / "in.txt").string();
    request.out = (folder / "out.txt").string();
    request.script = (folder / "script").string();
    // Half the inputs type through autocorrect as well.
    request.autocorrect = size > 0 && (data[0] & 1) != 0;
    try {
        Host::Edit(request);
    } catch (const Host::CUserError&) {
        // A script or a document it cannot read or write: told to the user.
    }
    return 0;
}
