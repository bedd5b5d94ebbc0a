// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1252.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80 to 0x9F; 0 marks a byte the code page leaves
// undefined, which stands for the control character of its own value so that
// it comes back unchanged.
constexpr char32_t HighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& Out, char32_t c)
{
  // Only code points below 0x10000 are encoded. This file passes nothing larger: a byte value, or
  // a table entry of at most 0x2122. Example: 0x20AC gives E2 82 AC.
  if (c < 0x80) {
    Out += static_cast<char>(c);
  } else if (c < 0x800) {
    Out += static_cast<char>(0xC0 | (c >> 6));
    Out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (c >> 12));
    Out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decode one UTF-8 sequence at Text[i]; answer U+FFFD for a malformed one.
char32_t DecodeUtf8(const std::string& Text, size_t& i)
{
  const auto Byte = [&](size_t k) { return static_cast<unsigned char>(Text[k]); };
  const unsigned char Lead = Byte(i);
  // The lead byte's high bits give the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2,
  // 1110xxxx gives 3, 11110xxx gives 4. A continuation byte or a higher lead gives 0.
  size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 6 ? 2 : (Lead >> 4) == 14 ? 3 : (Lead >> 3) == 30 ? 4 : 0;
  if (Length == 0 || i + Length > Text.size()) {
    // A bad lead or a sequence cut off by the end of the text consumes one byte only.
    ++i;
    return 0xFFFD;
  }
  // The mask 0x7F >> Length keeps the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for
  // 4. Example: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
  char32_t c = Length == 1 ? Lead : Lead & (0x7F >> Length);
  for (size_t k = 1; k < Length; ++k) {
    if ((Byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is read again as a
      // lead.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (Byte(i + k) & 0x3F);
  }
  i += Length;
  return c;
}

} // namespace

std::string Cp1252ToUtf8(const std::string& Bytes)
{
  std::string Out;
  Out.reserve(Bytes.size());
  for (const char Ch : Bytes) {
    const auto b = static_cast<unsigned char>(Ch);
    // Only bytes 0x80 to 0x9F differ from their code point. Every other byte equals its Latin-1
    // character.
    if (b >= 0x80 && b < 0xA0) {
      const char32_t c = HighTable[b - 0x80];
      AppendUtf8(Out, c ? c : b);
    } else {
      AppendUtf8(Out, b);
    }
  }
  return Out;
}

std::string Utf8ToCp1252(const std::string& Text)
{
  std::string Out;
  Out.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    const char32_t c = DecodeUtf8(Text, i);
    // ASCII and U+00A0 to U+00FF are the same single byte in code page 1252.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      Out += static_cast<char>(c);
      continue;
    }
    // Any character the table lacks, U+FFFD from malformed input included, becomes '?'. Example:
    // U+20AC is found at slot 0 and becomes 0x80.
    char Mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (HighTable[k] == c && c != 0)
        Mapped = static_cast<char>(0x80 + k);
    // A control character from 0x80 to 0x9F goes back to its own byte only where the table slot is
    // 0, which keeps the round trip with Cp1252ToUtf8. U+0080, whose slot holds U+20AC, becomes
    // '?'.
    if (c >= 0x80 && c < 0xA0 && HighTable[c - 0x80] == 0)
      Mapped = static_cast<char>(c);
    Out += Mapped;
  }
  return Out;
}
