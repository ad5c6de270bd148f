// The engine's dispatch to its rules, the caret it gives them, the replacement that keeps fields
// in place, and the options dialog's check list.
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/AutoCorrectTyping.h"

#include "autocorrect/CmdAtCorrectInsertText.h"
#include "win/CheckListBox.h"

#include <string>
#include <vector>

namespace AutocorrectTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// A rule that records what reaches it and answers as it is told.
class CRecordingRule : public AutoCorrectRule {
public:
    // The log is held by reference, so rules that share one string list show the order in which
    // the engine asked them. An empty description, the default, keeps a rule off the check list.
    CRecordingRule(AutoCorrectEngine* engine, std::string name, std::vector<std::string>& log, CString description = u"")
        : AutoCorrectRule(engine), m_name(std::move(name)), m_log(log), m_description(std::move(description)) {}

    // The unit is logged as a decimal number, so 'x' appears as 120. The answer is m_consume here
    // and in both pre-hooks, so one flag decides all three.
    bool ApplyCorrection(WCHAR ch) override {
        m_log.push_back(m_name + " apply " + std::to_string(ch));
        return m_consume;
    }
    bool PreOnChar(WCHAR ch) override {
        m_log.push_back(m_name + " char " + std::to_string(ch));
        return m_consume;
    }
    bool PreOnKeyDown(WCHAR key) override {
        m_log.push_back(m_name + " key " + std::to_string(key));
        return m_consume;
    }
    void InitialiseCorrection() override { m_log.push_back(m_name + " init"); }
    bool IsApplicable() const override { return m_applicable; }
    void SetApplicable(bool on) override { m_applicable = on; }
    // LanguageCode::None stands for no restriction: such a rule applies to every language.
    // Otherwise only the one language matches.
    bool IsApplicableToLanguage(LanguageCode::Type language) const override {
        return m_onlyLanguage == LanguageCode::None || language == m_onlyLanguage;
    }
    CString GetDescription() const override { return m_description; }

    // Public, so that a test can change the answers after the engine has been given the rule.
    bool m_consume = false;
    bool m_applicable = true;
    LanguageCode::Type m_onlyLanguage = LanguageCode::None;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    CString m_description;
};

class AutoCorrectEngineTest : public AutoCorrectTyping {
protected:
    // The engine is handed the rule and nothing here deletes it. The returned pointer only serves
    // to change the rule's answers or to read its state later.
    CRecordingRule* AddRule(std::string name, CString description = u"") {
        auto* rule = new CRecordingRule(m_engine.get(), std::move(name), m_log, std::move(description));
        m_engine->AddRule(rule);
        return rule;
    }

    std::vector<std::string> m_log;
};

TEST_F(AutoCorrectEngineTest, DispatchesInOrderAndTheFirstRuleThatConsumesWins) {
    Set(u"ab|");
    CRecordingRule* first = AddRule("first");
    AddRule("second");
    // Init comes after both rules are added, because it reaches only the rules the engine already
    // has, in the order they were added.
    m_engine->Init();
    EXPECT_EQ(m_log, (std::vector<std::string>{"first init", "second init"}));
    m_log.clear();

    // Nobody consumes yet, so both rules are asked and the engine answers false. That accounts for
    // the first four entries of the log below.
    EXPECT_FALSE(m_engine->PreOnChar(u'x', 1, 0));
    EXPECT_FALSE(m_engine->PreOnKeyDown(9, 1, 0));
    // From here the first rule stops the pre-hooks: 121 ('y') and key 8 are logged once each, with
    // no entry from the second rule.
    first->m_consume = true;
    EXPECT_TRUE(m_engine->PreOnChar(u'y', 1, 0));
    EXPECT_TRUE(m_engine->PreOnKeyDown(8, 1, 0));
    // OnChar asks every rule, whatever each answers.
    m_engine->OnChar(u'z', 1, 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"first char 120", "second char 120", "first key 9", "second key 9",
                                               "first char 121", "first key 8", "first apply 122",
                                               "second apply 122"}));
    // The character entered is the one OnChar brought, not the 'y' that a rule consumed in
    // PreOnChar.
    EXPECT_EQ(m_engine->GetCharEntered(), unsigned(u'z'));
    // Two PreOnChar, two PreOnKeyDown and one OnChar make five: each hook ends the command session
    // once, whether or not a rule consumes. Init adds nothing to the count.
    EXPECT_EQ(m_engine->GetSessionsEnded(), 5);

    // Beyond the basic plane the rules see the unit that ends the character (U+10021 is D800
    // DC21), never the basic character of its low bits ("!").
    m_log.clear();
    // With the flag still set, PreOnChar would stop at the first rule and the second would not
    // show which unit it gets.
    first->m_consume = false;
    m_engine->PreOnChar(0x10021, 1, 0);
    m_engine->OnChar(0x10021, 1, 0);
    // DC21 is 56353 in decimal. Cutting 0x10021 to its low 16 bits would log 33 instead.
    EXPECT_EQ(m_log, (std::vector<std::string>{"first char 56353", "second char 56353", "first apply 56353",
                                               "second apply 56353"}));
    // The engine itself keeps the whole code point; only the rules get the single unit.
    EXPECT_EQ(m_engine->GetCharEntered(), 0x10021u);
}

