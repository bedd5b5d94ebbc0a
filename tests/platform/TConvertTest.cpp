// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <gtest/gtest.h>

#include "platform/CheckedInt.h"
#include "platform/Convert.h"
#include "platform/Cp1252.h"
#include "platform/TError.h"

TEST(StrToInt, ConvertsOrRaisesWithTheText)
{
  struct TCase {
    const char* Text;
    bool Converts;
    int32_t Value;
  };
  // Leading blanks are skipped but a tab is not, and a trailing blank fails; a sign and leading
  // zeros are accepted; anything outside -2147483648 to 2147483647 fails, however long.
  const TCase Cases[] = {
      {"0", true, 0},           {"42", true, 42},       {"  7", true, 7},         {"-5", true, -5},
      {"+5", true, 5},          {"007", true, 7},       {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},                 {"2147483648", false, 0}, {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},               {"", false, 0},           {" ", false, 0},
      {"-", false, 0},          {"12 ", false, 0},      {"1a", false, 0},         {"abc", false, 0},
      {"1.5", false, 0},        {"$10", false, 0},      {"\t1", false, 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    if (Case.Converts) {
      EXPECT_EQ(StrToInt(Case.Text), Case.Value);
    } else {
      try {
        StrToInt(Case.Text);
        // Reaching here means a text that should raise was converted.
        ADD_FAILURE() << "converted";
      } catch (const TConvertError& Error) {
        // The message quotes the text exactly as given.
        EXPECT_EQ(Error.what(), "'" + std::string(Case.Text) + "' n'est pas une valeur entière correcte");
      }
    }
  }
}

TEST(Trim, RemovesCodesUpTo32AtBothEnds)
{
  EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
  // NUL and the other codes below 32 go too, so the length-4 string keeps only "x".
  EXPECT_EQ(Trim(std::string("\0\x01x\x1f", 4)), "x");
  EXPECT_EQ(Trim("   "), "");
  // A byte above 127 is kept even where char is signed.
  EXPECT_EQ(Trim("é"), "é"); // bytes above 127 are kept
}

TEST(CheckedInt, RaisesOverflowAndRange)
{
  EXPECT_EQ(CheckedAdd(INT32_MAX - 1, 1), INT32_MAX);
  EXPECT_THROW(CheckedAdd(INT32_MAX, 1), TIntOverflowError);
  EXPECT_THROW(CheckedSub(INT32_MIN, 1), TIntOverflowError);
  // 46340 squared is 2147395600 and fits; 46341 squared is 2147488281, past 2147483647.
  EXPECT_EQ(CheckedMul(46340, 46340), 2147395600);
  EXPECT_THROW(CheckedMul(46341, 46341), TIntOverflowError);
  // The fraction is dropped: 2147483647.9 gives 2147483647, while 2147483648.0 is out of range.
  EXPECT_EQ(CheckedRange(2147483647.9), INT32_MAX);
  EXPECT_THROW(CheckedRange(2147483648.0), TRangeError);
  EXPECT_STREQ(TIntOverflowError().what(), "Débordement d'entier");
  EXPECT_STREQ(TRangeError().what(), "Erreur de vérification d'étendue");
}

TEST(TInOutError, TextsFollowErrno)
{
  const std::pair<int, const char*> Cases[] = {
      {ENOENT, "Fichier introuvable"},     {EMFILE, "Trop de fichiers ouverts"},
      {ENFILE, "Trop de fichiers ouverts"}, {EACCES, "Accès au fichier refusé"},
      {EPERM, "Accès au fichier refusé"},   {EROFS, "Accès au fichier refusé"},
      {ENOSPC, "Disque plein"},             {EIO, "Erreur E/S 5"},
      {EISDIR, "Erreur E/S 21"},
  };
  // Each code keeps its number, and codes with no message of their own read "Erreur E/S" and that
  // number, as 5 for EIO.
  for (const auto& [Code, Text] : Cases) {
    EXPECT_STREQ(TInOutError(Code).what(), Text);
    EXPECT_EQ(TInOutError(Code).Code(), Code);
  }
#ifdef EDQUOT
  // Quotas are a disk full too, where the system has them.
  EXPECT_STREQ(TInOutError(EDQUOT).what(), "Disque plein");
#endif
}

TEST(Cp1252, RoundTripsAndReplacesWhatItCannotHold)
{
  // Bytes of code page 1252 become UTF-8 and back; a character the page lacks becomes "?".
  EXPECT_EQ(Cp1252ToUtf8("\xE9t\xE9 \x80"), "été €");
  EXPECT_EQ(Utf8ToCp1252("été €"), "\xE9t\xE9 \x80");
  EXPECT_EQ(Utf8ToCp1252("日"), "?");
}

TEST(Cp1252, KeepsTheBytesItLeavesUndefined)
{
  for (const unsigned char Byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    SCOPED_TRACE(int(Byte));
    const std::string Raw(1, static_cast<char>(Byte));
    const std::string Text = Cp1252ToUtf8(Raw);
    // Each such byte becomes the control character of the same value, two bytes in UTF-8, and maps
    // back to itself, so undefined bytes survive a round trip beside their neighbours.
    EXPECT_EQ(Text, (std::string{'\xC2', static_cast<char>(Byte)})) << "the control character of the same value";
    EXPECT_EQ(Utf8ToCp1252(Text), Raw);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8("a" + Raw + "\x80" "b")), "a" + Raw + "\x80" "b");
  }
  // The other C1 controls are no character of the code page.
  EXPECT_EQ(Utf8ToCp1252("\xC2\x80"), "?");
  EXPECT_EQ(Utf8ToCp1252("\xC2\x9F"), "?");
}
