// A root with one flowing-text object shown through one layout, a selection that is the root's
// current one, and the command manager that runs the commands; the text and the selection are
// written and read as marked text: '^' the anchor, '|' the caret, '[' and ']' a further range,
// and '¶' the end of the text when a mark stands after the last paragraph end.
#pragma once

#include "model/ModelFixture.h"

#include "base/Callbacks.h"
#include "editing/CommandManager.h"
#include "model/EventRouter.h"
#include "model/Selection.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace EditingTest {

using ModelTest::ModelFixture;
using TestSupport::CMarkedText;
using Vantri::CChangeVantriEvent;
using Vantri::CCommandManager;
using Vantri::CEventRouter;
using Vantri::CLayout;
using Vantri::CLogPos;
using Vantri::CParagraph;
using Vantri::CSelection;
using Vantri::ZKCallbackR1;
using Vantri::ZKCmd;

// The change events, in order, with the glyph count of the selection each names.
class CChangeRecorder {
public:
    explicit CChangeRecorder(CEventRouter* router) : m_router(router) {
        router->AddListener(Vantri::Event::ChangeVantri,
                            new ZKCallbackR1<CChangeRecorder, const CChangeVantriEvent*>(this, &CChangeRecorder::OnChange));
    }
    CChangeRecorder(const CChangeRecorder&) = delete;
    CChangeRecorder& operator=(const CChangeRecorder&) = delete;
    ~CChangeRecorder() { m_router->RemoveListeners(this); }

    std::vector<Vantri::Change::Type> TakeTypes() { return std::exchange(m_types, {}); }
    std::vector<int> TakeCounts() { return std::exchange(m_counts, {}); }

private:
    void OnChange(const CChangeVantriEvent* event) {
        m_types.push_back(event->type);
        m_counts.push_back(event->selection != nullptr ? event->selection->GetGlyphCount() : -1);
    }

    CEventRouter* m_router;
    std::vector<Vantri::Change::Type> m_types;
    std::vector<int> m_counts;
};

class EditingFixture : public ModelFixture {
protected:
    EditingFixture() : m_layout(m_root->GetFactory()->NewLayout()) {
        m_vantri->Append(m_layout.get());
        m_root->SetCurrentSelection(&m_selection);
    }
    ~EditingFixture() override { m_commands.Clear(); }

    // Sets the text and the selection from marked text; without '^' the selection is a caret.
    // toEnd puts the caret after the last paragraph end.
    void Set(std::u16string_view marked, bool toEnd = false) {
        const CMarkedText text(m_vantri.get(), marked, u"|^[]");
        const auto at = [&](char16_t mark) {
            try {
                return text[mark];
            } catch (const std::out_of_range&) {
                return CLogPos();
            }
        };
        const CLogPos caret = toEnd ? m_vantri->gend() : at(u'|');
        const CLogPos anchor = at(u'^').HasPosition() ? at(u'^') : caret;
        if (at(u'[').HasPosition()) {
            m_selection.SetRange(at(u'['), at(u']'), m_layout.get());
            m_selection.AddRange(anchor, caret, m_layout.get());
        } else {
            m_selection.SetRange(anchor, caret, m_layout.get());
        }
    }

    // The text with the selection's marks.
    std::u16string Marked() const { return Marked(m_selection); }
    std::u16string Marked(const CSelection& selection) const {
        std::u16string out;
        const int count = selection.GetRangeCount();
        const auto marksAt = [&](const CLogPos& at) {
            std::u16string marks;
            for (int i = 0; i + 1 < count; ++i) {
                if (selection.gbegin(i) == at)
                    marks += u'[';
                if (selection.gend(i) == at)
                    marks += u']';
            }
            if (count > 0) {
                if (!selection.empty() && selection.GetAnchor() == at && selection.GetAnchor() != selection.GetCaret())
                    marks += u'^';
                if (selection.GetCaret() == at)
                    marks += u'|';
            }
            return marks;
        };
        for (int p = 0; p + 1 < m_vantri->size(); ++p) {
            CParagraph* paragraph = Paragraph(p);
            for (int g = 0; g < paragraph->size(); ++g) {
                out += marksAt(CLogPos(paragraph, g));
                if (g + 1 < paragraph->size())
                    out += paragraph->GetState(g).GetGlyph()->GetUnicode();
                else if (p + 2 < m_vantri->size())
                    out += u'\n';
            }
        }
        const std::u16string end = marksAt(CLogPos(m_vantri->GetLastParagraph(), 0));
        if (!end.empty())
            out += u"¶" + end;
        return out;
    }

    bool Run(ZKCmd* command) { return m_commands.Run(command, &m_selection); }

    Kernel::CPtr<CLayout> m_layout;
    CSelection m_selection{m_layout.get(), CLogPos(), CLogPos()};
    CCommandManager m_commands;
};

} // namespace EditingTest
