// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers the windows share: showing, centring, fonts, gauges, resource texts.
#pragma once
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/qt/widgets/QtValues.h"

class QWidget;
class TGauge;
struct TGaugeState;

// Show Window, not modal, and bring it to the front; a shown window is only brought forward.
void ShowInFront(QWidget* Window);
// Answer the embedded picture Name read as Format ("PNG", "BMP"), or an empty one.  Only the reader of that
// format is asked: the image plugins are not loaded to guess from the data.
QPixmap LoadPicture(std::string_view Name, const char* Format);
// Move Window so that its frame is centred on its screen.
void CentreOnScreen(QWidget* Window);
// Answer the forms' font: "MS Sans Serif" where present, else Liberation Sans, DejaVu Sans or the generic sans.
constexpr int FormPixelSize = 11;
QFont FormFont(int PixelSize = FormPixelSize);
// Ask fontconfig, on the calling thread, for the face of the forms' font at its usual size, which the
// splash and the banner draw with: their first text then finds fontconfig's answers.  Safe before the
// application exists.
void PrepareFormFont();
// Answer the help text's font: "Arial" where present, else the same fallbacks as the forms' font.
QFont ArialFont(int PixelSize);
// Answer whether Gauge already shows what State holds.
bool GaugeShows(const TGauge& Gauge, const TGaugeState& State);
