// The tray label's shot: the label as the tray item draws it, at the sizes
// trays give an icon (16, 22, 24 and 32 pixels square), drawn 1:1 on light
// and dark panels, for the texts it takes: counts of every length in the
// compact notation, a long one in another locale, and live speeds.
#pragma once

#include <QWidget>

QWidget* trayLabels();
