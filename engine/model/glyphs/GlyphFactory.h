// CGlyphFactory: the one process-wide source of shared glyphs. It answers the single glyph of
// each character, glyph index and break kind, making each on first demand and keeping it for its
// own life, and it makes the paragraph ends and ends of text. A host may derive its own factory
// and override the makers to supply glyph classes of its own.
//
// Characters below U+00FF, which most text uses, come from a table filled at construction, read
// without a lock. Other characters and glyph indexes are found without a lock too once made;
// making a missing glyph, and every break, goes through the factory's recursive lock, so a maker
// that calls back into the factory does not deadlock.
#pragma once

#include "base/Locks.h"
#include "model/glyphs/GlyphPages.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>

namespace Vantri {

class CParaAtts;

class CGlyphFactory : public CObject {
public:
    // The table holds U+0000 to U+00FE; U+00FF is the first character made on demand.
    static constexpr int c_tableSize = 0xFF;

    CGlyphFactory();
    CGlyphFactory(const CGlyphFactory&) = delete;
    CGlyphFactory& operator=(const CGlyphFactory&) = delete;
    ~CGlyphFactory() override;

    // Installs the process-wide instance, deleting the one installed before. Refused (reported)
    // once the installed instance has handed out shared glyphs, whose identity would no longer
    // hold; the given factory is then deleted.
    static void SetInstance(std::unique_ptr<CGlyphFactory> factory);
    // The installed instance; without one, a default factory is made on first use.
    static CGlyphFactory* GetInstance();
    static bool HasInstance();

    // Each answers a glyph the factory keeps alive, not counted for the caller; a holder adds its
    // own reference. The one exception: U+000A answers a new paragraph end with no attributes,
    // count 0, which the caller adopts at once.
    CGlyph* GetChar(WCHAR character);
    // The character's glyph when there is a character; else the glyph of the index's low 16 bits.
    CGlyph* GetGlyphIndex(int index, WCHAR character);
    CGlyph* GetBreak(Break::Type kind);
    // The glyph of the byte read in the code page of a Windows character set, or in a code page;
    // U+FFFD when the byte does not convert on its own.
    CGlyph* GetCharCharSet(char byte, int charSet);
    CGlyph* GetCharCodePage(char byte, int codePage);
    // What GetCharCodePage reads the byte as.
    static WCHAR ConvertByte(char byte, int codePage);

    // The table of GetChar for the characters below c_tableSize, indexed by character, for runs
    // of text; its entry for the line feed is empty. Its glyphs are the base class's characters
    // and tabs, whatever a subclass makes.
    using TableChars = const Kernel::CPtr<CGlyph>*;
    TableChars GetTableChars() {
        MarkHandedOut();
        return m_table.data();
    }

    // New glyphs with count 0, owned by the caller.
    virtual CGlyph* NewEos(const CParaAtts* atts);
    virtual CGlyph* NewEop(const CParaAtts* atts);

    // Whether a shared glyph has been handed out.
    bool HasHandedOut() const { return m_handedOut.load(std::memory_order_relaxed); }

protected:
    // A tab glyph for U+0009, a character glyph for every other character.
    virtual CGlyph* NewChar(WCHAR character);
    virtual CGlyph* NewBreak(Break::Type kind);

private:
    // The table's glyph for the key, found without the lock once made; a missing one is looked
    // for again and made under the lock, so that every thread gets the same glyph.
    template <class Make>
    CGlyph* FindOrMake(CGlyphPages& table, WORD key, Make make);

    void MarkHandedOut() {
        if (!m_handedOut.load(std::memory_order_relaxed))
            m_handedOut.store(true, std::memory_order_relaxed);
    }

    ZKCriticalSection m_lock{4000};
    std::array<Kernel::CPtr<CGlyph>, c_tableSize> m_table;
    CGlyphPages m_characters;
    CGlyphPages m_glyphIndexes;
    std::map<Break::Type, Kernel::CPtr<CGlyph>> m_breaks;
    std::atomic<bool> m_handedOut{false};
};

} // namespace Vantri
