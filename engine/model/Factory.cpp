/*
 * Builds the engine's objects from its own classes and hands most of them out as raw pointers for
 * the caller to take over. Where one operation is a variant of another it calls that one
 * virtually: note bodies, note layouts, based styles, attribute sets and the empty colour are made
 * this way, so an override of the inner operation reaches the outer one too. The class has no
 * fields; a result depends on the arguments and on the overrides in place.
 */
#include "model/Factory.h"

#include "attributes/ColorAtt.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/GlyphAttsRange.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/ParaAttsRange.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "composition/Compositor.h"
#include "composition/FieldExpander.h"
#include "composition/NotePlacer.h"
#include "composition/ParagraphCompositorME.h"
#include "composition/ParagraphCompositorOriginal.h"
#include "composition/Scheduler.h"
#include "editing/ControllerKey.h"
#include "formats/Exporter.h"
#include "formats/Importer.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphIndex.h"

namespace Vantri {

CFactory::~CFactory() = default;

std::unique_ptr<CGlyphFactory> CFactory::NewGlyphFactory(CRoot*) {
    return std::make_unique<CGlyphFactory>();
}

CImporter* CFactory::NewImporter(CRoot* root, ObjectFactory* objectFactory) {
    return new CImporter(root, objectFactory);
}

CExporter* CFactory::NewExporter(CRoot* root) { return new CExporter(root); }

// Passing this, not GetDefault(), keeps a derived factory in charge of what the new root goes on
// to build.
CRoot* CFactory::NewRoot(CUnit unit) { return new CRoot(this, unit, nullptr); }

CVantri* CFactory::NewVantri() { return new CVantri(); }

// The note is not used here; an override that needs to know which note the body belongs to can
// read it.
CVantri* CFactory::NewNoteVantri(CGlyphNote*) { return NewVantri(); }

CLayout* CFactory::NewLayout() { return new CLayout(); }

CLayout* CFactory::NewNoteLayout() { return NewLayout(); }

CColumn* CFactory::NewColumn() { return new CColumn(); }

CNotePlacer* CFactory::NewNotePlacer(CLayout*) { return new CNotePlacer(); }

CLinePart* CFactory::NewLine() { return new CLinePart(); }

CParagraph* CFactory::NewParagraph() { return new CParagraph(); }

CCompositor* CFactory::NewCompositor(CLayout* layout) { return new CCompositor(layout); }

CFieldExpander* CFactory::NewFieldExpander() { return new CFieldExpander(); }

CControllerKey* CFactory::NewControllerKey() { return new CControllerKey(); }

// A value outside the enum also reaches the default branch, so the caller gets a compositor for
// whatever type it passes.
IParagraphCompositor* CFactory::NewParagraphCompositor(CCompositor*, ParagraphCompositor::Type type) {
    switch (type) {
    case ParagraphCompositor::ME:
        return new CParagraphCompositorME();
    case ParagraphCompositor::Test:
        return new CParagraphCompositorTest();
    default:
        return new CParagraphCompositorOriginal();
    }
}
CScheduler* CFactory::NewScheduler(CRoot* root) { return new CScheduler(root); }

CSelection* CFactory::NewSelection(CLayout* layout) { return new CSelection(layout, CLogPos(), CLogPos()); }

CSelection* CFactory::NewRootSelection(CRoot* root) { return new CRootSelection(root); }

// CreateObject answers a base pointer and the cast is unchecked; it holds as long as CStyleSheet's
// own CreateObject makes a CStyleSheet.
CStyleSheet* CFactory::NewStyleSheet() {
    return static_cast<CStyleSheet*>(CStyleSheet::CreateObject());
}

// The style is held by a counted pointer from the start, so it is released if a later step throws.
// With name "Quote", base "Body" and para true, the style is based on "Body", followed by "Quote"
// and has both deltas; with para false it gets the character delta alone and its following name is
// left as NewStyle(name) made it.
Kernel::CPtr<CStyle> CFactory::NewStyle(const CString& name, const CString& baseName, bool para) {
    const Kernel::CPtr<CStyle> style = NewStyle(name);
    style->SetBaseName(baseName);
    style->SetGlyphDelta(Kernel::CPtr<CGlyphAttsDelta>(NewGlyphAttsDelta()));
    if (para) {
        style->SetFollowingName(name);
        style->SetParaDelta(Kernel::CPtr<CParaAttsDelta>(NewParaAttsDelta()));
    }
    return style;
}

CStyle* CFactory::NewStyle(CString name) {
    return new CStyle(name);
}

Kernel::CPtr<CNoteAtts> CFactory::NewNoteAtts(Note::Type type) {
    return Kernel::CPtr<CNoteAtts>(new CNoteAtts(type));
}

CGlyphIndex* CFactory::NewGlyphIndex(const WCHAR* mainEntry, const WCHAR* subEntry, const WCHAR* ref, bool bold,
                                     bool italic) {
    return new CGlyphIndex(mainEntry, subEntry, ref, bold, italic);
}

// Two virtual calls make each of these four: one for the delta, one for the object that holds it.
// A derived factory can therefore replace either part without rewriting the other.
CGlyphAtts* CFactory::NewGlyphAtts() { return NewGlyphAtts(NewGlyphAttsDelta()); }
CParaAtts* CFactory::NewParaAtts() { return NewParaAtts(NewParaAttsDelta()); }
CGlyphAttsRange* CFactory::NewGlyphAttsRange() { return NewGlyphAttsRange(NewGlyphAttsDelta()); }
CParaAttsRange* CFactory::NewParaAttsRange() { return NewParaAttsRange(NewParaAttsDelta()); }
CGlyphAtts* CFactory::NewGlyphAtts(CGlyphAttsDelta* delta) { return new CGlyphAtts(delta); }
CParaAtts* CFactory::NewParaAtts(CParaAttsDelta* delta) { return new CParaAtts(delta); }
CGlyphAttsRange* CFactory::NewGlyphAttsRange(CGlyphAttsDelta* delta) { return new CGlyphAttsRange(delta); }
CParaAttsRange* CFactory::NewParaAttsRange(CParaAttsDelta* delta) { return new CParaAttsRange(delta); }

CGlyphAttsDelta* CFactory::NewGlyphAttsDelta() {
    return CGlyphAttsDelta::Make();
}

CParaAttsDelta* CFactory::NewParaAttsDelta() {
    return CParaAttsDelta::Make();
}

CColorAtt* CFactory::NewColorAtt(COLORREF rgb) {
    return new CColorRGBAtt(rgb);
}

// The absence of a colour is an attribute object holding c_noColor, not a null pointer, and it
// comes from the COLORREF overload.
CColorAtt* CFactory::NewColorAtt() {
    return NewColorAtt(CColorRGBAtt::c_noColor);
}

void CFactory::AddUserRtfDefaults(CGlyphAttsDelta*) {}

// The static is constructed once, even if several threads make the first call together, and lasts
// until the program ends, so callers must not delete it. It is a plain CFactory; a derived factory
// has to be handed to a root to take effect.
CFactory* CFactory::GetDefault() {
    static CFactory s_default;
    return &s_default;
}

} // namespace Vantri
