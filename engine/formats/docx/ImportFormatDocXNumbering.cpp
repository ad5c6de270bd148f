// The numbering reader of CImportFormatDocX: the numbering part's lists, list references of
// paragraphs and styles, and what the levels declare of paragraphs.
//
// Every abstract list becomes one CListAtts. A level's paragraph properties are kept per list
// and level; merging them into a record that uses the level leaves in the record's numbering
// delta what the merge changed, with the values from before, so that a record leaving the list
// can take the change back. The numbering part is read before the styles, so the style ids a
// level names are kept aside and looked up once the styles exist.
#include "formats/docx/DocXStyle.h"
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsFlat.h"
#include "model/glyphs/GlyphListNum.h"

#include <climits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Vantri {

namespace {

// Documents number their levels 0 to 8; other indexes are ignored.
constexpr int c_levels = 9;
constexpr WCHAR c_tab = 9;
constexpr WCHAR c_space = 32;

using LevelKey = std::pair<int, int>;

bool IsLevelIndex(int index) { return index >= 0 && index < c_levels; }

int IntValueOf(IClassProperty* element) { return element->GetAttributeInt(u"w:val"); }

// Line ends would split the text into paragraphs; what a document cannot hold is dropped.
bool IsTextCharacter(WCHAR c) { return (c >= 0x20 || c == c_tab) && c != 0xFFFE && c != 0xFFFF; }

void AddBounded(CGlyphString& text, CGlyph* glyph) {
    if (text.size() < DocX::c_maxLevelText)
        text.Add(glyph);
}

void AddBounded(CGlyphString& text, WCHAR character) {
    if (text.size() < DocX::c_maxLevelText)
        text.Add(character);
}

// "%1" to "%9" stand for the numbers of levels 0 to 8 and "%0" for nothing; any other '%' is
// itself. True when a number was added.
bool AddLevelText(CGlyphString& text, const CString& value) {
    const std::u16string_view chars = value.view();
    bool hasNumber = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const WCHAR c = chars[i];
        const WCHAR next = i + 1 < chars.size() ? chars[i + 1] : WCHAR(0);
        if (c == u'%' && next >= u'1' && next <= u'9') {
            AddBounded(text, new CGlyphListNum(next - u'1'));
            hasNumber = true;
            ++i;
        } else if (c == u'%' && next == u'0') {
            ++i;
        } else if (IsTextCharacter(c)) {
            AddBounded(text, c);
        }
    }
    return hasNumber;
}

// A delta that may be changed in place.
CParaAttsDelta& Writable(Kernel::CPtr<CParaAttsDelta>& delta) {
    if (delta == nullptr)
        delta = CParaAttsDelta::Make();
    else if (delta->IsImmutable())
        delta = CParaAttsDelta::Make(*delta);
    return *delta;
}

int IndentLevelOf(const CDocXStyle* record, int otherwise) {
    if (record == nullptr || record->m_paraDelta == nullptr || !record->m_paraDelta->Contains(ParaInt::IndentLevel))
        return otherwise;
    return record->m_paraDelta->Get(ParaInt::IndentLevel);
}

} // namespace

struct CImportFormatDocX::CNumbering {
    // Abstract id to list.
    std::map<int, Kernel::CPtr<CListAtts>> lists;
    // Numbering id to abstract id.
    std::map<int, int> instances;
    // (abstract id, level) to what the level declares of paragraphs, and to the ids of the
    // paragraph style and the character style it names.
    std::map<LevelKey, Kernel::CPtr<CParaAttsDelta>> levelDeltas;
    std::map<LevelKey, CString> levelParaStyles;
    std::map<LevelKey, CString> levelCharStyles;

    // Lookups never insert: an id the part does not declare has no list.
    const CListAtts* FindList(int numId) const {
        const auto instance = instances.find(numId);
        if (numId <= 0 || instance == instances.end())
            return nullptr;
        const auto list = lists.find(instance->second);
        return list != lists.end() ? list->second.get() : nullptr;
    }
    const int* FindAbstractId(int numId) const {
        const auto instance = instances.find(numId);
        return numId > 0 && instance != instances.end() ? &instance->second : nullptr;
    }
    template <class Map>
    static const typename Map::mapped_type* Find(const Map& map, const LevelKey& key) {
        const auto found = map.find(key);
        return found != map.end() ? &found->second : nullptr;
    }
    // A list declared again replaces every level of the earlier declaration.
    void ForgetLevels(int abstractId) {
        const auto erase = [abstractId](auto& map) {
            map.erase(map.lower_bound({abstractId, INT_MIN}), map.upper_bound({abstractId, INT_MAX}));
        };
        erase(levelDeltas);
        erase(levelParaStyles);
        erase(levelCharStyles);
    }
};

