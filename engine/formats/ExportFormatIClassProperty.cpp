/*
 * Writes ranges of text as nested property nodes, keeping formatting small by storing only what
 * differs from the enclosing element. Export and ExportRange call WriteHeader, which fixes the
 * root, the receiver and the base deltas, and then VisitRange, which comes back through
 * VisitParagraph. From there ExportBlock and ExportSpan call each other, one level deeper for each
 * nested span, until a run matches its surroundings or is written with its whole delta. The node
 * to write into comes from the constructor or from SetFile; without one, WriteHeader refuses and
 * nothing is written.
 */
#include "formats/ExportFormatIClassProperty.h"

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/PropertyHelpers.h"
#include "formats/ExportSpans.h"
#include "formats/FormatList.h"
#include "attributes/StyleSheet.h"
#include "common/ClassPropertySession.h"
#include "model/Module.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphChar.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

using namespace ExportSpans;

constinit const CRuntimeClass CExportFormatIClassProperty::s_runtimeClass = MakeRuntimeClass<
    CExportFormatIClassProperty, CExportFormat>("Vantri::CExportFormatIClassProperty", NO_SCHEMA, nullptr);

CExportFormatIClassProperty::CExportFormatIClassProperty(IClassProperty* node) : m_root(node) {}

CExportFormatIClassProperty::CExportFormatIClassProperty(const CExportFormatIClassProperty& other)
    : CExportFormat(other), CVisitorLogical(other) {}

CExportFormatIClassProperty::~CExportFormatIClassProperty() = default;

CExportFormat* CExportFormatIClassProperty::BaseClone() const { return new CExportFormatIClassProperty(*this); }

const CString& CExportFormatIClassProperty::GetXmlFileName() {
    static const CString name(u"MorvekVantri");
    return name;
}

CString CExportFormatIClassProperty::GetDescription() const {
    return LoadResourceString(c_storedTextDescriptionString);
}

CString CExportFormatIClassProperty::GetFileExtensions() const {
    return LoadResourceString(c_storedTextExtensionsString);
}

CLIPFORMAT CExportFormatIClassProperty::GetClipboardFormat() const { return GetArchiveClipboardFormat(); }

// ---- binding ------------------------------------------------------------------------------------

void CExportFormatIClassProperty::SetFile(CFile* file, bool) {
    const bool finishing = m_package.IsOpen();
    // Both pointers are dropped before Save, so that an exception there leaves no node to write
    // into. This also forgets a node given to the constructor.
    m_root = nullptr;
    m_receiver = nullptr;
    if (finishing)
        m_package.Save();
    if (file == nullptr)
        return;
    m_package.Create(file);
    m_root = m_package.GetFork(true);
}

void CExportFormatIClassProperty::PrepareArchive(CRoot* root) {
    // Takes effect only after SetFile has opened an archive. When writing into a node of someone
    // else's tree, the session is left as it is.
    if (root != nullptr && m_package.IsOpen())
        root->PrepareSession(m_package.GetSession());
}

// ---- ranges -------------------------------------------------------------------------------------

bool CExportFormatIClassProperty::WriteHeader(const CLogPos& begin) {
    if (m_root == nullptr)
        return false;
    IPropSession* session = m_root->GetSession();
    CRoot* root = begin.HasPosition() ? begin.GetRoot() : nullptr;
    // Text without a root of its own falls back on the root of the node's session. If that is not
    // a CRoot either, the cast gives null and the header is refused below.
    if (root == nullptr && session != nullptr)
        root = dynamic_cast<CRoot*>(session->GetRoot());
    const CStyleSheet* sheet = root != nullptr ? root->GetStyleSheet() : nullptr;
    if (sheet == nullptr || sheet->GetDefaultGlyphAtts() == nullptr || sheet->GetDefaultParaAtts() == nullptr)
        return false;
    if (session != nullptr)
        session->SetRootHandler(root);
    m_root->AddAttribute(u"xml:space", u"preserve");
    Vantri::WriteObject(m_root, u"StyleSheet", sheet);
    // The base is the style sheet's default plus the NotChecked spelling status. A run that
    // differs from the default by this status alone therefore equals the base and needs no element
    // around it. The shared default is not touched, because the status is added to a mutable copy.
    const Kernel::CPtr<CGlyphAttsDelta> base = DeltaOf(sheet->GetDefaultGlyphAtts())->GetMutable();
    base->Add(GlyphInt::SpellStatus, int(SpellStatus::NotChecked));
    m_baseGlyphDelta = base->GetShared();
    m_baseParaDelta = sheet->GetDefaultParaAtts()->GetDelta();
    m_receiver = m_root;
    return true;
}

