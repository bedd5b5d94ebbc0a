// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/widgets/TRawText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answer the font file Path mapped for the program's life, as FreeType maps the files of Qt's own texts:
// only the tables the engine reads become resident.  Empty when it cannot be read.
QByteArray MapFontFile(const char* Path)
{
  const int Fd = ::open(Path, O_RDONLY | O_CLOEXEC);
  if (Fd < 0)
    return {};
  struct stat Facts {};
  void* Data = MAP_FAILED;
  if (::fstat(Fd, &Facts) == 0 && S_ISREG(Facts.st_mode) && Facts.st_size > 0)
    Data = ::mmap(nullptr, static_cast<size_t>(Facts.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
  ::close(Fd);
  if (Data == MAP_FAILED)
    return {};
  return QByteArray::fromRawData(static_cast<const char*>(Data), static_cast<qsizetype>(Facts.st_size));
}

// Answer the families Font asks for, in order.
QStringList FamiliesOf(const QFont& Font)
{
  QStringList Families = Font.families();
  if (Families.isEmpty())
    Families.append(Font.family());
  return Families;
}

// Answer the key of a face asked for: its families in order, its pixel size, weight and slant.
QString FaceKey(const QStringList& Families, int PixelSize, int Weight, bool Italic)
{
  return Families.join(QLatin1Char(',')) + QLatin1Char('/') + QString::number(PixelSize) + QLatin1Char('/') +
         QString::number(Weight) + QLatin1Char('/') + QString::number(Italic);
}

// A font file and the index of a face in it; an empty file when fontconfig gives none.
using TFaceFile = std::pair<QByteArray, int>;

// Fontconfig's answers, which the start-up's font thread may find before the first window asks.
std::mutex AnswersLock;
std::map<QString, TFaceFile> MatchedFaces;
std::map<QString, bool> InstalledFamilies;

// Answer the face fontconfig gives the families at PixelSize, Weight (OpenType's scale) and slant.
TFaceFile MatchFace(const QStringList& Families, int PixelSize, int Weight, bool Italic)
{
  const QString Key = FaceKey(Families, PixelSize, Weight, Italic);
  {
    const std::lock_guard<std::mutex> Hold(AnswersLock);
    const auto Known = MatchedFaces.find(Key);
    if (Known != MatchedFaces.end())
      return Known->second;
  }
  FcPattern* Pattern = FcPatternCreate();
  for (const QString& Family : Families)
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.toUtf8().constData()));
  FcPatternAddDouble(Pattern, FC_PIXEL_SIZE, PixelSize);
  FcPatternAddInteger(Pattern, FC_WEIGHT, FcWeightFromOpenType(Weight));
  FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
  FcDefaultSubstitute(Pattern);
  FcResult Result = FcResultNoMatch;
  FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result);
  FcPatternDestroy(Pattern);
  TFaceFile Face{{}, 0};
  FcChar8* File = nullptr;
  if (Match != nullptr && FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch) {
    Face.first = QByteArray(reinterpret_cast<const char*>(File));
    FcPatternGetInteger(Match, FC_INDEX, 0, &Face.second);
  }
  if (Match != nullptr)
    FcPatternDestroy(Match);
  const std::lock_guard<std::mutex> Hold(AnswersLock);
  return MatchedFaces.emplace(Key, std::move(Face)).first->second;
}

} // namespace

const TRawText* TRawText::For(const QFont& Font)
{
  if (Font.pixelSize() <= 0 || Font.underline() || Font.strikeOut() || Font.overline())
    return nullptr;
  static std::map<QString, std::unique_ptr<TRawText>> Made;
  const QStringList Families = FamiliesOf(Font);
  const QString Key = FaceKey(Families, Font.pixelSize(), Font.weight(), Font.italic());
  const auto Known = Made.find(Key);
  if (Known != Made.end())
    return Known->second.get();
  std::unique_ptr<TRawText>& Face = Made[Key];
  const auto [File, Index] = MatchFace(Families, Font.pixelSize(), Font.weight(), Font.italic());
  // The engine is made from the file's data, which names no face in a collection: only the first is drawn.
  if (File.isEmpty() || Index != 0)
    return nullptr;
  QRawFont Raw(MapFontFile(File.constData()), Font.pixelSize(), QFont::PreferDefaultHinting);
  if (Raw.isValid())
    Face.reset(new TRawText(std::move(Raw)));
  return Face.get();
}

void TRawText::Prepare(const QStringList& Families, int PixelSize, int Weight, bool Italic)
{
  MatchFace(Families, PixelSize, Weight, Italic);
}