// As a host sends them: the key-down, then the character it makes, each to the engine first.
TEST_F(AutoCorrectEngineTest, KeysReachTheRulesBeforeTheControllerAndTheirCharactersAfter) {
    Set(u"ab|");
    CRecordingRule* rule = AddRule("rule");
    // The controller makes no command of the tab key-down, so Press goes on to Char. The rule is
    // therefore asked three times: for the key, before the tab is typed and after it.
    Press(c_tab);
    EXPECT_EQ(Text(), u"ab\t|");
    EXPECT_EQ(m_log, (std::vector<std::string>{"rule key 9", "rule char 9", "rule apply 9"}));
    m_log.clear();
    // A consumed key-down: no deletion, no character.
    rule->m_consume = true;
    // Press returns as soon as the engine reports the key as consumed, so the controller never
    // sees the backspace.
    Press(c_backspace);
    EXPECT_EQ(Text(), u"ab\t|");
    EXPECT_EQ(m_log, (std::vector<std::string>{"rule key 8"}));
    m_log.clear();
    // A consumed character is not typed, and OnChar does not follow.
    Type(u"c\n");
    EXPECT_EQ(Text(), u"ab\t|");
    // The 'c' stops at PreOnChar, hence no "apply 99". The line break goes through Press as key 13
    // and is consumed there, hence no "char 13".
    EXPECT_EQ(m_log, (std::vector<std::string>{"rule char 99", "rule key 13"}));
    m_log.clear();
    rule->m_consume = false;
    // The controller deletes: the key sends no character then.
    Press(c_backspace);
    EXPECT_EQ(Text(), u"ab|");
    // The controller returned a command for backspace, and Press then sends no character 8. A
    // "rule char 8" here would mean that the key was handled twice.
    EXPECT_EQ(m_log, (std::vector<std::string>{"rule key 8"}));
}

TEST_F(AutoCorrectEngineTest, AnInactiveEngineRecordsTheCharacterAndEndsEverySession) {
    Set(u"ab|");
    // The rule would consume whatever it is asked, so a false answer together with an empty log
    // proves that it was not asked at all.
    AddRule("rule")->m_consume = true;
    m_engine->Activate(false);
    EXPECT_FALSE(m_engine->IsActive());
    EXPECT_FALSE(m_engine->PreOnKeyDown(8, 1, 0));
    EXPECT_FALSE(m_engine->PreOnChar(u'a', 1, 0));
    m_engine->OnChar(u'a', 1, 0);
    EXPECT_TRUE(m_log.empty());
    // Recording the character does not depend on the engine being active; only the dispatch to the
    // rules does.
    EXPECT_EQ(m_engine->GetCharEntered(), unsigned(u'a'));
    EXPECT_EQ(m_engine->GetSessionsEnded(), 3);
}

