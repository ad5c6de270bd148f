/*
 * Makes the attribute value classes and tab stops known to the run-time class registry by passing
 * one table of their class records to RegisterRuntimeClass.
 */
#include "attributes/AttValueClasses.h"

#include "attributes/ColorAtt.h"
#include "attributes/DropCapAtts.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/InitialWordsAtt.h"
#include "attributes/LineAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/OpenTypeAtt.h"
#include "attributes/OpenTypeAttDelta.h"
#include "attributes/OpticalJustifyAtt.h"
#include "attributes/PanoseAtt.h"
#include "attributes/TabStopsDelta.h"

namespace Vantri {

void RegisterAttValueClasses() {
    // A new persistent attribute class needs an entry here or a registration elsewhere; the
    // compiler does not notice when it is left out, and stored objects of that class could then
    // not be created by name. The table holds addresses, so the classes' own static records are
    // registered.
    const CRuntimeClass* classes[] = {
        &CAtt::s_runtimeClass,           &CColorAtt::s_runtimeClass,         &CColorRGBAtt::s_runtimeClass,
        &CLineAtt::s_runtimeClass,       &CHyperLinkAtt::s_runtimeClass,     &CPanoseAtt::s_runtimeClass,
        &COpenTypeAtt::s_runtimeClass,   &COpenTypeAttDelta::s_runtimeClass, &COpticalJustifyAtt::s_runtimeClass,
        &CTabStop::s_runtimeClass,       &CTabStops::s_runtimeClass,         &CTabStopsDelta::s_runtimeClass,
        &CListAtt::s_runtimeClass,       &CListAtts::s_runtimeClass,         &CDropCapAtts::s_runtimeClass,
        &CInitialWordsAtt::s_runtimeClass,
    };
    for (const CRuntimeClass* runtimeClass : classes)
        RegisterRuntimeClass(*runtimeClass);
}

} // namespace Vantri
