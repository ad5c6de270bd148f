// What every fuzz target shares: the engine started as a host starts it, and archives over the
// input bytes.
#pragma once

#include "win/Archive.h"
#include "win/Exception.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Vantri {
class CRoot;
class CVantri;
} // namespace Vantri

namespace Fuzz {

// Registers the engine's classes and hooks once, and silences consistency reports (hostile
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
// Every glyph of the object, its sentinel's included.
int GlyphCount(const Vantri::CVantri& vantri);
// Stops the fuzzer unless the condition holds.
void Require(bool condition);
// Stops the fuzzer unless the object is whole: the sentinel last and alone in its paragraph,
// every other paragraph ending in its paragraph end and holding no other.
void RequireWhole(const Vantri::CVantri& vantri);

} // namespace Fuzz
