// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/windows/WindowHelpers.h"

#include <QApplication>
#include <QBuffer>
#include <QStringList>
#include <algorithm>
#include <map>
#include <QImageReader>
#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "desktop/qt/widgets/TGauge.h"
#include "desktop/qt/widgets/TRawText.h"
#include "resources/TResources.h"

void ShowInFront(QWidget* Window)
{
  if (Window == nullptr)
    return;
  Window->show();
  Window->raise();
  Window->activateWindow();
}

void CentreOnScreen(QWidget* Window)
{
  QScreen* Screen = Window->screen() != nullptr ? Window->screen() : QGuiApplication::primaryScreen();
  if (Screen == nullptr)
    return;
  const QRect Area = Screen->geometry();
  QRect Frame = Window->frameGeometry();
  Frame.moveCenter(Area.center());
  Window->move(Frame.topLeft());
}

namespace {

// Answer Family and its fallbacks in the order fontconfig is asked: fonts of the same metrics, then any sans
// font.
QStringList FallbackFamilies(const QString& Family)
{
  // Liberation Sans has Arial's widths, so the texts keep to their places where the family is missing.
  QStringList Families{Family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  // The first installed family goes first: a family the database lacks sends Qt through fontconfig's
  // whole sorted fallback list at the first text, a large share of the start.  Fontconfig is asked, not
  // Qt's font database, which the start's texts never need (TRawText).
  const auto First = std::find_if(Families.begin(), Families.end(), TRawText::Installed);
  if (First != Families.end())
    std::rotate(Families.begin(), First, First + 1);
  Families.append(QStringLiteral("sans-serif"));
  return Families;
}

// Answer Family at PixelSize, falling back on fonts of the same metrics, then on any sans font.
QFont FontWithFallbacks(const QString& Family, int PixelSize)
{
  const QStringList Families = FallbackFamilies(Family);
  QFont Font(Families.front());
  Font.setFamilies(Families);
  Font.setStyleHint(QFont::SansSerif);
  Font.setPixelSize(PixelSize);
  return Font;
}

const QString FormFamily = QStringLiteral("MS Sans Serif");

} // namespace

QFont FormFont(int PixelSize)
{
  return FontWithFallbacks(FormFamily, PixelSize);
}

void PrepareFormFont()
{
  TRawText::Prepare(FallbackFamilies(FormFamily), FormPixelSize, QFont::Normal, false);
}

QFont ArialFont(int PixelSize)
{
  return FontWithFallbacks(QStringLiteral("Arial"), PixelSize);
}


bool GaugeShows(const TGauge& Gauge, const TGaugeState& State)
{
  return Gauge.MinValue() == State.MinValue && Gauge.MaxValue() == State.MaxValue &&
         Gauge.Progress() == State.Progress && Gauge.ForeColor() == State.ForeColor &&
         Gauge.BackColor() == State.BackColor;
}

QPixmap LoadPicture(std::string_view Name, const char* Format)
{
  const TResource* Found = FindResource(Name);
  if (Found == nullptr)
    return {};
  QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Found->Data), static_cast<qsizetype>(Found->Size));
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, Format);
  Reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(Reader.read());
}
