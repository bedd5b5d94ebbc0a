// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TTerminationWatcher.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Answer the set of the signals that end the program.
sigset_t TerminationSignals()
{
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGTERM);
  sigaddset(&Set, SIGINT);
  sigaddset(&Set, SIGHUP);
  return Set;
}

// Write end of the pipe the fallback handler writes to, or -1.
volatile sig_atomic_t PipeWriteEnd = -1;

// Hand the signal number to the event loop through the pipe; async-signal-safe.
extern "C" void WriteSignalToPipe(int Signal)
{
  const int SavedErrno = errno;
  const unsigned char Byte = static_cast<unsigned char>(Signal);
  if (PipeWriteEnd >= 0)
    (void)!::write(PipeWriteEnd, &Byte, 1);
  errno = SavedErrno;
}

} // namespace

int (*TTerminationWatcher::SignalFd)(int, const sigset_t*, int) = ::signalfd;

bool TTerminationWatcher::StartSelfPipe()
{
  int Pipe[2];
  if (::pipe2(Pipe, O_NONBLOCK | O_CLOEXEC) != 0)
    return false;
  FFd = Pipe[0];
  FPipeWrite = Pipe[1];
  PipeWriteEnd = FPipeWrite;
  struct sigaction Action {};
  Action.sa_handler = WriteSignalToPipe;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  const sigset_t Set = TerminationSignals();
  for (int Signal : {SIGTERM, SIGINT, SIGHUP})
    ::sigaction(Signal, &Action, nullptr);
  // The other threads keep the signals blocked, so this one takes them.
  pthread_sigmask(SIG_UNBLOCK, &Set, nullptr);
  return true;
}

void TTerminationWatcher::BlockTerminationSignals()
{
  const sigset_t Set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &Set, nullptr);
}

TTerminationWatcher::TTerminationWatcher(std::function<void()> OnTerminate, QObject* Parent)
    : QObject(Parent), FOnTerminate(std::move(OnTerminate))
{
  const sigset_t Set = TerminationSignals();
  FFd = SignalFd(-1, &Set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (FFd < 0) {
    const int Error = errno;
    FSelfPipe = StartSelfPipe();
    if (FSelfPipe) {
      std::fprintf(stderr, "tavrelo: signalfd indisponible (%s) : les signaux de fin passent par un gestionnaire.\n",
                   std::strerror(Error));
    } else {
      // Without either way the signals would stay blocked for good: they end the program as by default.
      std::fprintf(stderr, "tavrelo: signalfd indisponible (%s) : un signal de fin arrêtera le programme sans "
                           "enregistrer la session en cours.\n", std::strerror(Error));
      pthread_sigmask(SIG_UNBLOCK, &Set, nullptr);
    }
  }
  if (FFd >= 0) {
    FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationWatcher::ReadSignal);
  }
  if (auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(App, &QGuiApplication::commitDataRequest, this, &TTerminationWatcher::SessionEnds, Qt::DirectConnection);
}

TTerminationWatcher::~TTerminationWatcher()
{
  if (FSelfPipe) {
    // Back to blocked signals at their default, as before the watcher.
    const sigset_t Set = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &Set, nullptr);
    for (int Signal : {SIGTERM, SIGINT, SIGHUP})
      ::signal(Signal, SIG_DFL);
    PipeWriteEnd = -1;
    ::close(FPipeWrite);
  }
  if (FFd >= 0)
    ::close(FFd);
}

void TTerminationWatcher::ReadSignal()
{
  bool Got = false;
  if (FSelfPipe) {
    unsigned char Byte = 0;
    while (::read(FFd, &Byte, 1) == 1) {
      if (!Got)
        FSignal = Byte;
      Got = true;
    }
  } else {
    signalfd_siginfo Info{};
    while (::read(FFd, &Info, sizeof Info) == static_cast<ssize_t>(sizeof Info)) {
      if (!Got)
        FSignal = static_cast<int>(Info.ssi_signo);
      Got = true;
    }
  }
  if (Got)
    Terminate();
}

void TTerminationWatcher::SessionEnds(QSessionManager&)
{
  Terminate();
}

void TTerminationWatcher::Terminate()
{
  if (FDone)
    return;
  FDone = true;
  if (FOnTerminate)
    FOnTerminate();
}
