/*
 * Turns characters, code-page bytes, glyph strings and stretches of the model into glyphs and
 * passes them in order to the concrete sink with the current attribute set. Ranges of text are
 * split: table characters go to BaseAddText, while other glyphs pass through a CRun, which gathers
 * inert ones for BaseAddRun and sends the rest to BaseAdd singly. Gathered glyphs take the set in
 * force when they are flushed, so a run must be flushed before the set changes or anything is
 * added round it. The queries about root, paragraph and style start from GetLogPos.
 */
#include "model/GlyphSink.h"

#include "attributes/Delta.h"
#include "attributes/ParaAtts.h"
#include "model/LogGlyphState.h"
#include "model/Paragraph.h"
#include "model/RefTally.h"
#include "model/Root.h"
#include "model/TextScan.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphString.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Vantri {

// constinit has the record initialised at compile time, so other static objects may use it
// whatever the order of their construction.
constinit const CRuntimeClass CGlyphSink::s_runtimeClass =
    MakeRuntimeClass<CGlyphSink, CObject>("Vantri::CGlyphSink", NO_SCHEMA, nullptr);

CGlyphSink::~CGlyphSink() = default;

CRoot* CGlyphSink::GetRoot() const { return GetLogPos().GetRoot(); }

CFactory* CGlyphSink::GetFactory() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetFactory() : nullptr;
}

const CStyleSheet* CGlyphSink::GetStyleSheet() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetStyleSheet() : nullptr;
}

CUnit CGlyphSink::GetUnit() {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetUnit() : CUnit();
}

// The position is tested first because without one there is no paragraph to ask; the answer is
// then null, which GetParaStyleName turns into an empty name.
const CParaAtts* CGlyphSink::GetParaAtts() const {
    const CLogPos position = GetLogPos();
    return position.HasPosition() ? position.GetParagraph()->GetAtts().get() : nullptr;
}

CString CGlyphSink::GetParaStyleName() {
    const CParaAtts* atts = GetParaAtts();
    return atts != nullptr ? atts->Get(ParaString::Style) : CString();
}

CLogPos CGlyphSink::GetLogPos() const { return CLogPos(); }

// What is stored is the shared form of the set, so GetGlyphAtts may answer another object than the
// one passed. Null clears the current set.
void CGlyphSink::SetGlyphAtts(const CGlyphAtts* atts) {
    m_atts = atts != nullptr ? atts->GetShared() : nullptr;
}

namespace {

constexpr WCHAR c_lineFeed = 0x000A;
constexpr std::size_t c_codePageChunk = 512;

// Both bits are masked and the result must equal Inert alone: a glyph answering Inert and
// ParagraphEnd together fails the test, so a paragraph end cannot slip into a run.
bool IsInert(const CGlyph* glyph) {
    return (glyph->GetCompositionAnswers() & (GlyphAnswer::Inert | GlyphAnswer::ParagraphEnd)) == GlyphAnswer::Inert;
}

} // namespace

void CGlyphSink::BaseAddRun(CGlyph* const* glyphs, int count) {
    for (int i = 0; i < count; ++i)
        BaseAdd(glyphs[i], m_atts.get());
}

// Glyphs gathered into runs for BaseAddRun, a chunk at a time; a glyph that is not inert ends
// the run and goes to BaseAdd alone, so the sink receives every glyph in order.
class CGlyphSink::CRun {
public:
    explicit CRun(CGlyphSink* sink) : m_sink(sink) {}
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    // An inert glyph.
    void Add(CGlyph* glyph) {
        // The test comes before the store, so a full array is sent when the 513th glyph arrives.
        // Nothing flushes at destruction: whoever uses a run must end with Flush, or the last
        // glyphs are lost.
        if (m_count == c_chunk)
            Flush();
        m_glyphs[std::size_t(m_count++)] = glyph;
    }
    void AddAlone(CGlyph* glyph) {
        Flush();
        m_sink->BaseAdd(glyph, m_sink->m_atts.get());
    }
    // Any glyph.
    void AddAny(CGlyph* glyph) {
        if (IsInert(glyph))
            Add(glyph);
        else
            AddAlone(glyph);
    }
    void Flush() {
        if (m_count == 0)
            return;
        // The count is cleared before the sink is called, so the run is already empty if the sink
        // throws.
        const int count = std::exchange(m_count, 0);
        m_sink->BaseAddRun(m_glyphs.data(), count);
    }

private:
    static constexpr int c_chunk = 512;

