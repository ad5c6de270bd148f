// The three data files as the writers write them, against what Python's zipfile read from them
// (tests/data/autocorrect/written/reading.txt, made by scripts/autocorrect-zip-check, which runs
// this test with VANTRI_AUTOCORRECT_FIXTURES set so that it leaves its files there).
#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectReplacementMap.h"

#include "ArchiveParts.h"
#include "AutocorrectFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace AutocorrectTest;
using namespace Vantri;

constexpr auto c_british = LanguageCode::Type(2057);
const std::string c_folder = VANTRI_TEST_DATA "/autocorrect/written";

using Parts = std::vector<std::pair<std::string, std::string>>;

std::string Hex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // The cast comes first because char may be signed: a byte of 0x80 or more would otherwise
        // become a negative index. The high half is written before the low one, so 0x2A gives
        // "2a".
        hex += digits[(unsigned char)c >> 4];
        hex += digits[(unsigned char)c & 0xF];
    }
    return hex;
}

// reading.txt: "file NAME", then per part "part NAME METHOD SIZE …" followed by "text …" or
// "hex …"; lines starting with '#' are comments.
std::map<std::string, Parts> ReadReading() {
    // A missing file is not reported here. It gives an empty map, which the size check in the
    // first test turns into a failure that names the script to run.
    std::ifstream in(c_folder + "/reading.txt");
    std::map<std::string, Parts> files;
    std::string line;
    std::string file;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // A line without a space is all tag: substr with npos takes the whole line, and the rest
        // is left empty.
        const std::size_t space = line.find(' ');
        const std::string tag = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (tag == "file") {
            file = rest;
        } else if (tag == "part") {
            // Only the name is kept, and the method and size after it are dropped. The content
            // stays empty until a "text" or "hex" line fills it in.
            files[file].emplace_back(rest.substr(0, rest.find(' ')), std::string());
        } else if ((tag == "text" || tag == "hex") && !files[file].empty()) {
            // Belongs to the part added last, and the condition above ensures there is one. The
            // "hex " prefix stays in the stored value, so "part a.bin" followed by "hex 0003"
            // becomes the pair "a.bin" and "hex 0003". The first test builds its side in the same
            // form.
            files[file].back().second = tag == "text" ? rest : "hex " + rest;
        }
    }
    return files;
}

class WrittenFilesTest : public AutocorrectFixture {
protected:
    ~WrittenFilesTest() override {
        // Both tests leave the option false in a singleton that later tests share, so it is set
        // back by hand. The loads at the end clear the British entries, and must come after the
        // registry has been emptied.
        AutoCorrectCfgOptions::Instance().CorrectCapsLock(true);
        ZKAppRegistry::UseMemory();
        Reload();
        AbbreviationsDictionary::Instance().LoadDefaultConfiguration();
        AutoCorrectReplacementMap::Instance().LoadDefaultConfiguration();
    }

    // Writes the three files into the data folder; answers their paths by the names they are
    // kept under.
    std::map<std::string, std::filesystem::path> WriteAll() {
        AddLanguage(u"en-GB", 2057);
        Reload();
        RegisterFile(u"en-GB", u"Abbreviations", u"abbreviations-2057.zip");
        RegisterFile(u"en-GB", u"AutoCorrect", u"map-2057.zip");

        AutoCorrectCfgOptions::Instance().CorrectCapsLock(false);
        EXPECT_TRUE(AutoCorrectCfgOptions::Instance().SaveDefaultConfiguration());

        AbbreviationsDictionary& dictionary = AbbreviationsDictionary::Instance();
        // Drops whatever the singleton already holds, so that the saved archive contains just the
        // two entries added below and can be compared exactly.
        dictionary.FreeAll();
        dictionary.AddAbbreviation(u"Mr.", c_british);
        dictionary.AddAbbreviation(u"e. g.", c_british);
        EXPECT_TRUE(dictionary.SaveDefaultConfiguration());

        AutoCorrectReplacementMap& map = AutoCorrectReplacementMap::Instance();
        map.FreeAll();
        AtCorrectReplacementText plain;
        plain.SetText(u"the", true);
        map.AddReplaceRepMapSymbol(u"teh", plain, c_british);
        plain = AtCorrectReplacementText();
        // The tab puts a control character into a plain text, to show how the writer stores it.
        plain.SetText(u"and\tso on", true);
        map.AddReplaceRepMapSymbol(u"adn", plain, c_british);
        // Stepping by three gives zero first, reaches 255 at index 85 and wraps to 2 at index 86.
        // The content thus has a zero byte and values above 127, which would expose a writer that
        // treats it as text or stops at a terminator.
        std::string bytes(100, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 3);
        AtCorrectReplacementText formatted;
        formatted.SetText(AtFormattedText(ULONG(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data())));
        map.AddReplaceRepMapSymbol(u"sig", formatted, c_british);
        EXPECT_TRUE(map.SaveDefaultConfiguration());

        // The keys have to match the "file" lines of reading.txt. The options archive is kept
        // there under a shorter name than the one it is saved with, and its path does not come
        // from the registry.
        return {{"options.zip", m_data.Path() / "Data" / "AutoCorrectOptions.zip"},
                {"abbreviations-2057.zip", m_data.Path() / "abbreviations-2057.zip"},
                {"map-2057.zip", m_data.Path() / "map-2057.zip"}};
    }
};

