// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/TSessionJournal.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <utility>

#include "accounting/THistory.h"

namespace {

// Answer the FNV-1a check of Text.
uint32_t CheckOf(const std::string& Text)
{
  uint32_t Hash = 2166136261u;
  for (unsigned char C : Text) {
    Hash ^= C;
    Hash *= 16777619u;
  }
  return Hash;
}

// Split Text at blanks.
std::vector<std::string> Fields(const std::string& Text)
{
  std::vector<std::string> Out;
  size_t At = 0;
  // Consecutive blanks give empty fields, and a trailing blank adds none. For example, "a  b"
  // gives "a", "" and "b". The record checks in ParseLine then refuse the empty field.
  while (At < Text.size()) {
    const size_t Blank = Text.find(' ', At);
    const size_t End = Blank == std::string::npos ? Text.size() : Blank;
    Out.push_back(Text.substr(At, End - At));
    At = End + 1;
  }
  return Out;
}

// Parse Text as a whole number from 0 to Max; answer false when it is not one.
bool ParseCount(const std::string& Text, uint64_t Max, uint64_t& Value)
{
  if (Text.empty() || Text.size() > 20 || Text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  uint64_t Sum = 0;
  for (char C : Text) {
    const uint64_t Digit = uint64_t(C - '0');
    // Sum * 10 + Digit fits in 64 bits exactly when Sum <= (UINT64_MAX - Digit) / 10, so an
    // overflow is refused before the multiply.
    if (Sum > (UINT64_MAX - Digit) / 10)
      return false;
    Sum = Sum * 10 + Digit;
  }
  if (Sum > Max)
    return false;
  Value = Sum;
  return true;
}

// Parse Text as a signed 32-bit whole number, "-1" allowed.
bool ParseInt32(const std::string& Text, int32_t& Value)
{
  uint64_t Magnitude = 0;
  if (!Text.empty() && Text[0] == '-') {
    // A magnitude of up to 2147483648 lets "-2147483648" parse. The negation is done in int64_t so
    // that it cannot overflow. A second minus sign is refused by ParseCount.
    if (!ParseCount(Text.substr(1), 2147483648ull, Magnitude))
      return false;
    Value = int32_t(-int64_t(Magnitude));
    return true;
  }
  if (!ParseCount(Text, INT32_MAX, Magnitude))
    return false;
  Value = int32_t(Magnitude);
  return true;
}

bool ValidMonth(const std::string& Text)
{
  TDateTime Value;
  // A month such as "2026-12" is checked by completing it to "2026-12-01T00:00:00".
  return Text.size() == 7 && ParseIsoDateTime(Text + "-01T00:00:00", Value);
}

// The error of a line that does not parse.
TJournalError DamagedLine(size_t Number, const std::string& Line, const std::string& Why)
{
  // The shown text is at most 60 bytes, and each byte outside printable ASCII becomes "?", so the
  // message stays a single printable line.
  std::string Shown = Line.substr(0, 60);
  for (char& C : Shown)
    if (static_cast<unsigned char>(C) < 0x20 || static_cast<unsigned char>(C) >= 0x7F)
      C = '?';
  return TJournalError("Le journal " + std::string(JournalFileName) + " est abîmé à la ligne " +
                       std::to_string(Number) + " (" + Why + ") : « " + Shown + " »");
}

// Parse one checked line into Content; answer the reason it does not parse, or empty text.
std::string ParseLine(const std::string& Line, TJournalContent& Content, std::map<int64_t, size_t>& SessionAt)
{
  const size_t Mark = Line.rfind(" *");
  // The mark " *" and eight hex digits make exactly 10 characters from the mark to the line's end.
  // rfind takes the last mark, so a body that itself contains " *" still parses.
  if (Mark == std::string::npos || Line.size() - Mark != 10)
    return "pas de somme de contrôle";
  const std::string Body = Line.substr(0, Mark);
  char Hex[16];
  std::snprintf(Hex, sizeof Hex, "%08" PRIx32, CheckOf(Body));
  // The check is compared as the lower-case, zero-padded hex that JournalLine writes.
  if (Line.compare(Mark + 2, 8, Hex) != 0)
    return "somme de contrôle fausse";
  const std::vector<std::string> F = Fields(Body);
  if (F.empty() || F[0].size() != 1)
    return "enregistrement inconnu";
  uint64_t N[5] = {};
  auto Session = [&](const std::string& IdText) -> TJournalSession* {
    uint64_t Id = 0;
    if (!ParseCount(IdText, INT64_MAX, Id))
      return nullptr;
    const auto Found = SessionAt.find(int64_t(Id));
    return Found == SessionAt.end() ? nullptr : &Content.Sessions[Found->second];
  };
  switch (F[0][0]) {
  case 'R': {
    TDateTime Start;
    if (F.size() != 2 || !ParseIsoDateTime(F[1], Start))
      return "début de période illisible";
    // A new term re-arms the alerts, so shares recorded by earlier A lines are dropped.
    Content.TermStarts.push_back(F[1]);
    Content.FiredShares.clear();
    return "";
  }
  case 'S': {
    TJournalSession S;
    if (F.size() != 5 || !ParseCount(F[1], INT64_MAX, N[0]) || N[0] == 0 || !ParseIsoDateTime(F[2], S.Start) ||
        !ParseInt32(F[3], S.Base) || F[4].empty())
      return "début de session illisible";
    S.Id = int64_t(N[0]);
    S.Link = F[4];
    // Term is the count of R lines read so far, which is the 1-based index of the latest one, or 0
    // before any.
    S.Term = int(Content.TermStarts.size());
    if (SessionAt.count(S.Id))
      return "session déjà ouverte";
    SessionAt[S.Id] = Content.Sessions.size();
    Content.Sessions.push_back(S);
    return "";
  }
  case 'P': {
    TJournalSession* S = F.size() == 5 ? Session(F[1]) : nullptr;
    if (!S)
      return "avancement d'une session inconnue";
    if (!ParseCount(F[2], INT32_MAX, N[0]) || !ParseCount(F[3], UINT64_MAX, N[1]) || !ParseCount(F[4], UINT64_MAX, N[2]))
      return "avancement illisible";
    if (!S->Intent) {
      S->Seconds = int32_t(N[0]);
      S->RxBytes = N[1];
      S->TxBytes = N[2];
    }
    return "";
  }
  case 'I': {
    TJournalSession* S = F.size() == 5 ? Session(F[1]) : nullptr;
    if (!S)
      return "report d'une session inconnue";
    int32_t Before = 0, After = 0;
    if (!ParseCount(F[2], INT32_MAX, N[0]) || !ParseInt32(F[3], Before) || !ParseInt32(F[4], After))
      return "report illisible";
    S->Intent = true;
    S->Seconds = int32_t(N[0]);
    S->Before = Before;
    S->After = After;
    return "";
  }
  case 'F': {
    TJournalSession* S = F.size() == 2 ? Session(F[1]) : nullptr;
    if (!S)
      return "fin d'une session inconnue";
    S->Folded = true;
    return "";
  }
  case 'A': {
    if (F.size() != 2 || !ParseCount(F[1], 100, N[0]) || N[0] == 0)
      return "alerte illisible";
    Content.FiredShares.insert(int(N[0]));
    return "";
  }
  case 'M':
  case 'T': {
    TJournalSum Sum;
    TDateTime Start;
    // M records need a key of the form "2026-12", and T records need an ISO date-time. Both need
    // four whole counts.
    if (F.size() != 6 || !(F[0][0] == 'M' ? ValidMonth(F[1]) : ParseIsoDateTime(F[1], Start)) ||
        !ParseCount(F[2], INT64_MAX, N[0]) || !ParseCount(F[3], INT64_MAX, N[1]) ||
        !ParseCount(F[4], UINT64_MAX, N[2]) || !ParseCount(F[5], UINT64_MAX, N[3]))
      return "total illisible";
    Sum = {F[1], int64_t(N[0]), int64_t(N[1]), N[2], N[3]};
    (F[0][0] == 'M' ? Content.Months : Content.Terms).push_back(Sum);
    return "";
  }
  default:
    return "enregistrement inconnu";
  }
}

std::string SumLine(char Kind, const TJournalSum& Sum)
{
  return std::string(1, Kind) + " " + Sum.Key + " " + std::to_string(Sum.Seconds) + " " + std::to_string(Sum.Sessions) +
         " " + std::to_string(Sum.RxBytes) + " " + std::to_string(Sum.TxBytes);
}

// Answer Link as one field: blanks and control characters become "_", nothing becomes "-".
std::string LinkField(const std::string& Link)
{
  std::string Out;
  for (char C : Link)
    Out += static_cast<unsigned char>(C) <= 0x20 || C == 0x7F ? '_' : C;
  return Out.empty() ? "-" : Out;
}

} // namespace

std::string IsoDateTime(const TDateTime& Value)
{
  char Text[64];
  std::snprintf(Text, sizeof Text, "%04d-%02d-%02dT%02d:%02d:%02d", Value.Year, Value.Month, Value.Day, Value.Hour,
                Value.Minute, Value.Second);
  return Text;
}

bool ParseIsoDateTime(const std::string& Text, TDateTime& Value)
{
  // The layout is fixed, as in "2026-12-05T10:00:00". Every digit position is checked before
  // std::stoi runs, so stoi only ever sees digits. The day is bounded by 1 and 31 only, and a
  // second of 60 is accepted.
  if (Text.size() != 19 || Text[4] != '-' || Text[7] != '-' || Text[10] != 'T' || Text[13] != ':' || Text[16] != ':')
    return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (Text[i] < '0' || Text[i] > '9')
      return false;
  auto Number = [&](size_t At, size_t Length) { return std::stoi(Text.substr(At, Length)); };
  TDateTime Out{Number(0, 4), Number(5, 2), Number(8, 2), Number(11, 2), Number(14, 2), Number(17, 2)};
  if (Out.Month < 1 || Out.Month > 12 || Out.Day < 1 || Out.Day > 31 || Out.Hour > 23 || Out.Minute > 59 ||
      Out.Second > 60)
    return false;
  Value = Out;
  return true;
}

std::string JournalLine(const std::string& Content)
{
  char Hex[16];
  std::snprintf(Hex, sizeof Hex, "%08" PRIx32, CheckOf(Content));
  return Content + " *" + Hex + "\n";
}

std::string ProgressLine(int64_t Id, int32_t Seconds, uint64_t RxBytes, uint64_t TxBytes)
{
  char Text[128];
  // Seconds are padded to 10 digits and bytes to 20, so every progress line of a session has the
  // same length. WriteAt can therefore overwrite the last one in place.
  std::snprintf(Text, sizeof Text, "P %" PRId64 " %010" PRId32 " %020" PRIu64 " %020" PRIu64, Id, Seconds, RxBytes,
                TxBytes);
  return JournalLine(Text);
}

TJournalContent ParseJournal(const std::string& Bytes)
{
  TJournalContent Content;
  std::map<int64_t, size_t> SessionAt;
  size_t At = 0;
  size_t Number = 0;
  // WholeBytes is the end of the last line that parsed. Open truncates the file to it when the
  // tail is torn.
  while (At < Bytes.size()) {
    ++Number;
    const size_t End = Bytes.find('\n', At);
    if (End == std::string::npos) {
      // A line without its end: a write cut short.
      Content.TornTail = true;
      break;
    }
    const std::string Line = Bytes.substr(At, End - At);
    // A line that does not parse changes nothing of Content.
    const std::string Why = ParseLine(Line, Content, SessionAt);
    if (!Why.empty()) {
      // Only a bad line that ends exactly at the end of the bytes counts as torn. A bad line with
      // more after it raises, naming its 1-based number.
      if (End + 1 == Bytes.size()) {
        // The last line, torn by a crash in the middle of its write: the record before it stands.
        Content.TornTail = true;
        break;
      }
      throw DamagedLine(Number, Line, Why);
    }
    At = End + 1;
    Content.WholeBytes = At;
  }
  return Content;
}

TJournalContent ReadJournal(TJournalFile& File, const std::string& Path)
{
  try {
    File.OpenForReading(Path);
  } catch (const TNotRegularFileError&) {
    throw TJournalError("Le journal " + std::string(JournalFileName) + " n'est pas un fichier ordinaire");
  } catch (const TInOutError& Error) {
    // A journal that does not exist reads as empty content, not as an error.
    if (Error.Code() == ENOENT)
      return {};
    throw TJournalError("Le journal " + std::string(JournalFileName) + " ne peut pas être lu : " + Error.what());
  }
  std::string Bytes;
  try {
    // Reading one byte past the limit tells a file that is too large apart from one exactly at the
    // limit.
    Bytes = File.ReadAll(MaxJournalBytes + 1);
  } catch (const TInOutError& Error) {
    File.Close();
    throw TJournalError("Le journal " + std::string(JournalFileName) + " ne peut pas être lu : " + Error.what());
  }
  File.Close();
  if (Bytes.size() > MaxJournalBytes)
    throw TJournalError("Le journal " + std::string(JournalFileName) + " est trop grand pour être lu");
  return ParseJournal(Bytes);
}

TSessionJournal::TSessionJournal(TJournalFile& File, TClock& Clock, std::string Path)
    : FFile(File), FClock(Clock), FPath(std::move(Path))
{
}

void TSessionJournal::Fail(const std::string& Text)
{
  FActive = false;
  FSessionId = 0;
  FProgressOffset.reset();
  // With FActive false, every later Guard step does nothing until the next start. The text waits
  // for TakeError.
  FError = Text + ". Le compteur continue sans journal jusqu'au prochain démarrage";
  FFile.Close();
}

template <typename TStep> void TSessionJournal::Guard(TStep Step)
{
  // Each write step runs only while the journal is active. Any std::exception it raises turns into
  // Fail instead of reaching the caller.
  if (!FActive)
    return;
  try {
    Step();
  } catch (const TNotRegularFileError&) {
    Fail("Le journal " + std::string(JournalFileName) + " n'est pas un fichier ordinaire");
  } catch (const TJournalError& Error) {
    Fail(Error.what());
  } catch (const std::exception& Error) {
    Fail("Le journal " + std::string(JournalFileName) + " ne peut pas être écrit : " + Error.what());
  }
}

// The pending error is answered once and then cleared.
std::optional<std::string> TSessionJournal::TakeError() { return std::exchange(FError, std::nullopt); }

void TSessionJournal::AppendLine(const std::string& Content)
{
  FFile.Append(JournalLine(Content));
  // The progress record rewritten in place must stay the last line.
  FProgressOffset.reset();
}

std::optional<TJournalSession> TSessionJournal::Open(const TDateTime& TermStart)
{
  std::optional<TJournalSession> Left;
  bool TermNotClosed = false;
  // FActive must be true for Guard to run the step. A failure inside the step clears it, and Open
  // then answers none.
  FActive = true;
  Guard([&] {
    FFile.OpenForWriting(FPath);
    const std::string Bytes = FFile.ReadAll(MaxJournalBytes + 1);
    if (Bytes.size() > MaxJournalBytes)
      throw TJournalError("Le journal " + std::string(JournalFileName) + " est trop grand");
    const TJournalContent Content = ParseJournal(Bytes);
    // The torn tail is cut and synced before anything is appended, so that new lines never follow
    // half a line.
    if (Content.TornTail) {
      FFile.Truncate(Content.WholeBytes);
      FFile.Sync();
    }
    // A new or empty journal starts with an R line for the counter's start.
    if (Content.WholeBytes == 0) {
      AppendLine("R " + IsoDateTime(TermStart));
      FFile.Sync();
    }
    for (const TJournalSession& Session : Content.Sessions)
      FNextId = std::max(FNextId, Session.Id + 1);
    FFired = Content.FiredShares;
    // A last session with no F line was left open by the previous run, and it is handed back to
    // the caller.
    if (!Content.Sessions.empty() && !Content.Sessions.back().Folded)
      Left = Content.Sessions.back();
    // The reset writes the counter file's new start, then closes the term here with a start no earlier.  A
    // journal whose term began before the counter's did not hear of the last reset: the run was killed
    // between the two.  With no session open it is closed now; an open session's own recovery tells.
    TermNotClosed = !Left && !Content.TermStarts.empty() && Content.TermStarts.back() < IsoDateTime(TermStart);
  });
  // CloseTerm runs after the step because it makes its own Guard call and rereads the file that
  // the step has just set up.
  if (FActive && TermNotClosed)
    CloseTerm(TermStart);
  return FActive ? Left : std::nullopt;
}

void TSessionJournal::StartSession(const std::string& Link, int32_t Base)
{
  Guard([&] {
    const int64_t Id = FNextId++;
    // FSessionId is set only after the S line is synced, so a failed start leaves Progress doing
    // nothing.
    FOpen = TJournalSession{};
    FOpen.Id = Id;
    FOpen.Start = FClock.Now();
    FOpen.Link = LinkField(Link);
    FOpen.Base = Base;
    AppendLine("S " + std::to_string(Id) + " " + IsoDateTime(FOpen.Start) + " " + std::to_string(Base) + " " +
               FOpen.Link);
    FFile.Sync();
    FSessionId = Id;
  });
}

void TSessionJournal::Progress(int32_t Seconds, uint64_t RxBytes, uint64_t TxBytes)
{
  if (FSessionId == 0)
    return;
  Guard([&] {
    FOpen.Seconds = Seconds;
    FOpen.RxBytes = RxBytes;
    FOpen.TxBytes = TxBytes;
    const std::string Line = ProgressLine(FSessionId, Seconds, RxBytes, TxBytes);
    const int64_t Now = FClock.ElapsedMilliseconds();
    // A new line is appended when no line can be rewritten in place, when JournalCheckpointMs has
    // passed, or when the elapsed clock went backwards.
    if (!FProgressOffset || Now - FProgressAppendedAt >= JournalCheckpointMs || Now < FProgressAppendedAt) {
      // Once a minute a new line, made durable, so a power cut loses at most that minute.
      FProgressOffset = FFile.Append(Line);
      FProgressAppendedAt = Now;
      FFile.Sync();
    } else {
      // This overwrite is not synced. A crash may lose it, but the last synced line still stands.
      FFile.WriteAt(*FProgressOffset, Line);
    }
  });
}

void TSessionJournal::ResumeSession(const TJournalSession& Session)
{
  if (!FActive)
    return;
  // Resuming writes nothing. Clearing the offset makes the next Progress append a line rather than
  // overwrite one from the previous run.
  FOpen = Session;
  FSessionId = Session.Id;
  FProgressOffset.reset();
}

void TSessionJournal::BeginFold(int32_t Seconds, int32_t Before, int32_t After)
{
  if (FSessionId == 0 || !FActive)
    return;
  Step(TFoldStep::BeforeIntent);
  Guard([&] {
    AppendLine("I " + std::to_string(FSessionId) + " " + std::to_string(Seconds) + " " + std::to_string(Before) + " " +
               std::to_string(After));
    Step(TFoldStep::IntentWritten);
    FFile.Sync();
    Step(TFoldStep::IntentSynced);
  });
}

void TSessionJournal::EndFold()
{
  if (FSessionId == 0 || !FActive)
    return;
  Step(TFoldStep::CounterReplaced);
  Guard([&] {
    AppendLine("F " + std::to_string(FSessionId));
    Step(TFoldStep::FoldedWritten);
    FFile.Sync();
    Step(TFoldStep::FoldedSynced);
  });
  // The session id is cleared even when the F line could not be written, so Progress stops for
  // this session.
  FSessionId = 0;
}

void TSessionJournal::RecordAlert(int Share)
{
  // The share is kept in memory even while the journal is out of use, and Guard then skips the
  // write.
  FFired.insert(Share);
  Guard([&] {
    AppendLine("A " + std::to_string(Share));
    FFile.Sync();
  });
}

void TSessionJournal::CloseTerm(const TDateTime& Start)
{
  Guard([&] {
    // The whole file is rewritten in compact form. It holds month totals from the old M lines plus
    // every session except the open one, the old T lines, one T line per term those sessions
    // belong to, and then the R line.
    const TJournalContent Content = ParseJournal(FFile.ReadAll(MaxJournalBytes + 1));
    std::map<std::string, TJournalSum> Months;
    for (const TJournalSum& Month : Content.Months)
      AddSum(Months[Month.Key], Month);
    std::vector<TJournalSum> Terms = Content.Terms;
    std::map<int, TJournalSum> NewTerms;
    for (const TJournalSession& Session : Content.Sessions) {
      // The open session is left out of the totals because it carries on into the new term and is
      // written again below.
      if (Session.Id == FSessionId)
        continue;
      for (const TJournalSum& Day : SplitSessionDays(Session)) {
        TJournalSum& Month = Months[Day.Key.substr(0, 7)];
        Month.Key = Day.Key.substr(0, 7);
        AddSum(Month, Day);
      }
      // The map is keyed by term index, so the new T lines follow the order of the R lines.
      TJournalSum& Term = NewTerms[Session.Term];
      Term.Key = Session.Term > 0 && size_t(Session.Term) <= Content.TermStarts.size()
                     ? Content.TermStarts[size_t(Session.Term) - 1]
                     : IsoDateTime(Session.Start);
      Term.Seconds += Session.Seconds;
      Term.Sessions += 1;
      Term.RxBytes += Session.RxBytes;
      Term.TxBytes += Session.TxBytes;
    }
    std::string Bytes;
    for (const auto& [Key, Month] : Months)
      Bytes += JournalLine(SumLine('M', Month));
    for (const TJournalSum& Term : Terms)
      Bytes += JournalLine(SumLine('T', Term));
    for (const auto& [Index, Term] : NewTerms)
      Bytes += JournalLine(SumLine('T', Term));
    // This R line is the only one in the rewritten file. On reparse, TermStarts holds just this
    // start, and the reopened session gets Term 1. Earlier terms survive only as T lines.
    Bytes += JournalLine("R " + IsoDateTime(Start));
    uint64_t ProgressAt = 0;
    if (FSessionId != 0) {
      // The open session goes on in the new term, over a counter that now holds 0.
      FOpen.Base = 0;
      Bytes += JournalLine("S " + std::to_string(FSessionId) + " " + IsoDateTime(FOpen.Start) + " 0 " + FOpen.Link);
      // ProgressAt is the offset of the progress line in the new bytes, so later Progress calls
      // overwrite it in place.
      ProgressAt = Bytes.size();
      Bytes += ProgressLine(FSessionId, FOpen.Seconds, FOpen.RxBytes, FOpen.TxBytes);
    }
    FFile.Replace(Bytes);
    // No A line is carried over, so the fired shares are cleared to match the file.
    FFired.clear();
    if (FSessionId != 0) {
      FProgressOffset = ProgressAt;
      FProgressAppendedAt = FClock.ElapsedMilliseconds();
    } else {
      FProgressOffset.reset();
    }
  });
}
