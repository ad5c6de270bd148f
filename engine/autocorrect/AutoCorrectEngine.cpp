#include "autocorrect/AutoCorrectEngine.h"

#include "attributes/ParaAttsDelta.h"
#include "autocorrect/AutoCorrectRule.h"
#include "autocorrect/CmdAtCorrectInsertText.h"
#include "editing/CmdWithSelection.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/glyphs/Glyph.h"
#include "model/glyphs/VisitorGlyph.h"
#include "win/CheckListBox.h"

#include <algorithm>

namespace Vantri {

namespace {

constexpr unsigned c_carriageReturn = 13;

// Tells a character glyph from every other glyph, through the glyph's own visit.
class ApplyAutoCorrectVisitor : public CVisitorGlyph {
public:
    void VisitChar(CGlyphChar*, const CLogGlyphState*) override { m_isChar = true; }
    void VisitGlyph(CGlyph*, const CLogGlyphState*) override { m_isChar = false; }

    bool IsChar(const CLogPos& pos) {
        pos->Accept(this);
        return m_isChar;
    }

private:
    bool m_isChar = false;
};

bool HasPosition(const CSelection* selection) { return selection != nullptr && selection->HasPosition(); }

// The rules see UTF-16 units. A character beyond the basic plane reaches them as the unit that
// ends it, as a keyboard that sends surrogates one by one would leave it: never as the basic
// character its low bits happen to name (U+10021 is no exclamation mark).
WCHAR RuleUnit(unsigned character) {
    constexpr unsigned c_firstSupplementary = 0x10000;
    constexpr unsigned c_lowSurrogate = 0xDC00;
    constexpr unsigned c_lowBits = 0x3FF;
    if (character < c_firstSupplementary)
        return WCHAR(character);
    return WCHAR(c_lowSurrogate + ((character - c_firstSupplementary) & c_lowBits));
}

} // namespace

AutoCorrectEngine::AutoCorrectEngine() = default;

AutoCorrectEngine::~AutoCorrectEngine() {
    for (AutoCorrectRule* rule : m_rules)
        delete rule;
}

Kernel::CPtr<CParaAttsDelta> AutoCorrectEngine::GetListPreset(const CListAtts*, int) { return nullptr; }

void AutoCorrectEngine::AddRule(AutoCorrectRule* rule) {
    if (rule != nullptr)
        m_rules.push_back(rule);
}

void AutoCorrectEngine::Init() {
    for (AutoCorrectRule* rule : m_rules)
        rule->InitialiseCorrection();
}

bool AutoCorrectEngine::CanCorrect() const {
    if (!m_active)
        return false;
    return Verify(HasPosition(m_selection), c_autoCorrectNoSelection);
}

bool AutoCorrectEngine::PreOnKeyDown(unsigned key, unsigned, unsigned) {
    const bool consumed = CanCorrect() && std::any_of(m_rules.begin(), m_rules.end(), [key](AutoCorrectRule* rule) {
                              return rule->PreOnKeyDown(RuleUnit(key));
                          });
    EndCommandSession();
    return consumed;
}

bool AutoCorrectEngine::PreOnChar(unsigned character, unsigned, unsigned) {
    const bool consumed = CanCorrect() && std::any_of(m_rules.begin(), m_rules.end(), [character](AutoCorrectRule* rule) {
                              return rule->PreOnChar(RuleUnit(character));
                          });
    EndCommandSession();
    return consumed;
}

void AutoCorrectEngine::OnChar(unsigned character, unsigned, unsigned) {
    m_charEntered = character;
    if (CanCorrect()) {
        // Every rule has its say, whatever the others did.
        for (AutoCorrectRule* rule : m_rules)
            rule->ApplyCorrection(RuleUnit(character));
    }
    EndCommandSession();
}

CLogPos AutoCorrectEngine::GetCaretPosition() const {
    if (!HasPosition(m_selection))
        return CLogPos();
    CLogPos caret = m_selection->GetCaret();
    // The return key's paragraph end lies before the caret, in the paragraph it ended.
    if (m_charEntered == c_carriageReturn && caret.HasPosition() && caret.GetParagraph()->GetPrevParagraph() != nullptr)
        --caret;
    return caret;
}

void AutoCorrectEngine::ReplaceWord(CLogPos from, CLogPos to, const CString& text, CSelection* selection) {
    if (!Verify(HasPosition(selection), c_autoCorrectNoSelection))
        return;
    if (!Verify(from.HasPosition() && from.GetParagraph() == to.GetParagraph() && from.GetIGlyph() <= to.GetIGlyph(),
                c_autoCorrectNotOneParagraph))
        return;
    const CHiddenSelection hidden(selection);
    int remaining = text.GetLength();
    int k = remaining - 1;
    CSelection piece(selection->GetLayout(), CLogPos(), CLogPos());
    selection->TrimSmartWord();
    ApplyAutoCorrectVisitor visitor;
    const auto run = [&](const CLogPos& begin, const CLogPos& end, const CString& part) {
        piece.SetCaret(begin, false, nullptr);
        piece.SetCaret(end, true, nullptr);
        DoCmd(Kernel::CPtr<CCmd>(new CmdAtCorrectInsertText(part.GetString())), &piece);
    };

    CLogPos pos = to;
    while (pos.GetIGlyph() > from.GetIGlyph()) {
        // The run of characters that ends at pos; every character after the first takes one more
        // character from the end of the text.
        const CLogPos end = pos;
        CLogPos walk = pos;
        bool stoppedAtObject = false;
        for (bool first = true;; first = false) {
            --walk;
            if (!first)
                --k;
            if (!visitor.IsChar(walk)) {
                stoppedAtObject = true;
                break;
            }
            if (walk.GetIGlyph() <= from.GetIGlyph())
                break;
        }
        CLogPos begin = walk;
        if (stoppedAtObject) {
            ++begin;
            ++k;
        }
        k = std::max(k, 0);
        run(begin, end, remaining > 0 ? text.Mid(k, remaining - k) : CString());
        remaining = k;
        --k;
        pos = begin;
        if (stoppedAtObject) {
            // Over the objects, to just right of the next character.
            while (pos.GetIGlyph() > from.GetIGlyph() && !visitor.IsChar(Prior(pos)))
                --pos;
        }
    }
    if (remaining > 0)
        run(from, pos, text.Left(remaining));
}

bool AutoCorrectEngine::IsListed(const AutoCorrectRule& rule, LanguageCode::Type language) {
    return rule.IsApplicableToLanguage(language) && !rule.GetDescription().IsEmpty();
}

void AutoCorrectEngine::PopulateCheckList(CCheckListBox& list, LanguageCode::Type language) const {
    list.ResetContent();
    for (const AutoCorrectRule* rule : m_rules) {
        if (!IsListed(*rule, language))
            continue;
        const int index = list.AddString(rule->GetDescription().GetString());
        list.SetCheck(index, rule->IsApplicable() ? 1 : 0);
    }
}

void AutoCorrectEngine::HarvestCheckList(CCheckListBox& list, LanguageCode::Type language) {
    int n = 0;
    for (AutoCorrectRule* rule : m_rules) {
        if (IsListed(*rule, language))
            rule->SetApplicable(list.GetCheck(n++) == 1);
    }
}

} // namespace Vantri
