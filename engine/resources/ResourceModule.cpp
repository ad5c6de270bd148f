/*
 * Chooses and serves the engine's string table. The first request for the module fixes the
 * catalogue path, tries to load the file there, and falls back to the built-in strings when that
 * gives null; later requests get the same module. Loading runs from file to bytes to lines, and
 * each line passes through id parsing, UTF-8 decoding and unescaping before it is stored. The
 * first error drops the half-filled module, so callers never see part of a catalogue. A host's
 * path has to be set before that first request.
 */
#include "resources/ResourceModule.h"

#include "resources/StringTable.h"

#include <unicode/ustring.h>

#include <dlfcn.h>

#include <fstream>
#include <mutex>
#include <system_error>

namespace Vantri {

namespace {

constexpr std::string_view c_catalogueHeader = "VantriLoc 1";
constexpr std::string_view c_byteOrderMark = "\xEF\xBB\xBF";

// No catalogue, with the reason when the caller asks for it.
std::unique_ptr<CResourceModule> Refuse(std::string* error, std::string reason) {
    // Written only on refusal; a successful parse leaves the caller's string as it was.
    if (error != nullptr)
        *error = std::move(reason);
    return nullptr;
}

// Strict UTF-8: ill-formed sequences fail instead of being replaced.
bool DecodeUtf8(std::string_view utf8, std::u16string& out) {
    out.clear();
    if (utf8.empty())
        return true;
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The first call only measures: with no buffer, an overflow status is the expected answer and
    // `needed` receives the length in UTF-16 units. "é" is two bytes but one unit.
    u_strFromUTF8(nullptr, 0, &needed, utf8.data(), int32_t(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return false;
    out.resize(std::size_t(needed));
    // ICU functions do nothing when entered with a failure status, so the overflow must be cleared
    // before the second call.
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), needed, &needed, utf8.data(), int32_t(utf8.size()), &status);
    // The buffer has no room for a terminator, which ICU reports as a warning; U_SUCCESS accepts
    // warnings.
    return U_SUCCESS(status);
}

bool IsControl(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

// Resolves the escapes of an entry's text; false for a control character or another escape.
bool Unescape(std::u16string_view raw, std::u16string& text) {
    text.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i];
        // Tests the raw text, before escapes are resolved: a literal tab is refused while the two
        // characters \t are accepted.
        if (IsControl(c))
            return false;
        if (c != u'\\') {
            text += c;
            continue;
        }
        // A backslash that ends the text has nothing to escape.
        if (++i == raw.size())
            return false;
        switch (raw[i]) {
        case u'n': text += u'\n'; break;
        case u't': text += u'\t'; break;
        case u'r': text += u'\r'; break;
        case u'\\': text += u'\\'; break;
        default: return false;
        }
    }
    return true;
}

// An id as the catalogue writes it: decimal, no sign, no leading zero, in the table's range.
bool ParseId(std::string_view digits, UINT& id) {
    // Three digits at most keep the value below 1000, so the sum below cannot overflow. "38" gives
    // 3, then 3 * 10 + 8 = 38; "038" and "0" are refused for their leading zero.
    if (digits.empty() || digits.size() > 3 || digits.front() == '0')
        return false;
    UINT value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + UINT(c - '0');
    }
    if (value < CResourceModule::c_firstStringId || value > CResourceModule::c_lastStringId)
        return false;
    id = value;
    return true;
}

// The next line of text, without its LF and a CR before it; advances past the LF.
std::string_view NextLine(std::string_view& rest) {
    // Without an LF, `end` is npos and the whole remainder is the last line. "a\r\nb" gives "a"
    // and leaves "b".
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Asks the dynamic loader which loaded file contains `anchor`, an address inside this code, and
// takes that file's folder. Empty when the loader cannot tell.
std::filesystem::path LibraryFolder() {
    static const char anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == 0)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

// `lock` guards both other fields, so a path is either stored before the choice or refused after
// it.
struct ModuleChoice {
    std::mutex lock;
    std::filesystem::path catalogPath;
    bool chosen = false;
};

// A function-local static is made on first use, so it is ready even when called during the
// initialization of other static objects.
ModuleChoice& TheChoice() {
    static ModuleChoice choice;
    return choice;
}

// Kept until the process ends, so that no destructor run at exit can outlive it.
const CResourceModule* ChooseModule() {
    std::filesystem::path catalogPath;
    {
        // The lock is held only to mark the choice and copy the path, not while the file is read.
        ModuleChoice& choice = TheChoice();
        std::lock_guard guard(choice.lock);
        choice.chosen = true;
        catalogPath = choice.catalogPath;
    }
    if (std::unique_ptr<CResourceModule> localized = FindResourceCatalogue(catalogPath, LibraryFolder()))
        return localized.release();
    return &CResourceModule::BuiltIn();
}

} // namespace

const CResourceModule& CResourceModule::BuiltIn() {
    static const CResourceModule* const builtIn = [] {
        auto* module = new CResourceModule();
        module->m_builtIn = true;
        // Id 0 is left without a value here, and ParseId refuses it in catalogues, so HasString(0)
        // is false for either kind of module.
        for (UINT id = c_firstStringId; id <= c_lastStringId; ++id)
            module->m_strings[id] = CString(GetBuiltInString(id));
        return module;
    }();
    return *builtIn;
}

