// What every fuzz target shares: the engine started as a host starts it, and archives over the
// input bytes.
#pragma once

#include "kernel/Ptr.h"
#include "win/Archive.h"
#include "win/Exception.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Vantri {
class CImportFormat;
class CRoot;
class CVantri;
} // namespace Vantri

namespace Fuzz {

// Registers the engine's classes and hooks once, and silences consistency and archive reports (hostile
// input makes many, and printing them would slow every run). Every target runs it before its
// first input (this library defines LLVMFuzzerInitialize).
void InitEngine();

// Reads through a loading archive over a copy of the bytes and closes it. The damage that a
// reader may report (an archive, file or memory exception) ends the read quietly; anything else
// escapes and stops the fuzzer.
void ReadArchive(const std::uint8_t* data, std::size_t size, const std::function<void(Platform::CArchive&)>& read);

// What a storing archive writes.
std::vector<Platform::BYTE> StoreArchive(const std::function<void(Platform::CArchive&)>& write);

// The document the text targets read into, made once with the default formats.
Vantri::CRoot& TextRoot();

// A flowing-text object of the text root for one input, removed from it at the end. Styles the
// input brought into the document go with it (the root starts again), so that no input reads
// into what an earlier one left.
class CScratchVantri {
public:
    CScratchVantri();
    CScratchVantri(const CScratchVantri&) = delete;
    CScratchVantri& operator=(const CScratchVantri&) = delete;
    ~CScratchVantri();
    Vantri::CVantri& operator*() const { return *m_vantri; }
    Vantri::CVantri* get() const { return m_vantri.get(); }

private:
    Kernel::CPtr<Vantri::CVantri> m_vantri;
    int m_styles;
};

// Imports into one sink at the object's end, part after part while the format has more (at
// most maxParts). The damage a reader may report (an archive, file or memory exception) ends the
// import quietly.
void ImportParts(Vantri::CImportFormat& format, Vantri::CVantri& vantri, int maxParts);
// Every glyph of the object, its sentinel's included.
int GlyphCount(const Vantri::CVantri& vantri);
// Stops the fuzzer unless the condition holds.
void Require(bool condition);
// Stops the fuzzer unless the object is whole: the sentinel last and alone in its paragraph,
// every other paragraph ending in its paragraph end and holding no other.
void RequireWhole(const Vantri::CVantri& vantri);

} // namespace Fuzz
