// CImportFormatDocX: reads a WordprocessingML package (".docx") into a glyph sink. Each XML part
// the reader needs becomes a property tree (common/XmlForks.h) that the readers walk by exact,
// prefixed names; the styles become styles of the root's sheet, and what the engine does not
// model itself goes to the host's object factory.
//
// The package is outside input: its parts are read within one budget of XML items, nesting of
// the host's frames is bounded, and a refused document part is reported and thrown as the
// generic archive exception. File import only: never offered for the clipboard.
#pragma once

#include "formats/ImportFormat.h"
#include "formats/docx/DocXAttsCache.h"
#include "formats/docx/DocXLimits.h"
#include "formats/docx/DocXValues.h"
#include "model/ImportedObjectProps.h"

#include "common/CompressionArchive.h"

#include "attributes/NoteAtts.h"
#include "kernel/RefRawData.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Platform {
class ZKClassPropertySession;
}

namespace Vantri {
using Platform::ZKClassPropertySession;
using Platform::ZKCompressionArchive;

class CDocXStyle;
class CGlyph;
class CGlyphAttsDelta;
class CListAtt;
class CListAtts;
class CNoteAtts;
class CParaAttsDelta;
class CStyle;
class CStyleSheet;
class CStyleSheetChange;
struct FrameProps;
class CVantri;

namespace DocX {
class CVerticalMerges;
}

class CImportFormatDocX : public CImportFormat {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CImportFormatDocX();
    // The bounds of the imports that follow (see DocX::CLimits); a copy keeps them.
    void SetLimits(const DocX::CLimits& limits);
    const DocX::CLimits& GetLimits() const { return m_limits; }
    ~CImportFormatDocX() override;

    const WCHAR* GetDescription() const override;
    const WCHAR* GetFileExtensions() const override;
    CLIPFORMAT GetClipboardFormat() const override { return 13; }
    bool IsOle() const override { return false; }
    bool CanImport(COleDataObject* dataObject) const override { return false; }
    bool HasMore() const override { return false; }
    // 8 for the signature of a ZIP local file header, else 0.
    int ImportConfidence(const char* head, int length) const override;
    // 0 unless the name ends in ".docx" (any case); else 5 plus ImportConfidence.
    int ImportConfidenceFile(const WCHAR* fileName, const char* head, int length) const override;
    void PrepareArchive(CRoot* root) override {}
    using CImportFormat::SetFile;
    // False, with the archive's error reported, when the file is not a package.
    bool SetFile(CFile* file) override;
    void ImportAt(CGlyphSink* sink) override;

    const CStyleSheet* GetStyleSheet() const;

protected:
    // Only the base's settings: no package, empty maps, cleared state.
    CImportFormatDocX(const CImportFormatDocX& other);
    CImportFormat* BaseClone() const override;

    // ---- package and driver -----------------------------------------------------------------
    void ReadRelationships(IClassProperty* root, const CString& base);
    static void ReadRelationships(IClassProperty* root, const CString& base, std::map<CString, CString>& targets);
    // The target of a relationship id; empty when there is none.
    CString GetRelationshipTarget(const CString& id) const;
    void ReadDocumentBody(IClassProperty* body);
    void ReadSDT(IClassProperty* sdt);
    void ReadInsert(IClassProperty* ins);

    // ---- styles -------------------------------------------------------------------------------
    void ReadStyles(IClassProperty* root);
    void ReadStyle(IClassProperty* element);
    void SubmitStyles();
    void MarkStyleUsed(const CString& id);
    CString GetStyleName(const CString& id) const;
    // The record of a style id; null when there is none.
    CDocXStyle* FindStyle(const CString& id) const;
    // The styles the import added that nothing used leave the sheet again.
    void RemoveUnusedStyles();

    // ---- paragraph properties -----------------------------------------------------------------
    void ReadParagraphProperties(IClassProperty* pPr, CDocXStyle& record);
    void ReadBorderProperties(IClassProperty* pBdr, CDocXStyle& record);
    void ReadSpacingProperties(IClassProperty* spacing, CParaAttsDelta* delta);
    void ReadIndentProperties(IClassProperty* ind, CParaAttsDelta* delta);
    void ReadTabProperties(IClassProperty* tabs, CParaAttsDelta* delta);

    // ---- run properties -------------------------------------------------------------------------
    void ReadRunProperties(IClassProperty* rPr, CGlyphAttsDelta* delta);
    void ReadShade(IClassProperty* shd, CGlyphAttsDelta* delta);

