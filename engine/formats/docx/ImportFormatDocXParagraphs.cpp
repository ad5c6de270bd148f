#include "formats/docx/DocXStyle.h"
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/StyleSheet.h"
#include "model/GlyphSink.h"
#include "model/ImportedObjectProps.h"
#include "model/ObjectFactory.h"
#include "model/Vantri.h"
#include "model/glyphs/Glyph.h"
#include "model/glyphs/GlyphFactory.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Vantri {

namespace {

constexpr WCHAR c_tab = 9;
constexpr WCHAR c_nonBreakingHyphen = 0x2011;
constexpr WCHAR c_softHyphen = 0x00AD;

constexpr int c_wrapSquare = 1;

// Line ends and page controls in text are spaces; what a document cannot hold is dropped.
bool IsClean(const CString& text) {
    return std::all_of(text.view().begin(), text.view().end(),
                       [](WCHAR c) { return c >= 0x20 && c != 0xFFFE && c != 0xFFFF; });
}

CString CleanText(const CString& text) {
    CString clean;
    clean.Preallocate(text.GetLength());
    for (const WCHAR c : text.view()) {
        if (c == 10 || c == 11 || c == 12 || c == 13)
            clean += WCHAR(' ');
        else if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF)
            clean += c;
    }
    return clean;
}

// Symbol fonts map their characters to F000-F0FF; the byte is the font's own code.
WCHAR SymbolCode(int code) {
    return WCHAR(code >= 0xF000 && code <= 0xF0FF ? code & 0xFF : code & 0xFFFF);
}

} // namespace

// A reader that sends text to another flowing-text object switches the sink and switches back,
// also when an exception passes.
class CImportFormatDocX::CSinkStateScope {
public:
    CSinkStateScope(CImportFormatDocX& format, CVantri* text) : m_format(format), m_sink(text->NewSink()) {
        m_format.PushSinkState();
        m_format.m_sink = m_sink.get();
        ++m_format.m_frameNesting;
    }
    ~CSinkStateScope() {
        --m_format.m_frameNesting;
        m_format.PopSinkState();
    }
    CSinkStateScope(const CSinkStateScope&) = delete;
    CSinkStateScope& operator=(const CSinkStateScope&) = delete;

private:
    CImportFormatDocX& m_format;
    std::unique_ptr<CGlyphSink> m_sink;
};

// ---- paragraphs ---------------------------------------------------------------------------------

Kernel::CPtr<CGlyph> CImportFormatDocX::ReadParagraph(IClassProperty* p, bool addEnd) {
    IClassProperty* pPr = p->GetChild(u"w:pPr");
    IClassProperty* framePr = pPr != nullptr ? pPr->GetChild(u"w:framePr") : nullptr;
    if (framePr == nullptr)
        return ReadParagraphInto(p, addEnd);

    FrameProps props;
    ReadFrameProperties(framePr, props);
    CVantri* text = nullptr;
    Kernel::CPtr<CGlyph> frame;
    if (GetObjectFactory() != nullptr && CanMakeFrame()) {
        ++m_frames;
        frame = Kernel::CPtr<CGlyph>(GetObjectFactory()->CreateFrameObject(props, text));
    }
    // A frame must be text of the importing root; without it the paragraph stays in place.
    if (text == nullptr || text->GetRoot() != m_sink->GetRoot())
        return ReadParagraphInto(p, addEnd);
    Kernel::CPtr<CGlyph> end;
    {
        const CSinkStateScope scope(*this, text);
        end = ReadParagraphInto(p, addEnd);
    }
    GetObjectFactory()->FinishFrameObject(props, frame.get());
    if (frame)
        m_sink->Add(frame.get());
    return end;
}

Kernel::CPtr<CGlyph> CImportFormatDocX::ReadParagraphInto(IClassProperty* p, bool addEnd) {
    const CSinkAttsSession restore(m_sink);
    const CStyleSheet* sheet = GetStyleSheet();
    CDocXStyle record;
    // A paragraph read inside another leaves the outer one's record as it was.
    struct CRestoreRecord {
        CDocXStyle*& current;
        CDocXStyle* outer;
        ~CRestoreRecord() { current = outer; }
    } const restoreRecord{m_paraRecord, m_paraRecord};
    m_paraRecord = &record;
    m_paraHasText = false;
    m_paraHasObject = false;

    ReadParagraphContent(p, 0);
    PatchListIndents(record);

    const CParaAtts* defaults = sheet != nullptr ? sheet->GetDefaultParaAtts() : nullptr;
    Kernel::CValuePtr<CParaAtts> atts(defaults);
    const bool empty = !m_paraHasText && !m_paraHasObject;
    // An empty paragraph keeps its formatting, unless it only stands for a page break.
    if (empty && m_pageBreakPending) {
        m_sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Page));
        m_pageBreakPending = false;
    } else {
        atts = m_atts.Applied(defaults, record.m_paraDelta.get());
    }
    Kernel::CPtr<CGlyph> end(CGlyphFactory::GetInstance()->NewEop(atts.get()));
    if (addEnd)
        m_sink->Add(end.get());
    return end;
}