TEST_F(AutoCorrectEngineTest, WithoutASelectionTheRulesAreNotAskedAndThatIsReported) {
    Set(u"ab|");
    AddRule("rule")->m_consume = true;
    // Collects the reports made from here on. It has to be in place before the first call without
    // a selection, or the count of three would miss one.
    RecordingAssertHandler reports;
    m_engine->SetSelection(nullptr);
    EXPECT_FALSE(m_engine->PreOnChar(u'a', 1, 0));
    m_engine->OnChar(u'a', 1, 0);
    // A selection object without a position counts as no selection, just like the null pointer
    // above.
    CSelection nowhere;
    m_engine->SetSelection(&nowhere);
    EXPECT_FALSE(m_engine->PreOnKeyDown(8, 1, 0));
    EXPECT_TRUE(m_log.empty());
    // One report for each of PreOnChar, OnChar and PreOnKeyDown. The count is read before
    // GetCaretPosition is called below, so that call has no part in it.
    EXPECT_EQ(reports.GetCount(), 3u);
    EXPECT_TRUE(reports.HasReport(c_autoCorrectNoSelection));
    EXPECT_EQ(m_engine->GetSessionsEnded(), 3);
    EXPECT_FALSE(m_engine->GetCaretPosition().HasPosition());
    // The engine still points to the local selection and outlives it, so the fixture's selection
    // goes back before the local one is destroyed.
    m_engine->SetSelection(&m_selection);
}

TEST_F(AutoCorrectEngineTest, AfterACarriageReturnTheCaretPositionEndsThePreviousParagraph) {
    struct Case {
        const char* name;
        const char16_t* text;
        unsigned typed;
        int paragraph, glyph;
    };
    // In "ab\n|cd" the caret is at paragraph 1, glyph 0. After 13 the position is paragraph 0,
    // glyph 2, just behind "ab", so a rule finds the word before the break. With no paragraph
    // before it the caret stays at 0, 0, and any other character leaves it alone.
    const Case cases[] = {
        {"return in the second paragraph", u"ab\n|cd", 13, 0, 2},
        {"return in the first paragraph", u"|ab", 13, 0, 0},
        {"a space in the second paragraph", u"ab\n|cd", u' ', 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.text);
        // Only the engine is told; the controller types nothing, so the text stays as set. The
        // call must come first, since the caret position depends on the last character entered.
        m_engine->OnChar(c.typed, 1, 0);
        EXPECT_EQ(m_engine->GetCaretPosition(), Pos(c.paragraph, c.glyph));
    }
}

