// CImportFormatIClassProperty: reads formatted text from a property tree (see
// ExportFormatIClassProperty.h): from a node it is given, or from the fork "MorvekVantri" of a
// compressed archive bound with SetFile. A tree of column ranges holds one item per range, read
// one per ImportAt while HasMore says so. Styles the text uses and the document lacks are taken
// over from the tree's style sheet.
//
// The tree is outside input: objects are made only of registered classes of the kind their place
// asks for, a glyph of an unknown class becomes "?" with a message to the session, and nesting
// is bounded.
#pragma once

#include "formats/ImportFormat.h"
#include "formats/PropertyPackage.h"

namespace Vantri {

class CGlyphAtts;
class CGlyphAttsDelta;
class CStyleSheet;
class CUsedStyles;

class CImportFormatIClassProperty : public CImportFormat {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Elements inside elements beyond this depth are damage.
    static constexpr int c_maxDepth = 256;

    // Reads from the node; null: bind a file with SetFile first.
    explicit CImportFormatIClassProperty(IClassProperty* node = nullptr);
    ~CImportFormatIClassProperty() override;

    const WCHAR* GetDescription() const override;
    const WCHAR* GetFileExtensions() const override;
    CLIPFORMAT GetClipboardFormat() const override;
    // While something is left to read.
    bool HasMore() const override { return m_root != nullptr; }
    // 8 for a ZIP whose first local header holds the fork's XML part, stored or deflated;
    // otherwise 0.
    int ImportConfidence(const char* head, int length) const override;
    using CImportFormat::SetFile;
    // False when the archive holds no fork of the text; an archive that cannot be opened throws
    // the generic archive exception.
    bool SetFile(CFile* file) override;
    void PrepareArchive(CRoot* root) override;
    // One item (or the whole tree); nothing without a sink in a document.
    void ImportAt(CGlyphSink* sink) override;

protected:
    // A new importer without a node; nothing is copied.
    CImportFormatIClassProperty(const CImportFormatIClassProperty& other);
    CImportFormat* BaseClone() const override;

private:
    struct Reading;

    // The tree's style sheet and the base character set, once.
    void Begin(Reading& reading);
    void ReadChildren(Reading& reading, IClassProperty* node, int depth);
    void ReadChild(Reading& reading, IClassProperty* child, int depth);
    void ReadDelta(Reading& reading, IClassProperty* child);
    // The children read with the delta applied to the sink's set, which is restored after.
    void ReadApplied(Reading& reading, IClassProperty* child, const CGlyphAttsDelta* delta, int depth);
    void ReadSpan(Reading& reading, IClassProperty* child, int depth);
    void ReadGlyph(Reading& reading, IClassProperty* child);
    void AddEop(Reading& reading, IClassProperty* paragraph);
    // A spelling status of 1 or 2 becomes 0, on a copy when the delta is shared.
    static Kernel::CValuePtr<CGlyphAttsDelta> CleanDelta(const CGlyphAttsDelta* delta);

    Kernel::CPtr<CStyleSheet> m_styleSheet;
    Kernel::CValuePtr<CGlyphAtts> m_baseAtts;
    Kernel::CValuePtr<CGlyphAtts> m_lastAtts;
    CPropertyPackage m_package;
    IClassProperty* m_root = nullptr;
    int m_index = 0;
};

} // namespace Vantri
