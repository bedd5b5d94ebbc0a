// SPDX-License-Identifier: GPL-3.0-or-later
// The help window that fades in (TForm4).
#pragma once
#include <QWidget>
#include <cstdint>

#include "desktop/presenter/TWindowPresenters.h"

class QPlainTextEdit;
class QTimer;

// The help window "Je vous dois des ex-complications": the help text, fading in at each show.
// The fade's steps are the presenter's; the window sets the opacity it is told.
class TForm4 : public QWidget {
  Q_OBJECT
public:
  // Build the window hidden, with its help text and its fade timer running.
  TForm4();
  // Clear the application-wide reference.
  ~TForm4() override;

  // Start the fade again from its first opacity.
  void FormShow();
  // Raise the opacity by one step until it reaches its full value.
  void Timer1Timer();
  // Answer the opacity, of 255.
  int32_t AlphaBlendValue() const { return FFade.AlphaBlendValue(); }

  QPlainTextEdit* Memo1;
  QTimer* Timer1;

protected:
  // Run FormShow when the window goes from hidden to shown, centred on the screen.
  void showEvent(QShowEvent* Event) override;

private:
  // Apply the presenter's opacity to the window.
  void RenderAlpha();

  TFadePresenter FFade;
};

// The help window, set once when it is built.
extern TForm4* Form4;
