/*
 * Starts the engine by running RegisterEverything under a once flag in InitModule. The class
 * registrations run first, then the shared selecters, the clipboard formats and the resource
 * module. The two format getters register their format on their first call and keep the id in a
 * static, so the start-up needs only to call them and drop the answer.
 */
#include "model/Module.h"

#include "attributes/AttValueClasses.h"
#include "attributes/Delta.h"
#include "attributes/SharedPool.h"
#include "attributes/StyleSheet.h"
#include "autocorrect/AutocorrectClasses.h"
#include "base/Clipboard.h"
#include "base/FontMaps.h"
#include "editing/IndexAtts.h"
#include "editing/SelecterShared.h"
#include "editing/TocAtts.h"
#include "kernel/ArchiveMaps.h"
#include "layout/LayoutValueClasses.h"
#include "model/MailMergeProvider.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphClasses.h"
#include "opentype/GsrClasses.h"
#include "resources/ResourceModule.h"

#include <atomic>
#include <mutex>

namespace Vantri {

namespace {

// The compiler fills in the date and time when it compiles this source, so a build that leaves
// this source untouched keeps the earlier stamp.
constexpr char c_versionName[] = "Morvek Vantri Engine of " __DATE__ " " __TIME__;

// Constant-initialised, so GetModuleInitCount answers 0 even when another static's constructor
// asks before this source's statics are made.
constinit std::atomic<int> s_initCount{0};

void RegisterTextModelClasses() {
    RegisterRuntimeClass(CRoot::s_runtimeClass);
    RegisterRuntimeClass(CVantri::s_runtimeClass);
    RegisterRuntimeClass(CMailMergeProvider::s_runtimeClass);
    RegisterRuntimeClass(CIndexAtts::s_runtimeClass);
    RegisterRuntimeClass(CTocAtts::s_runtimeClass);
}

void RegisterClipboardFormats() {
    GetArchiveClipboardFormat();
    GetRtfClipboardFormat();
}

// In this order: the attribute pools are made first among the engine's statics, so they outlive
// every static that may still hold a shared set; the resource module is chosen last.
void RegisterEverything() {
    RegisterPlatformClasses();
    RegisterCommonClasses();
    RegisterFontClasses();
    Persist::InstallArchiveLoadHold();
    RegisterSharedAttributeClasses();
    RegisterAttributeSetClasses();
    RegisterAttValueClasses();
    RegisterLayoutValueClasses();
    RegisterStyleClasses();
    RegisterGlyphClasses();
    RegisterGsrClasses();
    RegisterTextModelClasses();
    RegisterAutocorrectClasses();
    CreateSharedSelecters();

    RegisterClipboardFormats();
    InitResourceModule();
}

} // namespace

void InitModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterEverything();
        // Counted after the registrations, so a run that throws leaves the count at 0.
        s_initCount.fetch_add(1);
    });
}

int GetModuleInitCount() {
    return s_initCount.load();
}

const char* GetDllVersionName() {
    return c_versionName;
}

CLIPFORMAT GetArchiveClipboardFormat() {
    static const CLIPFORMAT format = CLIPFORMAT(RegisterClipboardFormatW(u"MorvekVantriArchive"));
    return format;
}

CLIPFORMAT GetRtfClipboardFormat() {
    static const CLIPFORMAT format = CLIPFORMAT(RegisterClipboardFormatW(u"Rich Text Format"));
    return format;
}

} // namespace Vantri