TEST_F(WrittenFilesTest, PythonsZipfileReadsWhatTheWritersWrite) {
    const auto written = WriteAll();
    // The copy happens before anything is compared, so the script gets its files even when
    // reading.txt is out of date or absent. Without overwrite_existing, a second run would throw
    // on the files left by the first.
    if (const char* keep = std::getenv("VANTRI_AUTOCORRECT_FIXTURES"))
        for (const auto& [name, path] : written)
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    const std::map<std::string, Parts> reading = ReadReading();
    ASSERT_EQ(reading.size(), written.size()) << "reading.txt: run scripts/autocorrect-zip-check";
    for (const auto& [name, path] : written) {
        SCOPED_TRACE(name);
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration. The stream is
        // opened as binary so that no byte of the archive is translated.
        const std::string zip((std::istreambuf_iterator<char>(in)), {});
        Parts parts = ArchiveParts(zip);
        for (auto& [part, bytes] : parts)
            if (part.ends_with(".bin"))
                bytes = "hex " + Hex(bytes);
        // Has to come before the call to at, which throws on a missing key.
        ASSERT_TRUE(reading.contains(name));
        // Parts is a vector, so the order of the parts in the archive is compared as well as their
        // names and contents.
        EXPECT_EQ(parts, reading.at(name));
    }
}

// Takes the opposite direction: the loaders read archives from the test data folder instead of
// ones written during this run. The expected values repeat what WriteAll puts in, so a change
// there has to be made here too.
TEST_F(WrittenFilesTest, TheCommittedFilesReadBack) {
    AddLanguage(u"en-GB", 2057);
    Reload();
    RegisterFile(u"en-GB", u"Abbreviations", CString::FromUtf8(c_folder + "/abbreviations-2057.zip"));
    RegisterFile(u"en-GB", u"AutoCorrect", CString::FromUtf8(c_folder + "/map-2057.zip"));
    ASSERT_TRUE(AbbreviationsDictionary::Instance().LoadDefaultConfiguration());
    // Stored as "Mr.", so finding it in small letters shows that the lookup ignores case.
    EXPECT_TRUE(AbbreviationsDictionary::Instance().IsAbbreviation(u"mr.", c_british));
    EXPECT_TRUE(AbbreviationsDictionary::Instance().IsEndOfAbbreviation(u"g.", c_british));
    ASSERT_TRUE(AutoCorrectReplacementMap::Instance().LoadDefaultConfiguration());
    AtCorrectReplacementText replacement;
    ASSERT_TRUE(AutoCorrectReplacementMap::Instance().CheckRepMapSymbol(u"sig", replacement, c_british));
    // The size of the byte string that WriteAll stores under "sig".
    EXPECT_EQ(replacement.GetFormattedText().GetSize(), 100u);
    // The options belong to no language, so their archive is loaded by path instead of through a
    // registered file.
    ASSERT_TRUE(AutoCorrectCfgOptions::Instance().LoadConfiguration(CString::FromUtf8(c_folder + "/options.zip")));
    EXPECT_FALSE(AutoCorrectCfgOptions::Instance().CorrectCapsLock());
}

} // namespace
