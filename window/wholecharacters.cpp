// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "wholecharacters.h"

#include <QLineEdit>
#include <QValidator>

namespace {

bool isHalfCharacter(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    if (text[i].isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool holdsHalfCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isHalfCharacter(text, i))
            return true;
    }
    return false;
}

QString withoutHalfCharacters(const QString &text)
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isHalfCharacter(text, i))
            whole += text[i];
    }
    return whole;
}

// Every user edit ends in the validator: one that it finds Invalid, the line
// edit undoes itself, keys, input methods, pastes and drops alike. It restricts
// no whole character.
class NoHalfCharacters : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        return holdsHalfCharacter(input) ? Invalid : Acceptable;
    }
};

} // namespace

void keepCharactersWhole(QLineEdit *field)
{
    field->setValidator(new NoHalfCharacters(field));
    // setText() cuts at the maximum length after the validator has seen the text,
    // and keeps what the validator refuses; it has no undo history to lose.
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        if (holdsHalfCharacter(text))
            field->setText(withoutHalfCharacters(text));
    });
}
