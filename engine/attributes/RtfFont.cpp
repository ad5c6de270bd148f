/*
 * Decides whether character attributes name the same font, comparing one attribute after another
 * and stopping at the first difference.
 */
#include "attributes/RtfFont.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"

namespace Vantri {

bool CRtfFont::Matches(const CGlyphAtts& a, const CGlyphAtts& b) {
    return a.Get(GlyphString::FontFace) == b.Get(GlyphString::FontFace) &&
           a.Get(GlyphInt::CharSet) == b.Get(GlyphInt::CharSet) &&
           a.Get(GlyphInt::PitchAndFamily) == b.Get(GlyphInt::PitchAndFamily) &&
           a.Get(GlyphAtt::Panose) == b.Get(GlyphAtt::Panose);
}

// Contains guards each Get, so an attribute the delta leaves open cannot cause a mismatch: a delta
// that sets only character set 2 matches any set with character set 2, whatever its face.
bool CRtfFont::Matches(const CGlyphAtts& atts, const CGlyphAttsDelta& delta) {
    return (!delta.Contains(GlyphString::FontFace) || delta.Get(GlyphString::FontFace) == atts.Get(GlyphString::FontFace)) &&
           (!delta.Contains(GlyphInt::CharSet) || delta.Get(GlyphInt::CharSet) == atts.Get(GlyphInt::CharSet)) &&
           (!delta.Contains(GlyphInt::PitchAndFamily) ||
            delta.Get(GlyphInt::PitchAndFamily) == atts.Get(GlyphInt::PitchAndFamily)) &&
           (!delta.Contains(GlyphAtt::Panose) || delta.Get(GlyphAtt::Panose) == atts.Get(GlyphAtt::Panose));
}

} // namespace Vantri
