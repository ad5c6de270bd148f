// Clipboard format identifiers. The predefined formats have fixed numbers; every other format is
// registered by name in one table for the process, which gives the same identifier for the same
// name, whatever its case, from any thread.
#pragma once

#include "win/WinTypes.h"

namespace Platform {

// The 16-bit form in which formats are held and passed to the clipboard.
using CLIPFORMAT = WORD;

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_UNICODETEXT = 13;

// Registered formats take the identifiers from this one up to 0xFFFF.
inline constexpr UINT c_firstRegisteredClipboardFormat = 0xC000;
// Names are atoms: longer ones cannot be registered.
inline constexpr int c_maxClipboardFormatNameLength = 255;

// The identifier of the named format, registering it on first use. 0 for a null or empty name, a
// name longer than c_maxClipboardFormatNameLength, or when every identifier is taken.
UINT RegisterClipboardFormatW(const WCHAR* name);

// Copies the registered format's name as first registered, cut to maxCount - 1 units and
// zero-terminated; answers the units copied. 0, writing nothing, for a format that is not
// registered (the predefined ones included) or without a buffer.
int GetClipboardFormatNameW(UINT format, WCHAR* buffer, int maxCount);

} // namespace Platform