    CGlyphSink* m_sink;
    // Plain pointers without references: the glyphs must be kept alive elsewhere until the flush.
    std::array<CGlyph*, c_chunk> m_glyphs;
    int m_count = 0;
};

// Characters index the table unchecked and their glyphs skip the inert test, so the caller must
// pass table characters without line feeds. Add(begin, end) ensures this by cutting the text with
// FindLineFeedOrFrom.
void CGlyphSink::BaseAddText(const WCHAR* characters, int count) {
    const CGlyphFactory::TableChars table = CGlyphFactory::GetInstance()->GetTableChars();
    CRun run(this);
    for (int i = 0; i < count; ++i)
        run.Add(table[characters[i]].get());
    run.Flush();
}

void CGlyphSink::AddNew(CGlyph* glyph) {
    // A new paragraph end comes uncounted: held here until the sink's target has taken it.
    const Kernel::CPtr<CGlyph> hold(glyph);
    BaseAdd(glyph, m_atts.get());
}

void CGlyphSink::Add(const CGlyphString& text) {
    CRun run(this);
    for (const auto& glyph : text)
        run.AddAny(glyph.get());
    run.Flush();
}

void CGlyphSink::Add(WCHAR character) { AddNew(CGlyphFactory::GetInstance()->GetChar(character)); }

void CGlyphSink::Add(const WCHAR* text) {
    if (text != nullptr)
        Add(text, text + std::char_traits<WCHAR>::length(text));
}

// For "ab", a line feed and "cd", the first pass sends "ab" to BaseAddText, the second adds a new
// paragraph end and the third sends "cd". When the search stops at begin itself, that character is
// a line feed or lies beyond the table and is handled alone. An empty range adds nothing.
void CGlyphSink::Add(const WCHAR* begin, const WCHAR* end) {
    CGlyphFactory* factory = CGlyphFactory::GetInstance();
    CRun run(this);
    while (begin < end) {
        const WCHAR* text = TextScan::FindLineFeedOrFrom(begin, end, CGlyphFactory::c_tableSize);
        if (text != begin) {
            run.Flush();
            BaseAddText(begin, int(text - begin));
            begin = text;
            continue;
        }
        if (*begin == c_lineFeed) {
            run.Flush();
            AddNew(factory->GetChar(c_lineFeed));
        } else {
            // A subclass of the factory makes these, perhaps of classes of its own.
            CGlyph* glyph = factory->GetChar(*begin);
            if (glyph != nullptr && IsInert(glyph))
                run.Add(glyph);
            else
                run.AddAlone(glyph);
        }
        ++begin;
    }
    run.Flush();
}

void CGlyphSink::Add(char byte) { AddCodePage(byte, 0); }

void CGlyphSink::AddCodePage(char byte, int codePage) {
    AddNew(CGlyphFactory::GetInstance()->GetCharCodePage(byte, codePage));
}

void CGlyphSink::AddCodePage(const char* text, int codePage) {
    if (text != nullptr)
        AddCodePage(text, text + std::strlen(text), codePage);
}

