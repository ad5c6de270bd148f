// Faces from font files through FreeType, matched by fontconfig.
//
// Matching: the face name (with the configuration's aliases, so "Times New Roman" can accept
// Liberation Serif), then the generic family that lfPitchAndFamily names (serif, sans-serif,
// monospace; sans-serif when it names none), weight, slant, fixed spacing for FIXED_PITCH, and a
// language for the character set. The face name ranks before the character set. Only outline
// faces are offered.
//
// Caches: the match of every description (keyed by face name, weight, italic, character set and
// pitch) and every face opened (by file and index) are kept until Refresh; a face also keeps the
// font-unit metrics of the glyphs it measured.
//
// Threads: FreeType objects are not thread-safe. The library's lock serialises opening and
// closing faces and all fontconfig calls; each face has a lock of its own around glyph loads and
// table reads, so different faces measure in parallel.
#pragma once

#include "win/FontBackend.h"

#include <memory>
#include <string>

namespace Platform {

class FreeTypeBackend : public FontBackend {
public:
    // Fontconfig's own configuration: FONTCONFIG_FILE when set, else the system's.
    FreeTypeBackend();
    // Only the fonts and rules of this configuration file.
    explicit FreeTypeBackend(const std::string& configFile);
    ~FreeTypeBackend() override;
    FreeTypeBackend(const FreeTypeBackend&) = delete;
    FreeTypeBackend& operator=(const FreeTypeBackend&) = delete;

    // FreeType started and the configuration loaded.
    bool IsValid() const;

    std::shared_ptr<const FontFace> Match(const LOGFONTW& lf) override;
    std::vector<InstalledFace> InstalledFaces() override;
    // Reloads the configuration when its files or font folders changed, and forgets every match
    // and face (faces in use live on with their users).
    void Refresh() override;

    // A face straight from a file, outside the configuration; null when it does not open.
    std::shared_ptr<const FontFace> OpenFile(const std::string& path, int index = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
