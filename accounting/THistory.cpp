// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/THistory.h"

#include <map>

#include "accounting/TCalendar.h"
#include "accounting/TJson.h"

void AddSum(TJournalSum& Sum, const TJournalSum& Part)
{
  Sum.Seconds += Part.Seconds;
  Sum.Sessions += Part.Sessions;
  Sum.RxBytes += Part.RxBytes;
  Sum.TxBytes += Part.TxBytes;
}

std::vector<TJournalSum> SplitSessionDays(const TJournalSession& Session)
{
  std::vector<TJournalSum> Days;
  // Day is a day number. IntoDay is how many seconds of the start day had already passed. A
  // negative Seconds counts as 0, so the loop still runs once.
  int64_t Day = DaysFromCivil(Session.Start.Year, Session.Start.Month, Session.Start.Day);
  int64_t Left = Session.Seconds > 0 ? Session.Seconds : 0;
  const int64_t Total = Left;
  int64_t IntoDay = int64_t(Session.Start.Hour) * 3600 + Session.Start.Minute * 60 + Session.Start.Second;
  uint64_t RxLeft = Session.RxBytes, TxLeft = Session.TxBytes;
  bool First = true;
  do {
    // Room is what remains of the current day. A start at 23:59:60 gives IntoDay 86400 and no
    // room, so all of its seconds fall on the following days.
    const int64_t Room = IntoDay >= 86400 ? 0 : 86400 - IntoDay;
    const int64_t Here = Left < Room ? Left : Room;
    TJournalSum Sum;
    Sum.Key = IsoDate(CivilFromDays(Day));
    Sum.Seconds = Here;
    Sum.Sessions = First ? 1 : 0;
    Left -= Here;
    // Bytes go with the seconds; the last day takes what rounding left.
    const uint64_t Rx = Left == 0 || Total == 0 ? RxLeft : uint64_t((long double)Session.RxBytes * Here / Total);
    const uint64_t Tx = Left == 0 || Total == 0 ? TxLeft : uint64_t((long double)Session.TxBytes * Here / Total);
    // Clamping to what remains keeps RxLeft and TxLeft from wrapping below zero when the long
    // double share rounds up.
    Sum.RxBytes = Rx < RxLeft ? Rx : RxLeft;
    Sum.TxBytes = Tx < TxLeft ? Tx : TxLeft;
    RxLeft -= Sum.RxBytes;
    TxLeft -= Sum.TxBytes;
    // Days with no seconds are dropped except the first, so a session of zero seconds still counts
    // once, on its start day.
    if (Here > 0 || First)
      Days.push_back(Sum);
    First = false;
    ++Day;
    IntoDay = 0;
  } while (Left > 0);
  return Days;
}

THistory BuildHistory(const TJournalContent& Content)
{
  std::map<std::string, TJournalSum> Days, Months, Terms;
  // The compact M and T records hold totals already folded out of the journal. The map merges
  // records with the same key, and the sessions still in the journal are then added on top.
  for (const TJournalSum& Month : Content.Months) {
    TJournalSum& Sum = Months[Month.Key];
    Sum.Key = Month.Key;
    AddSum(Sum, Month);
  }
  for (const TJournalSum& Term : Content.Terms) {
    TJournalSum& Sum = Terms[Term.Key];
    Sum.Key = Term.Key;
    AddSum(Sum, Term);
  }
  for (const TJournalSession& Session : Content.Sessions) {
    for (const TJournalSum& Day : SplitSessionDays(Session)) {
      TJournalSum& DaySum = Days[Day.Key];
      DaySum.Key = Day.Key;
      AddSum(DaySum, Day);
      // The month key is the first seven characters of the day key: "2026-12-13" gives "2026-12".
      TJournalSum& Month = Months[Day.Key.substr(0, 7)];
      Month.Key = Day.Key.substr(0, 7);
      AddSum(Month, Day);
    }
    // Term is the 1-based index of the R record that preceded the session. Term 0, or an index
    // past TermStarts, falls back to the session's own start as the key.
    const std::string TermKey = Session.Term > 0 && size_t(Session.Term) <= Content.TermStarts.size()
                                    ? Content.TermStarts[size_t(Session.Term) - 1]
                                    : IsoDateTime(Session.Start);
    TJournalSum& Term = Terms[TermKey];
    Term.Key = TermKey;
    // Terms take the whole session with its undivided figures, not the day split.
    Term.Seconds += Session.Seconds;
    Term.Sessions += 1;
    Term.RxBytes += Session.RxBytes;
    Term.TxBytes += Session.TxBytes;
  }
  THistory History;
  // A std::map is walked in ascending key order, so ISO keys come out in date order. Sums with no
  // session and no seconds are left out.
  auto Keep = [](const std::map<std::string, TJournalSum>& From, std::vector<TJournalSum>& To) {
    for (const auto& [Key, Sum] : From)
      if (Sum.Sessions > 0 || Sum.Seconds > 0)
        To.push_back(Sum);
  };
  Keep(Days, History.Days);
  Keep(Months, History.Months);
  Keep(Terms, History.Terms);
  return History;
}

