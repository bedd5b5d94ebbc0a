#pragma once
#include <chrono>
#include <string>
#include <vector>

// Answer the program's arguments, its name first, as UTF-8.
std::vector<std::string> ProgramArguments();
// Answer the user's data directory on Windows: %APPDATA%\Tavrelo.  Raises
// TError when APPDATA is not set.
std::string AppDataDirectory();
// Make the console show the UTF-8 texts the program writes.
void UseUtf8Console();
// Wait Time.
void SleepFor(std::chrono::milliseconds Time);
