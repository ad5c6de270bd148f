// Changing case: the five modes on texts that show the rules (acronyms, names, sentence ends,
// word runs), the per-character mappings against a table read from the Unicode data, undo and
// redo, and an unknown mode.
#include "EditingFixture.h"

#include "editing/CmdChangeCase.h"
#include "editing/Reports.h"

#include <fstream>
#include <sstream>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

class CmdChangeCaseTest : public EditingFixture {
protected:
    // Runs the mode on the marked selection and answers the marked text after it.
    std::u16string Change(std::u16string_view marked, ChangeCase::Type mode, bool toEnd = false) {
        Set(marked, toEnd);
        EXPECT_TRUE(Run(new CCmdChangeCase(mode)));
        return Marked();
    }
};

TEST_F(CmdChangeCaseTest, ModesOnTexts) {
    using namespace ChangeCase;
    struct Case {
        const char* name;
        ChangeCase::Type mode;
        std::u16string_view marked;
        std::u16string_view expected;
    } const cases[] = {
        {"upper", Upper, u"^Hello wörld 42|", u"^HELLO WÖRLD 42|"},
        {"upper keeps sharp s", Upper, u"^straße|", u"^STRAßE|"},
        {"lower", Lower, u"^HeLLo ÀB|", u"^hello àb|"},
        {"toggle inverts every letter", Toggle, u"^Hello World 42!|", u"^hELLO wORLD 42!|"},
        {"sentences, an acronym kept", Sentence, u"^hello there. we like NASA|", u"^Hello there. We like NASA|"},
        // Every word an acronym: the forced pass capitalises the sentence.
        {"an all-capitals sentence", Sentence, u"^ALL CAPITALS HERE. the END|", u"^All capitals here. The END|"},
        {"title case", Title, u"^the cat sat|", u"^The Cat Sat|"},
        // The apostrophe splits the word into runs: only the first is capitalised.
        {"an apostrophe", Title, u"^o'neil went home|", u"^O'neil Went Home|"},
        {"names and acronyms kept", Title, u"^the man called John and NASA left|", u"^The Man Called John And NASA Left|"},
        {"a mixed-case word is lowered", Title, u"^tHE dOG|", u"^The Dog|"},
        // A range from the middle of a paragraph starts no sentence.
        {"mid-paragraph, lowered", Sentence, u"one ^tWo three|", u"one ^two three|"},
        {"mid-paragraph, a name kept", Sentence, u"one ^Two tHREE|", u"one ^Two three|"},
        {"a closing quote after the stop", Sentence, u"^he said \"stop.\" then left|", u"^He said \"stop.\" Then left|"},
        {"a stop before a digit", Sentence, u"^it is 3.5 now|", u"^It is 3.5 now|"},
        {"a stop before a blank", Sentence, u"^it is 3. now|", u"^It is 3. Now|"},
        {"a stop before a letter", Sentence, u"^see e.g.x here|", u"^See e.g.x here|"},
        {"a paragraph end ends the sentence", Sentence, u"^one\ntwo|", u"^One\nTwo|"},
        {"two ranges", Upper, u"[ab]c^de|f", u"[AB]c^DE|f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Change(c.marked, c.mode), c.expected) << c.name;
        m_commands.Clear();
    }
}

// The table holds, per character, the simple upper and lower case of UnicodeData.txt and the
// toggled form (lower for an upper-case letter, upper for any other); scripts/case-table wrote it.
TEST_F(CmdChangeCaseTest, EachCharacterMapsAsTheUnicodeDataSays) {
    std::ifstream file(VANTRI_TEST_DATA "/editing/case-table.txt");
    ASSERT_TRUE(file.is_open());
    std::u16string text, upper, lower, toggle;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string category;
        unsigned code = 0, up = 0, low = 0, tog = 0;
        fields >> std::hex >> code >> category >> up >> low >> tog;
        ASSERT_FALSE(fields.fail()) << line;
        for (auto [out, c] : {std::pair{&text, code}, {&upper, up}, {&lower, low}, {&toggle, tog}}) {
            if (!out->empty())
                *out += u' ';
            *out += char16_t(c);
        }
    }
    ASSERT_GT(text.size(), 40u);
    const auto changed = [&](ChangeCase::Type mode) {
        m_vantri->SetText(CString(text));
        m_selection.SetRange(m_vantri->gbegin(), m_vantri->gend(), m_layout.get());
        EXPECT_TRUE(Run(new CCmdChangeCase(mode)));
        return TextOf(*m_vantri);
    };
    // Compared unit by unit, so that a failure names the character.
    const auto expectSame = [&](const std::u16string& got, const std::u16string& expected, const char* mode) {
        ASSERT_EQ(got.size(), expected.size()) << mode;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(unsigned(got[i]), unsigned(expected[i])) << mode << " of U+" << std::hex << unsigned(text[i]);
    };
    expectSame(changed(ChangeCase::Upper), upper, "upper");
    expectSame(changed(ChangeCase::Lower), lower, "lower");
    expectSame(changed(ChangeCase::Toggle), toggle, "toggle");
}

