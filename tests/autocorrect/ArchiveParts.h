// Reading what the data-file writers wrote: the parts of an archive, in order, and their bytes.
#pragma once

#include "common/CompressionArchive.h"
#include "common/ExpMemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace AutocorrectTest {

inline std::vector<std::pair<std::string, std::string>> ArchiveParts(const std::string& zip) {
    Platform::ZKExpMemFile file;
    file.Write(zip.data(), Platform::UINT(zip.size()));
    Platform::ZKCompressionArchive archive;
    std::vector<std::pair<std::string, std::string>> parts;
    if (!archive.OpenArchive(&file)) {
        ADD_FAILURE() << "not an archive";
        return parts;
    }
    for (int i = 0; i < archive.GetPartCount(); ++i) {
        const Platform::CString name = archive.GetPartName(i);
        std::string bytes;
        EXPECT_TRUE(archive.Extract(bytes, name.GetString())) << name.ToUtf8();
        parts.emplace_back(name.ToUtf8(), std::move(bytes));
    }
    return parts;
}

// The one part "document.xml" of a data file.
inline std::string DocumentOf(const std::string& zip) {
    const auto parts = ArchiveParts(zip);
    EXPECT_EQ(parts.size(), 1u);
    return !parts.empty() && parts[0].first == "document.xml" ? parts[0].second : std::string();
}

inline const char* c_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

} // namespace AutocorrectTest