void CImportFormatDocX::CNumberingDeleter::operator()(CNumbering* numbering) const { delete numbering; }

CImportFormatDocX::CNumbering* CImportFormatDocX::NewNumbering() { return new CNumbering(); }

// ---- the numbering part -------------------------------------------------------------------------

void CImportFormatDocX::ReadNumbering(IClassProperty* root) {
    *m_numbering = CNumbering();
    if (root == nullptr)
        return;
    std::vector<IClassProperty*> children;
    root->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:abstractNum") {
            const int id = child->GetAttributeInt(u"w:abstractNumId");
            const Kernel::CPtr<CListAtts> list(new CListAtts());
            m_numbering->lists[id] = list;
            m_numbering->ForgetLevels(id);
            ReadNumberingStyle(child, *list, id);
        } else if (name == u"w:num") {
            ReadNumberingInstance(child);
        }
    }
    // A part without instances lets paragraphs name the abstract lists themselves.
    if (m_numbering->instances.empty()) {
        for (const auto& [id, list] : m_numbering->lists)
            m_numbering->instances.emplace(id, id);
    }
}

void CImportFormatDocX::ReadNumberingInstance(IClassProperty* num) {
    const int id = num->GetAttributeInt(u"w:numId");
    // Level overrides are not read: an instance is its abstract list as declared.
    DocX::ForEachChild(num, u"w:abstractNumId", [&](IClassProperty* child) {
        m_numbering->instances[id] = IntValueOf(child);
    });
}

void CImportFormatDocX::ReadNumberingStyle(IClassProperty* abstractNum, CListAtts& list, int abstractId) {
    // Single-level, multi-level and hybrid lists read alike.
    std::vector<IClassProperty*> levels;
    abstractNum->GetChildren(levels, u"w:lvl");
    for (IClassProperty* element : levels) {
        const Kernel::CPtr<CListAtt> level(new CListAtt(ParaList::None));
        const int index = ReadNumberingLevel(element, *level, abstractId);
        if (IsLevelIndex(index))
            list.SetAt(index, level.get());
    }
}

int CImportFormatDocX::ReadNumberingLevel(IClassProperty* lvl, CListAtt& level, int abstractId) {
    const int index = lvl->GetAttributeInt(u"w:ilvl");
    if (!IsLevelIndex(index))
        return -1;
    const LevelKey key{abstractId, index};
    CDocXStyle scratch;
    CGlyphString text;
    bool suffixGiven = false;
    bool hasNumber = false;
    CString charStyleId;
    std::vector<IClassProperty*> children;
    lvl->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:start") {
            level.SetStartAt(IntValueOf(child));
        } else if (name == u"w:numFmt") {
            const CString value = DocX::ValueOf(child);
            const int format = DocX::NumberFormatOf(value);
            if (value == u"bullet") {
                level.SetType(ParaList::Bullet);
            } else if (format != DocX::c_noNumberFormat) {
                level.SetType(ParaList::Number);
                level.SetFormat(NumberFormat::Type(format));
            } else {
                level.SetType(ParaList::None);
            }
        } else if (name == u"w:lvlText") {
            // A suffix read before the text still follows it.
            const CGlyphString aside = text;
            text.clear();
            hasNumber = AddLevelText(text, DocX::ValueOf(child)) || hasNumber;
            for (const Kernel::CPtr<CGlyph>& glyph : aside)
                AddBounded(text, glyph.get());
        } else if (name == u"w:pPr") {
            ReadParagraphProperties(child, scratch);
            if (scratch.m_paraDelta->Contains(ParaInt::FirstIndent))
                level.SetFirstIndent(scratch.m_paraDelta->Get(ParaInt::FirstIndent));
            if (scratch.m_paraDelta->Contains(ParaInt::LeftIndent))
                level.SetLeftIndent(scratch.m_paraDelta->Get(ParaInt::LeftIndent));
        } else if (name == u"w:rPr") {
            ReadRunProperties(child, scratch.m_glyphDelta.get());
            std::vector<IClassProperty*> styles;
            child->GetChildren(styles, u"w:rStyle");
            if (!styles.empty())
                charStyleId = DocX::ValueOf(styles.back());
        } else if (name == u"w:suff") {
            const CString value = DocX::ValueOf(child);
            if (value == u"space")
                AddBounded(text, c_space);
            else if (value == u"tab")
                AddBounded(text, c_tab);
            suffixGiven = true;
        }
    }

    // The styles are not read yet: the names looked up so far are empty, the ids count.
    const CString paraStyleId = scratch.m_referencedParaStyleId;
    if (!paraStyleId.IsEmpty()) {
        scratch.m_paraDelta->Remove(ParaString::Style);
        m_numbering->levelParaStyles[key] = paraStyleId;
    } else {
        m_numbering->levelParaStyles.erase(key);
    }
    if (!charStyleId.IsEmpty())
        m_numbering->levelCharStyles[key] = charStyleId;
    else
        m_numbering->levelCharStyles.erase(key);
    m_numbering->levelDeltas[key] = scratch.m_paraDelta;

    if (!text.empty()) {
        if (!suffixGiven && hasNumber)
            AddBounded(text, c_tab);
        level.SetString(text);
    }
    level.SetGlyphAttsDelta(scratch.m_glyphDelta.get());
    return index;
}

