/*
 * Checks how a file name is looked up in the registry, placed under a user's data folder and, for
 * reading, found among the installed folders instead. The fixture points the ZKAppUserFile
 * instance at two temporary folders and puts the registry in memory. Tests then register values,
 * ask GetUserRegFile for a ZKFileName and compare its path with its read path. One test goes back
 * to the environment to check how the folders are derived from variables. The last two exercise
 * helpers of ZKFileName that make folders and recognise archives.
 */
#include "common/AppRegistry.h"
#include "common/AppUserFile.h"
#include "common/FileName.h"
#include "support/TempFolder.h"

#include "ScopedVariable.h"

#include <gtest/gtest.h>

using namespace Platform;
using CommonTest::ScopedVariable;
using TestSupport::TempFolder;

namespace {

class AppUserFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKAppRegistry::UseMemory();
        m_files.SetFolders(m_user.Path(), {m_installed.Path()});
    }
    // The instance is reached by reference and outlives the fixture, so it must stop naming
    // folders whose TempFolder members are destroyed right after this.
    void TearDown() override {
        m_files.UseEnvironment();
        ZKAppRegistry::UseMemory();
    }
    CString User(const std::string& relative) const { return m_user.Wide(relative); }

    TempFolder m_user;
    TempFolder m_installed;
    ZKAppUserFile& m_files = ZKAppUserFile::Instance();
};

// A registered value wins over the default unless it is empty. An absolute one is returned as it
// stands, while Lists\Mine.zip becomes Lists/Mine.zip below the user's folder.
TEST_F(AppUserFileTest, ARegisteredOrDefaultNameIsPlacedInTheUsersDataFolder) {
    ASSERT_TRUE(ZKAppRegistry::GetAppUser().Set(u"Directories", u"Absolute", CString(u"/srv/shared/Mine.zip")));
    ASSERT_TRUE(ZKAppRegistry::GetAppUser().Set(u"Directories", u"Relative", CString(u"Lists\\Mine.zip")));
    ASSERT_TRUE(ZKAppRegistry::GetAppUser().Set(u"Directories", u"Blank", CString()));
    struct Case {
        const char* name;
        const char16_t* value;
        CString expected;
    };
    const Case cases[] = {
        {"an absolute registered name stands", u"Absolute", u"/srv/shared/Mine.zip"},
        {"a relative one lies in the folder, backslashes read as slashes", u"Relative", User("Lists/Mine.zip")},
        {"an empty value counts as none", u"Blank", User("Data/AutoCorrect.zip")},
        {"no value gives the default", u"Missing", User("Data/AutoCorrect.zip")},
    };
    for (const Case& c : cases) {
        const ZKFileName name = m_files.GetUserRegFile(u"Directories", c.value, u"Data\\AutoCorrect.zip");
        EXPECT_EQ(name.GetPath(), c.expected) << c.name;
    }
}

TEST_F(AppUserFileTest, WithoutADefaultOnlyARegisteredNameIsFound) {
    ASSERT_TRUE(ZKAppRegistry::GetAppUser().Set(u"Languages\\English", u"AutoCorrect", CString(u"en.zip")));
    // The starting text shows that a failed lookup leaves the output argument as it was.
    ZKFileName name(u"untouched");
    EXPECT_EQ(m_files.GetUserRegFile(u"Languages\\German", u"AutoCorrect", name, nullptr), 0);
    EXPECT_EQ(name.GetPath(), u"untouched");
    // The value was stored under Languages\English and AutoCorrect, so this finds it only if key
    // and value names are compared without regard to case.
    EXPECT_NE(m_files.GetUserRegFile(u"languages\\english", u"autocorrect", name, nullptr), 0);
    EXPECT_EQ(name.GetPath(), User("en.zip"));
    // The machine's hive answers for the user when the user's has no value.
    ASSERT_TRUE(ZKAppRegistry::GetAppMachine().Set(u"Languages\\German", u"AutoCorrect", CString(u"de.zip")));
    // Where the value was found does not change the folder: de.zip from the machine's hive still
    // lands below the user's folder, not the installed one.
    EXPECT_NE(m_files.GetUserRegFile(u"Languages\\German", u"AutoCorrect", name, nullptr), 0);
    EXPECT_EQ(name.GetPath(), User("de.zip"));
}

