// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef FITTING_H
#define FITTING_H

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPushButton;
QT_END_NAMESPACE

// The window is laid out in fixed places for fonts of given widths. Where a
// machine draws its captions wider or taller (another font stands in, or the
// desktop forces a larger font resolution), these keep every caption and entry
// whole: nothing is ever cut.

// Draws the caption smaller, in half points, down to 6 points, until its glyphs
// lie whole inside the label's or button's contents. Nothing moves or grows.
void shrinkToFit(QLabel *label);
void shrinkToFit(QPushButton *button);

// Widens the field to the right, where nothing is, by what it lacks to show its
// longest entry whole, as QLineEdit lays its text out; a field with room enough
// keeps its width.
void widenToFit(QLineEdit *field);

#endif // FITTING_H
