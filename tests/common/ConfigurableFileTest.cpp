/*
 * Covers storing an object's values as attributes of an XML document inside a zip archive and
 * loading them back. CSettings is the object under test: its GetProperties and SetProperties pass
 * a label and a count to and from a property node. Part looks inside a saved archive, and
 * StoredDocument builds one without SaveObject, so writing and reading can be checked apart.
 * Failure cases start from a fresh object and expect its first values to survive.
 */
#include "common/AppRegistry.h"
#include "common/ConfigurableFile.h"
#include "common/CompressionArchive.h"
#include "common/Object.h"
#include "kernel/ClassProperty.h"
#include "support/TempFolder.h"
#include "win/MemFile.h"

#include "StoredZip.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;
using TestSupport::TempFolder;

namespace {

class CSettings : public ZKObject, public ZKConfigurableFile {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The order of these calls is the order of the attributes in the saved text, which one test
    // compares letter by letter.
    bool GetProperties(IClassProperty* node) const override {
        node->WriteValue(u"Label", CVariant(label));
        node->WriteValue(u"Count", CVariant(count));
        return true;
    }
    bool SetProperties(IClassProperty* node) override {
        node->GetAttribute(label, u"Label");
        CVariant value;
        // A document without Count leaves the former number in place, since the member is written
        // only when the value was found.
        if (node->ReadValue(u"Count", value))
            value.GetInt(count);
        return true;
    }
    // Accepts one further name besides those the base accepts, so a document stored under
    // OldSettings still loads into this class.
    bool IsValidClassName(const char* name) const override {
        return std::string_view(name) == "OldSettings" || ZKObject::IsValidClassName(name);
    }
    ZKFileName GetDefaultFileName() const override { return defaultName; }

    CString label = u"initial";
    int count = 0;
    ZKFileName defaultName;
};
// The name given here is what SaveObject writes into the class attribute. constinit requires the
// object to be initialised at compile time, so it is ready before any dynamic initialisation uses
// it.
constinit const CRuntimeClass CSettings::s_runtimeClass = MakeRuntimeClass<CSettings, ZKObject>("ConfigTest::CSettings");

// The archive's parts, and the bytes of one.
std::string Part(const std::string& zip, const WCHAR* name, int* parts = nullptr) {
    ZKExpMemFile file;
    ZipFixture::Fill(file, zip);
    ZKCompressionArchive archive;
    EXPECT_TRUE(archive.OpenArchive(&file));
    if (parts != nullptr)
        *parts = archive.GetPartCount();
    std::string bytes;
    archive.Extract(bytes, name);
    return bytes;
}

// Lets a test load documents that saving a CSettings would not produce, such as one with a foreign
// class or broken XML.
std::string StoredDocument(const std::string& xml) { return CommonTest::StoredZip({{"document.xml", xml}}); }

class ConfigurableFileTest : public ::testing::Test {
protected:
    ZKFileName Name(const std::string& relative) const { return ZKFileName(m_folder.Wide(relative)); }

