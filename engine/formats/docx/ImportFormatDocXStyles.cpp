#include "formats/docx/DocXStyle.h"
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "formats/StyleSheetChange.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"

#include <optional>
#include <set>
#include <vector>

namespace Vantri {

namespace {

// The Windows font-mapping precision that prefers TrueType fonts.
constexpr int c_outPrecisionTrueType = 4;

CString Folded(const CString& name) {
    CString folded(name);
    folded.MakeLower();
    return folded;
}

} // namespace

// ---- reading ------------------------------------------------------------------------------------

void CImportFormatDocX::ReadStyles(IClassProperty* root) {
    DocX::ForEachChild(root, u"w:style", [&](IClassProperty* style) { ReadStyle(style); });
    PatchNumberingParaAtts();
}

void CImportFormatDocX::ReadStyle(IClassProperty* element) {
    CString id;
    // Nothing can refer to a declaration without an id.
    if (!element->GetAttribute(id, u"w:styleId"))
        return;
    auto record = std::make_unique<CDocXStyle>();
    record->m_styleId = id;
    element->GetAttribute(record->m_type, u"w:type");
    std::vector<IClassProperty*> children;
    element->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:name")
            record->m_name = DocX::ValueOf(child);
        else if (name == u"w:basedOn")
            record->m_baseId = DocX::ValueOf(child);
        else if (name == u"w:next")
            record->m_nextId = DocX::ValueOf(child);
        else if (name == u"w:link")
            record->m_linkId = DocX::ValueOf(child);
        else if (name == u"w:pPr")
            ReadParagraphProperties(child, *record);
        else if (name == u"w:rPr")
            ReadRunProperties(child, record->m_glyphDelta.get());
    }
    if (record->m_name.IsEmpty())
        record->m_name = id;
    const CStyleSheet* sheet = GetStyleSheet();
    if (record->m_baseId.IsEmpty() && sheet != nullptr && record->m_name != sheet->GetDefaultParaName())
        record->m_baseId = sheet->GetDefaultParaName();
    record->m_glyphDelta->Add(GlyphInt::OutPrecision, c_outPrecisionTrueType);
    m_styles[id] = std::move(record);
}

// ---- the sheet ----------------------------------------------------------------------------------

CDocXStyle* CImportFormatDocX::FindStyle(const CString& id) const {
    const auto found = m_styles.find(id);
    return found != m_styles.end() ? found->second.get() : nullptr;
}

CString CImportFormatDocX::GetStyleName(const CString& id) const {
    const CDocXStyle* record = FindStyle(id);
    return record != nullptr ? record->m_name : CString();
}

void CImportFormatDocX::SubmitStyles() {
    const CStyleSheet* sheet = GetStyleSheet();
    if (sheet == nullptr)
        return;
    // Every name is matched and spelled as the sheet spells it before any style is made, so
    // that bases and following styles name the sheet's styles whatever the order of the ids.
    std::map<CString, CString> names;
    for (const Kernel::CPtr<CStyle>& style : *sheet)
        names.emplace(Folded(style->GetName()), style->GetName());
    std::vector<CDocXStyle*> added;
    std::map<CString, CString> addedNames;
    for (auto& [id, record] : m_styles) {
        const CString folded = Folded(record->m_name);
        if (const auto found = names.find(folded); found != names.end()) {
            record->m_used = true;
            record->m_name = found->second;
        } else if (const auto first = addedNames.find(folded); first != addedNames.end()) {
            // A second declaration of a new name stands for the style of the first.
            record->m_name = first->second;
        } else {
            addedNames.emplace(folded, record->m_name);
            added.push_back(record.get());
        }
    }
    CStyleSheet* writable = CStyleSheetChange::GetWritableStyleSheet(m_sink);
    if (writable == nullptr || added.empty())
        return;
    m_sheetChange->Begin(m_sink->GetRoot());
    CFactory* factory = m_sink->GetFactory() != nullptr ? m_sink->GetFactory() : CFactory::GetDefault();
    const auto related = [&](const CString& id, const CString& own) -> std::optional<CString> {
        CString name;
        if (const CDocXStyle* record = FindStyle(id))
            name = record->m_name;
        else if (!id.IsEmpty() && writable->Find(id) != writable->end())
            name = id;
        else
            return std::nullopt;
        // A style is never based on or followed by itself through the document's names.
        return name == own ? std::nullopt : std::optional<CString>(name);
    };
    for (const CDocXStyle* record : added) {
        const Kernel::CPtr<CStyle> style(factory->NewStyle(record->m_name));
        style->SetBaseName(related(record->m_baseId, record->m_name).value_or(CString()));
        if (const std::optional<CString> following = related(record->m_nextId, record->m_name))
            style->SetFollowingName(*following);
        style->SetGlyphDelta(record->m_glyphDelta.get());
        // A paragraph style stays one even when its declaration sets nothing of the paragraph.
        if (record->m_type == u"paragraph" || !record->m_paraDelta->empty())
            style->SetParaDelta(record->m_paraDelta.get());
        writable->Add(style.get());
        m_addedStyles.push_back({record->m_name, style});
    }
}

void CImportFormatDocX::MarkStyleUsed(const CString& id) {
    // A style's bases and its following style stay with it; a record already used has its own.
    std::vector<CString> pending{id};
    while (!pending.empty()) {
        CDocXStyle* record = FindStyle(pending.back());
        pending.pop_back();
        if (record == nullptr || record->m_used)
            continue;
        record->m_used = true;
        if (!record->m_baseId.IsEmpty())
            pending.push_back(record->m_baseId);
        if (!record->m_nextId.IsEmpty())
            pending.push_back(record->m_nextId);
    }
}

void CImportFormatDocX::RemoveUnusedStyles() {
    CStyleSheet* sheet = CStyleSheetChange::GetWritableStyleSheet(m_sink);
    std::set<CString> used;
    for (const auto& [id, record] : m_styles)
        if (record->m_used)
            used.insert(record->m_name);
    for (const CAddedStyle& added : m_addedStyles) {
        if (sheet == nullptr || used.contains(added.name))
            continue;
        // A style of that name that is not the one added is not the import's to remove.
        const auto found = sheet->Find(added.name);
        if (found == sheet->end() || found->get() != added.style.get())
            continue;
        m_sheetChange->Begin(m_sink->GetRoot());
        sheet->Remove(added.name);
    }
    m_addedStyles.clear();
}

} // namespace Vantri