void CExportFormatIClassProperty::ExportRange(CLayout*, CLogPos begin, CLogPos end) {
    if (!begin.HasPosition() || !WriteHeader(begin))
        return;
    // With no range to follow, an end inside a paragraph is marked as a cut.
    m_moreRanges = false;
    VisitRange(begin, end);
}

void CExportFormatIClassProperty::Export(CSelection* selection) {
    const int count = selection != nullptr ? selection->GetRangeCount() : 0;
    // One header serves all the ranges, and the last range supplies the position from which its
    // root is found.
    if (count == 0 || !selection->gbegin(count - 1).HasPosition() || !WriteHeader(selection->gbegin(count - 1)))
        return;
    const bool itemPerRange = selection->IsColumnSelection();
    for (int i = 0; i < count; ++i) {
        // A column selection's ranges are items of their own, each cut where its range ends.
        if (itemPerRange)
            m_receiver = m_root->AddChild(IClassProperty::ITEM_TAG);
        // Tells VisitParagraph that a cut end is followed by another range and must not be marked.
        // With three ordinary ranges it is true for the first two and false for the third; in a
        // column selection it stays false, so each item can carry its own mark.
        m_moreRanges = !itemPerRange && i < count - 1;
        VisitRange(selection->gbegin(i), selection->gend(i));
    }
    // Back to the root, so that the receiver does not stay on the last item of a column selection.
    m_receiver = m_root;
    m_moreRanges = false;
}

// ---- paragraphs ---------------------------------------------------------------------------------

void CExportFormatIClassProperty::VisitParagraph(CParagraph* paragraph, iterator from, iterator to) {
    IClassProperty* node = m_receiver->AddChild(u"p");
    if (to != paragraph->end() && !m_moreRanges)
        node->AddAttribute(u"ExcludeEop", true);
    WriteParagraphFormatting(node, paragraph);
    ExportBlock(node, from, to, m_baseGlyphDelta, 0);
}

void CExportFormatIClassProperty::WriteParagraphFormatting(IClassProperty* node, const CParagraph* paragraph) const {
    const CParaAttsDelta* delta = paragraph->GetAtts() ? paragraph->GetAtts()->GetDelta() : nullptr;
    if (delta == nullptr || (m_baseParaDelta && *delta == *m_baseParaDelta))
        return;
    const Kernel::CPtr<CParaAttsDelta> none = CParaAttsDelta::Make();
    // Without a base delta an empty one stands in, so the paragraph's own settings count as the
    // differences.
    const CParaAttsDelta& base = m_baseParaDelta ? *m_baseParaDelta : *none;
    // The limit is also passed to the count, since it matters only whether it is reached. Four
    // differences are written as values on the node; five make the whole delta go out as an
    // object.
    if (delta->CountSpanDifferences(base, c_spanLimit) >= c_spanLimit) {
        Vantri::WriteObject(node, u"paraDelta", delta);
        return;
    }
    const Kernel::CPtr<CParaAttsDelta> differences = CParaAttsDelta::Make();
    differences->AddSpanDifferences(*delta, base);
    differences->GetProperties(node);
}

// ---- content ------------------------------------------------------------------------------------