    // ---- paragraphs and runs --------------------------------------------------------------------
    // The paragraph's new end, added to the sink too when addEnd.
    Kernel::CPtr<CGlyph> ReadParagraph(IClassProperty* p, bool addEnd);
    // The paragraph into the current sink.
    Kernel::CPtr<CGlyph> ReadParagraphInto(IClassProperty* p, bool addEnd);
    // The children of the paragraph, or of a container inside it, in order.
    void ReadParagraphContent(IClassProperty* parent, int depth);
    void ReadRun(IClassProperty* r);
    void ReadText(IClassProperty* t);
    void AddText(const CString& text);
    void AddCharacter(WCHAR character);
    void ReadBreak(IClassProperty* br);
    void ReadSymbol(IClassProperty* sym);
    void ReadSmartTag(IClassProperty* tag);
    void ReadFrameProperties(IClassProperty* framePr, FrameProps& props);
    void ReadAlternateContent(IClassProperty* ac);
    void ReadFallback(IClassProperty* fallback);
    void ReadSDTContent(IClassProperty* content);
    // A pending page break becomes the paragraph's page-break-before.
    void SettlePageBreak();
    // The delta on the sink's set, made once for each set and delta.
    void ApplyToSink(const CGlyphAttsDelta* delta);

    // ---- numbering ----------------------------------------------------------------------------
    void ReadNumbering(IClassProperty* root);
    // Character style references of the lists' levels become the styles' values.
    void RemapNumbering();
    // The paragraph delta of a record whose "w:numPr" named a list, with what its list level declares.
    void PatchNumberingParaAtts(CDocXStyle& record, const CDocXStyle* base);
    // Every style record's, bases first.
    void PatchNumberingParaAtts();
    // The list level's indents for a paragraph at level 0 of a list.
    void PatchListIndents(CDocXStyle& record);
    void ReadNumberingInstance(IClassProperty* num);
    void ReadNumberingStyle(IClassProperty* abstractNum, CListAtts& list, int abstractId);
    // The level's index; -1 for an index outside 0..8, whose level is not read.
    int ReadNumberingLevel(IClassProperty* lvl, CListAtt& level, int abstractId);
    // A copy of the list whose levels show the character styles they name, flattened.
    Kernel::CPtr<CListAtts> RemapNumbering(const CListAtts& list, int abstractId) const;
    // The list and level of a "w:numPr" into the delta; its "w:numId", -1 without one.
    int ReadNumberingProperties(IClassProperty* numPr, CParaAttsDelta* delta);

    // What the numbering part declares: the lists by abstract id, the instances, each level's
    // paragraph delta and the style ids its levels name (kept until the styles are read).
    // Defined with the numbering reader, so that this header needs no list attributes.
    struct CNumbering;
    struct CNumberingDeleter {
        void operator()(CNumbering* numbering) const;
    };
    static CNumbering* NewNumbering();
    std::unique_ptr<CNumbering, CNumberingDeleter> m_numbering{NewNumbering()};

    // ---- tables -------------------------------------------------------------------------------
    void ReadTable(IClassProperty* tbl);
    // The alignment goes to the scratch record's paragraph delta, the rest to the table.
    void ReadTableProperties(IClassProperty* tblPr, CDocXStyle& scratch, TableProps& table) const;
    void ReadTableCellMargins(IClassProperty* margins, CRect& rect) const;
    // Only a width in twips ("dxa") sets the value.
    void ReadTableCellMargin(IClassProperty* margin, LONG& value) const;
    // The row of that index in the grid; its cells start there, past "w:gridBefore".
    void ReadTableRow(IClassProperty* tr, TableProps& table, const std::vector<CVantri*>& cells,
                      DocX::CVerticalMerges& merge, int row);
    // The first height the row gives counts.
    void ReadTableRowProperties(IClassProperty* trPr, TableProps& table, int row) const;
    // The cell's paragraphs into the host's object of the current cell. Without one, or beyond
    // the row's last column, the cell is skipped and the current cell stays.
    void ReadTableCell(IClassProperty* tc, TableProps& table, const std::vector<CVantri*>& cells,
                       DocX::CVerticalMerges& merge, int row);
    // The cell's column span: at least 1, at most the cells left in its row.
    int ReadTableCellProperties(IClassProperty* tcPr, TableProps& table, DocX::CVerticalMerges& merge) const;
    void ReadTableCellBorders(IClassProperty* tcBorders, BaseProps::Borders& borders) const;
    void ReadTableCellBorders(IClassProperty* border, BaseProps::Border& line) const;
    // The shading of the table's current cell.
    void ReadShade(IClassProperty* shd, TableProps& table) const;
    class CTableCellScope;
    // The grid cells this import asked the host for.
    std::int64_t m_tableCells = 0;

