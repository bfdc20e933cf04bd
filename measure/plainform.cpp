// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The floor for numarel's start-up: a plain Qt form with the same widgets, in
// the same places and fonts, and nothing else (no fitting of captions, no
// translations, no icon, no input handling of its own).

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget form;
    form.setWindowTitle(QStringLiteral(" Cuenta bancaria"));
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans L"),
                      QStringLiteral("Helvetica"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(12);
    form.setFont(font);
    auto *heading = new QLabel(QStringLiteral("Comprobar de cuenta bancaria"), &form);
    heading->setGeometry(8, 8, 273, 33);
    heading->setAlignment(Qt::AlignCenter);
    font.setPointSizeF(13.5);
    heading->setFont(font);
    const char *labels[] = {"Entidad:", "Oficina:", "Control:", "Cuenta:"};
    const int fieldWidths[] = {57, 57, 25, 121};
    for (int row = 0; row < 4; ++row) {
        (new QLabel(QString::fromLatin1(labels[row]), &form))->setGeometry(16, 56 + 40 * row, 73, 17);
        (new QLineEdit(&form))->setGeometry(88, 56 + 40 * row, fieldWidths[row], 25);
    }
    (new QPushButton(QStringLiteral("Comprobar"), &form))->setGeometry(24, 216, 113, 25);
    (new QPushButton(QStringLiteral("Salir"), &form))->setGeometry(160, 216, 113, 25);
    form.resize(296, 254);
    form.show();
    return app.exec();
}
