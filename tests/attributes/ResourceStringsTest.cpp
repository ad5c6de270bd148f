/*
 * Tests how numbered interface texts are found, from a built-in table or from a catalogue file
 * that replaces it. The first tests pin down the table and its range of ids. The next ones parse
 * catalogues from memory, where one bad line refuses the whole catalogue. The last ones use real
 * files in a temporary folder to check which file is preferred and how failures are reported.
 */
#include "resources/ResourceModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Vantri;
namespace fs = std::filesystem;

namespace {

struct StringCase {
    UINT id;
    const WCHAR* text;
};

TEST(StringTableTest, BuiltInTextsAreExact) {
    // Texts are compared to the last character: 21 ends in a line feed and 137 in a blank, which
    // are easily lost when the table is edited.
    const StringCase cases[] = {
        {1, u"Format Characters"},
        {21, u"Set Style From Selection\n"},
        {23, u"Normal"},
        {24, u"Default Paragraph Font"},
        {34, u"RTF Import: Underflow in %1"},
        {38, u"Unknown schema"},
        {57, u"Unformatted Text with Soft Returns"},
        {58, u"Unformatted Text, Removing Soft Returns"},
        {92, u"Glyph De/composition"},
        {130, u"The text contained an unknown type of glyph, \"%s\".  It has been replaced by a question-mark."},
        {137, u"Auto Correct Replace "},
        {139, u"([{"},
        {140, u"\u2018|\u2019|\u201C|\u201D|"},
        {143, u"German (pre-reform)"},
        {151, u"Set Vantri Attributes"},
        {152, u"RTF Import: Too deeply nested in %1"},
    };
    const CResourceModule& builtIn = CResourceModule::BuiltIn();
    for (const StringCase& c : cases)
        EXPECT_EQ(LoadResourceString(&builtIn, c.id), CString(c.text)) << c.id;
    // Covers the ids not spelled out above: each one from 1 to 152 must have some text.
    for (UINT id = 1; id <= 152; ++id)
        EXPECT_FALSE(builtIn.LoadString(id).IsEmpty()) << id;
}

TEST(StringTableTest, IdsOutsideTheTableAreEmpty) {
    // 0 and 153 lie just outside the range on either side; the largest value guards against an
    // index that wraps.
    for (const UINT id : {0u, 153u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(LoadResourceString(id).IsEmpty()) << id;
        EXPECT_FALSE(CResourceModule::BuiltIn().HasString(id)) << id;
    }
    // 38 is a valid id, so the empty result comes from the null module. It doesn't stand for the
    // built-in table.
    EXPECT_TRUE(LoadResourceString(nullptr, 38).IsEmpty());
}

// The choice is shared by the whole process and is settled by the time the first text has been
// loaded. A path set after that is refused, so a host has to set it before any use.
TEST(StringTableTest, TheModuleIsChosenOnceAndServesTheBuiltInTableWithoutACatalogue) {
    EXPECT_EQ(LoadResourceString(38), CString(u"Unknown schema"));
    EXPECT_EQ(LoadResourceString(21), CString(u"Set Style From Selection\n"));
    EXPECT_TRUE(GetResourceModule()->IsBuiltIn());
    EXPECT_EQ(InitResourceModule(), GetResourceModule());
    // Too late: the choice is made.
    EXPECT_FALSE(SetResourceCatalogPath("/nowhere/VantriLoc.txt"));
}

// ---- catalogues ------------------------------------------------------------------------------

const std::string c_header = "VantriLoc 1\n";

// The text followed by a comment line that makes the catalogue exactly as large as allowed.
std::string FillToLimit(const std::string& text) {
    // The text must end in a line feed, or the filling would become part of its last line. For the
    // 17 bytes of a header and "38\tX\n", the limit less 17 marks are added. A text over the limit
    // would make the unsigned subtraction wrap.
    return text + std::string(CResourceModule::c_maxCatalogueBytes - text.size(), '#');
}

TEST(ResourceCatalogueTest, ACatalogueReplacesTheTableAndLacksWhatItDoesNotHold) {
    // Mixes comments, a blank line, escapes and both line endings. In 137 the escapes give a
    // backslash, a tab and a carriage return, and the real CR LF after them merely ends the line.
    // The literal in 21 is split because the f of "finir" would otherwise be read as another hex
    // digit.
    const std::string text = c_header +
                             "# French\n"
                             "\n"
                             "38\tSch\xC3\xA9ma inconnu\n"
                             "21\tD\xC3\xA9" "finir le style\\n\n"
                             "137\tRemplacer \\\\ \\t \\r\r\n"
                             "151\t";  // the last line without its line feed
    std::string error;
    const auto catalogue = CResourceModule::ParseCatalogue(text, &error);
    ASSERT_NE(catalogue, nullptr) << error;
    EXPECT_FALSE(catalogue->IsBuiltIn());
    EXPECT_EQ(LoadResourceString(catalogue.get(), 38), CString(u"Sch\u00E9ma inconnu"));
    EXPECT_EQ(LoadResourceString(catalogue.get(), 21), CString(u"D\u00E9finir le style\n"));
    EXPECT_EQ(LoadResourceString(catalogue.get(), 137), CString(u"Remplacer \\ \t \r"));
    // An empty text still counts as held. HasString tells that apart from a missing id, since both
    // load as an empty string.
    EXPECT_TRUE(catalogue->HasString(151));
    EXPECT_TRUE(LoadResourceString(catalogue.get(), 151).IsEmpty());
    // No fallback to the built-in table for a string the catalogue lacks.
    EXPECT_FALSE(catalogue->HasString(1));
    EXPECT_TRUE(LoadResourceString(catalogue.get(), 1).IsEmpty());
    EXPECT_TRUE(LoadResourceString(catalogue.get(), 0).IsEmpty());
    EXPECT_TRUE(LoadResourceString(catalogue.get(), 153).IsEmpty());
}

TEST(ResourceCatalogueTest, AByteOrderMarkAndAnEmptyCatalogueAreAccepted) {
    const auto marked = CResourceModule::ParseCatalogue("\xEF\xBB\xBF" + c_header + "38\tX\n");
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->LoadString(38), CString(u"X"));
    // The header alone is a valid catalogue, even without its line feed, and then holds no
    // strings.
    const auto empty = CResourceModule::ParseCatalogue("VantriLoc 1");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->HasString(38));
}

