// The three rules of capital letters, typed through the engine: two initial capitals, caps lock
// (with the host asked to switch it off) and the day names of the user's locale and nine
// languages.
#include "AutoCorrectTyping.h"

#include "autocorrect/AtCorrect2Caps.h"
#include "autocorrect/AtCorrectCapsLock.h"
#include "autocorrect/AtCorrectWeekday.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "base/Keys.h"
#include "win/Locale.h"

namespace Vantri {
using Platform::CapsLockHandler;
using Platform::GetCapsLockToggleRequests;
using Platform::KeyStateProvider;
using Platform::ScopedThreadLocale;
using Platform::SetCapsLockHandler;
using Platform::SetKeyStateProvider;
using Platform::c_keyToggled;
} // namespace Vantri

namespace AutocorrectTest {

using namespace Vantri;

namespace {

const std::string c_insertText = "CmdAtCorrectInsertText";

class CapitalsTest : public AutoCorrectTyping {
protected:
    template <class Rule>
    Rule* Add() {
        Rule* rule = new Rule(m_engine.get());
        m_engine->AddRule(rule);
        m_engine->Init();
        return rule;
    }
    void Expect(const CTyped& c) { ExpectTyped(c); }

    ScopedThreadLocale m_locale{1033};
};

// The keyboard with caps lock on, and the host's requests to switch it counted.
class CCapsLockOn {
public:
    CCapsLockOn()
        : m_keys(SetKeyStateProvider([](int key) { return key == VK_CAPITAL ? c_keyToggled : SHORT(0); })),
          m_handler(SetCapsLockHandler([this] { ++m_requests; })) {}
    CCapsLockOn(const CCapsLockOn&) = delete;
    CCapsLockOn& operator=(const CCapsLockOn&) = delete;
    ~CCapsLockOn() {
        SetKeyStateProvider(m_keys);
        SetCapsLockHandler(m_handler);
    }
    int TakeRequests() { return std::exchange(m_requests, 0); }

private:
    KeyStateProvider m_keys;
    CapsLockHandler m_handler;
    int m_requests = 0;
};

TEST_F(CapitalsTest, TwoInitialCapitals) {
    Add<AtCorrect2Caps>();
    const CTyped cases[] = {
        {"the second capital lowered", u"THe ", u"The |"},
        {"the rest lowered too", u"WOrld ", u"World |"},
        {"after a delimiter", u"THis,", u"This,|"},
        {"the second word", u"a THis ", u"a This |"},
        {"two capitals alone: the third is the typed space", u"HE ", u"HE |"},
        {"three capitals", u"THEy ", u"THEy |"},
        {"one capital", u"The ", u"The |"},
        {"not yet ended", u"THe", u"THe|"},
        {"a digit ends the letters", u"2THe ", u"2The |"},
        {"a return ends the word", u"THe\n", u"The\n|"},
    };
    for (const CTyped& c : cases)
        Expect(c);
    EXPECT_EQ(m_engine->GetCommandSessionName(), u"Auto Correct");
}

TEST_F(CapitalsTest, TwoInitialCapitalsKeepTheCaretAndUndoAsOne) {
    Add<AtCorrect2Caps>();
    Set(u"|, end");
    Type(u"THe ");
    EXPECT_EQ(Text(), u"The |, end");
    EXPECT_EQ(m_engine->TakeRuns(), (std::vector<CTestEngine::CRun>{{c_insertText, u"The "}}));
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Text(), u"THe |, end");
}

TEST_F(CapitalsTest, TwoInitialCapitalsOffLeavesTheWord) {
    Add<AtCorrect2Caps>();
    AutoCorrectCfgOptions::Instance().CorrectTwoInitialCaps(false);
    Expect({"option off", u"THe ", u"THe |"});
    AutoCorrectCfgOptions::Instance().CorrectTwoInitialCaps(true);
}

TEST_F(CapitalsTest, CapsLockOn) {
    Add<AtCorrectCapsLock>();
    CCapsLockOn capsLock;
    const struct {
        CTyped typed;
        int requests;
    } cases[] = {
        {{"a word typed with shift under caps lock", u"hELLO ", u"Hello |"}, 1},
        {{"two letters", u"hE.", u"He.|"}, 1},
        {{"the first capital", u"HELLO ", u"HELLO |"}, 0},
        {{"all lower case", u"hello ", u"hello |"}, 0},
        {{"one letter and the space", u"h ", u"h |"}, 0},
        {{"not yet ended", u"hELLO", u"hELLO|"}, 0},
    };
    for (const auto& c : cases) {
        Expect(c.typed);
        EXPECT_EQ(capsLock.TakeRequests(), c.requests) << c.typed.name;
    }
    EXPECT_EQ(m_engine->GetCommandSessionName(), u"Auto Format");
}

TEST_F(CapitalsTest, CapsLockOffLeavesTheWord) {
    Add<AtCorrectCapsLock>();
    const int before = GetCapsLockToggleRequests();
    Expect({"caps lock off", u"hELLO ", u"hELLO |"});
    EXPECT_EQ(GetCapsLockToggleRequests(), before);
}

// CLDR's names, Monday first, as ICU gives them for each language's default locale.
const std::u16string_view c_dayNames[9][7] = {
    {u"maandag", u"dinsdag", u"woensdag", u"donderdag", u"vrijdag", u"zaterdag", u"zondag"},
    {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"},
    {u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"},
    {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"},
    {u"lunedì", u"martedì", u"mercoledì", u"giovedì", u"venerdì", u"sabato", u"domenica"},
    {u"mandag", u"tirsdag", u"onsdag", u"torsdag", u"fredag", u"lørdag", u"søndag"},
    {u"segunda-feira", u"terça-feira", u"quarta-feira", u"quinta-feira", u"sexta-feira", u"sábado", u"domingo"},
    {u"lunes", u"martes", u"miércoles", u"jueves", u"viernes", u"sábado", u"domingo"},
    {u"måndag", u"tisdag", u"onsdag", u"torsdag", u"fredag", u"lördag", u"söndag"},
};

TEST_F(CapitalsTest, TheDayNamesOfTheUserAndNineLanguages) {
    const ScopedThreadLocale german(1031);
    AtCorrectWeekday rule(m_engine.get());
    EXPECT_TRUE(rule.GetDayNames().empty());
    EXPECT_EQ(rule.FindDayName(u"montag"), nullptr);
    rule.InitialiseCorrection();
    const std::vector<CString>& names = rule.GetDayNames();
    ASSERT_EQ(names.size(), 70u);
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(names[day], CString(c_dayNames[3][day])) << "the user's German, day " << day;
    for (int language = 0; language < 9; ++language) {
        for (int day = 0; day < 7; ++day)
            EXPECT_EQ(names[7 + 7 * language + day], CString(c_dayNames[language][day])) << language << ", " << day;
    }
}

TEST_F(CapitalsTest, DayNamesTypedInLowerCase) {
    Add<AtCorrectWeekday>();
    const struct {
        CTyped typed;
        bool replaced;
    } cases[] = {
        {{"English", u"wednesday ", u"Wednesday |"}, true},
        {{"German", u"mittwoch ", u"Mittwoch |"}, true},
        {{"Dutch, written in lower case: replaced by itself", u"woensdag ", u"woensdag |"}, true},
        {{"French", u"mercredi.", u"mercredi.|"}, true},
        {{"Italian", u"mercoledì ", u"mercoledì |"}, true},
        {{"Norwegian", u"lørdag ", u"lørdag |"}, true},
        {{"Portuguese", u"domingo ", u"domingo |"}, true},
        {{"Spanish", u"miércoles ", u"miércoles |"}, true},
        {{"Swedish", u"söndag ", u"söndag |"}, true},
        {{"after other words", u"on friday,", u"on Friday,|"}, true},
        {{"a return ends the name", u"sunday\n", u"Sunday\n|"}, true},
        {{"a capital anywhere is the user's spelling", u"monDay ", u"monDay |"}, false},
        {{"capitalised already", u"Monday ", u"Monday |"}, false},
        {{"more than a day name", u"mondays ", u"mondays |"}, false},
        {{"a hyphen splits the name", u"segunda-feira ", u"segunda-feira |"}, false},
        {{"not yet ended", u"monday", u"monday|"}, false},
    };
    for (const auto& c : cases) {
        Expect(c.typed);
        EXPECT_EQ(!m_engine->TakeRuns().empty(), c.replaced) << c.typed.name;
    }
    EXPECT_EQ(m_engine->GetCommandSessionName(), u"Auto Format");
}

} // namespace
} // namespace AutocorrectTest
