#include "editing/CmdIndentMore.h"

#include "attributes/Delta.h"
#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "attributes/TabStop.h"
#include "model/ChangeSession.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace Vantri {

constinit const CRuntimeClass CCmdIndentMore::s_runtimeClass =
    MakeRuntimeClass<CCmdIndentMore, CCmdWithSelection>("CCmdIndentMore", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_increaseDescription = 72;
constexpr UINT c_decreaseDescription = 71;

using Int64 = std::int64_t;

int Saturate(Int64 value) { return int(std::clamp<Int64>(value, INT_MIN, INT_MAX)); }

// The first stop beyond the position that is no bar tab; -1 when there is none.
Int64 NextExplicitStop(const CParaAtts* atts, Int64 position) {
    for (const CTabStop& stop : atts->GetTabStops())
        if (stop.GetPosition() > position && stop.GetType() != Tab::Bar)
            return stop.GetPosition();
    return -1;
}

// The hanging first indent's position, or -1.
Int64 HangingPosition(int firstIndent) { return firstIndent < 0 ? -Int64(firstIndent) : -1; }

// The default stop beyond the position; the position plus one where there is none or where it
// would not fit in an int.
Int64 NextDefaultStop(Int64 position, int width) {
    if (width > 0) {
        const Int64 next = width - position % width + position;
        if (next >= 0 && next <= INT_MAX)
            return next;
    }
    return std::min<Int64>(position + 1, INT_MAX);
}

Int64 NextPosition(const CParaAtts* atts, Int64 position, int firstIndent) {
    Int64 t = NextExplicitStop(atts, position);
    const Int64 hanging = HangingPosition(firstIndent);
    if (hanging > t && hanging > position)
        t = hanging;
    return t >= 0 ? t : NextDefaultStop(position, atts->Get(ParaInt::DefaultTabStops));
}

// Whether every position after this one is a default stop.
bool IsInDefaults(const CParaAtts* atts, Int64 position, int firstIndent) {
    return NextExplicitStop(atts, position + 1) < 0 && (firstIndent >= 0 || HangingPosition(firstIndent) <= position + 1);
}

// `steps` steps up from `position` over default stops alone. Below zero, while the default stop
// formula goes negative, and past the last multiple of the width that fits, a step adds two.
Int64 DefaultsUp(Int64 position, Int64 steps, int width) {
    const auto step = [width](Int64 p) { return NextDefaultStop(std::min<Int64>(p + 1, INT_MAX), width); };
    const auto byTwos = [](Int64 p, Int64 n) { return std::min<Int64>(p + 2 * n, INT_MAX); };
    if (width < 2)
        return byTwos(position, steps);
    const Int64 twice = 2 * Int64(width);
    if (position + 1 <= -twice) {
        const Int64 n = std::min(steps, (-twice - (position + 1)) / 2 + 1);
        position += 2 * n;
        steps -= n;
    }
    for (; steps > 0 && position + 1 < 0; --steps)
        position = step(position);
    if (steps == 0)
        return position;
    if (width - (position + 1) % width + position + 1 > INT_MAX)
        return byTwos(position, steps);
    position = step(position);  // a multiple of the width
    --steps;
    const Int64 fitting = (INT_MAX - position) / width;
    if (steps <= fitting)
        return position + steps * width;
    return byTwos(position + fitting * width, steps - fitting);
}

// The walked tab positions below a limit: those up to where only default stops follow, listed,
// then the default stops as at most two arithmetic runs, the multiples of the width and, past
// the last multiple that fits in an int, positions two apart.
class CWalkBelow {
public:
    CWalkBelow(const CParaAtts* atts, Int64 limit, int firstIndent) {
        for (Int64 p = NextPosition(atts, 1, firstIndent); p < limit; p = NextPosition(atts, p + 1, firstIndent)) {
            m_listed.push_back(p);
            if (IsInDefaults(atts, p, firstIndent)) {
                AddDefaultRuns(p, limit, atts->Get(ParaInt::DefaultTabStops));
                break;
            }
        }
    }

    Int64 size() const { return Int64(m_listed.size()) + m_runs[0].count + m_runs[1].count; }
    Int64 operator[](Int64 index) const {
        if (index < Int64(m_listed.size()))
            return m_listed[std::size_t(index)];
        index -= Int64(m_listed.size());
        for (const CRun& run : m_runs) {
            if (index < run.count)
                return run.first + index * run.step;
            index -= run.count;
        }
        return 0;
    }

private:
    struct CRun {
        Int64 first = 0;
        Int64 step = 0;
        Int64 count = 0;
    };

    void AddDefaultRuns(Int64 position, Int64 limit, int width) {
        Int64 from = NextDefaultStop(position + 1, width);
        if (from >= limit)
            return;
        if (width >= 2 && width - (position + 1) % width + position + 1 <= INT_MAX) {
            const Int64 lastFitting = from + (INT_MAX - from) / width * width;
            const Int64 last = std::min(lastFitting, from + (limit - 1 - from) / width * width);
            m_runs[0] = {from, width, (last - from) / width + 1};
            if (last < lastFitting)
                return;
            from = last + 2;
        }
        if (from < limit)
            m_runs[1] = {from, 2, (limit - 1 - from) / 2 + 1};
    }

    std::vector<Int64> m_listed;
    CRun m_runs[2];
};

// `steps` levels on from the style. The levels form a chain that ends in a style answering itself
// or runs into a loop; either way the steps past the first repeat are worked out, not walked.
CStyle* StepLevels(const CStyleSheet& sheet, CStyle* style, Int64 steps, bool upward) {
    std::vector<CStyle*> chain{style};
    for (Int64 n = 0; n < steps; ++n) {
        CStyle* next = sheet.GetNextLevel(style, upward);
        const auto seen = std::find(chain.begin(), chain.end(), next);
        if (seen != chain.end()) {
            const Int64 loopStart = seen - chain.begin();
            const Int64 period = Int64(chain.size()) - loopStart;
            return chain[std::size_t(loopStart + (steps - n - 1) % period)];
        }
        chain.push_back(next);
        style = next;
    }
    return style;
}

} // namespace

