// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef WHOLECHARACTERS_H
#define WHOLECHARACTERS_H

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

// QLineEdit cuts what comes into a field at its maximum length in UTF-16 units,
// which can leave half of a character such as an emoji. After this call, the
// field trims what is typed, pasted or dropped to the whole characters that fit
// before it inserts them, so that its own undo history records the edit as
// usual. Text set by a program is trimmed after the fact.
void keepCharactersWhole(QLineEdit *field);

#endif // WHOLECHARACTERS_H