bool TRawText::Installed(const QString& Name)
{
  {
    const std::lock_guard<std::mutex> Hold(AnswersLock);
    const auto Known = InstalledFamilies.find(Name);
    if (Known != InstalledFamilies.end())
      return Known->second;
  }
  FcPattern* Pattern = FcPatternCreate();
  FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.toUtf8().constData()));
  FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* Found = FcFontList(nullptr, Pattern, Objects);
  const bool Any = Found != nullptr && Found->nfont > 0;
  if (Found != nullptr)
    FcFontSetDestroy(Found);
  FcObjectSetDestroy(Objects);
  FcPatternDestroy(Pattern);
  const std::lock_guard<std::mutex> Hold(AnswersLock);
  return InstalledFamilies.emplace(Name, Any).first->second;
}

std::optional<TRawText::TLine> TRawText::Lay(const QString& Text) const
{
  TLine Line;
  Line.Glyphs = FFont.glyphIndexesForString(Text);
  // A character the face lacks would show as a box, where Qt's text takes it from another font.
  for (quint32 Glyph : Line.Glyphs)
    if (Glyph == 0)
      return std::nullopt;
  const QList<QPointF> Advances = FFont.advancesForGlyphIndexes(Line.Glyphs, QRawFont::KernedAdvances);
  Line.Positions.resize(Advances.size());
  for (qsizetype I = 0; I < Advances.size(); ++I) {
    Line.Positions[I] = QPointF(Line.Width, 0);
    Line.Width += Advances[I].x();
  }
  return Line;
}

QSize TRawText::Size(const TLine& Line) const
{
  return QSize(qCeil(Line.Width), qCeil(FFont.ascent() + FFont.descent()));
}

void TRawText::Draw(QPainter& Painter, const QRectF& Box, Qt::Alignment Alignment, const TLine& Line,
                    const QColor& Colour) const
{
  if (Line.Width <= 0)
    return;
  const qreal Height = FFont.ascent() + FFont.descent();
  qreal X = Box.left();
  if (Alignment & Qt::AlignRight)
    X = Box.right() - Line.Width;
  else if (Alignment & Qt::AlignHCenter)
    X = Box.left() + (Box.width() - Line.Width) / 2;
  qreal Y = Box.top();
  if (Alignment & Qt::AlignBottom)
    Y = Box.bottom() - Height;
  else if (Alignment & Qt::AlignVCenter)
    Y = Box.top() + (Box.height() - Height) / 2;
  QGlyphRun Run;
  Run.setRawFont(FFont);
  Run.setGlyphIndexes(Line.Glyphs);
  Run.setPositions(Line.Positions);
  Painter.setPen(Colour);
  Painter.drawGlyphRun(QPointF(X, Y + FFont.ascent()), Run);
}

namespace {

// Answer the face that draws Label's text and the text laid out in it, or nothing where Qt's own label
// must: rich text, several lines, a margin or an indent, a character the face lacks.
std::optional<std::pair<const TRawText*, TRawText::TLine>> LaidOut(const QLabel& Label)
{
  const QString Text = Label.text();
  if (Label.textFormat() != Qt::PlainText || Label.wordWrap() || Text.contains(QLatin1Char('\n')) ||
      !Label.pixmap().isNull() || Label.indent() > 0 || Label.margin() > 0)
    return std::nullopt;
  const TRawText* Face = TRawText::For(Label.font());
  if (Face == nullptr)
    return std::nullopt;
  std::optional<TRawText::TLine> Line = Face->Lay(Text);
  if (!Line)
    return std::nullopt;
  return std::make_pair(Face, std::move(*Line));
}

} // namespace

QSize TRawLabel::sizeHint() const
{
  const auto Laid = LaidOut(*this);
  return Laid ? Laid->first->Size(Laid->second).grownBy(contentsMargins()) : QLabel::sizeHint();
}

QSize TRawLabel::minimumSizeHint() const { return LaidOut(*this) ? sizeHint() : QLabel::minimumSizeHint(); }

void TRawLabel::paintEvent(QPaintEvent* Event)
{
  const auto Laid = LaidOut(*this);
  if (!Laid) {
    QLabel::paintEvent(Event);
    return;
  }
  QPainter Painter(this);
  drawFrame(&Painter);
  Laid->first->Draw(Painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), Laid->second,
                    palette().color(foregroundRole()));
}

void TRawButton::paintEvent(QPaintEvent* Event)
{
  const TRawText* Face = TRawText::For(font());
  const QString Caption = text();
  const std::optional<TRawText::TLine> Line =
      Face != nullptr && icon().isNull() && !Caption.contains(QLatin1Char('&')) ? Face->Lay(Caption) : std::nullopt;
  if (!Line) {
    QPushButton::paintEvent(Event);
    return;
  }
  QStylePainter Painter(this);
  QStyleOptionButton Option;
  initStyleOption(&Option);
  Option.text.clear();
  Painter.drawControl(QStyle::CE_PushButton, Option);
  QRect Box = style()->subElementRect(QStyle::SE_PushButtonContents, &Option, this);
  if (Option.state & (QStyle::State_Sunken | QStyle::State_On))
    Box.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &Option, this),
                  style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &Option, this));
  Face->Draw(Painter, Box, Qt::AlignCenter, *Line, palette().color(QPalette::ButtonText));
}
