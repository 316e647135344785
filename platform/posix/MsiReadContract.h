// The installer's one rule for handing text back through a caller's buffer,
// shared by record fields, properties and formatting.
#pragma once

#include <string>

#include "CompactText.h"
#include "WinTypes.h"

namespace standin {

// Copies `text` out under the read contract:
// - `count` null: ERROR_INVALID_PARAMETER, unless `buffer` is null too
//   (then there is nowhere to answer and the call succeeds with nothing done);
// - `buffer` null: `*count` becomes the length (characters, no terminating
//   null) and the call succeeds;
// - `*count` greater than the length: the text and a null are written, `*count`
//   becomes the length, ERROR_SUCCESS;
// - otherwise (buffer too small, or a count of 0): when `*count` > 0 a
//   null-terminated prefix of `*count`-1 characters is written; `*count`
//   becomes the length; ERROR_MORE_DATA, or ERROR_SUCCESS for an empty text.
// Embedded NUL characters (the formatter's [~]) are copied and counted.
UINT CopyOutText(const std::wstring& text, LPWSTR buffer, DWORD* count);
UINT CopyOutText(const CompactText& text, LPWSTR buffer, DWORD* count);

}  // namespace standin
