#pragma once
// Result codes of the personal word stores (notebook and personal words), named once.

namespace WordsCode {
inline constexpr int Ok = 0;
inline constexpr int WriteFailed = -1; // a write failed; the table is exactly as before
inline constexpr int ReadFailed = -2;  // the table could not be read; the list given back is empty
} // namespace WordsCode
