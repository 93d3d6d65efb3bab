#pragma once

#include <QImage>

// The start splash (700 x 401; the program puts its progress bar over the
// calm band at the bottom, from (200, 381), 300 x 13) and the end splash
// (700 x 494).
inline constexpr QSize kSplashInSize{700, 401};
inline constexpr QSize kSplashOutSize{700, 494};

QImage MakeSplashIn();
QImage MakeSplashOut();
