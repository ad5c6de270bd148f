// Code pages and the conversions between them and UTF-16, the guess whether bytes are UTF-16, and
// the process's ANSI code page (GetACP, and ScopedAnsiCodePage to set it for a scope).
#pragma once

#include "win/CodePage.h"
#include "win/Locale.h"

namespace Vantri {
using Platform::CP_ACP;
using Platform::CP_UTF7;
using Platform::CP_UTF8;
using Platform::CharsetToCodePage;
using Platform::CodePageDecoder;
using Platform::CodePageEncoder;
using Platform::EncodeCodePage;
using Platform::GetACP;
using Platform::IS_TEXT_UNICODE_ASCII16;
using Platform::IS_TEXT_UNICODE_CONTROLS;
using Platform::IS_TEXT_UNICODE_REVERSE_SIGNATURE;
using Platform::IS_TEXT_UNICODE_SIGNATURE;
using Platform::IS_TEXT_UNICODE_STATISTICS;
using Platform::IsDBCSLeadByteEx;
using Platform::IsTextUnicode;
using Platform::MB_ERR_INVALID_CHARS;
using Platform::MultiByteToWideChar;
using Platform::ScopedAnsiCodePage;
using Platform::WC_NO_BEST_FIT_CHARS;
using Platform::WideCharToMultiByte;
} // namespace Vantri