CString CCmdIndentMore::GetDescription(int) const {
    return LoadResourceString(m_steps >= 0 ? c_increaseDescription : c_decreaseDescription);
}

int CCmdIndentMore::GetNextTabPosition(const CParaAtts* atts, int position, int firstIndent) {
    return Saturate(NextPosition(atts, position, firstIndent));
}

int CCmdIndentMore::GetNewLeftIndent(const CParaAtts* atts, int steps) {
    return GetNewLeftIndent(atts, steps, atts->Get(ParaInt::FirstIndent));
}

int CCmdIndentMore::GetNewLeftIndent(const CParaAtts* atts, int steps, int firstIndent) {
    Int64 indent = atts->Get(ParaInt::LeftIndent);
    // The explicit stops one by one, then the default stops in one go; once a step changes
    // nothing, no further step will.
    for (Int64 n = steps; n > 0; --n) {
        if (IsInDefaults(atts, indent, firstIndent)) {
            indent = DefaultsUp(indent, n, atts->Get(ParaInt::DefaultTabStops));
            break;
        }
        const Int64 next = NextPosition(atts, std::min<Int64>(indent + 1, INT_MAX), firstIndent);
        if (next == indent)
            break;
        indent = next;
    }
    // Each step back takes the walked position before the last one below the indent.
    if (steps < 0 && indent > 0) {
        const CWalkBelow walk(atts, indent, firstIndent);
        const Int64 index = walk.size() + steps;
        indent = index >= 0 ? walk[index] : 0;
    }
    return indent < 1 ? 0 : Saturate(indent);
}

