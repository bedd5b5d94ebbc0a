// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Convert.h"

#include "platform/TError.h"

bool TryStrToInt(const std::string& Text, int32_t& Value)
{
  size_t i = 0;
  // Only spaces are skipped, so a leading tab makes the text invalid. Trailing blanks are not
  // accepted either.
  while (i < Text.size() && Text[i] == ' ')
    ++i;
  bool Negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
    Negative = Text[i] == '-';
    ++i;
  }
  // An empty text, or a sign with no digits, is refused.
  if (i == Text.size())
    return false;
  int64_t Magnitude = 0;
  for (; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c < '0' || c > '9')
      return false;
    Magnitude = Magnitude * 10 + (c - '0');
    // Checking after each digit keeps the 64-bit value from overflowing. Allowing INT32_MAX + 1
    // lets "-2147483648" through, while "2147483648" is refused below.
    if (Magnitude > int64_t(INT32_MAX) + 1)
      return false;
  }
  const int64_t Result = Negative ? -Magnitude : Magnitude;
  if (Result > INT32_MAX || Result < INT32_MIN)
    return false;
  // Value is written only on success and is left unchanged on every false answer.
  Value = static_cast<int32_t>(Result);
  return true;
}

int32_t StrToInt(const std::string& Text)
{
  int32_t Value = 0;
  if (!TryStrToInt(Text, Value))
    throw TConvertError(Text);
  return Value;
}

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

std::string Trim(const std::string& Text)
{
  size_t First = 0;
  size_t Last = Text.size();
  // The cast keeps bytes of 0x80 and above, such as UTF-8 bytes, from reading as negative and
  // being trimmed.
  while (First < Last && static_cast<unsigned char>(Text[First]) <= 32)
    ++First;
  while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= 32)
    --Last;
  return Text.substr(First, Last - First);
}
