// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TTextFile.h"

#include "platform/Cp1252.h"

std::vector<std::string> SplitTextLines(const std::function<int()>& NextByte, size_t Count)
{
  std::vector<std::string> Lines;
  bool AtEnd = false;
  while (Lines.size() < Count) {
    std::string Line;
    while (!AtEnd) {
      const int c = NextByte();
      if (c < 0) {
        AtEnd = true;
      } else if (c == '\r') {
        // After a CR the rest of the line up to its LF is skipped.
        for (int After = NextByte(); After != '\n'; After = NextByte())
          if (After < 0) {
            AtEnd = true;
            break;
          }
        break;
      } else if (c == '\n') {
        break;
      } else if (Line.size() < MaxLineBytes) {
        Line += static_cast<char>(c);
      }
    }
    Lines.push_back(Cp1252ToUtf8(Line));
  }
  return Lines;
}
