// Typing through autocorrect as a host does: an engine whose DoCmd runs every command through
// the editing fixture's command manager, and a typist that sends each character and key through
// the engine's pre-hooks, the root's keyboard controller and the engine's OnChar in the host's
// order. The text reads as the editing fixture writes it; a field shows as '#'.
#pragma once

#include "editing/EditingFixture.h"

#include "attributes/Delta.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/AutoCorrectRule.h"
#include "autocorrect/ProofReaderLanguages.h"
#include "base/Keys.h"
#include "editing/Cmd.h"
#include "editing/CmdInsertText.h"
#include "editing/CommandManager.h"
#include "editing/ControllerKey.h"
#include "model/glyphs/GlyphMerge.h"
#include "model/GlyphSink.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace AutocorrectTest {

using EditingTest::EditingFixture;
using TestSupport::CMarkedText;
using Vantri::AutoCorrectEngine;
using Vantri::CCmd;
using Vantri::CCmdInsertText;
using Vantri::CCommandManager;
using Vantri::CGlyph;
using Vantri::CGlyphMerge;
using Vantri::CGlyphSink;
using Vantri::CListAtts;
using Vantri::CLogPos;
using Vantri::CParaAttsDelta;
using Vantri::CScopedKeyState;
using Vantri::CSelection;
using Vantri::DynamicDownCast;
using Vantri::ProofReaderLanguages;
using Vantri::VK_BACK;
using Vantri::VK_RETURN;
using Vantri::VK_SHIFT;
using Vantri::VK_TAB;

// Runs what the rules build at once, and counts what the host sees.
class CTestEngine : public AutoCorrectEngine {
public:
    explicit CTestEngine(CCommandManager& commands) : m_commands(commands) {}

    void DoCmd(Kernel::CPtr<CCmd> command, CSelection* target) override {
        m_runs.push_back({command->GetRuntimeClass()->m_lpszClassName, TextOfCommand(*command)});
        m_commands.Run(command.get(), target);
    }
    void EndCommandSession() override { ++m_sessionsEnded; }
    ProofReaderLanguages* GetProofReaderLanguages() override { return &ProofReaderLanguages::GetInstance(); }
    Kernel::CPtr<CParaAttsDelta> GetListPreset(const CListAtts*, int) override { return m_listPreset; }

    using AutoCorrectEngine::Init;

    // The class of each command run, and the characters it inserts when it types.
    struct CRun {
        std::string className;
        std::u16string text;
        friend bool operator==(const CRun&, const CRun&) = default;
    };
    std::vector<CRun> TakeRuns() { return std::exchange(m_runs, {}); }
    int GetSessionsEnded() const { return m_sessionsEnded; }
    void SetListPreset(Kernel::CPtr<CParaAttsDelta> preset) { m_listPreset = std::move(preset); }

private:
    static std::u16string TextOfCommand(const CCmd& command) {
        const CCmdInsertText* typing = DynamicDownCast<CCmdInsertText>(&command);
        return typing != nullptr ? typing->GetChars() : std::u16string();
    }

    CCommandManager& m_commands;
    std::vector<CRun> m_runs;
    int m_sessionsEnded = 0;
    Kernel::CPtr<CParaAttsDelta> m_listPreset;
};

// A row of a typing table: what is typed into an empty text and the text it gives, '|' the caret.
struct CTyped {
    const char* name;
    std::u16string_view typed;
    std::u16string_view expected;
};

// The fixture: text, selection and command manager of the editing fixture, and an engine on
// that selection with no rules yet.
class AutoCorrectTyping : public EditingFixture {
protected:
    AutoCorrectTyping() : m_engine(new CTestEngine(m_commands)) { m_engine->SetSelection(&m_selection); }
    ~AutoCorrectTyping() override { m_commands.Clear(); }

    // A key with the character the keyboard sends after it (0 for none).
    struct CKey {
        unsigned vk;
        unsigned character;
    };
    static constexpr CKey c_tab{VK_TAB, 9};
    static constexpr CKey c_backspace{VK_BACK, 8};
    static constexpr CKey c_return{VK_RETURN, 13};

