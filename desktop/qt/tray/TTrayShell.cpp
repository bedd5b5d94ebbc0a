// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/tray/TTrayShell.h"

#include <map>

namespace {

std::map<int32_t, QIcon>& Images()
{
  // Built on first use, so a caller during static initialisation still finds it; setting an id
  // again replaces its icon.
  static std::map<int32_t, QIcon> Table;
  return Table;
}

} // namespace

void SetQtImage(int32_t Id, const QIcon& Image)
{
  Images()[Id] = Image;
}

int32_t AddQtImage(const QIcon& Image)
{
  // Fresh ids count up from 1000, one per call.
  static int32_t Next = 1000;
  SetQtImage(Next, Image);
  return Next++;
}

QIcon QtImage(int32_t Id)
{
  auto It = Images().find(Id);
  return It == Images().end() ? QIcon() : It->second;
}
