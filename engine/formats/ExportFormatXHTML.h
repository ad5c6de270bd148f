// CExportFormatXHTML: the text of a selection or a range as an XHTML element tree, for the host's
// web pages. It builds the tree through the property-tree interface, under a node the host gives
// or in the fork "MorvekVantri" of a compressed archive it starts on a bound file, and the XML
// writer makes the markup (the root as "html" in the XHTML namespace). No registry holds it; the
// host makes it, sets its sinks and options and drives it like any export.
//
// The tree: "html" with "head" (title, style sheet link, content type and, when given, the
// document's identifier) and "body" (with the header off, the paragraphs go straight under the
// root node). A paragraph is a "p", or an "a" with the name the style sink gives it; a paragraph
// of a bulleted or numbered level is an "li" in "ul" or "ol", a deeper level's list inside the
// last item of the level above, or, with lists as text, a "p" that starts with its bullet or
// number as text. Character formatting nests "b", "i", "u" and "span" as the shared span helpers
// choose (formats/ExportSpans.h); a run that differs in five or more attributes is written
// plainly and becomes what the rest of its element is written relative to. Glyphs that are not
// text go to the object sink; without one a line break is a "br" and the others are left out.
//
// The style sink (classes or inline styles, left-out styles, anchors) and the object sink belong
// to the host and must outlive the exports they serve.
#pragma once

#include "attributes/AttributeFamilies.h"
#include "formats/ExportFormat.h"
#include "formats/PropertyPackage.h"
#include "model/VisitorLogical.h"

#include <deque>

namespace Vantri {

class CGlyph;
class CGlyphAttsDelta;
class CListAtt;
class CParaAtts;
class CParaAttsDelta;
class CXHTMLObjectSink;
class CXHTMLStyleSink;

class CExportFormatXHTML : public CExportFormat, private CVisitorLogical {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Writes under the node (null: bind a file with SetFile first); the identifier, when not
    // empty, is written as it stands into the head.
    CExportFormatXHTML(IClassProperty* root, const WCHAR* documentId);
    CExportFormatXHTML();
    // Discards an archive that was not finished with SetFile.
    ~CExportFormatXHTML() override;

    // "MorvekVantri", the fork of the property-tree format.
    static const CString& GetXmlFileName();

    void SetStyleSink(CXHTMLStyleSink* sink) { m_styleSink = sink; }
    void SetObjectSink(CXHTMLObjectSink* sink) { m_objectSink = sink; }
    void SetWriteHeader(bool write) { m_writeHeader = write; }
    void SetTitle(const CString& title) { m_title = title; }
    void SetCSSPath(const CString& path) { m_cssPath = path; }
    // Bulleted levels as a paragraph starting with the bullet instead of list items.
    void SetListsAsText(bool asText) { m_listsAsText = asText; }
    // Numbered levels as a paragraph starting with the number as laid out.
    void SetNumListsAsText(bool asText) { m_numListsAsText = asText; }

    // Whether an export wrote text, or an object through the object sink; never cleared.
    bool HasText() const { return m_hasText; }
    bool HasObjects() const { return m_hasObjects; }

    CString GetDescription() const override;
    CString GetFileExtensions() const override;
    CLIPFORMAT GetClipboardFormat() const override;
    // Finishes an archive in use (saving it) and, with a file, starts a new one in it. A failure
    // to start or to save the archive throws the generic archive exception. Either way no list
    // stays open.
    void SetFile(CFile* file, bool forClipboard) override;
    void PrepareArchive(CRoot* root) override;
    // Nothing without a root node, a position or a document root. With the header off, the
    // paragraphs go straight under the root node.
    void Export(CSelection* selection) override;
    // Always with the header; the layout is not used.
    void ExportRange(CLayout* layout, CLogPos begin, CLogPos end) override;

protected:
    // Keeps the style sink and the three options; nothing else.
    CExportFormatXHTML(const CExportFormatXHTML& other);
    CExportFormat* BaseClone() const override;

private:
    using Delta = Kernel::CValuePtr<CGlyphAttsDelta>;

    // One level of the open lists, depth 0 first. A level written as text has no list element.
    struct COpenLevel {
        IClassProperty* list = nullptr;
        IClassProperty* lastItem = nullptr;
        bool numbered = false;
    };

    void VisitParagraph(CParagraph* paragraph, iterator from, iterator to) override;

    void CloseFile();
    // The root that the text belongs to, or the session's; null when there is none or it has no
    // complete style sheet.
    CRoot* DocumentRoot(const CLogPos& position) const;
    void WriteHeader(CRoot* root);
    // Every new body starts outside lists.
    void SetBody(IClassProperty* body);
    void CreateDefaultDeltas(const CRoot* root);

    bool IsWrittenAsText(const CListAtt& level) const;
    // Opens the levels down to the paragraph's own.
    void BeginList(CParagraph* paragraph, const CListAtt& level);
    void EndList();
    // Where a paragraph that is not a list item goes, and where a deeper list goes: the range
    // node outside lists, else the last item of the innermost list element (an item that shows
    // no marker is made when the list has none yet).
    IClassProperty* ItemParent();
    void ExportListText(IClassProperty* element, CParagraph* paragraph, iterator from, const CListAtt& level);
    void ExportParaAtts(IClassProperty* element, CParagraph* paragraph);
    void WriteBlockStyle(IClassProperty* element, CParagraph* paragraph, int depth);

    // depth counts the spans the block stands in.
    void ExportBlock(IClassProperty* element, CParagraph* paragraph, iterator from, iterator to, Delta reference,
                     int depth);
    // The end of what it wrote; from itself when the run is to be written plainly.
    iterator ExportSpan(IClassProperty* element, CParagraph* paragraph, iterator from, iterator to,
                        const Delta& reference, int depth);
    iterator ExportSpan(IClassProperty* element, CParagraph* paragraph, iterator from, iterator to,
                        const Delta& reference, const CGlyphAttsDelta& differences, int depth);
    iterator ExportBoolSpan(IClassProperty* element, CParagraph* paragraph, iterator from, iterator to,
                            const Delta& reference, GlyphBool::Type type, const WCHAR* tag, int depth);
    void ExportSpanStyle(IClassProperty* span, CParagraph* paragraph, iterator state, const CGlyphAttsDelta* delta);
    iterator ExportGlyphRun(IClassProperty* element, iterator from, iterator to);
    void ExportGlyph(const CGlyph* glyph, IClassProperty* element);

    CPropertyPackage m_package;
    CXHTMLStyleSink* m_styleSink = nullptr;
    CXHTMLObjectSink* m_objectSink = nullptr;
    IClassProperty* m_root = nullptr;
    IClassProperty* m_body = nullptr;
    // Where the paragraphs of the range being written go.
    IClassProperty* m_range = nullptr;
    CString m_documentId;
    Delta m_defaultGlyphDelta;
    Kernel::CValuePtr<CParaAttsDelta> m_defaultParaDelta;
    bool m_writeHeader = true;
    bool m_listsAsText = false;
    bool m_numListsAsText = false;
    CString m_title;
    CString m_cssPath;
    std::deque<COpenLevel> m_levels;
    bool m_hasText = false;
    bool m_hasObjects = false;
};

} // namespace Vantri
