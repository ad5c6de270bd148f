/*
 * Builds an XHTML element tree by adding nodes while it walks paragraphs. Export and ExportRange
 * look for a document root, set the body, prepare the default deltas and then visit the ranges.
 * VisitParagraph brings the open list levels in m_levels in line with the paragraph, makes its
 * element and hands its glyphs to ExportBlock. ExportBlock and the span methods call each other
 * recursively, passing down a reference delta that tells which formatting the enclosing elements
 * already express. The body, m_range and the default deltas must be set before the first paragraph
 * is visited.
 */
#include "formats/ExportFormatXHTML.h"

#include "attributes/GlyphAtts.h"
#include "attributes/ListAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/StyleSheet.h"
#include "base/Xml.h"
#include "common/ClassPropertySession.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/ExportSpans.h"
#include "formats/FormatList.h"
#include "formats/XHTMLObjectSink.h"
#include "formats/XHTMLStyleSink.h"
#include "layout/LayPos.h"
#include "layout/Layout.h"
#include "model/Module.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphChar.h"
#include "resources/ResourceModule.h"

#include <algorithm>

namespace Vantri {

using namespace ExportSpans;

namespace {

// The bullets written as text, by list level; deeper levels take the last.
constexpr WCHAR c_bullets[] = {0x25FC, 0x25AA, 0x25CB, 0x25A0, 0x2666, 0x25CA};
constexpr int c_lastBulletLevel = int(std::size(c_bullets)) - 1;

// Carries a deeper list when the level above has no item of its own yet.
constexpr const WCHAR* c_carrierItemStyle = u"list-style-type: none";

// The style sink's isStyle decides whether the text is inline CSS or a class name. An empty text
// adds no attribute at all.
void WriteStyle(IClassProperty* element, const CString& style, bool isStyle) {
    if (!style.IsEmpty())
        element->AddAttribute(isStyle ? u"style" : u"class", style);
}

// Looks at the first glyph of the whole paragraph, even when the exported range starts further on.
// An empty paragraph gives null, which WriteBlockStyle passes on to the sink as it is.
const CGlyphAtts* FirstGlyphAtts(const CParagraph* paragraph) {
    return paragraph->empty() ? nullptr : paragraph->begin()->GetAtts();
}

} // namespace

constinit const CRuntimeClass CExportFormatXHTML::s_runtimeClass =
    MakeRuntimeClass<CExportFormatXHTML, CExportFormat>("Vantri::CExportFormatXHTML", NO_SCHEMA, nullptr);

// A null identifier becomes an empty string, which WriteHeader takes as the sign to leave the
// identifier's meta element out.
CExportFormatXHTML::CExportFormatXHTML(IClassProperty* root, const WCHAR* documentId)
    : m_root(root), m_documentId(documentId != nullptr ? CString(documentId) : CString()) {}

CExportFormatXHTML::CExportFormatXHTML() : CExportFormatXHTML(nullptr, nullptr) {}

// The root node is not taken over, so Export and ExportRange on a clone return at once until
// SetFile has given it an archive.
CExportFormatXHTML::CExportFormatXHTML(const CExportFormatXHTML& other)
    : CExportFormat(other), CVisitorLogical(other), m_styleSink(other.m_styleSink),
      m_writeHeader(other.m_writeHeader), m_listsAsText(other.m_listsAsText),
      m_numListsAsText(other.m_numListsAsText) {}

CExportFormatXHTML::~CExportFormatXHTML() = default;

CExportFormat* CExportFormatXHTML::BaseClone() const { return new CExportFormatXHTML(*this); }

const CString& CExportFormatXHTML::GetXmlFileName() { return CExportFormatIClassProperty::GetXmlFileName(); }

CString CExportFormatXHTML::GetDescription() const { return LoadResourceString(c_storedTextDescriptionString); }

CString CExportFormatXHTML::GetFileExtensions() const { return LoadResourceString(c_storedTextExtensionsString); }

CLIPFORMAT CExportFormatXHTML::GetClipboardFormat() const { return GetArchiveClipboardFormat(); }

// ---- binding ------------------------------------------------------------------------------------

void CExportFormatXHTML::SetFile(CFile* file, bool) {
    // The open levels hold raw pointers into the tree that CloseFile is about to finish, so they
    // are dropped first.
    m_levels.clear();
    CloseFile();
    if (file == nullptr)
        return;
    m_package.Create(file);
    m_root = m_package.GetFork(true);
}

void CExportFormatXHTML::CloseFile() {
    // With no archive open, m_root may be the node the host gave to the constructor, and it stays
    // bound.
    if (!m_package.IsOpen())
        return;
    // The node pointers are cleared before Save, so they are already null if saving throws.
    m_root = nullptr;
    m_body = nullptr;
    m_range = nullptr;
    m_package.Save();
}

void CExportFormatXHTML::PrepareArchive(CRoot* root) {
    if (root != nullptr && m_package.IsOpen())
        root->PrepareSession(m_package.GetSession());
}

// ---- ranges -------------------------------------------------------------------------------------

CRoot* CExportFormatXHTML::DocumentRoot(const CLogPos& position) const {
    CRoot* root = position.HasPosition() ? position.GetRoot() : nullptr;
    // A position without a root falls back to the root handler of the session. The cast gives null
    // when that handler is of another class.
    if (root == nullptr && m_root != nullptr && m_root->GetSession() != nullptr)
        root = dynamic_cast<CRoot*>(m_root->GetSession()->GetRoot());
    const CStyleSheet* sheet = root != nullptr ? root->GetStyleSheet() : nullptr;
    // CreateDefaultDeltas uses the sheet and both default sets without testing them, so a root
    // that lacks one of them is refused here.
    if (sheet == nullptr || sheet->GetDefaultGlyphAtts() == nullptr || sheet->GetDefaultParaAtts() == nullptr)
        return nullptr;
    return root;
}

void CExportFormatXHTML::WriteHeader(CRoot* root) {
    // Only the session of an archive opened here gets the root as its handler; the session of a
    // node given by the host is left alone.
    if (m_package.IsOpen())
        m_package.GetSession()->SetRootHandler(root);
    m_root->SetMode(c_xmlModeXhtml);
    IClassProperty* head = m_root->AddChild(u"head");
    head->AddChild(u"title")->AddText(m_title);
    IClassProperty* link = head->AddChild(u"link");
    link->AddAttribute(u"rel", u"stylesheet");
    link->AddAttribute(u"href", m_cssPath);
    link->AddAttribute(u"type", u"text/css");
    IClassProperty* meta = head->AddChild(u"meta");
    meta->AddAttribute(u"http-equiv", u"Content-Type");
    meta->AddAttribute(u"content", u"application/xhtml+xml; charset=utf-8");
    if (!m_documentId.IsEmpty()) {
        IClassProperty* id = head->AddChild(u"meta");
        id->AddAttribute(u"name", u"KZT-UUID");
        id->AddAttribute(u"content", m_documentId);
    }
    SetBody(m_root->AddChild(u"body"));
}

void CExportFormatXHTML::SetBody(IClassProperty* body) {
    m_body = body;
    m_levels.clear();
}

void CExportFormatXHTML::CreateDefaultDeltas(const CRoot* root) {
    const CStyleSheet* sheet = root->GetStyleSheet();
    const Kernel::CPtr<CGlyphAttsDelta> glyphDelta = DeltaOf(sheet->GetDefaultGlyphAtts())->GetMutable();
    // With this value in the reference, a run whose delta holds the same spelling status does not
    // count as different because of it.
    glyphDelta->Add(GlyphInt::SpellStatus, int(SpellStatus::NotChecked));
    m_defaultGlyphDelta = glyphDelta->GetShared();
    m_defaultParaDelta = sheet->GetDefaultParaAtts()->GetDelta();
}

void CExportFormatXHTML::Export(CSelection* selection) {
    // A null selection, a missing root node and a selection without ranges all give a count of 0,
    // so gbegin is asked only when there is a range.
    const int count = selection != nullptr && m_root != nullptr ? selection->GetRangeCount() : 0;
    CRoot* root = count > 0 ? DocumentRoot(selection->gbegin()) : nullptr;
    if (root == nullptr)
        return;
    if (m_writeHeader)
        WriteHeader(root);
    else
        SetBody(m_root);
    CreateDefaultDeltas(root);
    const bool itemPerRange = selection->IsColumnSelection();
    m_range = m_body;
    for (int i = 0; i < count; ++i) {
        // A column selection's ranges are items of their own; no list runs from one into another.
        if (itemPerRange) {
            m_range = m_body->AddChild(IClassProperty::ITEM_TAG);
            m_levels.clear();
        }
        // Outside column selections m_levels is kept from one range to the next, so two ranges
        // inside the same numbered list go on in one "ol".
        VisitRange(selection->GetCurrent(i));
    }
    // VisitParagraph ignores paragraphs while this is null, so it doubles as the sign that an
    // export is running.
    m_range = nullptr;
}

void CExportFormatXHTML::ExportRange(CLayout*, CLogPos begin, CLogPos end) {
    CRoot* root = m_root != nullptr ? DocumentRoot(begin) : nullptr;
    // DocumentRoot can succeed through the session even when begin has no position, so the
    // position is tested separately.
    if (root == nullptr || !begin.HasPosition())
        return;
    WriteHeader(root);
    CreateDefaultDeltas(root);
    m_range = m_body;
    VisitRange(begin, end);
    m_range = nullptr;
}

// ---- paragraphs and lists -----------------------------------------------------------------------

bool CExportFormatXHTML::IsWrittenAsText(const CListAtt& level) const {
    return level.IsBullet() ? m_listsAsText : m_numListsAsText;
}

void CExportFormatXHTML::VisitParagraph(CParagraph* paragraph, iterator from, iterator to) {
    const CParaAtts* atts = paragraph->GetAtts().get();
    if (m_range == nullptr || atts == nullptr)
        return;
    // This return comes before the list levels are touched, so a left-out paragraph between two
    // items does not end their list.
    if (m_styleSink != nullptr && m_styleSink->IsExcludedStyle(atts->Get(ParaString::Style)))
        return;
    const int indent = atts->Get(ParaInt::IndentLevel);
    const CListAtt* level = indent >= 0 ? atts->GetListAtt(indent) : nullptr;
    if (level != nullptr && level->IsNone())
        level = nullptr;
    // Depth -1 stands for a paragraph outside lists and makes the loop below close every level.
    // With three levels open, a paragraph at indent 0 closes two of them and keeps one.
    const int depth = level != nullptr ? indent : -1;

    while (int(m_levels.size()) > depth + 1)
        EndList();
    // A list of the other kind at the paragraph's depth ends; the paragraph opens its own.
    if (level != nullptr && int(m_levels.size()) == depth + 1 && m_levels.back().numbered != level->IsNumber())
        EndList();
    // Afterwards m_levels holds exactly indent + 1 levels and its back is the paragraph's own; the
    // code below relies on that.
    if (level != nullptr)
        BeginList(paragraph, *level);

    const bool asText = level != nullptr && IsWrittenAsText(*level);
    IClassProperty* element = nullptr;
    if (level != nullptr && !asText && m_levels.back().list != nullptr) {
        element = m_levels.back().list->AddChild(u"li");
        // Deeper lists, and deeper paragraphs written as text, are placed inside this item until
        // the next one replaces it.
        m_levels.back().lastItem = element;
    } else {
        // A paragraph whose level is written as text can still stand inside a real list: with
        // numbers as "ol" and bullets as text, a bullet at indent 1 becomes a "p" in the last "li"
        // of level 0.
        IClassProperty* parent = ItemParent();
        CString name;
        if (m_styleSink != nullptr && m_styleSink->GetAnchorName(atts->Get(ParaString::Style), paragraph, name)) {
            element = parent->AddChild(u"a");
            element->AddAttribute(u"name", name);
        } else {
            element = parent->AddChild(u"p");
        }
    }
    // The bullet or number has to be added before ExportBlock adds the text that it introduces.
    if (asText)
        ExportListText(element, paragraph, from, *level);
    ExportParaAtts(element, paragraph);
    // The block starts relative to the default formatting, so glyphs that match it get no element
    // around them.
    ExportBlock(element, paragraph, from, to, m_defaultGlyphDelta, 0);
}

void CExportFormatXHTML::BeginList(CParagraph* paragraph, const CListAtt& level) {
    const int indent = paragraph->GetAtts()->Get(ParaInt::IndentLevel);
    const bool asText = IsWrittenAsText(level);
    // Skipped levels are opened too, all of the paragraph's own kind. A numbered paragraph at
    // indent 2 with nothing open makes three nested "ol" elements; ItemParent supplies an item in
    // the first and the second to hold the next one, and the paragraph's "li" goes into the third.
    while (int(m_levels.size()) <= indent) {
        COpenLevel open;
        open.numbered = level.IsNumber();
        if (!asText) {
            const int depth = int(m_levels.size());
            open.list = ItemParent()->AddChild(open.numbered ? u"ol" : u"ul");
            // The depth is that of the level being opened, not the paragraph's, so each list of a
            // skipped level is styled for its own place.
            WriteBlockStyle(open.list, paragraph, depth);
        }
        // A level written as text is pushed with a null list: it counts towards the depth, and
        // ItemParent passes over it.
        m_levels.push_back(open);
    }
}

// The elements stay in the tree; only the record of the level goes. There must be an open level,
// which both calls in VisitParagraph make sure of by the size they test.
void CExportFormatXHTML::EndList() { m_levels.pop_back(); }

IClassProperty* CExportFormatXHTML::ItemParent() {
    const auto innermost = std::find_if(m_levels.rbegin(), m_levels.rend(),
                                        [](const COpenLevel& open) { return open.list != nullptr; });
    if (innermost == m_levels.rend())
        return m_range;
    if (innermost->lastItem == nullptr) {
        // The item is remembered as the last one, so whatever else goes below this level before
        // its next own item shares it.
        innermost->lastItem = innermost->list->AddChild(u"li");
        innermost->lastItem->AddAttribute(u"style", c_carrierItemStyle);
    }
    return innermost->lastItem;
}

void CExportFormatXHTML::ExportListText(IClassProperty* element, CParagraph* paragraph, iterator from,
                                        const CListAtt& level) {
    IClassProperty* span = element->AddChild(u"span");
    const int indent = paragraph->GetAtts()->Get(ParaInt::IndentLevel);
    if (level.IsBullet()) {
        // The clamp keeps the index inside the table: an indent of 8 gives index 5, the last of
        // the six bullets. The bullet's span gets no style.
        span->AddText(CString(c_bullets[std::clamp(indent, 0, c_lastBulletLevel)]));
        return;
    }
    // ExportSpanStyle reads the attributes of the state it is given, so it must not be called with
    // the end of the paragraph.
    if (from != paragraph->end())
        ExportSpanStyle(span, paragraph, from, level.GetGlyphAttsDelta());
    // The number as the first layout shows it, composed first; without a layout there is none.
    CVantri* vantri = paragraph->GetVantri();
    CLayout* layout = vantri != nullptr ? vantri->GetFirstLayout() : nullptr;
    CString number;
    if (layout != nullptr) {
        layout->Compose(paragraph, true);
        // The number is taken at offset 0 of the paragraph, even when the exported range begins
        // further on.
        number = level.GetExpandText(CLayPos(layout, CLogPos(paragraph, 0)));
    }
    span->AddText(number);
}

void CExportFormatXHTML::ExportParaAtts(IClassProperty* element, CParagraph* paragraph) {
    const CParaAttsDelta* delta = paragraph->GetAtts()->GetDelta();
    // Deltas are compared by value, and a paragraph equal to the default gets no attribute. When
    // there is no default delta, the style is asked for.
    if (m_styleSink == nullptr || delta == nullptr || (m_defaultParaDelta && *delta == *m_defaultParaDelta))
        return;
    // The last open level is the paragraph's own, so this is its indent, or -1 outside lists.
    WriteBlockStyle(element, paragraph, int(m_levels.size()) - 1);
}

// Serves both paragraphs and list elements; a list thus takes its style from the paragraph that
// caused it to be opened.
void CExportFormatXHTML::WriteBlockStyle(IClassProperty* element, CParagraph* paragraph, int depth) {
    if (m_styleSink == nullptr)
        return;
    CString style;
    bool isStyle = false;
    m_styleSink->GetBlockStyle(style, paragraph->GetAtts().get(), FirstGlyphAtts(paragraph), isStyle, depth);
    WriteStyle(element, style, isStyle);
}

// ---- character runs -----------------------------------------------------------------------------

void CExportFormatXHTML::ExportBlock(IClassProperty* element, CParagraph* paragraph, iterator from, iterator to,
                                     Delta reference, int depth) {
    while (from < to) {
        iterator next = ExportSpan(element, paragraph, from, to, reference, depth);
        // An unmoved iterator is ExportSpan's signal that it wrote nothing. The reference is this
        // block's own copy, so changing it does not affect the block around it.
        if (next == from) {
            // Written plainly; what follows in this element is written relative to it.
            reference = DeltaOf(from->GetAtts());
            next = ExportGlyphRun(element, from, to);
        }
        from = next;
    }
}

CVisitorLogical::iterator CExportFormatXHTML::ExportSpan(IClassProperty* element, CParagraph* paragraph,
                                                         iterator from, iterator to, const Delta& reference,
                                                         int depth) {
    const Delta delta = DeltaOf(from->GetAtts());
    if (*delta == *reference)
        return ExportGlyphRun(element, from, to);
    const int limit = CExportFormatIClassProperty::c_spanLimit;
    // Either condition sends the run back to ExportBlock to be written plainly: the nesting has
    // reached its bound, or the run differs from the reference in too many attributes.
    if (depth >= c_maxSpanDepth || delta->CountSpanDifferences(*reference, limit) >= limit)
        return from;
    const Kernel::CPtr<CGlyphAttsDelta> differences = SpanDifferences(*delta, *reference);
    // A Bool choice settles a single attribute. Differences that remain are found again by the
    // ExportBlock call inside the new element, one level deeper.
    const CSpanChoice choice = ChooseSpan(*differences);
    switch (choice.kind) {
    case CSpanChoice::Bool:
        return ExportBoolSpan(element, paragraph, from, to, reference, choice.type, choice.tag, depth);
    case CSpanChoice::Span:
        return ExportSpan(element, paragraph, from, to, reference, *differences, depth);
    case CSpanChoice::None:
        break;
    }
    // The run differs, but no element was chosen for the difference. It is written as it stands
    // and, unlike a run handed back to ExportBlock, leaves the reference unchanged.
    return ExportGlyphRun(element, from, to);
}

CVisitorLogical::iterator CExportFormatXHTML::ExportBoolSpan(IClassProperty* element, CParagraph* paragraph,
                                                             iterator from, iterator to, const Delta& reference,
                                                             GlyphBool::Type type, const WCHAR* tag, int depth) {
    // The attribute is added to a delta for the inside only; the caller goes on comparing later
    // runs with reference, which has to keep its value.
    const Kernel::CPtr<CGlyphAttsDelta> inner = reference->GetMutable();
    inner->Add(type, true);
    const iterator end = BoolSpanEnd(from, to, type);
    // Inside the tag the attribute counts as already expressed, so runs that have it are not given
    // the same tag again.
    ExportBlock(element->AddChild(tag), paragraph, from, end, inner->GetShared(), depth + 1);
    return end;
}

CVisitorLogical::iterator CExportFormatXHTML::ExportSpan(IClassProperty* element, CParagraph* paragraph,
                                                         iterator from, iterator to, const Delta& reference,
                                                         const CGlyphAttsDelta& differences, int depth) {
    IClassProperty* span = element->AddChild(u"span");
    ExportSpanStyle(span, paragraph, from, &differences);
    const Kernel::CPtr<CGlyphAttsDelta> inner = reference->GetMutable();
    // The differences must be in inner before SpanEnd is called, since the reach of the span is
    // measured against the formatting it expresses.
    differences.AddTo(inner.get());
    const iterator end = SpanEnd(from, to, *inner, CExportFormatIClassProperty::c_spanLimit);
    ExportBlock(span, paragraph, from, end, inner->GetShared(), depth + 1);
    return end;
}

void CExportFormatXHTML::ExportSpanStyle(IClassProperty* span, CParagraph* paragraph, iterator state,
                                         const CGlyphAttsDelta* delta) {
    const CGlyphAtts* atts = state->GetAtts();
    if (m_styleSink == nullptr || atts == nullptr)
        return;
    // A list level's delta is laid over a copy of the glyph's set, which leaves the document's own
    // set unchanged. With a null delta the glyph's set is used directly. The pointer holds either
    // one for the duration of the sink's call.
    const Kernel::CValuePtr<CGlyphAtts> applied = delta != nullptr ? atts->ApplyToCopy(delta) : Kernel::CValuePtr<CGlyphAtts>(atts);
    CString style;
    bool isStyle = false;
    m_styleSink->GetSpanStyle(style, paragraph->GetAtts().get(), applied.get(), isStyle);
    WriteStyle(span, style, isStyle);
}

CVisitorLogical::iterator CExportFormatXHTML::ExportGlyphRun(IClassProperty* element, iterator from, iterator to) {
    // The text nodes written (empty ones included) make the page one with text.
    m_hasText = true;
    // The iterator returned is where ExportBlock goes on, so its loop advances by the run written
    // here.
    return ExportSpans::WriteGlyphRun(element, from, to, [&](const CGlyph* glyph) { ExportGlyph(glyph, element); });
}

void CExportFormatXHTML::ExportGlyph(const CGlyph* glyph, IClassProperty* element) {
    // With an object sink bound, line breaks go to it as well, and no "br" is added here even when
    // it declines the glyph.
    if (m_objectSink != nullptr) {
        if (m_objectSink->ExportObject(glyph, element))
            m_hasObjects = true;
    } else if (glyph->GetBreakType() == Break::Line) {
        element->AddChild(u"br");
    }
}

} // namespace Vantri
