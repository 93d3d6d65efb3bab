#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class ZImage;

// The drawing that the skin tool does on its pictures.

// Captions: "Verdana" with a cell of 16 pixels, transparent background.
QSize SkinCaptionSize(const QString& text);
// Writes `text` with its top left corner at (x, y) in `bgrColor`.
void DrawSkinCaption(QImage& bitmap, const QString& text, QPoint topLeft, int bgrColor);
// A one-pixel line from `from` up to, not including, `to`.
void DrawSkinLine(QImage& bitmap, QPoint from, QPoint to, int bgrColor);

// Grey and 1-bit bitmaps become RGB, so that captions keep their colour.
void MakeColorBitmap(QImage& bitmap);
// The bitmap of a whole image in colour; null when none results.
std::unique_ptr<QImage> SkinBitmapOf(ZImage& image);

// A copy darkened by a brightness step of -0.2 (contrast unchanged): every
// colour sample of an 8-bit picture lowered by a fifth of full scale, alpha
// kept. Null when the picture cannot be copied.
std::unique_ptr<ZImage> DarkenedCopy(const ZImage& picture);