void CExportFormatIClassProperty::ExportBlock(IClassProperty* node, iterator from, iterator to, Delta parent,
                                              int depth) {
    // Each pass must move from forward. ExportSpan returns from unchanged only to ask for the
    // whole delta, and the branch below then writes the run itself and advances.
    while (from < to) {
        iterator next = ExportSpan(node, from, to, parent, depth);
        if (next == from) {
            // Written whole; what follows in this element is written relative to it.
            const Delta delta = DeltaOf(from->GetAtts());
            if (from->GetAtts()->GetDelta() != nullptr)
                Vantri::WriteObject(node, u"delta", delta.get());
            else if (node->WantsAllValues())
                node->AddChild(u"delta");
            next = ExportGlyphRun(node, from, to);
            // Changes this call's own copy of parent, so only later siblings in this element are
            // affected. If a run with six differences is written whole and the next run has the
            // same delta, that one compares equal and goes out bare. The enclosing block still
            // measures against its own parent.
            parent = delta;
        }
        from = next;
    }
}

iterator CExportFormatIClassProperty::ExportSpan(IClassProperty* node, iterator from, iterator to,
                                                 const Delta& parent, int depth) {
    const Delta delta = DeltaOf(from->GetAtts());
    // Formatting equal to the surroundings needs no element, which is also where the nesting
    // normally ends.
    if (*delta == *parent)
        return ExportGlyphRun(node, from, to);
    // The depth test bounds the recursion: paragraph content starts at depth 0, each span adds
    // one, and at c_maxSpanDepth any remaining difference is written as a whole delta instead of
    // another span.
    if (depth >= c_maxSpanDepth || delta->CountSpanDifferences(*parent, c_spanLimit) >= c_spanLimit)
        return from;
    const Kernel::CPtr<CGlyphAttsDelta> differences = SpanDifferences(*delta, *parent);
    const CSpanChoice choice = ChooseSpan(*differences);
    switch (choice.kind) {
    case CSpanChoice::Bool:
        return ExportBoolSpan(node, choice.tag, choice.type, from, to, parent, depth);
    case CSpanChoice::Span:
        return ExportDeltaSpan(node, *differences, from, to, parent, depth);
    case CSpanChoice::None:
        break;
    }
    return ExportGlyphRun(node, from, to);
}

iterator CExportFormatIClassProperty::ExportBoolSpan(IClassProperty* node, const WCHAR* tag, GlyphBool::Type type,
                                                     iterator from, iterator to, const Delta& parent, int depth) {
    // Inside the element the flag counts as given, so only what still differs is written there.
    // For a bold italic run in plain text, if bold is chosen first, the nested block finds just
    // italic left and opens a second element one level down.
    const Kernel::CPtr<CGlyphAttsDelta> inner = parent->GetMutable();
    inner->Add(type, true);
    const iterator end = BoolSpanEnd(from, to, type);
    ExportBlock(node->AddChild(tag), from, end, inner->GetShared(), depth + 1);
    return end;
}

iterator CExportFormatIClassProperty::ExportDeltaSpan(IClassProperty* node, const CGlyphAttsDelta& differences,
                                                      iterator from, iterator to, const Delta& parent, int depth) {
    IClassProperty* span = node->AddChild(u"span");
    differences.GetProperties(span);
    // The content is compared with the parent plus the values already set on the span, so these
    // are not repeated inside it. Adding to a mutable copy keeps the parent valid for the siblings
    // after the span.
    const Kernel::CPtr<CGlyphAttsDelta> inner = parent->GetMutable();
    differences.AddTo(inner.get());
    const iterator end = SpanEnd(from, to, differences, c_spanLimit);
    ExportBlock(span, from, end, inner->GetShared(), depth + 1);
    return end;
}

iterator CExportFormatIClassProperty::ExportGlyphRun(IClassProperty* node, iterator from, iterator to) {
    return ExportSpans::WriteGlyphRun(node, from, to,
                                      [&](const CGlyph* glyph) { Vantri::WriteObject(node, u"glyph", glyph); });
}

} // namespace Vantri