    TempFolder m_folder;
};

TEST_F(ConfigurableFileTest, AnObjectIsStoredAsTheDocumentForkOfAnArchive) {
    CSettings written;
    // An XML reader turns a raw tab or line break in an attribute into a space. They must be
    // written as character references, &#09; and &#10;, for the label to come back unchanged.
    written.label = u"tabs\tand\nlines";
    written.count = 3;
    // The folder sub does not exist yet, so saving has to make it first.
    ASSERT_TRUE(ZKConfigurableFile::SaveObject(Name("sub/settings.zip"), written));
    int parts = 0;
    // Worked out by hand: the class under "class", then the object's values in its order.
    EXPECT_EQ(Part(m_folder.Read("sub/settings.zip"), u"document.xml", &parts),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<document class=\"ConfigTest::CSettings\" Label=\"tabs&#09;and&#10;lines\" Count=\"3\"/>");
    EXPECT_EQ(parts, 1);

    CSettings read;
    ASSERT_TRUE(ZKConfigurableFile::LoadObject(Name("sub/settings.zip"), read, &read));
    EXPECT_EQ(read.label, written.label);
    EXPECT_EQ(read.count, 3);
}

TEST_F(ConfigurableFileTest, AFileThatCannotBeReadChangesNothing) {
    // Guards the cases below: a helper that computed wrong checksums would make the archives
    // unreadable, and each case would then fail for that reason instead of its own.
    ASSERT_EQ(CommonTest::Crc32("hello"), ZipFixture::c_helloCrc);
    // The count of 9 differs from the initial 0, so values taken over before a load fails would
    // show.
    const std::string valid = StoredDocument("<document class=\"ConfigTest::CSettings\" Count=\"9\"/>");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"an older file, no archive", std::string("\x01\x00\x00\x00", 4)},
        {"a cut archive", valid.substr(0, valid.size() / 2)},
        {"an archive without the document", CommonTest::StoredZip({{"other.xml", "<other/>"}})},
        {"another class", StoredDocument("<document class=\"Stranger\" Count=\"9\"/>")},
        {"no class", StoredDocument("<document Count=\"9\"/>")},
        {"a document that is no XML", StoredDocument("<document class=")},
        {"a lying CRC", [] {
             // The size is first given as 0 and then set from the data's length, which leaves the
             // CRC as the one false field.
             ZipFixture::Entry entry{"document.xml", "<document class=\"ConfigTest::CSettings\" Count=\"9\"/>",
                                     ZipFixture::c_stored, 0x12345678, 0};
             entry.uncompressedSize = DWORD(entry.data.size());
             return ZipFixture::MakeZip({entry});
         }()},
    };
    for (const Case& c : cases) {
        m_folder.Write("settings.zip", c.bytes);
        CSettings object;
        EXPECT_FALSE(ZKConfigurableFile::LoadObject(Name("settings.zip"), object, &object)) << c.name;
        EXPECT_EQ(object.count, 0) << c.name;
        EXPECT_EQ(object.label, u"initial") << c.name;
    }
    CSettings object;
    EXPECT_FALSE(ZKConfigurableFile::LoadObject(Name("missing.zip"), object, &object));
}

TEST_F(ConfigurableFileTest, AStoredAliasOfTheClassIsRead) {
    // This name differs from the class's own, so the load depends on IsValidClassName and not on a
    // plain comparison with the run-time class.
    m_folder.Write("settings.zip", StoredDocument("<document class=\"OldSettings\" Label=\"old\"/>"));
    CSettings object;
    EXPECT_TRUE(ZKConfigurableFile::LoadObject(Name("settings.zip"), object, &object));
    EXPECT_EQ(object.label, u"old");
}

TEST_F(ConfigurableFileTest, NothingIsWrittenWhereTheFolderCannotBeMade) {
    m_folder.Write("blocker", "a file");
    CSettings object;
    EXPECT_FALSE(ZKConfigurableFile::SaveObject(Name("blocker/settings.zip"), object));
    EXPECT_FALSE(ZKConfigurableFile::SaveObject(ZKFileName(), object));
    // Neither failed save may leave anything behind, not even a temporary file.
    EXPECT_EQ(m_folder.Listing(), std::vector<std::string>{"blocker"});
}

TEST_F(ConfigurableFileTest, TheDefaultFileIsTheObjectsOwn) {
    CSettings object;
    object.defaultName = Name("Data/settings.zip");
    EXPECT_TRUE(object.IsValid());
    EXPECT_EQ(object.GetDefaultKey(), u"Directories");
    // The file does not exist yet, so loading answers false; the save below creates it together
    // with its Data folder.
    EXPECT_FALSE(object.LoadDefaultConfiguration());
    object.count = 5;
    ASSERT_TRUE(object.SaveDefaultConfiguration());
    CSettings read;
    // The default name belongs to the object and not to the class, so the second object must be
    // given it before it can find the file.
    read.defaultName = object.defaultName;
    ASSERT_TRUE(read.LoadDefaultConfiguration());
    EXPECT_EQ(read.count, 5);
    ASSERT_TRUE(read.SaveConfiguration(m_folder.Wide("copy.zip")));
    CSettings copy;
    EXPECT_TRUE(copy.LoadConfiguration(m_folder.Wide("copy.zip")));
    EXPECT_EQ(copy.count, 5);
}

TEST_F(ConfigurableFileTest, AnOpenFileIsReadFromItsStart) {
    const std::string zip = StoredDocument("<document class=\"ConfigTest::CSettings\" Count=\"4\"/>");
    CMemFile file;
    // Writing leaves the position at the end of the file, so LoadObject has to go back to the
    // start itself or it would find no data.
    file.Write(zip.data(), UINT(zip.size()));
    CSettings object;
    EXPECT_TRUE(ZKConfigurableFile::LoadObject(file, object));
    EXPECT_EQ(object.count, 4);
}

} // namespace
