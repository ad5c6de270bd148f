/*
 * Holds the process-wide backend behind one mutex, with an override that takes precedence over a
 * lazily made default. It also supplies the character lookup and synthesis rule common to all
 * faces.
 */
#include "win/FontBackend.h"

#include "win/FreeTypeBackend.h"

#include <algorithm>
#include <mutex>

namespace Platform {

FontFace::~FontFace() = default;
FontBackend::~FontBackend() = default;

// Binary search, so CharMap must be sorted by character.
UINT FontFace::GlyphIndex(char32_t ch) const {
    const std::vector<CharGlyph>& map = CharMap();
    const auto it = std::lower_bound(map.begin(), map.end(), ch,
                                     [](const CharGlyph& entry, char32_t c) { return entry.ch < c; });
    return it != map.end() && it->ch == ch ? it->glyph : 0;
}

namespace {

struct BackendState {
    std::mutex lock;
    std::shared_ptr<FontBackend> set;      // null: the default
    std::shared_ptr<FontBackend> fallback; // the default, made once
};

BackendState& State() {
    static BackendState state;
    return state;
}

} // namespace

std::shared_ptr<FontBackend> GetFontBackend() {
    BackendState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.set)
        return state.set;
    if (!state.fallback)
        state.fallback = std::make_shared<FreeTypeBackend>();
    return state.fallback;
}

std::shared_ptr<FontBackend> SetFontBackend(std::shared_ptr<FontBackend> backend) {
    BackendState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // After the swap the parameter holds the earlier override; the default stays cached in
    // fallback.
    std::swap(state.set, backend);
    return backend;
}

ScopedFontBackend::ScopedFontBackend(std::shared_ptr<FontBackend> backend)
    : m_previous(SetFontBackend(std::move(backend))) {}

// Nested scopes must end in reverse order, or an older backend is put back.
ScopedFontBackend::~ScopedFontBackend() { SetFontBackend(std::move(m_previous)); }

Synthesis SynthesisFor(const LOGFONTW& lf, const FaceMetrics& face) {
    Synthesis s;
    // Weight 700 asked of a 400 face is synthesised; asked of a 600 face it is not.
    s.bold = lf.lfWeight >= FW_SEMIBOLD && face.weightClass < FW_SEMIBOLD;
    s.italic = lf.lfItalic != 0 && !face.italic;
    return s;
}

} // namespace Platform
