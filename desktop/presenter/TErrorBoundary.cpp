// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/presenter/TErrorBoundary.h"

#include <cstdio>
#include <exception>

void TStderrErrorBox::ShowError(const std::string& Text)
{
  std::fprintf(stderr, "tavrelo: %s\n", Text.c_str());
  std::fflush(stderr);
}

void TErrorBoundary::RenderRecords() noexcept
{
  try {
    if (FRender)
      FRender();
  } catch (...) {
    // A failing render must not stop the report of the handler's own error.
  }
}

bool TErrorBoundary::Run(const std::function<void()>& Handler) noexcept
{
  if (FEnding)
    return false;
  std::string Message;
  try {
    Handler();
    RenderRecords();
    return true;
  } catch (const TTerminating&) {
    return false;
  } catch (const std::exception& Error) {
    Message = Error.what();
  } catch (...) {
    Message = "Exception inconnue";
  }
  RenderRecords();
  try {
    FBox->ShowError(ErrorBoxText(Message));
  } catch (...) {
    // The box is the last resort; nothing is left to report to.
  }
  return false;
}
