/*
 * Checks the auto-correct switches as values, as properties and as a file on disk. One table ties
 * each switch's stored name to its getter and setter, and most tests walk through it or compare
 * all states at once as a string of 0 and 1. Tests of defaults and of single properties use
 * separate objects, while those that save and load use the process-wide instance. The fixture
 * turns that instance's switches on again after each test, so every test can start from the
 * defaults.
 */
#include "autocorrect/AutoCorrectCfgOptions.h"

#include "common/StoredZip.h"
#include "kernel/ClassProperty.h"

#include "ArchiveParts.h"
#include "AutocorrectFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AutocorrectTest;
using namespace Vantri;

using Getter = bool (AutoCorrectCfgOptions::*)() const;
using Setter = void (AutoCorrectCfgOptions::*)(bool);

// One switch with its stored name. Getter and setter are overloads of the same function name; the
// member pointer types chosen here select the right one in the table below.
struct Switch {
    const char16_t* name;
    Getter get;
    Setter set;
};

// In the order of the file.
const Switch c_switches[] = {
    {u"CorrectTwoInitialCaps", &AutoCorrectCfgOptions::CorrectTwoInitialCaps, &AutoCorrectCfgOptions::CorrectTwoInitialCaps},
    {u"CapitaliseFirstLetterOfSentence", &AutoCorrectCfgOptions::CapitaliseFirstLetterOfSentence,
     &AutoCorrectCfgOptions::CapitaliseFirstLetterOfSentence},
    {u"CapitaliseDayNames", &AutoCorrectCfgOptions::CapitaliseDayNames, &AutoCorrectCfgOptions::CapitaliseDayNames},
    {u"ReplaceTextAsYouType", &AutoCorrectCfgOptions::ReplaceTextAsYouType, &AutoCorrectCfgOptions::ReplaceTextAsYouType},
    {u"ApplySmartQuotes", &AutoCorrectCfgOptions::ApplySmartQuotes, &AutoCorrectCfgOptions::ApplySmartQuotes},
    {u"CorrectCapsLock", &AutoCorrectCfgOptions::CorrectCapsLock, &AutoCorrectCfgOptions::CorrectCapsLock},
    {u"CorrectParaStart", &AutoCorrectCfgOptions::CorrectParaStart, &AutoCorrectCfgOptions::CorrectParaStart},
    {u"ReplaceOrdinalsWithSuperScript", &AutoCorrectCfgOptions::ReplaceOrdinalsWithSuperScript,
     &AutoCorrectCfgOptions::ReplaceOrdinalsWithSuperScript},
};

// The switches on or off, as 0 and 1 in the file's order.
std::string States(const AutoCorrectCfgOptions& options) {
    // The position in the string is the row in the table: "11111011" would mean that only the
    // sixth switch, CorrectCapsLock, is off.
    std::string states;
    for (const Switch& s : c_switches)
        states += (options.*s.get)() ? '1' : '0';
    return states;
}

class AutoCorrectCfgOptionsTest : public AutocorrectFixture {
protected:
    // The instance outlives the test, so switches left off would change the result of the next
    // one.
    ~AutoCorrectCfgOptionsTest() override {
        for (const Switch& s : c_switches)
            (Options().*s.set)(true);
    }
    static AutoCorrectCfgOptions& Options() { return AutoCorrectCfgOptions::Instance(); }
    // An object apart from the shared instance. CreateObject returns a more general pointer, hence
    // the cast, and the caller owns the result.
    static std::unique_ptr<AutoCorrectCfgOptions> Fresh() {
        return std::unique_ptr<AutoCorrectCfgOptions>(static_cast<AutoCorrectCfgOptions*>(AutoCorrectCfgOptions::CreateObject()));
    }
};