    // ---- fields, hyperlinks and bookmarks -------------------------------------------------------
    void ReadFieldChar(IClassProperty* fldChar);
    // The field instruction collected so far.
    void ProcessField();
    void ReadHyperlink(IClassProperty* hyperlink);
    void ReadBookmarkStart(IClassProperty* bookmark);
    // Fields deeper than the limits tell apart lose their text.
    // A field that is open: its instruction until its separator, and the link it set.
    struct CFieldState {
        CString instruction;
        bool inResult = false;
        Kernel::CPtr<CGlyphAttsDelta> link;
    };
    // An instruction's keyword, its first argument (quoted or bare) and its "\l" argument.
    struct CFieldArguments {
        CString keyword;
        CString first;
        CString location;
    };
    // The switches named take an argument, as \*, \# and \@ always do; the others are skipped.
    static CFieldArguments ParseFieldArguments(const CString& instruction, const WCHAR* switchesWithArgument);
    void ProcessHyperlinkTag(const CString& instruction);
    void ProcessPageRefTag(const CString& instruction);
    void ProcessXeTag(const CString& instruction);
    // The text of runs while a field is open: an instruction within its bound, a result to the sink.
    void AppendFieldText(const CString& text);
    // The innermost open field whose instruction is being read; null when a result reaches the sink.
    CFieldState* FieldInstructionBeingRead();
    void BeginField();
    void SeparateField();
    void EndField();
    // The innermost field's instruction is done: acted on when its result reaches the sink.
    void CloseInstruction();
    // The link of an enclosing field goes on, or the link ends.
    void EndFieldLink();
    std::vector<CFieldState> m_fields;
    // Fields open beyond the nesting bound.
    int m_untrackedFields = 0;

    // ---- notes and sections ---------------------------------------------------------------------
    void ReadSectionProperties(IClassProperty* sectPr);
    void ReadFoonoteProperties(IClassProperty* footnotePr);
    void ReadEndnoteProperties(IClassProperty* endnotePr);
    void ReadFootnote(IClassProperty* reference);
    void ReadEndnote(IClassProperty* reference);
    // The note element of that id; null when there is none.
    IClassProperty* FindFootnote(int id) const;
    IClassProperty* FindEndnote(int id) const;
    // A note glyph of the type with the note's paragraphs as its body, where the reference stands.
    void ReadNote(IClassProperty* note, Note::Type type, int id);
    static void IndexNotes(IClassProperty* root, const WCHAR* name, std::map<int, IClassProperty*>& index);

    // ---- pictures, shapes, text boxes and objects -----------------------------------------------
    // VML: a "w:pict" with its shapes, and a "w:object" with its shape and OLE object.
    void ReadPicture(IClassProperty* pict);
    // False when the shape held a text box, which stands for it instead of a picture.
    bool ReadShape(IClassProperty* shape, ImageProps& props);
    void ReadShapeStyle(const CString& style, ImageProps& props);
    void ReadImageData(IClassProperty* imageData, ImageProps& props);
    void ReadFill(IClassProperty* fill, BaseProps::Fill& props);
    void ReadStroke(IClassProperty* stroke, ImageProps& props);
    void ReadTextBox(IClassProperty* textBox, BaseProps& props);
    void ReadObject(IClassProperty* object);
    void ReadOleObject(IClassProperty* oleObject, ObjectProps& props);
    // DrawingML: a "w:drawing", inline in the text or anchored.
    void ReadDrawing(IClassProperty* drawing);
    void ReadInlineDrawing(IClassProperty* inlineDrawing);
    void ReadAnchor(IClassProperty* anchor);
    // The "wp:anchor" children of the node; no reader calls it.
    void ReadAnchorDrawing(IClassProperty* parent);
    void ReadAnchorPositionH(IClassProperty* position, ImageProps& props);
    void ReadAnchorPositionV(IClassProperty* position, ImageProps& props);
    void ReadWrapType(IClassProperty* wrap, ImageProps& props);
    void ReadExtent(IClassProperty* extent, CSize& size);
    void ReadEffectExtent(IClassProperty* effectExtent, CRect& rect);
    void ReadOffset(IClassProperty* offset, CPoint& point);
    void ReadStretch(IClassProperty* stretch, CRect& rect);
    void ReadGraphic(IClassProperty* graphic, ImageProps& props);
    void ReadGraphicData(IClassProperty* graphicData, ImageProps& props);
    void ReadPicture(IClassProperty* pic, ImageProps& props);
    void ReadNonVisualPictureProperties(IClassProperty* nvPicPr, ImageProps& props);
    void ReadPictureFill(IClassProperty* blipFill, ImageProps& props);
    void ReadPicShapeProperties(IClassProperty* spPr, ImageProps& props);
    // The host's glyph for the picture (embedded, linked or a shape) or the object; null when it
    // makes none or the part cannot be extracted.
    Kernel::CPtr<CGlyph> CreateImage(ImageProps& props);
    Kernel::CPtr<CGlyph> CreateObject(ObjectProps& props);
    // The glyph where the text stands; a page break waiting for content is settled.
    void AddObjectGlyph(const Kernel::CPtr<CGlyph>& glyph);
    // The host is asked for objects only when it has a factory and no field instruction is read.
    bool CanCreateObjects();
    // The bytes of a part of the package, one block per part name for the whole import; null
    // when the part cannot be extracted.
    Kernel::CPtr<Kernel::RefRawData> Extract(const CString& part);
    class CTextBoxScope;

