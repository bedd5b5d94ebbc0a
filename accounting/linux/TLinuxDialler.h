// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <string>

#include "accounting/linux/TCommandRunner.h"
#include "accounting/TDialler.h"

// Connection types that NetworkManager dials over a modem or a PPP link.
inline constexpr const char* DialupTypes[] = {"gsm", "cdma", "pppoe", "bluetooth"};

// Answer the name of the first dial-up connection in the terse NAME:TYPE
// listing of nmcli, or an empty text when there is none.
std::string PickDialupConnection(const std::string& Listing);
// Dial the default connection now, waiting for the tools: nmcli when
// NetworkManager runs and knows a dial-up connection, pon otherwise.
void DialNow(TCommandRunner& Runner);
// Hang up now, waiting for the tools: nmcli on an active dial-up connection
// when NetworkManager runs and has one, poff otherwise.
void HangUpNow(TCommandRunner& Runner);

// Dialler that asks the system's own tools, each request on a worker of its
// own, so the caller never waits; results are ignored.  The workers end with
// the dialler: it cancels the runner's commands and joins them.
class TLinuxDialler : public TDialler {
public:
  // Run the tools through Runner.
  explicit TLinuxDialler(std::shared_ptr<TCommandRunner> Runner);
  // Cancel the commands still running, then join every worker.
  ~TLinuxDialler() override;
  TLinuxDialler(const TLinuxDialler&) = delete;
  TLinuxDialler& operator=(const TLinuxDialler&) = delete;
  // Start dialling in the background.
  void InternetAutodial() override;
  // Start hanging up in the background.
  void InternetAutodialHangup() override;
  // Answer the workers not yet joined.
  size_t Workers();

private:
  // One worker and whether it has finished.
  struct TWorker {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  // Join the finished workers, then start Work on a new one; a worker that
  // cannot be started drops the request, as a failed dial is not reported.
  void Start(void (*Work)(TCommandRunner&));

  std::shared_ptr<TCommandRunner> FRunner;
  std::mutex FMutex;
  std::vector<TWorker> FWorkers;
};
