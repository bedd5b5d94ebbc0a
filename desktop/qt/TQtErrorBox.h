// SPDX-License-Identifier: GPL-3.0-or-later
// The error box as a Qt critical message box.
#pragma once
#include <QObject>
#include <string>

#include "desktop/presenter/TErrorBoundary.h"

// The modal critical message box titled "Tavrelo".  A box is queued on the
// event loop and opens once the failed handler has returned, so the timer
// that raised it keeps firing while it is open; the presenter's rule decides
// whether a text opens a box (one per text at a time).
class TQtErrorBox : public TErrorBox {
public:
  // Queue the critical box for Text unless the rule refuses it.
  void ShowError(const std::string& Text) override;
  // Answer how many boxes are queued or open.
  size_t Pending() const { return FRule.Pending(); }
  // Count the open box in Gate, so that commands from outside it wait; nullptr counts nowhere.
  void SetGate(TModalGate* Gate) { FGate = Gate; }

  // Show the critical box for Text at once and wait for the user: for start-up errors, before any loop runs.
  static void ShowNow(const std::string& Text);

private:
  // Show the box for Text and wait for the user.
  void Open(const std::string& Text);

  // Owns the queued calls: none runs once the box is gone.
  QObject FQueue;
  TErrorBoxRule FRule;
  TModalGate* FGate = nullptr;
};
