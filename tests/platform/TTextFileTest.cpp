// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/TError.h"
#include "platform/TTextFile.h"
#include "tests/platform/TTextFileFixture.h"

// ReadTextLines returns exactly the number of lines asked for, padding with empty lines and
// dropping extras; a line ends at LF, and a CR ends its text and skips all up to the next LF, so
// "a\rb\rc\r", with no LF, gives only "a"; the single byte 0xE9 comes back as the UTF-8 "é".
TEST_F(TTextFileTest, LineEndsAtCrLfOrEndOfFile)
{
  struct TCase {
    std::string Bytes;
    std::vector<std::string> Lines;
  };
  const TCase Cases[] = {
      {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      {"a\nb\nc", {"a", "b", "c"}},
      {"a\rb\rc\r", {"a", "", ""}},
      {"a\rskipped\nb\r\nc", {"a", "b", "c"}},
      {"a\r\n\r\nc\r\nextra\r\n", {"a", "", "c"}},
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"", {"", "", ""}},
      {"\r\r\n\n", {"", "", ""}},
      {"\xE9", {"é", "", ""}},
  };
  for (const TCase& Case : Cases) {
    Put("f", Case.Bytes);
    EXPECT_EQ(ReadTextLines(Path("f"), 3), Case.Lines);
  }
}

TEST_F(TTextFileTest, LongLineIsCutAndTheRestSkipped)
{
  // The first line is cut to MaxLineBytes and the rest of it, up to its CRLF, is skipped, so the
  // second line is still "42".
  Put("f", std::string(3 * MaxLineBytes, 'x') + "\r\n42\r\n");
  const auto Lines = ReadTextLines(Path("f"), 2);
  EXPECT_EQ(Lines[0], std::string(MaxLineBytes, 'x'));
  EXPECT_EQ(Lines[1], "42");
}

TEST_F(TTextFileTest, ReadingMissingFileOrDirectoryRaises)
{
  try {
    ReadTextLines(Path("missing"), 3);
    FAIL();
  } catch (const TInOutError& Error) {
    // A missing file raises with this exact text; a directory also raises, and FileExists answers
    // false for both.
    EXPECT_STREQ(Error.what(), "Fichier introuvable");
  }
  fs::create_directory(Path("dir"));
  EXPECT_THROW(ReadTextLines(Path("dir"), 3), TInOutError);
  EXPECT_FALSE(FileExists(Path("dir")));
  EXPECT_FALSE(FileExists(Path("missing")));
}

TEST_F(TTextFileTest, WriteReplacesWholeFileWithCrLfLines)
{
  Put("f", "old\r\nold\r\nold\r\nold\r\n");
  // The written file replaces all four old lines; each line, the last included, ends in CRLF, and
  // "été" goes back to single bytes E9 74 E9.
  WriteTextLines(Path("f"), {"05/03/2026 21:07:45", "0", "été"});
  EXPECT_EQ(Get("f"), "05/03/2026 21:07:45\r\n0\r\n\xE9t\xE9\r\n");
  // Only the target is left in the directory, so whatever the write made along the way is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(TTextFileTest, WriteOverDirectoryRaisesAndRemovesTemporary)
{
  fs::create_directory(Path("f"));
  EXPECT_THROW(WriteTextLines(Path("f"), {"a", "0", "1"}), TInOutError);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(TTextFileTest, UndefinedCodePageBytesSurviveReadAndRewrite)
{
  // Bytes like these, which have no character to map to, must come back unchanged from a read
  // followed by a write.
  const std::string Line = std::string("x\x81\x8D\x8F\x90\x9D") + "\xE9\x80y";
  Put("f", Line + "\r\n5\r\n");
  WriteTextLines(Path("f"), ReadTextLines(Path("f"), 2));
  EXPECT_EQ(Get("f"), Line + "\r\n5\r\n");
}

TEST_F(TTextFileTest, WriteRemovesTemporariesOfInterruptedWrites)
{
  Put("f", "a\r\n1\r\n2\r\n");
  // A leftover "f.tmp" followed by digits is removed by the next write of f; "f.tmpx" and another
  // file's "g.tmp5" are kept.
  Put("f.tmp123", "half");
  Put("f.tmpx", "not ours");
  Put("g.tmp5", "another file's");
  WriteTextLines(Path("f"), {"b", "2", "3"});
  EXPECT_FALSE(fs::exists(Path("f.tmp123")));
  EXPECT_TRUE(fs::exists(Path("f.tmpx")));
  EXPECT_TRUE(fs::exists(Path("g.tmp5")));
  EXPECT_EQ(Get("f"), "b\r\n2\r\n3\r\n");
}