TEST_F(CmdChangeCaseTest, UndoAndRedoAlternateExactly) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        bool toEnd;
    } const cases[] = {
        {"two ranges in one paragraph", u"[ab]c^de|f", false},
        {"across paragraph ends", u"a^b\ncd\nef|g", false},
        {"to the end of the text", u"a^bc\nde", true},
        {"backward", u"a|bc^d", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked, c.toEnd);
        // Paragraph formatting that a wrong join or split would move.
        Paragraph(0)->SetAtts(Paragraph(0)->GetAtts()->ApplyToCopy(Delta(ParaInt::LeftIndent, 720).get()).get());
        const std::u16string before = Marked();
        const CTextSnapshot snapshot(*m_vantri);
        ASSERT_TRUE(Run(new CCmdChangeCase(ChangeCase::Upper)));
        const std::u16string afterDo = Marked();
        const CTextSnapshot changed(*m_vantri);
        EXPECT_FALSE(changed == snapshot);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(m_commands.Undo());
            EXPECT_EQ(Marked(), before);
            EXPECT_TRUE(CTextSnapshot(*m_vantri) == snapshot);
            ASSERT_TRUE(m_commands.Redo());
            EXPECT_EQ(Marked(), afterDo);
            EXPECT_TRUE(CTextSnapshot(*m_vantri) == changed);
        }
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        m_commands.Clear();
    }
}

// The record leaves out the text's last paragraph end and the end of text.
TEST_F(CmdChangeCaseTest, ASelectionToTheEndRecordsOnlyTheClientText) {
    auto* command = new CCmdChangeCase(ChangeCase::Upper);
    Set(u"a^bc", true);
    ASSERT_TRUE(Run(command));
    EXPECT_EQ(Marked(), u"a^BC¶|");
    ASSERT_EQ(command->GetRecord()->size(), 1);
    EXPECT_EQ(command->GetRecord()->GetEntry(0).GetGlyphCount(), 2);
}

TEST_F(CmdChangeCaseTest, AnUnknownModeChangesNothingAndReportsOnce) {
    RecordingAssertHandler asserts;
    Set(u"^abc|");
    ASSERT_TRUE(Run(new CCmdChangeCase(ChangeCase::Type(7))));
    EXPECT_EQ(Marked(), u"^abc|");
    EXPECT_EQ(asserts.GetCount(), 1u);
    EXPECT_TRUE(asserts.HasReport(c_changeCaseUnknownMode));
}

TEST_F(CmdChangeCaseTest, TheBaseClassHasNoTitleCaseExceptions) {
    // A subclass keeps "and" lower case inside a sentence, never at its start.
    class CCmdKeepAnd : public CCmdChangeCase {
    public:
        CCmdKeepAnd() : CCmdChangeCase(ChangeCase::Title) {}
        bool IsTitleCaseException(const WCHAR* run, int n, iterator) const override {
            return std::u16string_view(run, std::size_t(n)) == u"and";
        }
    };
    EXPECT_EQ(Change(u"^and this and that|", ChangeCase::Title), u"^And This And That|");
    Set(u"^and this and that|");
    ASSERT_TRUE(Run(new CCmdKeepAnd()));
    EXPECT_EQ(Marked(), u"^And This and That|");
}

TEST_F(CmdChangeCaseTest, DescriptionAndAnswers) {
    const Kernel::CPtr<CCmdChangeCase> command(new CCmdChangeCase(ChangeCase::Lower));
    EXPECT_EQ(command->GetDescription(3), CString(u"Change case"));
    EXPECT_TRUE(command->IsEdit());
    EXPECT_TRUE(command->CanUndo());
    EXPECT_FALSE(command->CanMerge(command.get()));
    const Kernel::CPtr<CCmdChangeCase> copy(command->BaseClone());
    EXPECT_EQ(copy->GetMode(), ChangeCase::Lower);
    EXPECT_EQ(copy->GetRecord(), nullptr);
}

} // namespace
} // namespace EditingTest
