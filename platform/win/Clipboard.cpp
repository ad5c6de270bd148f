/*
 * Gives names process-wide numbers and turns the numbers back into names. One table, created on
 * first use and guarded by its own mutex, holds both directions: a map ordered by case-folded name
 * finds the number, and a vector indexed by distance from the first registered number finds the
 * name. Both are filled under the same lock and nothing is removed, so a number keeps its meaning.
 */
#include "win/Clipboard.h"

#include "win/CharClass.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

namespace {

// The is_transparent member lets find take a string_view without building a string.
struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return CompareNoCaseOrdinal(a, b) < 0; }
};

constexpr std::size_t c_registeredFormatCount = 0x10000 - c_firstRegisteredClipboardFormat;

struct FormatTable {
    std::mutex lock;
    std::map<std::u16string, UINT, NoCaseLess> byName;
    // Names by identifier, from the first registered one.
    std::vector<std::u16string> names;
};

FormatTable& TheTable() {
    static FormatTable table;
    return table;
}

} // namespace

UINT RegisterClipboardFormatW(const WCHAR* name) {
    if (name == nullptr)
        return 0;
    const std::u16string_view text(name);
    if (text.empty() || text.size() > std::size_t(c_maxClipboardFormatNameLength))
        return 0;
    FormatTable& table = TheTable();
    std::lock_guard guard(table.lock);
    if (const auto it = table.byName.find(text); it != table.byName.end())
        return it->second;
    if (table.names.size() == c_registeredFormatCount)
        return 0;
    const UINT format = c_firstRegisteredClipboardFormat + UINT(table.names.size());
    table.names.emplace_back(text);
    table.byName.emplace(std::u16string(text), format);
    return format;
}

int GetClipboardFormatNameW(UINT format, WCHAR* buffer, int maxCount) {
    if (buffer == nullptr || maxCount <= 0 || format < c_firstRegisteredClipboardFormat)
        return 0;
    FormatTable& table = TheTable();
    std::lock_guard guard(table.lock);
    const std::size_t index = format - c_firstRegisteredClipboardFormat;
    if (index >= table.names.size())
        return 0;
    const std::u16string& name = table.names[index];
    // One unit is kept for the terminator, so a maxCount of 1 writes just the terminator and
    // answers 0.
    const std::size_t count = std::min(name.size(), std::size_t(maxCount - 1));
    std::copy_n(name.data(), count, buffer);
    buffer[count] = u'\0';
    return int(count);
}

} // namespace Platform
