/*
 * Tests the registry hive, a tree of named keys with string and int values, held in memory and,
 * once attached, in an XML file. Where the file matters, one hive writes it and a second reads it
 * back, so that the values checked come from the file. Further tests cover the fallback from one
 * hive to another, the exact XML form, the refusal of bad documents, and the user and machine
 * hives that ZKAppRegistry shares across the process. The test that points those shared hives at
 * files puts them back in memory at its end.
 */
#include "common/AppRegistry.h"
#include "common/Registry.h"
#include "support/TempFolder.h"

#include "ScopedVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Platform;
using TestSupport::TempFolder;
using CommonTest::ScopedVariable;

namespace {

// Fails the calling test, though without stopping it, if the key does not exist.
CStringArray Subkeys(const ZKRegistry& hive, const CString& key, bool sort = false) {
    CStringArray names;
    EXPECT_TRUE(hive.GetKeyList(key, &names, nullptr, sort));
    return names;
}

CStringArray Strings(std::initializer_list<const char16_t*> texts) {
    CStringArray array;
    for (const char16_t* text : texts)
        array.Add(text);
    return array;
}

TEST(RegistryTest, StringsRoundTripThroughTheFileUnchanged) {
    struct Case {
        const char* name;
        CString text;
    };
    // An XML parser turns raw tabs and line ends in an attribute into spaces, so these have to be
    // written as character references. U+0001 and a lone surrogate cannot appear in XML 1.0 even
    // as references, so the file must carry them in some other way.
    const Case cases[] = {
        {"tabs", u"\tone\t\ttwo\t"},
        {"line feeds", u"\nfirst\n\nsecond\n"},
        {"a carriage return", u"a\rb\r\n"},
        {"no-break spaces", u"\u00A0a\u00A0\u00A0b\u00A0"},
        {"leading and trailing spaces", u"  padded  "},
        {"markup", u"<a href=\"x\">&amp;</a>'"},
        {"a control character", CString(u"x") + CString(WCHAR(1)) + u"y"},
        {"a lone surrogate", CString(u"x") + CString(WCHAR(0xD800)) + u"y"},
        {"backslash paths", u"Data\\AutoCorrect.zip"},
        {"empty", u""},
    };
    TempFolder folder;
    const auto path = folder.Path() / "registry.xml";
    {
        // This hive is gone before the file is read again, so the second one can draw on nothing
        // but the file.
        ZKRegistry hive;
        ASSERT_TRUE(hive.AttachFile(path));
        for (const Case& c : cases)
            ASSERT_TRUE(hive.Set(u"Texts", CString::FromUtf8(c.name), c.text)) << c.name;
    }
    ZKRegistry reread;
    ASSERT_TRUE(reread.AttachFile(path)) << reread.GetLastError().ToUtf8();
    for (const Case& c : cases) {
        // A value that is never stored, to tell a target left alone from one that was given the
        // empty string.
        CString value = u"unread";
        EXPECT_TRUE(reread.Get(u"Texts", CString::FromUtf8(c.name), &value)) << c.name;
        EXPECT_EQ(value, c.text) << c.name;
    }
}

TEST(RegistryTest, NamesCompareWithoutCaseAndKeepTheCaseTheyWereMadeWith) {
    ZKRegistry hive;
    ASSERT_TRUE(hive.Set(u"Languages\\English", u"Id", 2057));
    int id = 0;
    // Both the key path and the value name differ in case from the ones written.
    EXPECT_TRUE(hive.Get(u"LANGUAGES\\english", u"iD", &id));
    EXPECT_EQ(id, 2057);
    EXPECT_TRUE(hive.HasKey(u"languages\\ENGLISH"));

    // Writing under another case replaces the value in place, under its first name.
    ASSERT_TRUE(hive.Set(u"languages\\ENGLISH", u"ID", 1033));
    CStringArray values;
    ASSERT_TRUE(hive.GetKeyList(u"Languages\\English", nullptr, &values));
    EXPECT_EQ(values, Strings({u"Id"}));
    EXPECT_TRUE(hive.Get(u"Languages\\English", u"Id", &id));
    EXPECT_EQ(id, 1033);
    // Still a single subkey: the write under another case made no second one.
    EXPECT_EQ(Subkeys(hive, u"Languages"), Strings({u"English"}));

    // Case-insensitive beyond ASCII: simple case folding.
    ASSERT_TRUE(hive.Set(u"Sprachen\\\u00C4gyptisch", u"Name", CString(u"x")));
    EXPECT_TRUE(hive.HasValue(u"sprachen\\\u00E4GYPTISCH", u"name"));
}

TEST(RegistryTest, KeysAndValuesKeepTheOrderTheyWereMadeIn) {
    TempFolder folder;
    const auto path = folder.Path() / "registry.xml";
    {
        ZKRegistry hive;
        ASSERT_TRUE(hive.AttachFile(path));
        // Neither sorted nor all of one case, so that order of making, sorting by code unit and
        // sorting without case each give a different list.
        for (const char16_t* name : {u"Swedish", u"danish", u"Czech", u"Basque"})
            ASSERT_TRUE(hive.Set(CString(u"Languages\\") + name, u"Id", 1));
        for (const char16_t* name : {u"z", u"A", u"m"})
            ASSERT_TRUE(hive.Set(u"Languages", name, CString(u"v")));
    }
    ZKRegistry reread;
    ASSERT_TRUE(reread.AttachFile(path));
    EXPECT_EQ(Subkeys(reread, u"Languages"), Strings({u"Swedish", u"danish", u"Czech", u"Basque"}));
    // Sorting ignores case: by code unit "danish" would come after "Swedish".
    EXPECT_EQ(Subkeys(reread, u"Languages", true), Strings({u"Basque", u"Czech", u"danish", u"Swedish"}));
    CStringArray values;
    ASSERT_TRUE(reread.GetKeyList(u"Languages", nullptr, &values));
    EXPECT_EQ(values, Strings({u"z", u"A", u"m"}));
}

TEST(RegistryTest, ValuesAreTypedAndAbsentOnesLeaveTheTargetAlone) {
    ZKRegistry hive;
    ASSERT_TRUE(hive.Set(u"Key", u"Text", CString(u"12")));
    ASSERT_TRUE(hive.Set(u"Key", u"Number", -7));
    int number = 99;
    CString text = u"kept";
    // The text "12" is not converted to a number, nor is the number below turned into text.
    EXPECT_FALSE(hive.Get(u"Key", u"Text", &number));
    EXPECT_FALSE(hive.Get(u"Key", u"Number", &text));
    EXPECT_FALSE(hive.Get(u"Key", u"Missing", &text));
    EXPECT_FALSE(hive.Get(u"Missing", u"Text", &text));
    // Four failed reads have gone by, and both targets hold what they started with.
    EXPECT_EQ(number, 99);
    EXPECT_EQ(text, u"kept");
    CStringArray none;
    EXPECT_FALSE(hive.GetKeyList(u"Missing", &none));
    EXPECT_TRUE(none.IsEmpty());

    // A value set again with the other type takes it.
    ASSERT_TRUE(hive.Set(u"Key", u"Text", 5));
    EXPECT_TRUE(hive.Get(u"Key", u"Text", &number));
    EXPECT_EQ(number, 5);
}

TEST(RegistryTest, DeletingAKeyTakesEverythingBelowIt) {
    ZKRegistry hive;
    // Setting a value makes the missing keys on its path, here A, A\B and A\B\C.
    ASSERT_TRUE(hive.Set(u"A\\B\\C", u"v", 1));
    ASSERT_TRUE(hive.Set(u"A\\D", u"v", 2));
    EXPECT_TRUE(hive.DeleteKey(u"a\\b"));
    EXPECT_FALSE(hive.HasKey(u"A\\B\\C"));
    EXPECT_EQ(Subkeys(hive, u"A"), Strings({u"D"}));
    // The key has already gone, so there is nothing to delete and the answer is false.
    EXPECT_FALSE(hive.DeleteKey(u"A\\B"));
    // The empty path names the root of the hive, which cannot be deleted.
    EXPECT_FALSE(hive.DeleteKey(u""));
    // Makes E on the way to F; E then follows D, as the later of the two.
    EXPECT_TRUE(hive.CreateKey(u"A\\E\\F"));
    EXPECT_EQ(Subkeys(hive, u"A"), Strings({u"D", u"E"}));
    EXPECT_TRUE(hive.DeleteValue(u"A\\D", u"V"));
    EXPECT_FALSE(hive.HasValue(u"A\\D", u"v"));
    EXPECT_FALSE(hive.DeleteValue(u"A\\D", u"v"));
}

TEST(RegistryTest, AHiveFallsBackForValuesItLacks) {
    ZKRegistry machine;
    ZKRegistry user;
    // The hive is given a pointer to its fallback. The machine's hive is declared first, so it is
    // destroyed last and outlives the user's.
    user.SetFallback(&machine);
    ASSERT_TRUE(machine.Set(u"Languages\\English", u"Id", 2057));
    ASSERT_TRUE(machine.Set(u"Languages\\English", u"AutoCorrect", CString(u"machine.zip")));
    ASSERT_TRUE(user.Set(u"Languages\\English", u"AutoCorrect", CString(u"user.zip")));
    int id = 0;
    CString file;
    // Both hives have this key, but only the machine's has the value: the fallback works value by
    // value and not key by key.
    EXPECT_TRUE(user.Get(u"Languages\\English", u"Id", &id));
    EXPECT_EQ(id, 2057);
    EXPECT_TRUE(user.Get(u"Languages\\English", u"AutoCorrect", &file));
    EXPECT_EQ(file, u"user.zip");
    // The user's value of the other type hides the machine's.
    ASSERT_TRUE(user.Set(u"Languages\\English", u"Id", CString(u"text")));
    // The name is found in the user's hive, which ends the search there, although the machine's
    // hive has an int under it.
    EXPECT_FALSE(user.Get(u"Languages\\English", u"Id", &id));
}

// Written by hand: values before subkeys, in their order; the type and data as attributes.
const char c_goldenHive[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<registry>"
    "<key name=\"Directories\"><value name=\"AutoCorrect\" type=\"string\" data=\"Data\\Mine.zip\"/></key>"
    "<key name=\"Languages\">"
    "<key name=\"English (UK)\"><value name=\"Id\" type=\"int\" data=\"2057\"/>"
    "<value name=\"Smart Quotes\" type=\"string\" data=\"a&#09;b&#10;c\"/></key>"
    "</key>"
    "</registry>";

TEST(RegistryTest, TheHiveFileHasTheFormWrittenByHand) {
    ZKRegistry hive;
    ASSERT_TRUE(hive.Set(u"Directories", u"AutoCorrect", CString(u"Data\\Mine.zip")));
    ASSERT_TRUE(hive.Set(u"Languages\\English (UK)", u"Id", 2057));
    ASSERT_TRUE(hive.Set(u"Languages\\English (UK)", u"Smart Quotes", CString(u"a\tb\nc")));
    // Compared character for character, so the order, the quoting and the form of each escape are
    // fixed: the tab is written as &#09; and the line feed as &#10;.
    EXPECT_EQ(hive.WriteXml(), c_goldenHive);

    ZKRegistry read;
    CString error;
    // Read back from the text written by hand and not from WriteXml's output, so a mistake shared
    // by writer and reader cannot hide.
    ASSERT_TRUE(read.ReadXml(c_goldenHive, error)) << error.ToUtf8();
    CString quotes;
    int id = 0;
    EXPECT_TRUE(read.Get(u"Languages\\English (UK)", u"Smart Quotes", &quotes));
    EXPECT_EQ(quotes, u"a\tb\nc");
    EXPECT_TRUE(read.Get(u"Languages\\English (UK)", u"Id", &id));
    EXPECT_EQ(id, 2057);
    // Indentation of a file edited by hand is no part of the hive.
    ASSERT_TRUE(read.ReadXml("<registry>\n  <key name=\"K\">\n    <value name=\"v\" type=\"int\" data=\"3\"/>\n  </key>\n</registry>\n",
                             error)) << error.ToUtf8();
    EXPECT_TRUE(read.Get(u"K", u"v", &id));
    EXPECT_EQ(id, 3);
}

// ReadXml must leave the hive as it was when it refuses a document, however far into the text the
// fault lies.
TEST(RegistryTest, ADocumentThatIsNoHiveIsRefusedWhole) {
    std::string deep = "<registry>";
    // Both loops run to c_maxKeyDepth inclusive, which nests one key more than the limit allows.
    for (int i = 0; i <= ZKRegistry::c_maxKeyDepth; ++i)
        deep += "<key name=\"k\">";
    for (int i = 0; i <= ZKRegistry::c_maxKeyDepth; ++i)
        deep += "</key>";
    deep += "</registry>";
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text breaks one rule. The value named twice is "v" and then "V", the same name without
    // regard to case. 4294967296 is 2 to the power 32, one more than the largest number that 32
    // bits hold, even unsigned.
    const Case cases[] = {
        {"not XML", "registry"},
        {"another document", "<settings/>"},
        {"a key without a name", "<registry><key/></registry>"},
        {"a key name with a backslash", "<registry><key name=\"a\\b\"/></registry>"},
        {"a value named twice", "<registry><value name=\"v\" type=\"int\" data=\"1\"/><value name=\"V\" type=\"int\" data=\"2\"/></registry>"},
        {"an unknown type", "<registry><value name=\"v\" type=\"binary\" data=\"00\"/></registry>"},
        {"an int past 32 bits", "<registry><value name=\"v\" type=\"int\" data=\"4294967296\"/></registry>"},
        {"an int that is no number", "<registry><value name=\"v\" type=\"int\" data=\"1x\"/></registry>"},
        {"keys nested too deep", deep},
        {"a document type", "<!DOCTYPE registry [<!ENTITY e \"x\">]><registry/>"},
    };
    for (const Case& c : cases) {
        ZKRegistry hive;
        // Put in beforehand, so that its survival shows the failed read replaced nothing.
        ASSERT_TRUE(hive.Set(u"Kept", u"v", 1));
        CString error;
        EXPECT_FALSE(hive.ReadXml(c.text, error)) << c.name;
        EXPECT_FALSE(error.IsEmpty()) << c.name;
        EXPECT_TRUE(hive.HasValue(u"Kept", u"v")) << c.name;
    }
}

TEST(RegistryTest, AFileThatCannotBeReadIsNeverOverwritten) {
    TempFolder folder;
    // The tags are never closed, so the document breaks off in the middle of a key.
    const std::string damaged = "<registry><key name=\"Languages\">";
    folder.Write("registry.xml", damaged);
    ZKRegistry hive;
    // The failed attach leaves the hive read-only and empty: even the key that could be made out
    // before the break is not taken over.
    EXPECT_FALSE(hive.AttachFile(folder.Path() / "registry.xml"));
    EXPECT_TRUE(hive.IsReadOnly());
    EXPECT_FALSE(hive.GetLastError().IsEmpty());
    EXPECT_FALSE(hive.HasKey(u"Languages"));
    // Changes are refused in memory too, since a later save would replace a file whose contents
    // were never understood.
    EXPECT_FALSE(hive.Set(u"Languages\\English", u"Id", 2057));
    EXPECT_FALSE(hive.Clear());
    // The file still holds its damaged text, byte for byte.
    EXPECT_EQ(folder.Read("registry.xml"), damaged);

    // A missing or empty file is an empty hive that writes its file.
    folder.Write("empty.xml", "");
    ZKRegistry empty;
    EXPECT_TRUE(empty.AttachFile(folder.Path() / "empty.xml"));
    EXPECT_TRUE(empty.Set(u"K", u"v", 1));
    ZKRegistry missing;
    // The folder "new" does not exist yet, so it has to be made along with the file.
    EXPECT_TRUE(missing.AttachFile(folder.Path() / "new" / "registry.xml"));
    EXPECT_TRUE(missing.Set(u"K", u"v", 1));
    EXPECT_NE(folder.Read("new/registry.xml").find("<registry>"), std::string::npos);
}

TEST(RegistryTest, TheApplicationsHivesAreTheUsersOverTheMachines) {
    TempFolder folder;
    {
        // Writes the machine's file in a scope of its own, before the shared hives are pointed at
        // it.
        ZKRegistry machine;
        ASSERT_TRUE(machine.AttachFile(folder.Path() / "machine.xml"));
        ASSERT_TRUE(machine.Set(u"Languages\\English", u"Id", 2057));
    }
    ZKAppRegistry::UseFiles(folder.Path() / "user.xml", folder.Path() / "machine.xml");
    int id = 0;
    // The user's file does not exist yet, so the Id can only come from the machine's hive.
    EXPECT_TRUE(ZKAppRegistry::GetAppUser().Get(u"Languages\\English", u"Id", &id));
    EXPECT_EQ(id, 2057);
    ASSERT_TRUE(ZKAppRegistry::GetAppUser().Set(u"Directories", u"AutoCorrect", CString(u"x.zip")));
    // Found in the file straight after Set, with the hive still open: a change does not wait for
    // the hive to be destroyed.
    EXPECT_NE(folder.Read("user.xml").find("x.zip"), std::string::npos);
    // Writing through the user's hive leaves the machine's untouched; the fallback serves reading
    // alone.
    EXPECT_FALSE(ZKAppRegistry::GetAppMachine().HasValue(u"Directories", u"AutoCorrect"));

    // The hives are shared by the whole process, so they are taken off the temporary files, and
    // the key seen before must be gone.
    ZKAppRegistry::UseMemory();
    EXPECT_FALSE(ZKAppRegistry::GetAppUser().HasKey(u"Languages"));
    EXPECT_TRUE(ZKAppRegistry::GetAppUser().GetFilePath().empty());
}

TEST(RegistryTest, TheUsersHiveLivesInTheConfigurationFolder) {
    {
        ScopedVariable config("XDG_CONFIG_HOME", "/tmp/config-home");
        EXPECT_EQ(ZKAppRegistry::GetDefaultUserPath(), "/tmp/config-home/vantri/registry.xml");
    }
    {
        // A relative folder is ignored, as the XDG rules ask.
        ScopedVariable config("XDG_CONFIG_HOME", "relative");
        // With the relative folder passed over, the path is built from HOME and .config.
        ScopedVariable home("HOME", "/tmp/home");
        EXPECT_EQ(ZKAppRegistry::GetDefaultUserPath(), "/tmp/home/.config/vantri/registry.xml");
    }
    // Only the last two parts of the machine's path are checked; where that folder lies is left
    // open.
    EXPECT_EQ(ZKAppRegistry::GetDefaultMachinePath().filename(), "registry.xml");
    EXPECT_EQ(ZKAppRegistry::GetDefaultMachinePath().parent_path().filename(), "vantri");
}

} // namespace
