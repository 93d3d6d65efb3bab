#pragma once

#include <QString>

class QLineEdit;

// Numbers in the service panels' edits, in MHz as the operator types them.

// The number in `edit`; a text that is no number is reported in a message
// box and gives false.
bool ReadEditMHz(const QLineEdit& edit, double& mhz);
// A value in Hz as the edits show it in MHz.
QString MHzText(double hz);