    // Each character as its own message; '\n' is the return key.
    void Type(std::u16string_view text) {
        for (const char16_t ch : text) {
            if (ch == u'\n')
                Press(c_return);
            else
                Char(ch);
        }
    }
    // The key-down; unless the engine kept the key or the controller made a command of it, the
    // character the key sends (as vantri edit does).
    void Press(CKey key, bool shift = false) {
        std::vector<int> down;
        if (shift)
            down.push_back(VK_SHIFT);
        const CScopedKeyState keys(down);
        if (m_engine->PreOnKeyDown(key.vk, 1, 0))
            return;
        if (CCmd* command = m_root->GetControllerKey()->OnKeyDown(key.vk, 1, 0)) {
            m_commands.Run(command, &m_selection);
            return;
        }
        if (key.character != 0)
            Char(key.character);
    }
    // PreOnChar, the controller's typing unless the engine consumed the character, OnChar.
    void Char(unsigned ch) {
        if (m_engine->PreOnChar(ch, 1, 0))
            return;
        RunFromController(m_root->GetControllerKey()->OnChar(ch, 1, 0));
        m_engine->OnChar(ch, 1, 0);
    }

    // Types into an empty text, set in the language when one is given.
    void TypeIntoEmpty(std::u16string_view typed, std::optional<Vantri::LanguageCode::Type> language = std::nullopt) {
        Set(u"|");
        if (language)
            m_vantri->ApplyDelta(Vantri::Delta(Vantri::GlyphInt::LanguageCode, *language).get());
        Type(typed);
    }
    void ExpectTyped(const CTyped& c, std::optional<Vantri::LanguageCode::Type> language = std::nullopt) {
        SCOPED_TRACE(c.name);
        TypeIntoEmpty(c.typed, language);
        EXPECT_EQ(Text(), c.expected);
    }

    // Sets the text from marked text in which '#' is a field, '|' the caret and '^' the anchor
    // (without '^' the selection is a caret); '\n' ends a paragraph.
    void SetText(std::u16string_view marked) {
        std::u16string plain;
        std::vector<std::pair<int, int>> fields;
        std::pair<int, int> caret{0, 0}, anchor{-1, 0};
        std::pair<int, int> at{0, 0};
        for (const char16_t ch : marked) {
            if (ch == u'#') {
                fields.push_back(at);
                ++at.second;
            } else if (ch == u'|') {
                caret = at;
            } else if (ch == u'^') {
                anchor = at;
            } else {
                plain += ch;
                if (ch == u'\n')
                    at = {at.first + 1, 0};
                else
                    ++at.second;
            }
        }
        // No markers: every other character is text.
        const CMarkedText text(m_vantri.get(), plain, u"");
        // Left to right: each field's index counts the fields before it.
        for (const auto& [paragraph, index] : fields)
            InsertField(Pos(paragraph, index));
        const CLogPos caretPos = Pos(caret.first, caret.second);
        m_selection.SetRange(anchor.first >= 0 ? Pos(anchor.first, anchor.second) : caretPos, caretPos, m_layout.get());
    }

    // Inserts a field (a mail-merge field) at the position.
    void InsertField(const CLogPos& at) {
        const Kernel::CPtr<CGlyph> field(new CGlyphMerge(u"Name"));
        const std::unique_ptr<CGlyphSink> sink(at.NewSink());
        sink->Add(field.get());
    }

    // The editing fixture's marked text with each field as '#'.
    std::u16string Text() const {
        std::u16string text = Marked();
        for (char16_t& ch : text)
            if (ch == c_objectChar)
                ch = u'#';
        return text;
    }
    // What a glyph that is no character shows as.
    static constexpr char16_t c_objectChar = 0xFFFC;

    Kernel::CPtr<CTestEngine> m_engine;

private:
    void RunFromController(CCmd* command) {
        if (command != nullptr)
            m_commands.Run(command, &m_selection);
    }
};

} // namespace AutocorrectTest