// ---- character styles of the levels -------------------------------------------------------------

Kernel::CPtr<CListAtts> CImportFormatDocX::RemapNumbering(const CListAtts& list, int abstractId) const {
    const Kernel::CPtr<CListAtts> copy(static_cast<CListAtts*>(list.GetMutable()));
    for (int index = 0; index < list.GetSize(); ++index) {
        const CListAtt* level = list.GetAt(index);
        const CGlyphAttsDelta* own = level != nullptr ? level->GetGlyphAttsDelta() : nullptr;
        const CString* styleId = CNumbering::Find(m_numbering->levelCharStyles, {abstractId, index});
        if (level == nullptr || (styleId == nullptr && (own == nullptr || !own->Contains(GlyphString::Style))))
            continue;
        // The style's own values under the level's: the number names no style of its own.
        const CDocXStyle* style = styleId != nullptr ? FindStyle(*styleId) : nullptr;
        const Kernel::CPtr<CGlyphAttsDelta> flattened(style != nullptr && style->m_glyphDelta != nullptr
                                                          ? CGlyphAttsDelta::Make(*style->m_glyphDelta)
                                                          : CGlyphAttsDelta::Make());
        if (own != nullptr)
            own->AddTo(flattened.get());
        flattened->Remove(GlyphString::Style);
        const Kernel::CPtr<CListAtt> remapped(static_cast<CListAtt*>(level->GetMutable()));
        remapped->SetGlyphAttsDelta(flattened.get());
        copy->SetAt(index, remapped.get());
    }
    return copy;
}

void CImportFormatDocX::RemapNumbering() {
    // A list that a delta holds is immutable: each gets a remapped copy, which then replaces it
    // wherever the styles and levels hold it. The old lists are held until then, so that no
    // address is used again while it is a key.
    std::map<const CListAtts*, std::pair<Kernel::CPtr<CListAtts>, Kernel::CPtr<CListAtts>>> remapped;
    for (auto& [id, list] : m_numbering->lists) {
        Kernel::CPtr<CListAtts> copy = RemapNumbering(*list, id);
        remapped[list.get()] = {list, copy};
        list = copy;
    }
    const auto replace = [&remapped](Kernel::CPtr<CParaAttsDelta>& delta) {
        if (delta == nullptr || !delta->Contains(ParaAtt::Lists))
            return;
        const auto found = remapped.find(DynamicDownCast<CListAtts>(delta->Get(ParaAtt::Lists)));
        if (found != remapped.end())
            Writable(delta).Add(ParaAtt::Lists, found->second.second.get());
    };
    for (auto& [id, record] : m_styles) {
        replace(record->m_paraDelta);
        replace(record->m_numberingDelta);
    }
    for (auto& [key, delta] : m_numbering->levelDeltas)
        replace(delta);
}

// ---- list references ----------------------------------------------------------------------------

int CImportFormatDocX::ReadNumberingProperties(IClassProperty* numPr, CParaAttsDelta* delta) {
    int id = -1;
    bool levelRead = false;
    if (numPr == nullptr || delta == nullptr)
        return id;
    std::vector<IClassProperty*> children;
    numPr->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:numId") {
            const int value = IntValueOf(child);
            // A negative id is no id: it would read as a level without a list.
            if (value < 0)
                continue;
            id = value;
            if (id == 0) {
                // An explicit absence of list, which switches off a style's list.
                delta->Add(ParaAtt::Lists, static_cast<const CAtt*>(nullptr));
            } else if (const CListAtts* list = m_numbering->FindList(id)) {
                delta->Add(ParaAtt::Lists, list);
            }
        } else if (name == u"w:ilvl") {
            const int level = IntValueOf(child);
            if (IsLevelIndex(level)) {
                delta->Add(ParaInt::IndentLevel, level);
                levelRead = true;
            }
        }
    }
    if (!levelRead && !delta->Contains(ParaInt::IndentLevel))
        delta->Add(ParaInt::IndentLevel, 0);
    return id;
}

// ---- what the levels declare of paragraphs ------------------------------------------------------

