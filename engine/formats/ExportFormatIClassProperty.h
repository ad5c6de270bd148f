// CExportFormatIClassProperty: writes formatted text as a property tree: into a node it is given
// (the text of a flowing-text object inside its own tree), or as the fork "MorvekVantri" of a
// compressed archive bound with SetFile (a file or the clipboard).
//
// The tree: the root node with xml:space="preserve" and the style sheet as the object child
// "StyleSheet", then one "p" per paragraph (or, for a column selection, one item per range). A
// paragraph's formatting is written relative to the style sheet's default: nothing when equal,
// the few differences as its own values, or the whole delta as the object "paraDelta". Its
// content is text nodes, "glyph" objects, and runs written relative to the enclosing formatting:
// "b", "i" and "u" for bold, italic and single underline, "span" with up to four differences, or,
// from five on, the whole delta as a "delta" object, which the following siblings are then
// written relative to. "ExcludeEop" marks a paragraph cut before its end.
#pragma once

#include "attributes/AttributeFamilies.h"
#include "formats/ExportFormat.h"
#include "formats/PropertyPackage.h"
#include "model/VisitorLogical.h"

namespace Vantri {

class CGlyphAttsDelta;
class CParaAttsDelta;

class CExportFormatIClassProperty : public CExportFormat, private CVisitorLogical {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // From this many differences on, formatting is written whole instead of as differences.
    static constexpr int c_spanLimit = 5;

    // Writes into the node; null: bind a file with SetFile first.
    explicit CExportFormatIClassProperty(IClassProperty* node = nullptr);
    // Discards an archive that was not finished with SetFile.
    ~CExportFormatIClassProperty() override;

    // "MorvekVantri".
    static const CString& GetXmlFileName();

    CString GetDescription() const override;
    CString GetFileExtensions() const override;
    CLIPFORMAT GetClipboardFormat() const override;
    // Finishes an archive in use (saving it) and, with a file, starts a new one in it. A failure
    // to start or to save the archive throws the generic archive exception.
    void SetFile(CFile* file, bool forClipboard) override;
    void PrepareArchive(CRoot* root) override;
    void Export(CSelection* selection) override;
    void ExportRange(CLayout* layout, CLogPos begin, CLogPos end) override;

protected:
    // Starts empty: no node, no archive, no session.
    CExportFormatIClassProperty(const CExportFormatIClassProperty& other);
    CExportFormat* BaseClone() const override;

private:
    using Delta = Kernel::CValuePtr<CGlyphAttsDelta>;

    void VisitParagraph(CParagraph* paragraph, iterator from, iterator to) override;

    // False, writing nothing, when the text has no document root.
    bool WriteHeader(const CLogPos& begin);
    void WriteParagraphFormatting(IClassProperty* node, const CParagraph* paragraph) const;
    // depth counts the spans the block stands in.
    void ExportBlock(IClassProperty* node, iterator from, iterator to, Delta parent, int depth);
    // The end of what it wrote; from itself when the run's formatting is to be written whole.
    iterator ExportSpan(IClassProperty* node, iterator from, iterator to, const Delta& parent, int depth);
    iterator ExportBoolSpan(IClassProperty* node, const WCHAR* tag, GlyphBool::Type type, iterator from,
                            iterator to, const Delta& parent, int depth);
    iterator ExportDeltaSpan(IClassProperty* node, const CGlyphAttsDelta& differences, iterator from, iterator to,
                             const Delta& parent, int depth);
    iterator ExportGlyphRun(IClassProperty* node, iterator from, iterator to);

    CPropertyPackage m_package;
    IClassProperty* m_root = nullptr;
    // Where the paragraphs of the range being written go.
    IClassProperty* m_receiver = nullptr;
    Delta m_baseGlyphDelta;
    Kernel::CValuePtr<CParaAttsDelta> m_baseParaDelta;
    bool m_moreRanges = false;
};

} // namespace Vantri
