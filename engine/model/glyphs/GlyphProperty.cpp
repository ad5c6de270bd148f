/*
 * Reads one glyph from a property tree in three steps: check the class name, let the tree make the
 * object, then settle which instance the text is to hold. Each way out after a successful read
 * must leave the object either held by the result or given back to the tree.
 */
#include "model/glyphs/GlyphProperty.h"

#include "attributes/PropertyHelpers.h"
#include "base/PropSession.h"
#include "model/glyphs/Glyph.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {
constexpr UINT c_unknownGlyphMessage = 130;
} // namespace

Kernel::CPtr<CGlyph> ReadGlyphProperty(IClassProperty* child, bool& unknown) {
    unknown = false;
    if (child == nullptr)
        return nullptr;
    if (!NamesClassOf(child, RuntimeClassOf<CGlyph>())) {
        unknown = true;
        CString className;
        child->GetAttribute(className, IClassProperty::CLASS_TAG);
        if (IPropSession* session = child->GetSession())
            session->ReportMessage(ZKFormatString(LoadResourceString(c_unknownGlyphMessage), className.GetString()));
        return nullptr;
    }
    IPropHandler* read = nullptr;
    bool owned = false;
    if (!child->ReadObject(read, owned) || read == nullptr)
        return nullptr;
    auto* glyph = dynamic_cast<CGlyph*>(read);
    // The object made may still be no glyph; it goes back unused, and unknown stays false, so the
    // caller adds no question mark.
    if (glyph == nullptr) {
        child->ReleaseObject(read, owned);
        return nullptr;
    }
    CGlyph* kept = glyph->GetShared();
    // A per-occurrence glyph that the session keeps for its other occurrences is copied, so that
    // each place holds an occurrence of its own.
    if (kept == glyph && !owned && !glyph->IsImmutable())
        kept = glyph->Clone();
    const Kernel::CPtr<CGlyph> result(kept);
    // Only an object that the result does not hold is given back, as when a shared instance or a
    // copy took its place.
    if (kept != glyph)
        child->ReleaseObject(read, owned);
    return result;
}

} // namespace Vantri
