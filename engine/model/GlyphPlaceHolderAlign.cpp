/*
 * Supplies the persisted alignment names as a table indexed by enum value, so that Names()[4] is
 * "Center"; a reordering must change both.
 */
#include "model/GlyphPlaceHolderAlign.h"

const Platform::CString* Kernel::EnumTraits<Vantri::GlyphPlaceHolderAlign::Type>::Names() {
    static const Platform::CString names[] = {
        u"Top",  u"Middle", u"Bottom",      u"Left",         u"Center",
        u"Right", u"Indent", u"OutsideLeft", u"OutsideRight", u"",
    };
    return names;
}