TEST(ResourceCatalogueTest, ADamagedCatalogueIsRefusedWhole) {
    struct Case {
        const char* damage;
        // A std::string rather than a C string, because one case contains a NUL byte and gives its
        // length of 7 explicitly.
        std::string bytes;
    };
    // Apart from the cases about the header itself, each starts with a good header, so the refusal
    // comes from the damage named. In "id twice" the first line is good on its own, yet nothing of
    // it is kept. 4097 bytes of text is one more than the length accepted below.
    const Case cases[] = {
        {"empty", ""},
        {"no header", "38\tUnknown\n"},
        {"another version", "VantriLoc 2\n38\tX\n"},
        {"header with a blank", "VantriLoc 1 \n38\tX\n"},
        {"id 0", c_header + "0\tX\n"},
        {"id 153", c_header + "153\tX\n"},
        {"leading zero", c_header + "038\tX\n"},
        {"sign", c_header + "+38\tX\n"},
        {"huge id", c_header + "99999999999999999999\tX\n"},
        {"no tab", c_header + "38 X\n"},
        {"id twice", c_header + "38\tX\n38\tY\n"},
        {"unknown escape", c_header + "38\ta\\qb\n"},
        {"backslash at the end", c_header + "38\tab\\\n"},
        {"tab in the text", c_header + "38\ta\tb\n"},
        {"control character", c_header + "38\ta\x01" "b\n"},
        {"NUL", c_header + std::string("38\ta\0b\n", 7)},
        {"lone CR", c_header + "38\ta\rb\n"},
        {"invalid UTF-8", c_header + "38\t\xC3\x28\n"},
        {"overlong UTF-8", c_header + "38\t\xC0\xAF\n"},
        {"encoded surrogate", c_header + "38\t\xED\xA0\x80\n"},
        {"truncated UTF-8", c_header + "38\t\xE2\x82"},
        {"text too long", c_header + "38\t" + std::string(4097, 'a') + "\n"},
        {"file too large", c_header + "38\tX\n" + std::string(CResourceModule::c_maxCatalogueBytes, '#')},
    };
    for (const Case& c : cases) {
        std::string error;
        // Refusal is a null result together with a message, so both are checked for each case.
        EXPECT_EQ(CResourceModule::ParseCatalogue(c.bytes, &error), nullptr) << c.damage;
        EXPECT_FALSE(error.empty()) << c.damage;
    }
    // At the limits.
    EXPECT_NE(CResourceModule::ParseCatalogue(c_header + "38\t" + std::string(4096, 'a')), nullptr);
    EXPECT_NE(CResourceModule::ParseCatalogue(FillToLimit(c_header + "38\tX\n")), nullptr);
}

class ResourceCatalogueFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        m_folder = fs::temp_directory_path() /
                   ("vantri-catalogue-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, so a test starts
        // with an empty folder.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = m_folder / name;
        // Binary mode keeps the line endings as given. The temporary stream closes at the end of
        // the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path m_folder;
};

TEST_F(ResourceCatalogueFileTest, TheHostsPathComesBeforeTheLibraryFolder) {
    Write(c_resourceCatalogName, c_header + "38\tbeside the library\n");
    const fs::path hosts = Write("hosts.txt", c_header + "38\tfrom the host\n");

    // An empty host path means none was given, so the search goes on to the library folder.
    const auto beside = FindResourceCatalogue({}, m_folder);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->LoadString(38), CString(u"beside the library"));

    // Both files are valid and hold id 38, so the text shows which one was taken.
    const auto chosen = FindResourceCatalogue(hosts, m_folder);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->LoadString(38), CString(u"from the host"));
}

TEST_F(ResourceCatalogueFileTest, MissingOrDamagedFilesLeaveTheBuiltInTable) {
    EXPECT_EQ(FindResourceCatalogue({}, m_folder), nullptr);
    EXPECT_EQ(FindResourceCatalogue(m_folder / "absent.txt", m_folder), nullptr);
    EXPECT_EQ(FindResourceCatalogue({}, {}), nullptr);
    // A folder where the file should be.
    fs::create_directory(m_folder / "folder");
    // The path exists but can't be read as a file, which must count as not found rather than raise
    // an error.
    EXPECT_EQ(FindResourceCatalogue(m_folder / "folder", {}), nullptr);

    // The unknown escape makes this catalogue invalid. The result is null rather than a partly
    // filled module, and null is what leaves the built-in table in use.
    Write(c_resourceCatalogName, c_header + "38\tbroken\\x\n");
    EXPECT_EQ(FindResourceCatalogue({}, m_folder), nullptr);

    std::string error;
    // Loading one given file does report why it failed, unlike the search above, which just
    // answers null.
    EXPECT_EQ(CResourceModule::LoadCatalogue(m_folder / "absent.txt", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(ResourceCatalogueFileTest, AFileOverTheLimitIsRefusedWithoutReadingItAll) {
    // The header's 12 bytes and 10 extra marks put the file 22 bytes over the limit; the next file
    // is exactly at it and must load.
    const fs::path big = Write("big.txt", c_header + std::string(CResourceModule::c_maxCatalogueBytes + 10, '#'));
    EXPECT_EQ(CResourceModule::LoadCatalogue(big), nullptr);
    const fs::path exact = Write("exact.txt", FillToLimit(c_header + "38\tX\n"));
    EXPECT_NE(CResourceModule::LoadCatalogue(exact), nullptr);
}

} // namespace
