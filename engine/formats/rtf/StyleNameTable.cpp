/*
 * Collects style names and writes them as the RTF style sheet, where a name's position in
 * m_entries is its style number. Walk adds a name together with its bases and following styles, so
 * that WriteEntry can turn those names into numbers with Find. All names must therefore be added
 * before Write, and entries are only appended, which keeps numbers steady.
 */
#include "formats/rtf/StyleNameTable.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/rtf/RtfOutput.h"
#include "formats/rtf/StyleEntryAtts.h"

#include <unordered_set>

namespace Vantri::RtfExport {

void CStyleNameTable::Add(const CString& name, bool isParagraph) { Walk(name, isParagraph, false); }

// Only an empty table can give the name number 0; otherwise this is a plain Add.
void CStyleNameTable::AddFirst(const CString& name, bool isParagraph) {
    if (m_entries.empty())
        Walk(name, isParagraph, true);
    else
        Add(name, isParagraph);
}

// A step without append enters a name, and one with append gives it a number. If C is based on B,
// B on A, and only C has another following style, D, then adding C yields A, B, C, D.
void CStyleNameTable::Walk(const CString& name, bool isParagraph, bool append) {
    if (Find(name) >= 0)
        return;
    const CStyleSheet* sheet = m_exporter.GetStyleSheet();
    // The walk the recursive definition describes, on a stack of its own: entering a name puts
    // its bases first; appending one then enters its following style.
    struct Step {
        CString name;
        bool append;
    };
    std::vector<Step> steps{{name, append}};
    std::unordered_set<std::u16string> entered;
    if (append) {
        // Its bases are entered after it.
        entered.insert(std::u16string(name.view()));
        if (const CStyle* style = sheet != nullptr ? sheet->SafeGet(name, isParagraph) : nullptr;
            style != nullptr && !style->GetBaseName().IsEmpty())
            steps.insert(steps.begin(), Step{style->GetBaseName(), false});
    }
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        if (Find(step.name) >= 0)
            continue;
        const CStyle* style = sheet != nullptr ? sheet->SafeGet(step.name, isParagraph) : nullptr;
        if (step.append) {
            m_entries.push_back({step.name, isParagraph});
            if (style != nullptr && !style->GetFollowingName().IsEmpty())
                steps.push_back({style->GetFollowingName(), false});
            continue;
        }
        // Find knows only appended names; this set also knows those still waiting on the stack. If
        // A is based on B and B on A, adding A enters A, then B, refuses the second A, and appends
        // B, then A.
        if (!entered.insert(std::u16string(step.name.view())).second)
            continue;
        steps.push_back({step.name, true});
        if (style != nullptr && !style->GetBaseName().IsEmpty())
            steps.push_back({style->GetBaseName(), false});
    }
}

int CStyleNameTable::Find(const CString& name) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name)
            return int(i);
    }
    return -1;
}

void CStyleNameTable::Write() {
    WriteLineBreak(m_out);
    OpenGroup(m_out, "stylesheet");
    for (int i = 0; i < int(m_entries.size()); ++i)
        WriteEntry(i);
    CloseGroup(m_out);
}

void CStyleNameTable::WriteEntry(int index) {
    const Entry& entry = m_entries[std::size_t(index)];
    const CStyle* style = m_exporter.GetStyleSheet()->SafeGet(entry.name, entry.isParagraph);
    // The kind of the style found outweighs the kind the name was added with.
    const bool paragraph = style != nullptr ? style->IsPara() : entry.isParagraph;
    WriteLineBreak(m_out);
    if (paragraph)
        OpenGroup(m_out, "s", index);
    else
        OpenIgnorableGroup(m_out, "cs", index);
    const CStyleEntryAtts atts(m_exporter, entry.name, paragraph);
    if (paragraph)
        m_exporter.WriteParaAtts(atts.paraDelta.get(), atts.paraAtts.get(), atts.paraGlyphAtts.get(), atts.startAt);
    m_exporter.WriteGlyphAtts(atts.glyphDelta.get(), atts.glyphAtts.get());
    if (!paragraph)
        WriteKeyword(m_out, "additive");
    // Walk has entered the base of every listed style, so Find gives its number here.
    if (style != nullptr && !style->GetBaseName().IsEmpty())
        WriteKeywordParam(m_out, "sbasedon", Find(style->GetBaseName()));
    // A style that follows itself needs no \snext, as that is what a reader assumes without one.
    if (style != nullptr && !style->GetFollowingName().IsEmpty() && style->GetFollowingName() != style->GetName())
        WriteKeywordParam(m_out, "snext", Find(style->GetFollowingName()));
    WriteNameText(m_out, entry.name, true);
    m_out.Write(';');
    CloseGroup(m_out);
}

} // namespace Vantri::RtfExport
