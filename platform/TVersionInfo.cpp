// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TVersionInfo.h"

#include <iterator>

// Names lists the keys in TInfo's order, so the enumerator's value indexes it; any value past the
// eight answers an empty text.
const char* NameInfoKey(TInfo Key)
{
  static const char* const Names[] = {"CompanyName",    "FileDescription",  "FileVersion", "InternalName",
                                      "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"};
  const auto Index = static_cast<size_t>(Key);
  return Index < std::size(Names) ? Names[Index] : "";
}