std::string HoursMinutesText(int64_t Seconds)
{
  char Text[64];
  // For example, 4500 s gives "1 h 15", with the minutes always padded to two digits.
  std::snprintf(Text, sizeof Text, "%lld h %02lld", (long long)(Seconds / 3600), (long long)(Seconds % 3600 / 60));
  return Text;
}

std::string BytesText(uint64_t Bytes)
{
  const char* Units[] = {"o", "ko", "Mo", "Go", "To"};
  long double Value = (long double)Bytes;
  int Unit = 0;
  // Units go up by 1000, not 1024, and stop at "To". For example, 1500000 bytes gives 1.5 Mo, and
  // the decimal point then becomes a comma: "1,5 Mo".
  while (Value >= 1000 && Unit < 4) {
    Value /= 1000;
    ++Unit;
  }
  char Text[64];
  if (Unit == 0)
    std::snprintf(Text, sizeof Text, "%llu o", (unsigned long long)Bytes);
  else
    std::snprintf(Text, sizeof Text, "%.1Lf %s", Value, Units[Unit]);
  std::string Out = Text;
  for (char& C : Out)
    if (C == '.')
      C = ',';
  return Out;
}

namespace {

std::string Row(const std::string& Label, const TJournalSum& Sum)
{
  char Text[256];
  // The label is padded to 19 columns. A single session gets a blank in place of the plural "s" so
  // that the columns stay aligned.
  std::snprintf(Text, sizeof Text, "  %-19s %10s  %3lld session%s  reçu %s, envoyé %s\n", Label.c_str(),
                HoursMinutesText(Sum.Seconds).c_str(), (long long)Sum.Sessions, Sum.Sessions > 1 ? "s" : " ",
                BytesText(Sum.RxBytes).c_str(), BytesText(Sum.TxBytes).c_str());
  return Text;
}

TJson SumJson(const char* KeyName, const std::string& Key, const TJournalSum& Sum)
{
  TJson Row;
  Row[KeyName] = Key;
  Row["seconds"] = Sum.Seconds;
  Row["sessions"] = Sum.Sessions;
  Row["rx_bytes"] = Sum.RxBytes;
  Row["tx_bytes"] = Sum.TxBytes;
  return Row;
}

} // namespace

std::string FormatHistoryText(const THistory& History)
{
  if (History.Days.empty() && History.Months.empty() && History.Terms.empty())
    return "Aucune session dans le journal.\n";
  std::string Out = "Par jour :\n";
  for (const TJournalSum& Day : History.Days)
    Out += Row(Day.Key.substr(8, 2) + "/" + Day.Key.substr(5, 2) + "/" + Day.Key.substr(0, 4), Day);
  if (History.Days.empty())
    Out += "  aucun\n";
  Out += "Par mois :\n";
  for (const TJournalSum& Month : History.Months)
    Out += Row(Month.Key.substr(5, 2) + "/" + Month.Key.substr(0, 4), Month);
  Out += "Par période de forfait (depuis la R.A.Z.) :\n";
  for (const TJournalSum& Term : History.Terms) {
    const std::string& K = Term.Key;
    // Keys of 16 characters or more are ISO date-times shown as "05/12/2026 10:00". A shorter key
    // is shown as it stands.
    Out += Row(K.size() >= 16 ? K.substr(8, 2) + "/" + K.substr(5, 2) + "/" + K.substr(0, 4) + " " + K.substr(11, 5) : K,
               Term);
  }
  return Out;
}

std::string FormatHistoryJson(const THistory& History)
{
  TJson Out;
  // Each array is set before filling, so "days", "months" and "terms" are present even when empty.
  Out["days"] = TJson::array();
  for (const TJournalSum& Day : History.Days)
    Out["days"].push_back(SumJson("date", Day.Key, Day));
  Out["months"] = TJson::array();
  for (const TJournalSum& Month : History.Months)
    Out["months"].push_back(SumJson("month", Month.Key, Month));
  Out["terms"] = TJson::array();
  for (const TJournalSum& Term : History.Terms)
    Out["terms"].push_back(SumJson("start", Term.Key, Term));
  return JsonText(Out) + "\n";
}
