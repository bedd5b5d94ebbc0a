#pragma once
#include <string>

#include "platform/TVersionInfo.h"

// Answer the full path of the running program's own file, as
// GetModuleFileNameA gives it into a buffer of 1025 bytes.
std::string OwnModulePath();
// Look Key up in the version resource of the running program's own file;
// on any failure leave Value as it was and answer false.
bool QueryOwnVersionValue(TInfo Key, std::string& Value);
