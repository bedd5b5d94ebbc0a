// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Longest line kept by ReadTextLines; the rest of a longer line is skipped.
inline constexpr size_t MaxLineBytes = 4096;

// Most bytes ReadTextLines reads of a file; a larger file is refused.
inline constexpr size_t MaxTextFileBytes = 64 * 1024;

// Split the first Count lines of a Windows-1252 byte stream into UTF-8 texts.
// NextByte answers the next byte, or -1 at the end; each line ends at CR, at
// LF or at the end, and after a CR the rest up to the next LF is skipped.  A
// line keeps its first MaxLineBytes bytes; a missing line reads as empty.
std::vector<std::string> SplitTextLines(const std::function<int()>& NextByte, size_t Count);

// Answer whether Path names an existing file that is not a directory.
bool FileExists(const std::string& Path);
// Delete the file at Path; answer false when that fails.
bool DeleteFile(const std::string& Path);
// Read the first Count lines of the Windows-1252 file at Path as UTF-8.
// A line ends at CR, at LF or at the end of the file; after a CR the reader
// skips past the next LF.  A missing line reads as empty.  Raises TInOutError,
// without blocking, when Path (or what its links name) is not a regular file
// (a directory: EISDIR; a FIFO, a device, a socket: EINVAL) or holds more than
// MaxTextFileBytes (EFBIG).
std::vector<std::string> ReadTextLines(const std::string& Path, size_t Count);
// Replace the file at Path with Lines, each ended by CR LF, in Windows-1252.
// When Path is a symbolic link, the file it finally names is replaced and the
// link stays.  The text goes to a new temporary file beside that file, named
// after it with the process id, given its mode and owner, synced, then renamed
// over it, so a failed write leaves the previous file whole.  A directory or
// another file that is not a regular one in its place stays, and raises
// TInOutError as ReadTextLines does.  Raises TInOutError.
void WriteTextLines(const std::string& Path, const std::vector<std::string>& Lines);
