// SPDX-License-Identifier: GPL-3.0-or-later
// The error boundary's rule and the modal boxes' rule, with no window system.
#pragma once
#include <functional>
#include <set>
#include <string>

#include "platform/TError.h"

// Port to the box that reports an error to the user.  A renderer's box must
// not block the handler that failed: it queues the box, so the timers go on.
class TErrorBox {
public:
  virtual ~TErrorBox() = default;
  // Report Text, already in its final form, to the user.
  virtual void ShowError(const std::string& Text) = 0;
};

// Reports errors on stderr, for when the program is ending and no box may block.
class TStderrErrorBox : public TErrorBox {
public:
  // Print Text on stderr.
  void ShowError(const std::string& Text) override;
};

// Raised out of a dialog once the program is ending, to stop the running handler quietly.
struct TTerminating {};

// The rule of the error boxes: one box per failure text at a time.  A text
// whose box is queued or open opens no second box; once it is closed, the
// same failure opens a box again.
class TErrorBoxRule {
public:
  // Answer whether a box for Text may be queued now, and count it as queued when so.
  bool Admit(const std::string& Text) { return FPending.insert(Text).second; }
  // Record that the box for Text was closed.
  void Closed(const std::string& Text) { FPending.erase(Text); }
  // Answer how many boxes are queued or open.
  size_t Pending() const { return FPending.size(); }

private:
  std::set<std::string> FPending;
};

// The modal boxes open right now (messages, confirmations, input queries,
// error boxes).  While one is open, a command coming from outside the box
// (the tray's menu, over D-Bus or a taskbar) is refused, as on the banner,
// whose menu a modal box blocks: never a second box inside the first.
class TModalGate {
public:
  // Count a box as open.
  void Opened() { ++FOpen; }
  // Count a box as closed.
  void Closed()
  {
    if (FOpen > 0)
      --FOpen;
  }
  // Answer whether a modal box is open.
  bool Open() const { return FOpen > 0; }
  // Answer how many modal boxes are open.
  int Depth() const { return FOpen; }

private:
  int FOpen = 0;
};

// Counts a modal box as open for the lifetime of the scope.
class TModalScope {
public:
  // Count a box open in Gate.
  explicit TModalScope(TModalGate& Gate) : FGate(Gate) { FGate.Opened(); }
  // Count it closed again.
  ~TModalScope() { FGate.Closed(); }
  TModalScope(const TModalScope&) = delete;
  TModalScope& operator=(const TModalScope&) = delete;

private:
  TModalGate& FGate;
};

// The one place where errors of event handlers are caught: a handler runs,
// the display records are rendered, and an error is shown in the error box;
// the program runs on and the timers keep firing.
class TErrorBoundary {
public:
  // Report errors in Box.
  explicit TErrorBoundary(TErrorBox& Box) : FBox(&Box) {}

  // Set what renders the display records after each handler.
  void SetRender(std::function<void()> Render) { FRender = std::move(Render); }
  // Report further errors in Box.
  void SetBox(TErrorBox& Box) { FBox = &Box; }
  // Run Handler, render, and show any error it raised; answer whether it ran to its end.
  bool Run(const std::function<void()>& Handler) noexcept;
  // Mark the program as ending: handlers no longer start and open dialogs stop theirs.
  void BeginTermination() { FEnding = true; }
  // Answer whether the program is ending.
  bool Ending() const { return FEnding; }
  // Answer the modal boxes open now.
  TModalGate& Modal() { return FModal; }

private:
  // Render the display records, swallowing what the rendering itself raises.
  void RenderRecords() noexcept;

  TErrorBox* FBox;
  std::function<void()> FRender;
  bool FEnding = false;
  TModalGate FModal;
};
