/*
 * Gathers UTF-16 characters through the Append overloads and hands them to the sink in one piece
 * at import. Merge folds the characters of a following command into this one, after CanMerge has
 * compared the two deltas. Dropped commands leave their storage in a small per-thread list, from
 * which operator new serves the next command of the same size.
 */
#include "editing/CmdInsertText.h"

#include "base/CodePages.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CCmdInsertText::s_runtimeClass =
    MakeRuntimeClass<CCmdInsertText, CCmdReplaceText>("CCmdInsertText", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_typingDescription = 14;
// Room the quotation takes besides the quoted text: the space and the two quotation marks.
constexpr int c_quoteRoom = 3;
constexpr int c_shortestQuote = 5;
constexpr unsigned c_lastCodePoint = 0x10FFFF;

// Set when the thread's kept storage is gone: a command dropped later, while the thread's other
// objects end, goes to the heap.
thread_local bool t_freeCommandsEnded = false;

// Dropped commands' storage, kept for the next command made on the same thread.
class CFreeCommands {
public:
    static constexpr std::size_t c_kept = 8;

    ~CFreeCommands() {
        t_freeCommandsEnded = true;
        while (m_count > 0)
            ::operator delete(m_blocks[--m_count]);
    }
    void* Take() { return m_count > 0 ? m_blocks[--m_count] : nullptr; }
    bool Keep(void* block) {
        // On false the block still belongs to the caller, which has to free it.
        if (m_count == c_kept)
            return false;
        m_blocks[m_count++] = block;
        return true;
    }

private:
    void* m_blocks[c_kept] = {};
    std::size_t m_count = 0;
};

CFreeCommands* FreeCommands() {
    // Tested before the list below is touched, since a thread_local object must not be used once
    // its destructor has run.
    if (t_freeCommandsEnded)
        return nullptr;
    thread_local CFreeCommands free;
    return &free;
}

} // namespace

void* CCmdInsertText::operator new(std::size_t size) {
    // Every kept block has exactly this size, so a larger derived object would overrun one.
    if (CFreeCommands* free = FreeCommands(); free != nullptr && size == sizeof(CCmdInsertText)) {
        if (void* block = free->Take())
            return block;
    }
    return ::operator new(size);
}

void CCmdInsertText::operator delete(void* storage, std::size_t size) noexcept {
    if (storage == nullptr)
        return;
    // The same size test as in operator new keeps blocks of other sizes out of the list. Kept
    // blocks also came from the global operator new, so they can go back to the global delete.
    CFreeCommands* free = size == sizeof(CCmdInsertText) ? FreeCommands() : nullptr;
    if (free == nullptr || !free->Keep(storage))
        ::operator delete(storage);
}

CString CCmdInsertText::GetDescription(int maxLen) const {
    CString description = LoadResourceString(c_typingDescription);
    // With the six letters of "Typing", a maxLen of 15 leaves n = 6 and the text is quoted; 14
    // leaves 5, and the description is returned alone.
    const int n = maxLen - description.GetLength() - c_quoteRoom;
    if (n <= c_shortestQuote)
        return description;
    description += u" \"";
    description += ToString(unsigned(n));
    description += size() > n ? u"..." : u"\"";
    return description;
}

CString CCmdInsertText::ToString(unsigned n) const {
    const std::size_t count = std::min<std::size_t>(n, m_chars.size());
    // Without a null, find answers npos, the largest size_t, and count stands. For the units a, b,
    // null, c and n = 4, count is 4 and end is 2, which gives "ab".
    const std::size_t end = std::min(count, m_chars.find(u'\0'));
    return CString(m_chars.substr(0, end));
}

bool CCmdInsertText::CanRepeat(CObject* target) const { return CCmdReplaceText::CanRepeat(target); }

bool CCmdInsertText::CanMerge(const ZKCmd* next) const {
    // Of this command's own class, when it merges at all.
    if (!CanMergeReplace(next))
        return false;
    const auto* other = static_cast<const CCmdInsertText*>(next);
    // Two commands without a delta match, one with and one without do not. Two deltas are compared
    // by value, so separate but equal objects still allow the merge.
    if (m_delta == nullptr || other->m_delta == nullptr)
        return m_delta == nullptr && other->m_delta == nullptr;
    return *m_delta == *other->m_delta;
}

void CCmdInsertText::Merge(ZKCmd* next) {
    const auto* other = next != nullptr && next->GetRuntimeClass() == GetRuntimeClass()
                            ? static_cast<const CCmdInsertText*>(next)
                            : DynamicDownCast<CCmdInsertText>(next);
    if (other == nullptr)
        return;
    if (IsSelectNewText())
        m_chars = other->m_chars;
    else if (other->m_chars.size() == 1)
        m_chars.push_back(other->m_chars.front()); // a keystroke, without the general append
    else
        m_chars += other->m_chars;
    MergeReplace(next);
}

void CCmdInsertText::Append(const WCHAR* text, int n) {
    if (text == nullptr || n == 0)
        return;
    if (n < 0)
        m_chars += text;
    else
        m_chars.append(text, std::size_t(n));
}

void CCmdInsertText::Append(const char* text, int n) {
    if (text == nullptr || n == 0)
        return;
    if (n < 0)
        n = int(std::char_traits<char>::length(text));
    // With no buffer the call only measures the UTF-16 units needed. The second call then writes
    // them directly behind the characters already held.
    const int units = MultiByteToWideChar(CP_ACP, 0, text, n, nullptr, 0);
    if (units <= 0)
        return;
    const std::size_t at = m_chars.size();
    m_chars.resize(at + std::size_t(units));
    const int written = MultiByteToWideChar(CP_ACP, 0, text, n, m_chars.data() + at, units);
    // A failed conversion returns 0, which cuts the string back to its former length.
    m_chars.resize(at + std::size_t(std::max(written, 0)));
}

void CCmdInsertText::Append(unsigned character, unsigned count, bool smartTrim) {
    if (character <= 0xFFFF) {
        m_chars.append(count, char16_t(character));
    } else if (character <= c_lastCodePoint) {
        // U+1F600 gives v = 0xF600: the upper bits 0x3D make 0xD83D, the lower ten bits 0x200 make
        // 0xDE00.
        const unsigned v = character - 0x10000;
        const char16_t pair[2] = {char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
        for (unsigned i = 0; i < count; ++i)
            m_chars.append(pair, 2);
    }
    SetIsSmartTrimEop(smartTrim);
}

void CCmdInsertText::ImportAt(CGlyphSink* sink) {
    sink->SetWantFollowingAtts(true);
    if (m_delta != nullptr)
        sink->ApplyToGlyphAtts(m_delta.get());
    // The end comes from the size and not from a terminator, so embedded nulls reach the sink too.
    sink->Add(m_chars.data(), m_chars.data() + m_chars.size());
}

} // namespace Vantri