void CGlyphSink::AddCodePage(const char* begin, const char* end, int codePage) {
    // Each byte converts alone, so each byte value is converted once; the text goes on a chunk
    // at a time.
    std::array<WCHAR, 256> converted;
    std::bitset<256> known;
    std::array<WCHAR, c_codePageChunk> chunk;
    while (begin < end) {
        // 1200 bytes go on as chunks of 512, 512 and 176.
        const std::size_t count = std::min(chunk.size(), std::size_t(end - begin));
        for (std::size_t i = 0; i < count; ++i) {
            // char may be signed: byte 0xE9 would index as -23, while the cast gives 233.
            const BYTE value = BYTE(begin[i]);
            // converted starts uninitialised; an entry may be read only once its bit in known is
            // set.
            if (!known[value]) {
                converted[value] = CGlyphFactory::ConvertByte(begin[i], codePage);
                known[value] = true;
            }
            chunk[i] = converted[value];
        }
        Add(chunk.data(), chunk.data() + count);
        begin += count;
    }
}

void CGlyphSink::AddGlyphIndex(int index, WCHAR character) {
    AddNew(CGlyphFactory::GetInstance()->GetGlyphIndex(index, character));
}

void CGlyphSink::Add(CLogPos from, CLogPos to) {
    // The stretch is copied out first, so that it may be added into itself, and each of its
    // glyphs and sets is held while it is added, the references taken a distinct object at a
    // time. A copy is held on its own until the references are taken.
    std::vector<CLogGlyphState> copies;
    std::vector<Kernel::CPtr<CGlyph>> made;
    CRefTally taken(CRefTally::Mode::Take);
    // The loop also ends when the positions run out, so a stretch whose end is not met stops at
    // the last glyph.
    for (CLogPos p = from; p.HasPosition() && p != to; ++p) {
        CGlyph* glyph = p.GetGlyph();
        CGlyph* copy = glyph->Clone();
        // Clone may answer the glyph itself. A distinct copy is new and belongs to nobody yet, so
        // made holds it in case something throws before the tally is applied.
        if (copy != glyph)
            made.emplace_back(copy);
        copies.emplace_back(copy, p->GetAtts());
        taken.Add(copy);
        taken.Add(p->GetAtts());
    }
    taken.Apply();
    // This must follow Apply: until then the entries in made are the only references taken here to
    // the copies, and dropping them would destroy the copies.
    made.clear();
    // Given back however the adding ends.
    struct CHeld {
        const std::vector<CLogGlyphState>& states;
        ~CHeld() {
            CRefTally given(CRefTally::Mode::Drop);
            for (const CLogGlyphState& state : states) {
                given.Add(state.GetGlyph());
                given.Add(state.GetAtts());
            }
            given.Apply();
        }
    };
    // Constructed after Apply, so that references are given back only if they were taken. copies
    // must stay unchanged from here on, because the destructor walks it to drop what was taken.
    const CHeld held{copies};

    const Kernel::CValuePtr<CGlyphAttsDelta> unchecked = Delta(SpellStatus::NotChecked);
    const CGlyphAtts* lastSource = nullptr;
    CRun run(this);
    for (const CLogGlyphState& copy : copies) {
        // Sets are compared by address. For inert glyphs with sets A, A, B the current set changes
        // twice, and the first two glyphs leave as one run under A's set before B's replaces it.
        if (copy.GetAtts() != lastSource) {
            run.Flush();
            lastSource = copy.GetAtts();
            SetGlyphAtts(lastSource->ApplyToCopy(unchecked.get(), false, false).get());
        }
        run.AddAny(copy.GetGlyph());
    }
    run.Flush();
}

// Without a current set there is nothing to apply to and the delta has no effect. The result goes
// through the virtual SetGlyphAtts, so a subclass sees the change.
void CGlyphSink::ApplyToGlyphAtts(const CGlyphAttsDelta* delta) {
    if (m_atts)
        SetGlyphAtts(m_atts->ApplyToCopy(delta, false, false).get());
}

// A session begun while the sink had no current set restores nothing, and the sink keeps the set
// it has by then.
CSinkAttsSession::~CSinkAttsSession() {
    if (m_saved)
        m_sink->SetGlyphAtts(m_saved.get());
}

} // namespace Vantri
