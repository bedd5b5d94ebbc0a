// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "platform/TVersionInfo.h"

// Answer the full path of the running program's own file, as UTF-8, from
// GetModuleFileNameW with a buffer that grows until the path fits.
std::string OwnModulePath();
// The same path in UTF-16, for the wide calls; empty when it cannot be read.
std::wstring OwnModulePathWide();
// Look Key up in the version resource of the running program's own file;
// on any failure leave Value as it was and answer false.
bool QueryOwnVersionValue(TInfo Key, std::string& Value);
