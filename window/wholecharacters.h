// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef WHOLECHARACTERS_H
#define WHOLECHARACTERS_H

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

// QLineEdit cuts what comes into a field at its maximum length in UTF-16 units,
// which can split a character such as an emoji. After this call the field
// refuses, as a whole, any edit that would leave half a character: it rolls the
// edit back through its own undo, so that every earlier undo step stays. Text
// set by a program, which starts a new undo history anyway, loses the half.
void keepCharactersWhole(QLineEdit *field);

#endif // WHOLECHARACTERS_H
