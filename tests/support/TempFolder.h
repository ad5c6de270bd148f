// A fresh folder under the test temp folder, removed with its content at the end of the test.
#pragma once

#include "win/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

// Gives a test a private directory for as long as the object lives. The constructor makes it, the
// file helpers resolve names against its path, and the destructor deletes the tree. An empty path
// means creation failed, and cleanup is then skipped.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X characters in place, so the path is built from the string
        // only after the call.
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "vantri-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path& Path() const { return m_path; }
    Platform::CString Wide(const std::string& name) const {
        return Platform::CString::FromUtf8((m_path / name).string());
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every path under the folder, relative to it.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path))
            names.push_back(std::filesystem::relative(entry.path(), m_path).string());
        // Directory iteration has no fixed order, so the names are sorted to make listings
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

} // namespace TestSupport
