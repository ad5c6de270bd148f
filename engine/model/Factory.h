// CFactory: the overridable creator of engine objects. The engine never builds these with a fixed
// class: it asks the root's factory, so a host that derives from CFactory changes what the whole
// engine builds. The parameterless operations go through the virtual ones, so overriding
// NewGlyphAttsDelta changes every character delta the factory hands out.
#pragma once

#include "attributes/AttributeValues.h"
#include "attributes/NoteAtts.h"
#include "base/Objects.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "model/Unit.h"

#include <memory>

namespace Vantri {

class CColorAtt;
class CColumn;
class CCompositor;
class CControllerKey;
class CExporter;
class CFieldExpander;
class CGlyphAtts;
class CGlyphAttsDelta;
class CGlyphAttsRange;
class CGlyphFactory;
class CGlyphIndex;
class CGlyphNote;
class CImporter;
class IParagraphCompositor;
class CLayout;
class CLinePart;
class ObjectFactory;
class CParaAtts;
class CParaAttsDelta;
class CParaAttsRange;
class CParagraph;
class CRoot;
class CScheduler;
class CSelection;
class CStyle;
class CNotePlacer;
class CStyleSheet;
class CVantri;

// The operations stand in the order of the engine's table; classes of later subsystems join it
// as they are built.
class CFactory : public CObject {
public:
    CFactory() = default;
    ~CFactory() override;

    // A new glyph factory, for the process-wide instance; the root is not used.
    virtual std::unique_ptr<CGlyphFactory> NewGlyphFactory(CRoot* root);
    // Empty registries; the importer hands the object factory to the formats added to it. The
    // root is not used.
    virtual CImporter* NewImporter(CRoot* root, ObjectFactory* objectFactory);
    virtual CExporter* NewExporter(CRoot* root);
    // The layout's compositor, nothing composed.
    virtual CCompositor* NewCompositor(CLayout* layout);
    // By type: 1 the type-1 compositor, 2 the type-2 compositor, any other the default one. The
    // compositor is not used here.
    virtual IParagraphCompositor* NewParagraphCompositor(CCompositor* compositor, ParagraphCompositor::Type type);
    // The layout owns it.
    virtual CFieldExpander* NewFieldExpander();
    // A root's keyboard controller, count 0.
    virtual CControllerKey* NewControllerKey();
    // The root's scheduler, nothing pending; the root owns it.
    virtual CScheduler* NewScheduler(CRoot* root);
    // A new root with this factory, the unit and the default object factory.
    virtual CRoot* NewRoot(CUnit unit);
    // An empty flowing-text object, count 0.
    virtual CVantri* NewVantri();
    // The body of a note, count 0: NewVantri; the reference marks the body itself.
    virtual CVantri* NewNoteVantri(CGlyphNote* note);
    virtual CLayout* NewLayout();
    // The note placer asks for the layouts of note bodies here.
    virtual CLayout* NewNoteLayout();
    // The layout's note placer, without notes, count 0; the layout is not used here.
    virtual CNotePlacer* NewNotePlacer(CLayout* layout);
    // A new, empty, unbound column, count 0.
    virtual CColumn* NewColumn();
    // A new, empty line part.
    virtual CLinePart* NewLine();
    virtual CParagraph* NewParagraph();
    // In the layout, the caret at the start of the layout's object.
    virtual CSelection* NewSelection(CLayout* layout);
    virtual CSelection* NewRootSelection(CRoot* root);
    // A new, empty style sheet without a factory, as creation by class name makes it.
    virtual CStyleSheet* NewStyleSheet();
    // NewStyle(name) based on the base name with an empty character delta; a paragraph style
    // (para true) is followed by itself and has an empty paragraph delta.
    virtual Kernel::CPtr<CStyle> NewStyle(const CString& name, const CString& baseName, bool para);
    virtual CStyle* NewStyle(CString name);
    // Mutable sets (count 0) over a new delta; ranges with no reference.
    virtual CGlyphAtts* NewGlyphAtts();
    virtual CGlyphAttsRange* NewGlyphAttsRange();
    // An empty delta from the delta's Make.
    virtual CGlyphAttsDelta* NewGlyphAttsDelta();
    virtual CParaAtts* NewParaAtts();
    virtual CParaAttsDelta* NewParaAttsDelta();
    virtual CParaAttsRange* NewParaAttsRange();
    // A new colour attribute (count 0) holding the COLORREF; without one, no colour.
    virtual CColorAtt* NewColorAtt(COLORREF rgb);
    virtual CColorAtt* NewColorAtt();
    // Settings with the defaults of the note type.
    virtual Kernel::CPtr<CNoteAtts> NewNoteAtts(Note::Type type);
    // A new index entry, count 0.
    virtual CGlyphIndex* NewGlyphIndex(const WCHAR* mainEntry, const WCHAR* subEntry, const WCHAR* ref, bool bold,
                                       bool italic);
    // The host's own defaults for RTF import; the base adds nothing.
    virtual void AddUserRtfDefaults(CGlyphAttsDelta* delta);

    // The process-wide default instance, made on first use.
    static CFactory* GetDefault();

protected:
    // Each holds the delta it is given.
    virtual CGlyphAtts* NewGlyphAtts(CGlyphAttsDelta* delta);
    virtual CGlyphAttsRange* NewGlyphAttsRange(CGlyphAttsDelta* delta);
    virtual CParaAtts* NewParaAtts(CParaAttsDelta* delta);
    virtual CParaAttsRange* NewParaAttsRange(CParaAttsDelta* delta);
};

} // namespace Vantri