void CImportFormatDocX::PatchNumberingParaAtts(CDocXStyle& record, const CDocXStyle* base) {
    if (record.m_paraDelta == nullptr)
        return;
    const int baseList = base != nullptr ? base->m_listInstance : 0;
    const int baseLevel = IndentLevelOf(base, 0);
    const int level = IndentLevelOf(&record, baseLevel);
    int list = record.m_listInstance;

    // Takes back what the base's list merged, when the base has a record of it.
    const auto takeBack = [&] {
        if (base->m_numberingDelta != nullptr) {
            base->m_numberingDelta->AddTo(&Writable(record.m_paraDelta));
            record.m_numberingDelta = nullptr;
        } else {
            record.m_numberingDelta = CParaAttsDelta::Make();
        }
    };
    if (list == 0) {
        if (baseList != 0)
            takeBack();
        else
            record.m_numberingDelta = CParaAttsDelta::Make();
        return;
    }
    // A level without a list is a level of the base's list.
    if (list == -1)
        record.m_listInstance = list = baseList;
    if (list == baseList && level == baseLevel) {
        record.m_numberingDelta = base != nullptr ? base->m_numberingDelta : Kernel::CPtr<CParaAttsDelta>(CParaAttsDelta::Make());
        return;
    }
    if ((list == 0 || level == 0) && base != nullptr) {
        takeBack();
        return;
    }

    CParaAttsDelta& delta = Writable(record.m_paraDelta);
    CParaAttsFlat before;
    delta.ApplyTo(&before);
    if (base != nullptr && base->m_numberingDelta != nullptr)
        base->m_numberingDelta->AddTo(&delta);
    if (const int* abstractId = m_numbering->FindAbstractId(list)) {
        const LevelKey key{*abstractId, level};
        if (const auto* levelDelta = CNumbering::Find(m_numbering->levelDeltas, key); levelDelta != nullptr && *levelDelta)
            (*levelDelta)->AddTo(&delta);
        // The level's paragraph style, now that the styles exist; an unknown id names none.
        if (const CString* styleId = CNumbering::Find(m_numbering->levelParaStyles, key)) {
            if (const CDocXStyle* style = FindStyle(*styleId)) {
                delta.Add(ParaString::Style, style->m_name);
                MarkStyleUsed(*styleId);
            }
        }
    }
    CParaAttsFlat after;
    delta.ApplyTo(&after);
    const Kernel::CPtr<CParaAttsDelta> numbering(CParaAttsDelta::Make());
    numbering->AddDifferences(before, after);
    numbering->Remove(ParaString::Style);
    record.m_numberingDelta = numbering;
}

void CImportFormatDocX::PatchNumberingParaAtts() {
    // Each record after its bases, found by walking up from it: the result does not depend on the
    // order of the ids. The records of a cycle of bases have no base to follow and resolve as
    // records without one.
    std::set<const CDocXStyle*> resolved;
    for (auto& [id, first] : m_styles) {
        std::vector<CDocXStyle*> chain;
        std::set<const CDocXStyle*> onChain;
        CDocXStyle* at = first.get();
        while (at != nullptr && !resolved.contains(at) && !onChain.contains(at)) {
            chain.push_back(at);
            onChain.insert(at);
            at = FindStyle(at->m_baseId);
        }
        const bool cycle = at != nullptr && onChain.contains(at);
        bool inCycle = cycle;
        for (auto record = chain.rbegin(); record != chain.rend(); ++record) {
            PatchNumberingParaAtts(**record, inCycle ? nullptr : FindStyle((*record)->m_baseId));
            // A style's list at level 0 merges nothing, yet the style takes its level's indents.
            PatchListIndents(**record);
            resolved.insert(*record);
            if (*record == at)
                inCycle = false;
        }
    }
}

void CImportFormatDocX::PatchListIndents(CDocXStyle& record) {
    if (record.m_paraDelta == nullptr || !record.m_paraDelta->Contains(ParaInt::IndentLevel))
        return;
    const auto* list = DynamicDownCast<CListAtts>(record.m_paraDelta->Get(ParaAtt::Lists));
    if (list == nullptr)
        return;
    const CListAtt* level = list->GetAt(record.m_paraDelta->Get(ParaInt::IndentLevel));
    // A level the list does not declare has no indents to give.
    if (level == nullptr || level == CListAtt::GetDefault().get())
        return;
    CParaAttsDelta& delta = Writable(record.m_paraDelta);
    if (!delta.Contains(ParaInt::FirstIndent))
        delta.Add(ParaInt::FirstIndent, level->GetFirstIndent());
    if (!delta.Contains(ParaInt::LeftIndent))
        delta.Add(ParaInt::LeftIndent, level->GetLeftIndent());
}

} // namespace Vantri
