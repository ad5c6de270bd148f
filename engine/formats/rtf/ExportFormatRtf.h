// CExportFormatRtf: the composed text of a selection or of a range of one layout as an RTF
// document. It walks the composed lines, so what it writes is what the layouts show: list numbers
// as laid out, while the glyphs that composition adds (inserted hyphens, index descriptions,
// substitutes) are left out. One walk fills the three document tables (fonts in order of first
// use, colours sorted, style names closed under base and following names) and the same walk then
// writes the text; formatting is written as the difference from what is in force, paragraph
// formatting from the paragraph before or, after \pard, from RTF's defaults.
//
// The exporter owns its tables and writers and rebuilds them at every export, so a clone exports
// as often as it is asked. The group stack and the remembered paragraph hold counted references.
#pragma once

#include "formats/ExportFormat.h"
#include "formats/ExportLayoutVisitor.h"
#include "formats/rtf/RtfOutput.h"

#include <deque>
#include <memory>
#include <vector>

namespace Vantri {

class CFactory;
class CGlyphAtts;
class CGlyphAttsDelta;
class CLayGlyphState;
class CParaAtts;
class CParaAttsDelta;
class CParagraph;
class CStyleSheet;

namespace RtfExport {
class CGlyphAttsWriter;
class CParaAttsWriter;
class CStyleNameTable;
using FontTable = std::vector<Kernel::CValuePtr<CGlyphAtts>>;
using ColorTable = std::vector<COLORREF>;
} // namespace RtfExport

class CExportFormatRtf : public CExportFormat, private CExportLayoutVisitor {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CExportFormatRtf();
    ~CExportFormatRtf() override;

    CString GetDescription() const override;
    CString GetFileExtensions() const override;
    CLIPFORMAT GetClipboardFormat() const override;
    // Starts a fresh output on the file (null unbinds); the file is not owned.
    void SetFile(CFile* file, bool forClipboard) override;
    // One complete document. Without a root, or without a file, nothing is written; an exception
    // of the file reaches the caller.
    void Export(CSelection* selection) override;
    void ExportRange(CLayout* layout, CLogPos begin, CLogPos end) override;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // Document units to twips and back, rounded half up and saturated.
    virtual int ToTwip(double units) const;
    virtual int FromTwip(double twips) const;
    virtual void Flush();
    virtual void WriteParaAtts(CLayout* layout, CParagraph* paragraph);
    virtual void WriteParaAtts(const CParaAttsDelta* delta, const CParaAtts* atts, const CGlyphAtts* glyphAtts,
                               int start);
    virtual void WriteGlyphAtts(const CLayGlyphState& state);
    virtual void WriteGlyphAtts(const CGlyphAttsDelta* delta, const CGlyphAtts* atts);
    virtual void WriteListAtts(const CGlyphAttsDelta* delta);
    virtual void PushAttsGroup();
    virtual void PopAttsGroup();
    virtual void BuildTables(CSelection* selection);
    virtual void WriteDocPreamble();
    virtual void WriteFontTable();
    virtual void WriteColorTable();
    virtual void WriteStyleSheet();
    virtual void WriteDocFormatting();
    virtual void WriteDocument(CSelection* selection);
    virtual void WriteParaListAtts();
    virtual void ProcessGlyphListAtt(const CGlyphAtts* atts);
    virtual void OpenGlyphListAtt();
    virtual void CloseGlyphListAtt();

    // ---- the tables -----------------------------------------------------------------------------
    // The entry whose font (face, character set, pitch and family, PANOSE) is the set's; -1 when
    // none is.
    int GetFontId(const CGlyphAtts* atts) const;
    // 0 for no colour (0xFFFFFFFF), else the entry's index + 1; -1 when the table lacks it.
    int GetColorId(COLORREF rgb) const;
    // -1 when the table has no style of that name.
    int GetStyleId(const CString& name) const;

    RtfExport::COutput& GetOutput() { return m_output; }
    CStyleSheet* GetStyleSheet() const { return m_styleSheet; }
    CFactory* GetFactory() const { return m_factory; }
    const CParaAtts* GetRtfDefaultParaAtts() const { return m_rtfDefaultParaAtts.get(); }
    const CGlyphAtts* GetRtfDefaultGlyphAtts() const { return m_rtfDefaultGlyphAtts.get(); }
    // The character formatting in force in the innermost open group.
    const CGlyphAtts* GetAttsInForce() const;

protected:
    // A new exporter in its initial state: nothing is copied.
    CExportFormatRtf(const CExportFormatRtf& other);
    CExportFormat* BaseClone() const override;

    // Rebuilds the defaults, the tables and the writers for an export of the root's text.
    void Init(CRoot* root);

private:
    using CExportLayoutVisitor::VisitLine;
    void VisitLine(CLinePart* line, const_iterator first, const_iterator last) override;
    void VisitRangeSeparator() override;

    // The top of the group stack becomes the set, as a reader holds it, read for the source's; the
    // output follows its character set.
    void SetAttsInForce(const CGlyphAtts* atts, const CGlyphAtts* source);
    void RebindAttsInForce(const CString& paraStyle);
    // The set a reader holds after it reads the delta where the set was in force: a style clears
    // its own values, and none that its styles give is kept.
    static Kernel::CValuePtr<CGlyphAtts> AsRead(const CGlyphAtts& inForce, const CGlyphAttsDelta& delta);

    RtfExport::COutput m_output;
    Kernel::CValuePtr<CParaAtts> m_currentParaAtts;
    struct CAttsInForce {
        Kernel::CValuePtr<CGlyphAtts> atts;
        // The text's set they were last found to equal.
        const CGlyphAtts* source = nullptr;
    };
    std::deque<CAttsInForce> m_groupStack;
    double m_perTwip = 1.0;
    CFactory* m_factory = nullptr;
    Kernel::CValuePtr<CParaAtts> m_rtfDefaultParaAtts;
    Kernel::CValuePtr<CGlyphAtts> m_rtfDefaultGlyphAtts;
    CStyleSheet* m_styleSheet = nullptr;
    RtfExport::FontTable m_fontTable;
    RtfExport::ColorTable m_colorTable;
    std::unique_ptr<RtfExport::CStyleNameTable> m_styleNames;
    std::unique_ptr<RtfExport::CParaAttsWriter> m_paraWriter;
    std::unique_ptr<RtfExport::CGlyphAttsWriter> m_glyphWriter;
    bool m_inListText = false;
    bool m_paraWritten = false;
    CLogPos m_writtenParaBegin;
    Kernel::CValuePtr<CParaAtts> m_writtenParaAtts;
    Kernel::CValuePtr<CParaAttsDelta> m_writtenParaDelta;
    CLayout* m_writtenLayout = nullptr;
    // The formatting of the list number laid out last, while its list text is open.
    Kernel::CValuePtr<CGlyphAtts> m_listNumberAtts;
};

} // namespace Vantri
