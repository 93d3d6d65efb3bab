#pragma once

#include <QString>

class QImage;

// Writes `image` as an uncompressed 32-bit true-colour TGA (type 2): pixels
// in B, G, R, A order, rows from the bottom up (origin bottom left), the
// descriptor naming 8 alpha bits. Returns false when the file cannot be
// written.
bool WriteTga(const QImage& image, const QString& path);
