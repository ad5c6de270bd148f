/*
 * Name tables for alignments and list kinds, in which a name's position equals its enumerator's
 * value.
 */
#include "attributes/AttributeValues.h"

const Platform::CString Kernel::EnumTraits<Vantri::Align::Type>::c_names[] = {
    u"Left", u"Center", u"Right", u"Justify", u"ForceJustify", u"",
};

const Platform::CString* Kernel::EnumTraits<Vantri::ParaList::Type>::Names() {
    static const Platform::CString names[] = {u"None", u"Bullet", u"Number", u""};
    return names;
}