TEST_F(AppUserFileTest, AnInstalledCopyIsReadUntilTheUserHasAFile) {
    std::filesystem::create_directories(m_installed.Path() / "Data");
    m_installed.Write("Data/AutoCorrect.zip", "installed");
    // The name is looked up once, before the user has a file. Its read path later changes although
    // the object is const, so GetReadPath has to consult the disk when called instead of fixing
    // its answer here.
    const ZKFileName name = m_files.GetUserRegFile(u"Directories", u"AutoCorrect", u"Data\\AutoCorrect.zip");
    EXPECT_TRUE(name.Exists());
    EXPECT_EQ(name.GetReadPath(), m_installed.Wide("Data/AutoCorrect.zip"));
    EXPECT_EQ(name.GetPath(), User("Data/AutoCorrect.zip"));

    // Makes the folder that is to hold the file, not the file itself; nothing has created Data
    // below the user's folder up to here.
    ASSERT_TRUE(ZKFileName::CreateFolder(name));
    m_user.Write("Data/AutoCorrect.zip", "the user's");
    EXPECT_EQ(name.GetReadPath(), name.GetPath());

    // With neither a user's nor an installed copy, the read path falls back to the user's path, so
    // it is never empty here even though Exists answers false.
    const ZKFileName absent = m_files.GetUserRegFile(u"Directories", u"Abbreviations", u"Data\\Abbreviations.zip");
    EXPECT_FALSE(absent.Exists());
    EXPECT_EQ(absent.GetReadPath(), absent.GetPath());
}

TEST_F(AppUserFileTest, TheFoldersComeFromTheEnvironment) {
    // Drops the folders given in SetUp; while those were in force the variables below would have
    // no effect.
    m_files.UseEnvironment();
    {
        ScopedVariable data("XDG_DATA_HOME", "/tmp/data-home");
        // The relative entry is skipped and the slash at the end of /opt/b/ is not doubled, which
        // leaves two folders in the order of the list.
        ScopedVariable dirs("XDG_DATA_DIRS", "/opt/a:relative:/opt/b/");
        EXPECT_EQ(m_files.GetUserDataFolder(), "/tmp/data-home/vantri");
        const std::vector<std::filesystem::path> installed = m_files.GetInstalledDataFolders();
        ASSERT_EQ(installed.size(), 2u);
        EXPECT_EQ(installed[0], "/opt/a/vantri");
        EXPECT_EQ(installed[1], "/opt/b/vantri");
    }
    {
        ScopedVariable data("XDG_DATA_HOME", nullptr);
        ScopedVariable dirs("XDG_DATA_DIRS", nullptr);
        // Without the XDG values the user's folder is built from HOME, and two fixed system
        // folders take the place of the list, the local one first.
        ScopedVariable home("HOME", "/tmp/home");
        EXPECT_EQ(m_files.GetUserDataFolder(), "/tmp/home/.local/share/vantri");
        const std::vector<std::filesystem::path> installed = m_files.GetInstalledDataFolders();
        ASSERT_EQ(installed.size(), 2u);
        EXPECT_EQ(installed[0], "/usr/local/share/vantri");
        EXPECT_EQ(installed[1], "/usr/share/vantri");
        EXPECT_EQ(m_files.Resolve(u"Data\\A.zip").GetPath(), u"/tmp/home/.local/share/vantri/Data/A.zip");
    }
}

TEST_F(AppUserFileTest, AFolderIsMadeForTheFileAndAFileBlockingItFails) {
    const ZKFileName nested(User("one/two/three.zip"));
    EXPECT_TRUE(ZKFileName::CreateFolder(nested));
    EXPECT_TRUE(std::filesystem::is_directory(m_user.Path() / "one" / "two"));
    // A plain file now stands where a folder would be needed, so making blocker/ for the file must
    // fail. An empty name has no folder to make and fails too.
    m_user.Write("blocker", "a file");
    EXPECT_FALSE(ZKFileName::CreateFolder(ZKFileName(User("blocker/file.zip"))));
    EXPECT_FALSE(ZKFileName::CreateFolder(ZKFileName()));
}

TEST_F(AppUserFileTest, OnlyWhatBeginsAsAZipArchiveIsOne) {
    struct Case {
        const char* name;
        std::string bytes;
        bool archive;
    };
    // The lengths are given explicitly because the MFC case contains zero bytes, at which a plain
    // literal would end.
    const Case cases[] = {
        {"a local header", std::string("PK\x03\x04rest", 8), true},
        {"an archive without parts", std::string("PK\x05\x06", 4), true},
        {"an MFC archive", std::string("\xFF\xFF\x00\x00", 4), false},
        {"too short", "PK", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        m_user.Write("file", c.bytes);
        EXPECT_EQ(ZKFileName::IsCompressionArchiveFile(ZKFileName(User("file"))), c.archive) << c.name;
    }
    EXPECT_FALSE(ZKFileName::IsCompressionArchiveFile(ZKFileName(User("missing"))));
    // The loop's last case left this file empty, so the legacy loader gets no data and a null
    // pointer, and must answer false.
    EXPECT_FALSE(ZKFileName::LoadLegacy(ZKFileName(User("file")), nullptr));
}

} // namespace
