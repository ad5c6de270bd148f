/*
 * Finds or makes the shared glyphs, and guards the one factory that owns them. Requests by byte
 * are first converted to a character and end in GetChar, which reads the prebuilt table for low
 * characters and goes through FindOrMake for the rest. Breaks sit in a map that is used under the
 * lock alone. Handing out a shared glyph sets a flag, after which SetInstance no longer replaces
 * that factory.
 */
#include "model/glyphs/GlyphFactory.h"

#include "base/CodePages.h"
#include "base/Fonts.h"
#include "base/Locks.h"
#include "model/Reports.h"
#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphGlyphIndex.h"

#include <mutex>

namespace Vantri {

namespace {

constexpr WCHAR c_lineFeed = 0x000A;

// The process-wide instance. Reads go through the published pointer alone.
struct InstanceSlot {
    std::mutex lock;
    std::unique_ptr<CGlyphFactory> owner;
    // Mirrors owner and is written only with lock held, so the two change together as seen by
    // anyone holding the lock.
    std::atomic<CGlyphFactory*> published{nullptr};
};

InstanceSlot& Slot() {
    static InstanceSlot slot;
    return slot;
}

} // namespace

CGlyphFactory::CGlyphFactory() {
    // The base maker, whatever class is being built: a derived maker is not callable yet, and
    // the table must hold the engine's own glyphs.
    for (int c = 0; c < c_tableSize; ++c) {
        if (c != c_lineFeed)
            m_table[std::size_t(c)] = CGlyphFactory::NewChar(WCHAR(c));
    }
}

CGlyphFactory::~CGlyphFactory() = default;

void CGlyphFactory::SetInstance(std::unique_ptr<CGlyphFactory> factory) {
    InstanceSlot& slot = Slot();
    // Declared outside the locked block, so the replaced factory is destroyed after the mutex has
    // been released.
    std::unique_ptr<CGlyphFactory> old;
    {
        const std::lock_guard guard(slot.lock);
        if (factory != nullptr && factory.get() == slot.owner.get()) {
            // The caller's pointer and ours own the same object: ours stays the owner.
            static_cast<void>(factory.release());
            return;
        }
        if (slot.owner != nullptr && !Verify(!slot.owner->HasHandedOut(), c_glyphFactoryHandedOut))
            return;
        // A null factory empties the slot, and the next GetInstance then makes a default one.
        old = std::exchange(slot.owner, std::move(factory));
        // The release store pairs with the acquire loads: a thread that sees the pointer also sees
        // the finished factory behind it.
        slot.published.store(slot.owner.get(), std::memory_order_release);
    }
}

CGlyphFactory* CGlyphFactory::GetInstance() {
    InstanceSlot& slot = Slot();
    if (CGlyphFactory* factory = slot.published.load(std::memory_order_acquire))
        return factory;
    const std::lock_guard guard(slot.lock);
    // Another thread may have filled the slot while this one waited. The constructor runs with
    // this non-recursive mutex held, so nothing it calls may call GetInstance.
    if (slot.owner == nullptr) {
        slot.owner = std::make_unique<CGlyphFactory>();
        slot.published.store(slot.owner.get(), std::memory_order_release);
    }
    return slot.owner.get();
}

bool CGlyphFactory::HasInstance() {
    return Slot().published.load(std::memory_order_acquire) != nullptr;
}

template <class Make>
CGlyph* CGlyphFactory::FindOrMake(CGlyphPages& table, WORD key, Make make) {
    if (CGlyph* found = table.Find(key))
        return found;
    ZKRecursiveLock lock(&m_lock, true);
    if (CGlyph* found = table.Find(key))
        return found;
    const Kernel::CPtr<CGlyph> made = make();
    // The table's reference keeps the glyph alive after the local one ends on return. A null
    // result is not stored, so the next request tries again.
    if (made)
        table.Store(key, made);
    return made;
}

CGlyph* CGlyphFactory::GetChar(WCHAR character) {
    if (character < c_tableSize) {
        // A line feed always means a new paragraph.
        if (character == c_lineFeed)
            return NewEop(nullptr);
        // Not reached for a line feed: its paragraph end is new, not shared, and so does not block
        // SetInstance.
        MarkHandedOut();
        return m_table[character].get();
    }
    MarkHandedOut();
    return FindOrMake(m_characters, character, [this, character] { return NewChar(character); });
}

CGlyph* CGlyphFactory::GetGlyphIndex(int index, WCHAR character) {
    if (character != 0)
        return GetChar(character);
    MarkHandedOut();
    // Indexes that differ only above the low 16 bits share a glyph: 0x10041 and 0x41 both give key
    // 0x41.
    const auto key = WORD(index & 0xFFFF);
    return FindOrMake(m_glyphIndexes, key, [key] { return new CGlyphGlyphIndex(key); });
}

CGlyph* CGlyphFactory::GetBreak(Break::Type kind) {
    MarkHandedOut();
    ZKRecursiveLock lock(&m_lock, true);
    const auto found = m_breaks.find(kind);
    if (found != m_breaks.end())
        return found->second;
    const Kernel::CPtr<CGlyph> made = NewBreak(kind);
    if (made)
        m_breaks.emplace(kind, made);
    return made;
}

CGlyph* CGlyphFactory::GetCharCharSet(char byte, int charSet) {
    return GetCharCodePage(byte, ZKFont::CharsetToCodePage(charSet));
}

WCHAR CGlyphFactory::ConvertByte(char byte, int codePage) {
    WCHAR character = 0;
    // Any return but 1, such as 0 for an invalid code page, gives U+FFFD. In code page 1252 the
    // byte 0x80 becomes U+20AC, which lies past the table, so GetChar passes it to FindOrMake.
    if (MultiByteToWideChar(UINT(codePage), 0, &byte, 1, &character, 1) != 1)
        character = 0xFFFD;
    return character;
}

CGlyph* CGlyphFactory::GetCharCodePage(char byte, int codePage) { return GetChar(ConvertByte(byte, codePage)); }

CGlyph* CGlyphFactory::NewEos(const CParaAtts* atts) { return new CGlyphEos(atts); }
CGlyph* CGlyphFactory::NewEop(const CParaAtts* atts) { return new CGlyphEop(atts); }

CGlyph* CGlyphFactory::NewChar(WCHAR character) {
    if (character == 0x0009)
        return new CGlyphTab();
    return new CGlyphChar(character);
}

CGlyph* CGlyphFactory::NewBreak(Break::Type kind) { return new CGlyphBreak(kind); }

} // namespace Vantri
