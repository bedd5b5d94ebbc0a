// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/TPlanAlerts.h"

#include <algorithm>

#include "accounting/THistory.h"
#include "accounting/TSessionJournal.h"
#include "platform/TError.h"
#include "platform/TTextFile.h"

std::vector<int> ParseAlertShares(const std::string& Text)
{
  auto Refuse = [&Text] {
    return TError("Les seuils d'alerte « " + Text +
                  " » ne conviennent pas : donnez des pourcentages entiers de 1 à 100 séparés par des virgules, "
                  "par exemple 80,95");
  };
  std::vector<int> Shares;
  if (Text.find_first_not_of(" \t") == std::string::npos)
    return Shares;
  size_t At = 0;
  while (true) {
    const size_t Comma = Text.find(',', At);
    std::string Part = Text.substr(At, Comma == std::string::npos ? std::string::npos : Comma - At);
    const size_t First = Part.find_first_not_of(" \t");
    const size_t Last = Part.find_last_not_of(" \t");
    Part = First == std::string::npos ? "" : Part.substr(First, Last - First + 1);
    // The whole text is refused for an empty part (as in "80,,95" or a trailing comma), a part of
    // more than three characters, or a part with any non-digit. The three-digit limit keeps
    // std::stoi in range.
    if (Part.empty() || Part.size() > 3 || Part.find_first_not_of("0123456789") != std::string::npos)
      throw Refuse();
    const int Share = std::stoi(Part);
    if (Share < 1 || Share > 100)
      throw Refuse();
    Shares.push_back(Share);
    if (Comma == std::string::npos)
      break;
    At = Comma + 1;
  }
  // Sorting and then removing repeats turns "95,80,80" into 80,95, which Check walks in ascending
  // order.
  std::sort(Shares.begin(), Shares.end());
  Shares.erase(std::unique(Shares.begin(), Shares.end()), Shares.end());
  return Shares;
}

std::string AlertSharesText(const std::vector<int>& Shares)
{
  std::string Out;
  for (int Share : Shares)
    Out += (Out.empty() ? "" : ",") + std::to_string(Share);
  return Out;
}

TPlanAlert MakePlanAlert(int Share, int64_t UsedSeconds, int32_t PlanHours)
{
  TPlanAlert Alert;
  Alert.Share = Share;
  Alert.Critical = Share >= 95;
  Alert.Summary = "Forfait Internet";
  Alert.Body = std::to_string(Share) + " % du forfait utilisé : " + HoursMinutesText(UsedSeconds) + " sur " +
               std::to_string(PlanHours) + " h";
  return Alert;
}

void TPlanAlerts::LoadShares()
{
  if (!FileExists(AlertSharesFileName)) {
    FShares = ParseAlertShares(DefaultAlertShares);
    return;
  }
  // A file line that does not parse raises before FShares is assigned, so the shares in use stay
  // as they were.
  FShares = ParseAlertShares(ReadTextLines(AlertSharesFileName, 1)[0]);
}

void TPlanAlerts::SetSharesText(const std::string& Text)
{
  std::vector<int> Shares = ParseAlertShares(Text);
  // The file is written before FShares changes, so a failed write leaves the shares in use
  // untouched.
  WriteTextLines(AlertSharesFileName, {AlertSharesText(Shares)});
  FShares = std::move(Shares);
}

void TPlanAlerts::Attach(TSessionJournal* Journal)
{
  FJournal = Journal;
  // A journal that is missing or out of use leaves FFired as it was.
  if (FJournal && FJournal->Active())
    FFired = FJournal->FiredShares();
}

void TPlanAlerts::Check(int64_t UsedSeconds, int32_t PlanHours)
{
  if (PlanHours <= 0)
    return;
  const int64_t Plan = int64_t(PlanHours) * 3600;
  for (int Share : FShares) {
    // The comparison uses whole numbers to avoid rounding. With a 50 h plan (180000 s), share 80
    // fires from 144000 s, since 144000 * 100 = 180000 * 80. A jump past several shares fires each
    // of them in a single call, lowest first.
    if (FFired.count(Share) || UsedSeconds * 100 < Plan * Share)
      continue;
    FFired.insert(Share);
    // The share is recorded in the journal before the notification is shown.
    if (FJournal)
      FJournal->RecordAlert(Share);
    FNotifier.Notify(MakePlanAlert(Share, UsedSeconds, PlanHours));
  }
}
