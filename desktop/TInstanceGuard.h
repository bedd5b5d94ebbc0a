#pragma once
#include <string>

#include "platform/TDirectoryLock.h"

// Answer the text that tells the user another instance counts for Directory.
std::string AlreadyRunningText(const std::string& Directory);

// Take Lock on the current directory before any counter file is read.  When
// another instance holds it, or it cannot be taken, say so on stderr and, when
// the program has a screen, in a box, and answer false: the program must then
// end without touching a file.
bool GuardInstance(TDirectoryLock& Lock);
