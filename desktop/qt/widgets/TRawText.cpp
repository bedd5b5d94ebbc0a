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

// Answer the face fontconfig gives Font, as a file and an index in it; an empty file when none.
std::pair<QByteArray, int> MatchFace(const QFont& Font)
{
  FcPattern* Pattern = FcPatternCreate();
  for (const QString& Family : FamiliesOf(Font))
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.toUtf8().constData()));
  FcPatternAddDouble(Pattern, FC_PIXEL_SIZE, Font.pixelSize());
  FcPatternAddInteger(Pattern, FC_WEIGHT, FcWeightFromOpenType(Font.weight()));
  FcPatternAddInteger(Pattern, FC_SLANT, Font.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
  FcDefaultSubstitute(Pattern);
  FcResult Result = FcResultNoMatch;
  FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result);
  FcPatternDestroy(Pattern);
  std::pair<QByteArray, int> Face{{}, 0};
  FcChar8* File = nullptr;
  if (Match != nullptr && FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch) {
    Face.first = QByteArray(reinterpret_cast<const char*>(File));
    FcPatternGetInteger(Match, FC_INDEX, 0, &Face.second);
  }
  if (Match != nullptr)
    FcPatternDestroy(Match);
  return Face;
}

} // namespace

const TRawText* TRawText::For(const QFont& Font)
{
  if (Font.pixelSize() <= 0 || Font.underline() || Font.strikeOut() || Font.overline())
    return nullptr;
  static std::map<QString, std::unique_ptr<TRawText>> Faces;
  const QString Key = FamiliesOf(Font).join(QLatin1Char(',')) + QLatin1Char('/') + QString::number(Font.pixelSize()) +
                      QLatin1Char('/') + QString::number(Font.weight()) + QLatin1Char('/') +
                      QString::number(Font.italic());
  const auto Known = Faces.find(Key);
  if (Known != Faces.end())
    return Known->second.get();
  std::unique_ptr<TRawText>& Made = Faces[Key];
  const auto [File, Index] = MatchFace(Font);
  // The engine is made from the file's data, which names no face in a collection: only the first is drawn.
  if (File.isEmpty() || Index != 0)
    return nullptr;
  QRawFont Raw(MapFontFile(File.constData()), Font.pixelSize(), QFont::PreferDefaultHinting);
  if (Raw.isValid())
    Made.reset(new TRawText(std::move(Raw)));
  return Made.get();
}

bool TRawText::Installed(const QString& Name)
{
  FcPattern* Pattern = FcPatternCreate();
  FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.toUtf8().constData()));
  FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* Found = FcFontList(nullptr, Pattern, Objects);
  const bool Any = Found != nullptr && Found->nfont > 0;
  if (Found != nullptr)
    FcFontSetDestroy(Found);
  FcObjectSetDestroy(Objects);
  FcPatternDestroy(Pattern);
  return Any;
}

qreal TRawText::Layout(const QString& Text, QList<quint32>& Glyphs, QList<QPointF>& Positions) const
{
  Glyphs = FFont.glyphIndexesForString(Text);
  // A character the face lacks would show as a box, where Qt's text takes it from another font.
  for (quint32 Glyph : Glyphs)
    if (Glyph == 0)
      return -1;
  const QList<QPointF> Advances = FFont.advancesForGlyphIndexes(Glyphs, QRawFont::KernedAdvances);
  Positions.resize(Advances.size());
  qreal X = 0;
  for (qsizetype I = 0; I < Advances.size(); ++I) {
    Positions[I] = QPointF(X, 0);
    X += Advances[I].x();
  }
  return X;
}

QSize TRawText::Size(const QString& Text) const
{
  QList<quint32> Glyphs;
  QList<QPointF> Positions;
  const qreal Width = Layout(Text, Glyphs, Positions);
  if (Width < 0)
    return {};
  return QSize(qCeil(Width), qCeil(FFont.ascent() + FFont.descent()));
}

void TRawText::Draw(QPainter& Painter, const QRectF& Box, Qt::Alignment Alignment, const QString& Text,
                    const QColor& Colour) const
{
  QList<quint32> Glyphs;
  QList<QPointF> Positions;
  const qreal Width = Layout(Text, Glyphs, Positions);
  if (Width <= 0)
    return;
  const qreal Height = FFont.ascent() + FFont.descent();
  qreal X = Box.left();
  if (Alignment & Qt::AlignRight)
    X = Box.right() - Width;
  else if (Alignment & Qt::AlignHCenter)
    X = Box.left() + (Box.width() - Width) / 2;
  qreal Y = Box.top();
  if (Alignment & Qt::AlignBottom)
    Y = Box.bottom() - Height;
  else if (Alignment & Qt::AlignVCenter)
    Y = Box.top() + (Box.height() - Height) / 2;
  QGlyphRun Run;
  Run.setRawFont(FFont);
  Run.setGlyphIndexes(Glyphs);
  Run.setPositions(Positions);
  Painter.setPen(Colour);
  Painter.drawGlyphRun(QPointF(X, Y + FFont.ascent()), Run);
}

namespace {

// Answer the face that draws Label's text, or null where Qt's own label must: rich text, several lines,
// a mnemonic, a character the face lacks.
const TRawText* FaceOf(const QLabel& Label)
{
  const QString Text = Label.text();
  if (Label.textFormat() != Qt::PlainText || Label.wordWrap() || Text.contains(QLatin1Char('\n')) ||
      !Label.pixmap().isNull() || Label.indent() > 0 || Label.margin() > 0)
    return nullptr;
  const TRawText* Face = TRawText::For(Label.font());
  return Face != nullptr && (Text.isEmpty() || !Face->Size(Text).isEmpty()) ? Face : nullptr;
}

} // namespace

QSize TRawLabel::sizeHint() const
{
  const TRawText* Face = FaceOf(*this);
  if (Face == nullptr)
    return QLabel::sizeHint();
  const QMargins Frame = contentsMargins();
  const QSize Text = text().isEmpty() ? QSize(0, Face->Size(QStringLiteral(" ")).height()) : Face->Size(text());
  return Text.grownBy(Frame);
}

QSize TRawLabel::minimumSizeHint() const { return FaceOf(*this) != nullptr ? sizeHint() : QLabel::minimumSizeHint(); }

void TRawLabel::paintEvent(QPaintEvent* Event)
{
  const TRawText* Face = FaceOf(*this);
  if (Face == nullptr) {
    QLabel::paintEvent(Event);
    return;
  }
  QPainter Painter(this);
  drawFrame(&Painter);
  Face->Draw(Painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), text(),
             palette().color(foregroundRole()));
}

void TRawButton::paintEvent(QPaintEvent* Event)
{
  const TRawText* Face = TRawText::For(font());
  const QString Caption = text();
  if (Face == nullptr || !icon().isNull() || Caption.contains(QLatin1Char('&')) || Face->Size(Caption).isEmpty()) {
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
  Face->Draw(Painter, Box, Qt::AlignCenter, Caption, palette().color(QPalette::ButtonText));
}