void CCmdIndentMore::Apply(CSelection* selection) {
    m_paraUndo.Clear();
    m_glyphUndo.Clear();
    std::vector<CParagraph*> paragraphs;
    selection->GetParagraphs(&paragraphs);
    if (m_flags & StyleLevel)
        m_glyphUndo.StoreParagraphs(paragraphs);
    m_paraUndo.Store(paragraphs);
    CChangeSession session(selection, Change::Format);
    for (CParagraph* paragraph : paragraphs)
        Apply(paragraph);
    session.Complete();
}

void CCmdIndentMore::StepStyle(CParagraph* paragraph, CParaAttsDelta* delta) const {
    const CStyleSheet* sheet = paragraph->GetStyleSheet();
    if (sheet == nullptr)
        return;
    const CString& name = paragraph->GetAtts()->Get(ParaString::Style);
    CStyle* style = sheet->Get(name);
    if (style == nullptr || !style->IsPara())
        style = sheet->Get(sheet->GetDefaultParaName());
    if (style == nullptr)
        return;
    style = StepLevels(*sheet, style, std::abs(Int64(m_steps)), m_steps < 0);
    if (style->GetName().Compare(name) != 0) {
        paragraph->RemoveLocalGlyphAttsChanges();
        delta->Add(ParaString::Style, style->GetName());
    }
}

int CCmdIndentMore::StepListLevel(const CParaAtts* atts, int indent, CParaAttsDelta* delta) const {
    const int level = atts->Get(ParaInt::IndentLevel);
    const auto* lists = DynamicDownCast<CListAtts>(atts->Get(ParaAtt::Lists));
    const CListAtt* current = lists != nullptr ? lists->GetAt(level) : nullptr;
    const Kernel::CValuePtr<CListAtt> fallback = current == nullptr ? CListAtt::GetDefault() : nullptr;
    if (current == nullptr)
        current = fallback.get();
    if (current->IsNone())
        return indent;

    const int newLevel = int(std::clamp<Int64>(Int64(m_steps) + level, 0, CListAtts::c_maxLevels - 1));
    delta->Add(ParaInt::IndentLevel, newLevel);
    const CListAtt* entry = atts->GetListAtt(newLevel);
    Kernel::CPtr<CListAtts> grown;
    if (entry == nullptr || entry->IsNone()) {
        grown = lists != nullptr ? static_cast<CListAtts*>(lists->GetMutable()) : new CListAtts();
        grown->SetDefaultAt(newLevel, indent);
        grown->MakeImmutable();
        delta->Add(ParaAtt::Lists, grown.get());
        entry = grown->GetAt(newLevel);
    }
    if (entry == nullptr)
        return indent;
    delta->Add(ParaInt::LeftIndent, entry->GetLeftIndent());
    delta->Add(ParaInt::FirstIndent, entry->GetFirstIndent());
    return entry->GetLeftIndent();
}

void CCmdIndentMore::Apply(CParagraph* paragraph) {
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    if (m_flags & StyleLevel)
        StepStyle(paragraph, delta.get());
    const CParaAtts* atts = paragraph->GetAtts().get();
    int indent = GetNewLeftIndent(atts, m_steps, atts->Get(ParaInt::FirstIndent));
    if (m_flags & ListLevel)
        indent = StepListLevel(atts, indent, delta.get());
    if (m_flags & LeftIndent)
        delta->Add(ParaInt::LeftIndent, indent);
    delta->MakeImmutable();
    paragraph->ApplyDelta(delta.get());
}

void CCmdIndentMore::Unapply(CSelection* selection) {
    std::vector<CParagraph*> paragraphs;
    selection->GetParagraphs(&paragraphs);
    CChangeSession session(selection, Change::Format);
    m_paraUndo.Restore(paragraphs);
    if (m_flags & StyleLevel)
        m_glyphUndo.RestoreParagraphs(paragraphs);
    RestoreColumnSelection(selection);
    session.Complete();
}

} // namespace Vantri
