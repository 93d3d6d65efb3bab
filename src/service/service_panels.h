#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// What the service panels share: numbers in their edits, in MHz as the
// operator types them, and their text colour.

// The number in `edit`; a text that is no number is reported in a message
// box and gives false.
bool ReadEditMHz(const QLineEdit& edit, double& mhz);
// A value in Hz as the edits show it in MHz.
QString MHzText(double hz);

// Light texts for a panel's labels, boxes and group titles on the skin's
// dark user panel.
void UseLightPanelTexts(QWidget& panel);
