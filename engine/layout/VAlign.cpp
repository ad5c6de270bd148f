/*
 * Gives each alignment its persisted name, indexed by the enumerator's value.
 */
#include "layout/VAlign.h"

const Platform::CString* Kernel::EnumTraits<Vantri::VAlign::Type>::Names() {
    static const Platform::CString names[] = {u"TopBaseline", u"Center", u"Bottom", u"Justify", u"Top", u""};
    return names;
}
