// SPDX-License-Identifier: GPL-3.0-or-later
// How the program's modal boxes are stacked and owned on an X11 desktop.
#pragma once

class QWidget;

// Stack the modal Box above every window of the program, the stay-on-top ones included, and give it the keyboard.
void PrepareModalBox(QWidget& Box);