void CImportFormatDocX::ReadParagraphContent(IClassProperty* parent, int depth) {
    std::vector<IClassProperty*> children;
    parent->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:pPr" && depth == 0) {
            ReadParagraphProperties(child, *m_paraRecord);
            if (!m_paraRecord->m_referencedParaStyleId.IsEmpty())
                PatchNumberingParaAtts(*m_paraRecord, FindStyle(m_paraRecord->m_referencedParaStyleId));
            // The mark's run properties and the style's character style govern every run.
            ApplyToSink(m_paraRecord->m_glyphDelta.get());
        } else if (name == u"w:r") {
            ReadRun(child);
        } else if (name == u"w:smartTag") {
            ReadSmartTag(child);
        } else if (name == u"w:hyperlink") {
            ReadHyperlink(child);
        } else if (name == u"w:bookmarkStart") {
            ReadBookmarkStart(child);
        } else if (name == u"w:fldSimple" || name == u"w:ins") {
            ReadInsert(child);
        } else if (depth < m_limits.containerDepth && (name == u"w:customXml" || name == u"w:moveTo" ||
                                                   name == u"w:dir" || name == u"w:bdo")) {
            ReadParagraphContent(child, depth + 1);
        } else if (depth < m_limits.containerDepth && name == u"w:sdt") {
            DocX::ForEachChild(child, u"w:sdtContent", [&](IClassProperty* content) {
                ReadParagraphContent(content, depth + 1);
            });
        }
    }
}

void CImportFormatDocX::ReadFrameProperties(IClassProperty* framePr, FrameProps& props) {
    props.m_horizontalReference = DocX::RelativeFromOf(DocX::AttributeOf(framePr, u"w:hAnchor"));
    props.m_verticalReference = DocX::RelativeFromOf(DocX::AttributeOf(framePr, u"w:vAnchor"));
    props.m_wrapSide = DocX::WrapSideOf(DocX::AttributeOf(framePr, u"w:wrap"));
    props.m_wrapType = c_wrapSquare;
}

void CImportFormatDocX::ReadSDTContent(IClassProperty* content) {
    DocX::ForEachChild(content, u"w:p", [&](IClassProperty* paragraph) { ReadParagraph(paragraph, true); });
}

void CImportFormatDocX::ReadSmartTag(IClassProperty* tag) {
    std::vector<IClassProperty*> children;
    tag->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:r")
            ReadRun(child);
        else if (name == u"w:smartTag")
            ReadInsert(child);
    }
}

// ---- runs ---------------------------------------------------------------------------------------

