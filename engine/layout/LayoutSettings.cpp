/*
 * Supplies the names under which the layout enumerations are stored. Each table is a local static,
 * built on the first call, so the header's static members can ask for one during start-up,
 * whatever the initialisation order. A name's place is its enumerator's value: Web is 1, so u"Web"
 * stands second.
 */
#include "layout/LayoutSettings.h"

const Platform::CString* Kernel::EnumTraits<Vantri::ComposeTarget::Type>::Names() {
    static const Platform::CString names[] = {u"Normal", u"Web", u""};
    return names;
}

const Platform::CString* Kernel::EnumTraits<Vantri::ColumnWrapping::Type>::Names() {
    static const Platform::CString names[] = {u"Wrap", u"Artistic", u"None", u""};
    return names;
}

const Platform::CString* Kernel::EnumTraits<Vantri::TextAutoFit::Type>::Names() {
    static const Platform::CString names[] = {u"None", u"ShrinkOnOverflow", u"BestFit", u""};
    return names;
}

namespace Vantri {

const CString* GetLayoutBoolNames() {
    static const CString names[LayoutBool::c_nameCount] = {
        u"IsShowEop",   u"IsShowEos",   u"IsShowTab",       u"IsShowSpace",           u"IsShowBreak",
        u"IsShowField", u"IsShowIndex", u"IsPositionNotes", u"IsShowOptionalHyphens", u"IsShowHiddenText",
    };
    return names;
}

const CString& GetLayoutBoolTypeName() {
    static const CString name(u"LayoutBool");
    return name;
}

} // namespace Vantri
