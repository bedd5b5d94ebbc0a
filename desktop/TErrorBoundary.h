// The one place that catches an event handler's error and shows it in a box.
#pragma once
#include <QObject>
#include <functional>
#include <set>
#include <string>

#include "platform/TError.h"

// Port to the box that reports an error to the user.
class TErrorBox {
public:
  virtual ~TErrorBox() = default;
  // Report Text, already in its final form, to the user.
  virtual void ShowError(const std::string& Text) = 0;
};

// The modal critical message box titled "Tavrelo".  A box is queued on the
// event loop and opens once the failed handler has returned, so the timer
// that raised it keeps firing while it is open; a text whose box is queued
// or open does not open a second one.
class TQtErrorBox : public TErrorBox {
public:
  // Queue the critical box for Text unless one with the same text is queued or open.
  void ShowError(const std::string& Text) override;
  // Answer how many boxes are queued or open.
  size_t Pending() const { return FPending.size(); }

private:
  // Show the box for Text and wait for the user.
  void Open(const std::string& Text);

  // Owns the queued calls: none runs once the box is gone.
  QObject FQueue;
  std::set<std::string> FPending;
};

// Reports errors on stderr, for when the program is ending and no box may block.
class TStderrErrorBox : public TErrorBox {
public:
  // Print Text on stderr.
  void ShowError(const std::string& Text) override;
};

// Raised out of a dialog once the program is ending, to stop the running handler quietly.
struct TTerminating {};

// The one place where errors of event handlers are caught: a handler runs,
// the display records are rendered, and an error is shown in the error box.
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

private:
  // Render the display records, swallowing what the rendering itself raises.
  void RenderRecords() noexcept;

  TErrorBox* FBox;
  std::function<void()> FRender;
  bool FEnding = false;
};
