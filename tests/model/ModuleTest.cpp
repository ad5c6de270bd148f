/*
 * Checks what the engine's start leaves behind: the classes that can be looked up by name, the
 * clipboard formats, the version name and the enum name tables. The class test walks a table of
 * expected rows and compares it with the runtime registry, creating and disposing of an object
 * where a row allows it. Two tests cover the start itself, one by racing threads into InitModule
 * and one by loading the shared library, which has an init count of its own. IsCompilerDateAndTime
 * and ExpectNameTable do the detailed checking for the version and enum tests.
 */
#include "attributes/AttributeValues.h"
#include "attributes/NoteAtts.h"
#include "base/Clipboard.h"
#include "layout/VAlign.h"
#include "layout/WrapShape.h"
#include "model/GlyphPlaceHolderAlign.h"
#include "model/Module.h"
#include "win/Clipboard.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Vantri {
using Platform::c_firstRegisteredClipboardFormat;
} // namespace Vantri

using namespace Vantri;

namespace {

// ---- the classes known by name -------------------------------------------------------------

struct RegisteredClass {
    // The key for both the lookup and the creation by name. It has to match the registered name
    // exactly, including whether it carries the Vantri:: prefix.
    const char* name;
    // False means that the name is known but CreateObjectByName must answer null for it.
    bool creatable;
    UINT schema;  // as stored, without the versionable flag
    // Compared apart from the schema, because the stored number does not show it: ZKFontMap has a
    // schema of 1 and still is not versionable.
    bool versionable;
};

// Every class the start registers. Each subsystem adds its rows as its classes land.
constexpr RegisteredClass c_registeredClasses[] = {
    {"CObject", false, NO_SCHEMA, false},
    {"ZKObject", false, NO_SCHEMA, false},
    {"ZKFontMap", true, 1, false},
    {"Vantri::CGlyphAtts", true, 10, true},
    {"Vantri::CParaAtts", true, 10, true},
    {"Vantri::CGlyphAttsRange", true, 10, true},
    {"Vantri::CParaAttsRange", true, 10, true},
    {"Vantri::CGlyphAttsDelta", true, 10, true},
    {"Vantri::CParaAttsDelta", true, 10, true},
    {"Vantri::CGlyphAttsFlat", true, 10, true},
    {"Vantri::CParaAttsFlat", true, 10, true},
    {"CAtt", false, 10, true},
    {"CColorAtt", false, 10, true},
    {"Vantri::CColorRGBAtt", true, 10, true},
    {"CLineAtt", false, 10, true},
    {"Vantri::CHyperLinkAtt", true, 10, true},
    {"Vantri::CPanoseAtt", true, 10, true},
    {"Vantri::COpenTypeAtt", true, 10, true},
    {"Vantri::COpenTypeAttDelta", true, 10, true},
    {"Vantri::COpticalJustifyAtt", true, 10, true},
    {"Vantri::CTabStop", true, 10, true},
    {"Vantri::CTabStops", true, 10, true},
    {"Vantri::CTabStopsDelta", true, 10, true},
    {"Vantri::CListAtt", true, 10, true},
    {"Vantri::CListAtts", true, 10, true},
    {"Vantri::CDropCapAtts", true, 10, true},
    {"Vantri::CInitialWordsAtt", true, 10, true},
    {"Vantri::CStyle", true, 10, true},
    {"Vantri::CStyleSheet", true, 10, true},
    {"Vantri::CNoteAtts", true, 10, true},
    {"Vantri::CGlyphChar", true, 10, true},
    {"Vantri::CGlyphTab", true, 10, true},
    {"Vantri::CGlyphWideChar", true, 10, true},
    {"Vantri::CGlyphGlyphIndex", true, 10, true},
    {"Vantri::CGlyphBreak", true, 10, true},
    {"Vantri::CGlyphEop", true, 10, true},
    {"Vantri::CGlyphString", true, 10, true},
    {"CGlyphField", false, 10, true},
    {"Vantri::CGlyphAnchor", true, 10, true},
    {"Vantri::CGlyphIndex", true, 10, true},
    {"Vantri::CGlyphListNum", true, 10, true},
    {"Vantri::CGlyphMerge", true, 10, true},
    {"Vantri::CGlyphSymbol", true, 10, true},
    {"Vantri::CGlyphNote", true, 10, true},
    {"CGlyphPlaceHolder", false, 10, true},
    {"CWrapShape", false, 10, true},
    {"Vantri::CWrapShapeCopy", true, 10, true},
    {"Vantri::CLayoutAtts", true, 10, true},
    {"Vantri::CLayout", true, 10, true},
    {"Vantri::CRoot", true, 10, true},
    {"Vantri::CVantri", true, 10, true},
    {"Vantri::CMailMergeProvider", true, 10, true},
};

// Counted objects go through their count, never delete.
void Dispose(CObject* object) {
    // The object arrives as a plain CObject, so the cast finds out at run time whether it has a
    // count.
    if (const auto* counted = dynamic_cast<const Kernel::CRefCount*>(object)) {
        // AddRef comes first so that Release has a reference to give up. The pair brings the count
        // back to where it was, and dropping that last reference is what frees the object.
        counted->AddRef();
        counted->Release();
    } else {
        delete object;
    }
}

TEST(ModuleTest, EveryRegisteredClassIsFoundByNameWithItsSchema) {
    for (const RegisteredClass& expected : c_registeredClasses) {
        SCOPED_TRACE(expected.name);
        const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(expected.name);
        // A missing name ends the whole test here, since the lines below dereference the pointer.
        // SCOPED_TRACE adds the name to the failure message.
        ASSERT_NE(runtimeClass, nullptr);
        EXPECT_STREQ(runtimeClass->m_lpszClassName, expected.name);
        EXPECT_EQ(runtimeClass->GetStoredSchema(), expected.schema);
        EXPECT_EQ(runtimeClass->IsVersionable(), expected.versionable);
        CObject* object = CreateObjectByName(expected.name);
        EXPECT_EQ(object != nullptr, expected.creatable);
        if (object != nullptr) {
            // Compares the descriptors by address, so a row that created an object of some other
            // class, or of a base class, would fail.
            EXPECT_EQ(object->GetRuntimeClass(), runtimeClass);
            Dispose(object);
        }
    }
}

// The threads meet at a countdown before they call InitModule, which makes the calls overlap as
// closely as the scheduler allows.
TEST(ModuleTest, StartingFromSeveralThreadsAtOnceRunsOnceAndEachCallerFindsItDone) {
    constexpr int c_threads = 8;
    std::atomic<int> waiting{c_threads};
    std::atomic<int> sawItDone{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < c_threads; ++i) {
        threads.emplace_back([&] {
            // Each thread takes itself off the count and then spins until the count is zero. With
            // 8 threads, none gets past the loop before the eighth has started.
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            InitModule();
            // Asked straight after the thread's own call returns. A call that returned while
            // another thread was still registering could miss the class, which is the last row of
            // the table above, or the clipboard format, and the total would fall short of 8.
            if (CRuntimeClass::FromName("Vantri::CMailMergeProvider") != nullptr && GetArchiveClipboardFormat() != 0)
                sawItDone.fetch_add(1);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(sawItDone.load(), c_threads);
    // Expects 1 however many calls were made, those of the eight threads included.
    EXPECT_EQ(GetModuleInitCount(), 1);
}

TEST(ModuleTest, TheSharedLibraryStartsItselfWhenLoaded) {
    // A copy of the engine of its own, never unloaded, so that its statics stay reachable.
    void* library = dlopen(VANTRI_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so the count read below
    // comes from this copy and not from the engine linked into the test.
    ASSERT_NE(library, nullptr) << dlerror();
    using InitCount = int (*)();
    // The function has C++ linkage, so dlsym needs its mangled name, here
    // Vantri::GetModuleInitCount with no parameters. Renaming it, moving it to another namespace
    // or giving it a parameter changes this string. The return type is not part of the name, so
    // InitCount must be kept in step by hand.
    const auto initCount = reinterpret_cast<InitCount>(dlsym(library, "_ZN6Vantri18GetModuleInitCountEv"));
    ASSERT_NE(initCount, nullptr);
    // Nothing here calls InitModule on the library, so a count of 1 can only come from loading it.
    EXPECT_EQ(initCount(), 1);
}

// ---- clipboard formats and the version name ------------------------------------------------

TEST(ModuleTest, TheEngineFormatsAreRegisteredByName) {
    const UINT archive = GetArchiveClipboardFormat();
    const UINT rtf = GetRtfClipboardFormat();
    EXPECT_GE(archive, c_firstRegisteredClipboardFormat);
    EXPECT_GE(rtf, c_firstRegisteredClipboardFormat);
    EXPECT_NE(archive, rtf);
    // Registering a name again gives back the number it already has, and case does not matter in
    // these names, so the lower-case spelling must yield the same format.
    EXPECT_EQ(RegisterClipboardFormatW(u"rich text format"), rtf);
    EXPECT_EQ(RegisterClipboardFormatW(u"MorvekVantriArchive"), archive);
}

// "Mmm dd yyyy hh:mm:ss" with the day padded with a space, as the compiler writes its date and time.
bool IsCompilerDateAndTime(std::string_view text) {
    // In the shape, 9 stands for a digit, d for a space or one of 1 to 3, and M for anything but a
    // space. The other characters stand for themselves.
    constexpr std::string_view shape = "MMM d9 9999 99:99:99";
    constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Checked before the loop, which indexes the text by positions of the shape.
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool fits = shape[i] == '9' ? digit : shape[i] == 'd' ? (c == ' ' || (c >= '1' && c <= '3')) :
                          shape[i] == 'M'   ? c != ' ' :
                                              c == shape[i];
        if (!fits)
            return false;
    }
    const std::size_t month = months.find(text.substr(0, 3));
    // Only positions that are multiples of 3 start a month: "Mar" is found at 6, while "anF" is
    // found at 1 and refused. The test for npos cannot be dropped, because npos is itself
    // divisible by 3.
    return month != std::string_view::npos && month % 3 == 0;
}

TEST(ModuleTest, TheVersionNameCarriesTheBuildDateAsTheCompilerWritesIt) {
    constexpr std::string_view prefix = "Morvek Vantri Engine of ";
    const std::string_view name = GetDllVersionName();
    // Has to stop the test on failure, because substr throws when the name is shorter than the
    // prefix.
    ASSERT_TRUE(name.starts_with(prefix)) << name;
    EXPECT_TRUE(IsCompilerDateAndTime(name.substr(prefix.size()))) << name;
    EXPECT_TRUE(IsCompilerDateAndTime("Mar  5 2024 13:07:42"));
    // Refused by the shape, as the tens place of the day may not be 0. "Mrz" below fits the shape
    // and fails in the month list instead.
    EXPECT_FALSE(IsCompilerDateAndTime("Mar 05 2024 13:07:42"));
    EXPECT_FALSE(IsCompilerDateAndTime("Mrz  5 2024 13:07:42"));
    EXPECT_EQ(GetDllVersionName(), GetDllVersionName());
}

// ---- name tables ---------------------------------------------------------------------------

template <class E>
void ExpectNameTable(std::initializer_list<const WCHAR*> names) {
    // The names must be listed in enumerator order starting from 0, as the value is simply counted
    // up alongside them.
    int value = 0;
    for (const WCHAR* name : names) {
        EXPECT_EQ(Kernel::GetEnumName(E(value)), CString(name)) << value;
        // Starts from a value that no name has, so a lookup that reports success without writing
        // its result is caught by the comparison.
        E read = E(-1);
        EXPECT_TRUE(Kernel::GetEnumFromName(CString(name), read)) << value;
        EXPECT_EQ(read, E(value));
        ++value;
    }
    // After the loop, value is one past the last name, for example 3 for the three ParaList names.
    // Both neighbours of the valid range must have no name, so an enumerator added without
    // extending the list fails here.
    EXPECT_TRUE(Kernel::GetEnumName(E(value)).IsEmpty());
    EXPECT_TRUE(Kernel::GetEnumName(E(-1)).IsEmpty());
    // Set to a valid value before the failing lookups, to show at the end that a failed lookup
    // leaves its output alone.
    E unchanged = E(1);
    EXPECT_FALSE(Kernel::GetEnumFromName(CString(), unchanged));
    EXPECT_FALSE(Kernel::GetEnumFromName(CString(u"Nothing Like It"), unchanged));
    // Names compare exactly.
    CString lower(*names.begin());
    // Works only if the list is not empty and its first name has a capital: "Decimal" becomes
    // "decimal", which must not be found.
    lower.MakeLower();
    EXPECT_FALSE(Kernel::GetEnumFromName(lower, unchanged));
    EXPECT_EQ(unchanged, E(1));
}

TEST(ModuleTest, NameTables) {
    ExpectNameTable<NumberFormat::Type>({u"Decimal", u"RomanUpper", u"RomanLower", u"AlphaUpper", u"AlphaLower",
                                         u"Footnote", u"CustomSequence", u"Decimal0", u"Decimal00"});
    ExpectNameTable<ParaList::Type>({u"None", u"Bullet", u"Number"});
    ExpectNameTable<VAlign::Type>({u"TopBaseline", u"Center", u"Bottom", u"Justify", u"Top"});
    ExpectNameTable<WrapStyle::Type>({u"None", u"TopAndBottom", u"Square", u"Tight", u"Inside", u"Edge"});
    ExpectNameTable<WrapToSide::Type>({u"All", u"Both", u"Left", u"Right", u"Largest"});
    ExpectNameTable<GlyphPlaceHolderAlign::Type>({u"Top", u"Middle", u"Bottom", u"Left", u"Center", u"Right",
                                                  u"Indent", u"OutsideLeft", u"OutsideRight"});
}

} // namespace