    // The lengths of the package in the sink root's unit.
    const DocX::CLengths& Lengths() const { return m_lengths; }
    CGlyphSink* GetSink() const { return m_sink; }

private:
    struct SinkState {
        bool paraHasText;
        bool pageBreakPending;
        bool paraHasObject;
        CGlyphSink* sink;
    };
    class CSessionScope;
    class CNoteBodyScope;
    class CSinkStateScope;

    void PushSinkState();
    void PopSinkState();
    // The root of a part; null when the package lacks it. A refused part is reported; a refused
    // required part also throws.
    IClassProperty* ReadPart(const WCHAR* name, bool addExtension, bool required);
    void ReadPackage();
    // The trees and what points into them go with the session.
    void ReleaseTrees();

    std::deque<SinkState> m_sinkStates;
    ZKCompressionArchive m_package;
    bool m_packageOpen = false;
    CGlyphSink* m_sink = nullptr;
    std::map<CString, std::unique_ptr<CDocXStyle>> m_styles;
    struct CAddedStyle {
        CString name;
        // A style of that name that is not this one is not the import's to remove.
        Kernel::CPtr<CStyle> style;
    };
    std::vector<CAddedStyle> m_addedStyles;
    // The relationships of the document part and of the notes parts; those of the part being read.
    std::map<CString, CString> m_relationships;
    std::map<CString, CString> m_footnoteRelationships;
    std::map<CString, CString> m_endnoteRelationships;
    const std::map<CString, CString>* m_currentRelationships = &m_relationships;
    DocX::CLengths m_lengths;

    // The reader's state.
    bool m_paraHasText = false;
    bool m_paraHasObject = false;
    bool m_pageBreakPending = false;
    CDocXStyle* m_paraRecord = nullptr;
    // The field being read: its instruction so far, the delta that ends its hyperlink and the
    // hyperlink's own.
    bool m_fieldBeingRead = false;
    CString m_fieldInstruction;
    Kernel::CPtr<CGlyphAttsDelta> m_fieldEndDelta;
    Kernel::CPtr<CGlyphAttsDelta> m_hyperlinkDelta;
    // The notes parts and the note settings of the body being read.
    IClassProperty* m_footnotes = nullptr;
    IClassProperty* m_endnotes = nullptr;
    Kernel::CPtr<CNoteAtts> m_footnoteAtts;
    Kernel::CPtr<CNoteAtts> m_endnoteAtts;
    std::map<int, IClassProperty*> m_footnoteIndex;
    std::map<int, IClassProperty*> m_endnoteIndex;
    std::set<std::pair<Note::Type, int>> m_notesBeingRead;
    int m_notes = 0;
    std::int64_t m_noteParagraphs = 0;
    bool m_notesReported = false;
    CDocXAttsCache m_atts;
    int m_frames = 0;
    int m_frameNesting = 0;
    bool m_framesReported = false;
    // Whether the host may be asked for one more frame or text box; the first refusal of an
    // import is reported.
    bool CanMakeFrame();

    // The session of one ImportAt, its item budget and the sheet changes it makes.
    Platform::ZKClassPropertySession* m_session = nullptr;
    DocX::CLimits m_limits;
    std::size_t m_itemsLeft = m_limits.xmlItems;
    std::unique_ptr<CStyleSheetChange> m_sheetChange;
    // The parts extracted for pictures and objects, by part name.
    std::map<CString, Kernel::CPtr<Kernel::RefRawData>> m_extracted;
};

} // namespace Vantri