void CImportFormatDocX::ReadRun(IClassProperty* r) {
    // A field's link goes on into the next paragraph too.
    if (m_hyperlinkDelta)
        ApplyToSink(m_hyperlinkDelta.get());
    const Kernel::CValuePtr<CGlyphAtts> start = m_sink->GetGlyphAtts();
    // A field that ends inside the run must not leave its hyperlink behind the run's own set.
    const Kernel::CPtr<CGlyphAttsDelta> fieldEnd = m_fieldBeingRead ? m_fieldEndDelta : nullptr;
    std::vector<IClassProperty*> children;
    r->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:rPr") {
            const Kernel::CPtr<CGlyphAttsDelta> delta(CGlyphAttsDelta::Make());
            ReadRunProperties(child, delta.get());
            ApplyToSink(delta.get());
        } else if (name == u"w:t") {
            ReadText(child);
            if (m_fieldBeingRead)
                ProcessField();
        } else if (name == u"w:fldChar") {
            ReadFieldChar(child);
        } else if (name == u"w:instrText") {
            ReadText(child);
        } else if (name == u"w:sym") {
            ReadSymbol(child);
        } else if (name == u"w:br") {
            ReadBreak(child);
        } else if (name == u"w:cr") {
            m_sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Line));
        } else if (name == u"w:tab") {
            AddCharacter(c_tab);
        } else if (name == u"w:noBreakHyphen") {
            AddCharacter(c_nonBreakingHyphen);
        } else if (name == u"w:softHyphen") {
            AddCharacter(c_softHyphen);
        } else if (name == u"w:drawing" || name == u"w:pict" || name == u"w:object") {
            // Met before the host is asked for it: the paragraph is not empty.
            m_paraHasObject = true;
            if (name == u"w:drawing")
                ReadDrawing(child);
            else if (name == u"w:pict")
                ReadPicture(child);
            else
                ReadObject(child);
        } else if (name == u"w:footnoteReference") {
            ReadFootnote(child);
        } else if (name == u"w:endnoteReference") {
            ReadEndnote(child);
        } else if (name == u"mc:AlternateContent") {
            ReadAlternateContent(child);
        }
    }
    m_sink->SetGlyphAtts(start.get());
    // The hyperlink of a field goes on over the runs of its result.
    if (m_hyperlinkDelta)
        ApplyToSink(m_hyperlinkDelta.get());
    else if (fieldEnd)
        ApplyToSink(fieldEnd.get());
}

void CImportFormatDocX::ReadText(IClassProperty* t) {
    std::vector<IClassProperty*> children;
    t->GetChildren(children);
    CString text;
    for (IClassProperty* child : children) {
        if (child->GetText(text)) {
            if (!text.IsEmpty())
                AddText(text);
        } else if (const CString name = child->GetName(); name == u"w:fldChar") {
            ReadFieldChar(child);
        } else if (name == u"w:br") {
            ReadBreak(child);
        }
    }
}

void CImportFormatDocX::AddText(const CString& text) {
    // An instruction never reaches the text.
    if (m_fieldBeingRead) {
        AppendFieldText(text);
        return;
    }
    if (!IsClean(text)) {
        AddText(CleanText(text));
        return;
    }
    if (text.IsEmpty())
        return;
    SettlePageBreak();
    m_sink->Add(text.GetString(), text.GetString() + text.GetLength());
    m_paraHasText = true;
}

void CImportFormatDocX::AddCharacter(WCHAR character) {
    // An instruction never reaches the text, whatever it holds.
    if (FieldInstructionBeingRead() != nullptr)
        return;
    SettlePageBreak();
    m_sink->Add(character);
    m_paraHasText = true;
}

void CImportFormatDocX::ReadBreak(IClassProperty* br) {
    if (FieldInstructionBeingRead() != nullptr)
        return;
    CString type;
    if (!br->GetAttribute(type, u"w:type") || type == u"textWrapping") {
        m_sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Line));
    } else if (type == u"page") {
        // A break before any content is the paragraph's page-break-before.
        if (!m_paraHasText && !m_paraHasObject)
            m_pageBreakPending = true;
        else
            m_sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Page));
    }
}

void CImportFormatDocX::ReadSymbol(IClassProperty* sym) {
    const CSinkAttsSession restore(m_sink);
    ApplyToSink(Delta(GlyphString::FontFace, DocX::AttributeOf(sym, u"w:font")).get());
    AddCharacter(SymbolCode(sym->GetAttributeHex(u"w:char")));
}

void CImportFormatDocX::ApplyToSink(const CGlyphAttsDelta* delta) {
    m_sink->SetGlyphAtts(m_atts.Applied(m_sink->GetGlyphAtts().get(), delta).get());
}

void CImportFormatDocX::SettlePageBreak() {
    if (!m_pageBreakPending)
        return;
    if (m_paraRecord != nullptr)
        m_paraRecord->m_paraDelta->Add(ParaBool::IsPageBreakBefore, true);
    m_pageBreakPending = false;
}

// ---- alternate content --------------------------------------------------------------------------

void CImportFormatDocX::ReadAlternateContent(IClassProperty* ac) {
    DocX::ForEachChild(ac, u"mc:Fallback", [&](IClassProperty* fallback) { ReadFallback(fallback); });
}

void CImportFormatDocX::ReadFallback(IClassProperty* fallback) {
    // Only the fallback's VML pictures are taken, whatever the choice requires.
    DocX::ForEachChild(fallback, u"w:pict", [&](IClassProperty* pict) { ReadPicture(pict); });
}

} // namespace Vantri