std::unique_ptr<CResourceModule> CResourceModule::ParseCatalogue(std::string_view bytes, std::string* error) {
    if (bytes.size() > c_maxCatalogueBytes)
        return Refuse(error, "the catalogue is larger than its limit");
    if (bytes.starts_with(c_byteOrderMark))
        bytes.remove_prefix(c_byteOrderMark.size());
    std::string_view rest = bytes;
    if (rest.empty() || NextLine(rest) != c_catalogueHeader)
        return Refuse(error, "the first line is not \"VantriLoc 1\"");

    std::unique_ptr<CResourceModule> module(new CResourceModule());
    for (int lineNumber = 2; !rest.empty(); ++lineNumber) {
        const std::string_view line = NextLine(rest);
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t tab = line.find('\t');
        UINT id = 0;
        if (tab == std::string_view::npos || !ParseId(line.substr(0, tab), id))
            return Refuse(error, where + "no id from 1 to " + std::to_string(c_lastStringId) + " before a tab");
        // Tests for a stored value, not for text: an entry with empty text still makes a second
        // one with its id a repeat.
        if (module->m_strings[id].has_value())
            return Refuse(error, where + "id " + std::to_string(id) + " again");
        std::u16string raw;
        std::u16string text;
        if (!DecodeUtf8(line.substr(tab + 1), raw))
            return Refuse(error, where + "the text is not UTF-8");
        if (!Unescape(raw, text))
            return Refuse(error, where + "a control character or an unknown escape in the text");
        // Measured after unescaping, so \n counts as one unit.
        if (text.size() > std::size_t(c_maxTextLength))
            return Refuse(error, where + "the text is longer than its limit");
        module->m_strings[id] = CString(std::move(text));
    }
    return module;
}

std::unique_ptr<CResourceModule> CResourceModule::LoadCatalogue(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // The error_code overload answers false instead of throwing, and a folder at that path is
    // refused as well.
    if (!std::filesystem::is_regular_file(path, ec))
        return Refuse(error, "no catalogue file at " + path.string());
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Refuse(error, "the catalogue cannot be opened: " + path.string());
    // One byte past the limit tells an over-long file from one that just fits.
    std::string bytes(c_maxCatalogueBytes + 1, '\0');
    file.read(bytes.data(), std::streamsize(bytes.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case; only
    // the bad bit means a read error. gcount then gives the true size, and a file over the limit
    // arrives as 262145 bytes, which ParseCatalogue refuses.
    if (file.bad())
        return Refuse(error, "the catalogue cannot be read: " + path.string());
    bytes.resize(std::size_t(file.gcount()));
    return ParseCatalogue(bytes, error);
}

CString CResourceModule::LoadString(UINT id) const {
    return HasString(id) ? *m_strings[id] : CString();
}

bool CResourceModule::HasString(UINT id) const {
    return id < m_strings.size() && m_strings[id].has_value();
}

bool SetResourceCatalogPath(const std::filesystem::path& path) {
    ModuleChoice& choice = TheChoice();
    std::lock_guard guard(choice.lock);
    if (choice.chosen)
        return false;
    choice.catalogPath = path;
    return true;
}

std::unique_ptr<CResourceModule> FindResourceCatalogue(const std::filesystem::path& catalogPath,
                                                       const std::filesystem::path& libraryFolder) {
    // With both empty, the bare file name would be looked up in the process's current folder.
    if (catalogPath.empty() && libraryFolder.empty())
        return nullptr;
    // A path from the host replaces the library's folder entirely: if its file fails, the folder
    // is not tried.
    const std::filesystem::path path = catalogPath.empty() ? libraryFolder / c_resourceCatalogName : catalogPath;
    return CResourceModule::LoadCatalogue(path);
}

const CResourceModule* InitResourceModule() {
    // The language runs this initializer once, and threads arriving meanwhile wait for it.
    static const CResourceModule* const module = ChooseModule();
    return module;
}

const CResourceModule* GetResourceModule() {
    return InitResourceModule();
}

CString LoadResourceString(UINT id) {
    return LoadResourceString(GetResourceModule(), id);
}

CString LoadResourceString(const CResourceModule* module, UINT id) {
    return module != nullptr ? module->LoadString(id) : CString();
}

const WCHAR* GetKeptResourceString(UINT id) {
    // The first call loads every id at once, and the static array owns the strings, so returned
    // pointers stay valid across later calls. It also chooses the module if nothing has yet, after
    // which SetResourceCatalogPath answers false.
    static const auto s_kept = [] {
        std::array<CString, CResourceModule::c_lastStringId + 1> kept;
        for (UINT i = CResourceModule::c_firstStringId; i <= CResourceModule::c_lastStringId; ++i)
            kept[i] = LoadResourceString(i);
        return kept;
    }();
    return id < s_kept.size() ? s_kept[id].GetString() : u"";
}

} // namespace Vantri