TEST_F(AutoCorrectCfgOptionsTest, AFreshObjectHasEverySwitchOnAndWritesNothing) {
    const auto options = Fresh();
    EXPECT_EQ(States(*options), "11111111");
    // By default a node receives only values that differ from the default, so a fresh object
    // leaves it empty.
    Kernel::CClassPropertyNode node(u"options");
    EXPECT_TRUE(options->GetProperties(&node));
    EXPECT_EQ(node.GetValueCount(), 0);

    Kernel::CClassPropertyNode all(u"options");
    // With this set, all eight values are written whatever their state, which also shows their
    // order.
    all.SetWantsAllValues(true);
    options->GetProperties(&all);
    ASSERT_EQ(all.GetValueCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(all.GetValueName(i), c_switches[i].name) << i;
}

TEST_F(AutoCorrectCfgOptionsTest, EachSwitchIsWrittenAndReadUnderItsOwnName) {
    for (const Switch& s : c_switches) {
        const auto options = Fresh();
        ((*options).*s.set)(false);
        Kernel::CClassPropertyNode node(u"options");
        options->GetProperties(&node);
        // Exactly one value must come out for the one switch turned off; the test stops otherwise,
        // since the next check reads value 0.
        ASSERT_EQ(node.GetValueCount(), 1) << CString(s.name).ToUtf8();
        EXPECT_EQ(node.GetValueName(0), s.name);

        const auto read = Fresh();
        read->SetProperties(&node);
        EXPECT_FALSE(((*read).*s.get)()) << CString(s.name).ToUtf8();
        // Comparing all states also catches a name that sets a second switch besides its own.
        EXPECT_EQ(States(*read), States(*options));
    }
}

TEST_F(AutoCorrectCfgOptionsTest, TheFileIsTheDocumentWrittenByHand) {
    ASSERT_TRUE(Options().SaveDefaultConfiguration());
    EXPECT_EQ(DocumentOf(m_data.Read("Data/AutoCorrectOptions.zip")),
              std::string(c_declaration) + "<document class=\"AutoCorrectCfgOptions\"/>");

    // The second save replaces the first file: only the switch that is off appears as an
    // attribute.
    Options().CorrectCapsLock(false);
    ASSERT_TRUE(Options().SaveDefaultConfiguration());
    EXPECT_EQ(DocumentOf(m_data.Read("Data/AutoCorrectOptions.zip")),
              std::string(c_declaration) + "<document class=\"AutoCorrectCfgOptions\" CorrectCapsLock=\"false\"/>");
}

TEST_F(AutoCorrectCfgOptionsTest, ReadingAFileChangesOnlyTheSwitchesItHolds) {
    // Nothing has been saved yet in this test, so the folder is made by hand before the file is
    // written.
    std::filesystem::create_directories(m_data.Path() / "Data");
    m_data.Write("Data/AutoCorrectOptions.zip",
                 CommonTest::StoredZip({{"document.xml", std::string(c_declaration) +
                                                             "<document class=\"AutoCorrectCfgOptions\" CorrectCapsLock=\"false\"/>"}}));
    // Turned off in memory and absent from the file, so it has to survive the load. Together with
    // CorrectCapsLock from the file, the fifth and sixth places are 0.
    Options().ApplySmartQuotes(false);
    ASSERT_TRUE(Options().LoadDefaultConfiguration());
    EXPECT_EQ(States(Options()), "11110011");
}

TEST_F(AutoCorrectCfgOptionsTest, TheRegistryMayNameAnotherFile) {
    ASSERT_TRUE(User().Set(u"Directories", u"AutoCorrectOptions", CString(u"Mine\\options.zip")));
    Options().CapitaliseDayNames(false);
    ASSERT_TRUE(Options().SaveDefaultConfiguration());
    // The registry path is taken relative to the data folder, and the usual "Data" folder is not
    // created beside it.
    EXPECT_EQ(m_data.Listing(), (std::vector<std::string>{"Mine", "Mine/options.zip"}));
    // Set the other way before loading, so that the false checked below can only come from the
    // file.
    Options().CapitaliseDayNames(true);
    ASSERT_TRUE(Options().LoadDefaultConfiguration());
    EXPECT_FALSE(Options().CapitaliseDayNames());
}

TEST_F(AutoCorrectCfgOptionsTest, AMissingOrDamagedFileChangesNothing) {
    // Every document below would change something if it were applied: the cut one would turn this
    // switch on, and both it and the one of another class would turn CorrectCapsLock off.
    Options().CorrectParaStart(false);
    // No file exists yet, so this is the missing case.
    EXPECT_FALSE(Options().LoadDefaultConfiguration());
    std::filesystem::create_directories(m_data.Path() / "Data");
    const std::string valid = CommonTest::StoredZip(
        {{"document.xml", "<document class=\"AutoCorrectCfgOptions\" CorrectParaStart=\"true\" CorrectCapsLock=\"false\"/>"}});
    // Three kinds of damage: an archive cut after 40 bytes, content that is no archive, and a
    // sound archive whose document names another class.
    for (const std::string& damaged : {valid.substr(0, 40), std::string("not a zip"),
                                       CommonTest::StoredZip({{"document.xml", "<document class=\"Other\" CorrectCapsLock=\"false\"/>"}})}) {
        m_data.Write("Data/AutoCorrectOptions.zip", damaged);
        EXPECT_FALSE(Options().LoadDefaultConfiguration());
        // Only the seventh place, CorrectParaStart, is 0, as set at the start; a failed load
        // leaves no partial change.
        EXPECT_EQ(States(Options()), "11111101");
    }
    // The class name has to match as a whole; ending in the right name is not enough.
    EXPECT_FALSE(Options().IsValidClassName("AppAutoCorrectCfgOptions"));
    EXPECT_TRUE(Options().IsValidClassName("AutoCorrectCfgOptions"));
}

} // namespace