// Each run of characters, right to left, takes as many characters from the end of the text;
// what is left goes in front. Worked by hand from the run lengths.
TEST_F(AutoCorrectEngineTest, ReplaceWordKeepsFieldsAndReplacesRunByRun) {
    struct Case {
        const char* name;
        const char16_t* text;  // the word is the whole first paragraph
        const char16_t* replacement;
        const char16_t* expected;
        std::vector<std::u16string> pieces;  // one command each, in order
    };
    // In the first case "cd" takes "YZ" and "ab" gets the remaining "WX", so the field stays
    // between them. With "abc" and four letters, the run takes "XYZ" and "W" needs a second
    // command. A field at the end leaves an empty run behind it, which still gives a command with
    // no text; the gap between two adjacent fields gives none.
    const Case cases[] = {
        {"a field inside", u"ab#cd", u"WXYZ", u"WX#YZ", {u"YZ", u"WX"}},
        {"three letters by two", u"abc", u"XY", u"XY", {u"XY"}},
        {"three letters by four", u"abc", u"WXYZ", u"WXYZ", {u"XYZ", u"W"}},
        {"a field last: an empty first run", u"ab#", u"XY", u"XY#", {u"", u"XY"}},
        {"a field first: the rest goes in front of it", u"#ab", u"XYZ", u"X#YZ", {u"YZ", u"X"}},
        {"two fields side by side", u"a##b", u"PQ", u"P##Q", {u"Q", u"P"}},
        {"by nothing", u"ab", u"", u"", {u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetText and not Set, because '#' has to become a real field. The caret stands after the
        // space, outside the replaced range, and has to be there again afterwards.
        SetText(std::u16string(c.text) + u" |");
        // The paragraph holds the word, the space and its end.
        const int length = Paragraph(0)->size() - 2;
        // The end is exclusive. "ab#cd" with its space and paragraph end has size 7, so length is
        // 5 and the range covers glyphs 0 to 4.
        m_engine->ReplaceWord(Pos(0, 0), Pos(0, length), c.replacement, &m_selection);
        std::vector<std::u16string> pieces;
        // TakeRuns also empties the record, so each case sees only its own commands.
        for (const CTestEngine::CRun& run : m_engine->TakeRuns()) {
            EXPECT_EQ(run.className, "CmdAtCorrectInsertText");
            pieces.push_back(run.text);
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(Text(), std::u16string(c.expected) + u" |");
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

TEST_F(AutoCorrectEngineTest, ReplaceWordAcrossParagraphsOrBackwardsDoesNothing) {
    Set(u"ab\ncd|");
    RecordingAssertHandler reports;
    m_engine->ReplaceWord(Pos(0, 1), Pos(1, 1), u"X", &m_selection);
    m_engine->ReplaceWord(Pos(1, 1), Pos(1, 0), u"X", &m_selection);
    // The range is a valid one inside a single paragraph, so the missing selection is the only
    // reason to refuse.
    m_engine->ReplaceWord(Pos(1, 0), Pos(1, 1), u"X", nullptr);
    EXPECT_TRUE(m_engine->TakeRuns().empty());
    EXPECT_EQ(Text(), u"ab\ncd|");
    // One report per refused call. No command ran, so the text and the caret are as they were set.
    EXPECT_EQ(reports.GetCount(), 3u);
    EXPECT_TRUE(reports.HasReport(c_autoCorrectNotOneParagraph));
    EXPECT_TRUE(reports.HasReport(c_autoCorrectNoSelection));
}

TEST_F(AutoCorrectEngineTest, TheCheckListShowsDescribedRulesOfTheLanguage) {
    Set(u"|");
    CRecordingRule* caps = AddRule("caps", u"Caps");
    // No description is given, so this rule has no row for either language.
    AddRule("hidden");
    CRecordingRule* german = AddRule("german", u"German only");
    german->m_onlyLanguage = LanguageCode::Type(1031);
    CRecordingRule* quotes = AddRule("quotes", u"Quotes");
    quotes->m_applicable = false;

    CCheckListBox list;
    // An entry from before: the count of 2 below holds only if filling the list clears it first.
    list.AddString(u"left over");
    m_engine->PopulateCheckList(list, LanguageCode::Type(1033));
    // An assertion that stops the test, since the rows are read by index below. Rows follow the
    // order of the rules: caps is 0, quotes is 1.
    ASSERT_EQ(list.GetCount(), 2);
    CString text;
    list.GetText(0, text);
    EXPECT_EQ(text, CString(u"Caps"));
    list.GetText(1, text);
    EXPECT_EQ(text, CString(u"Quotes"));
    EXPECT_EQ(list.GetCheck(0), 1);
    EXPECT_EQ(list.GetCheck(1), 0);

    // Both checks are turned round, so a harvest that changed nothing would fail on both rules.
    list.SetCheck(0, 0);
    list.SetCheck(1, 1);
    // The language has to be the one the list was filled for, because it decides which rule a row
    // belongs to. The German rule sits between the two shown ones: if row 1 went to it, quotes
    // would stay off.
    m_engine->HarvestCheckList(list, LanguageCode::Type(1033));
    EXPECT_FALSE(caps->IsApplicable());
    EXPECT_TRUE(quotes->IsApplicable());
    EXPECT_TRUE(german->IsApplicable());

    // For 1031 the German rule joins caps and quotes, which makes three; the rule without a
    // description is still left out.
    m_engine->PopulateCheckList(list, LanguageCode::Type(1031));
    EXPECT_EQ(list.GetCount(), 3);
}

} // namespace
} // namespace AutocorrectTest
