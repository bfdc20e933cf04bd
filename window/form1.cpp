// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "form1.h"
#include "fitting.h"
#include "systemalert.h"
#include "wholecharacters.h"

#include "check/ccc.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <string_view>

namespace {

// The window is laid out in twips, 15 to the pixel at 96 dpi; Qt scales the
// pixels on denser screens.
constexpr QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// "MS Sans Serif" where it exists and scales (Windows has it as a bitmap font,
// drawn at a few pixel sizes only), otherwise a font drawn to the same widths:
// its outline successor, or Arial's, under any of the names systems give it.
QFont msSansSerif(qreal pointSize)
{
    QStringList families{QStringLiteral("Microsoft Sans Serif"),
                         QStringLiteral("Liberation Sans"),
                         QStringLiteral("Arimo"),
                         QStringLiteral("Nimbus Sans"),
                         QStringLiteral("Nimbus Sans L"),
                         QStringLiteral("Helvetica"),
                         QStringLiteral("Arial")};
    if (QFontDatabase::isSmoothlyScalable(QStringLiteral("MS Sans Serif")))
        families.prepend(QStringLiteral("MS Sans Serif"));
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    return font;
}

QLabel *newLabel(const QString &caption, const char *name, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1StringView(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// A field that takes at most as many characters as its part has digits.
QLineEdit *newField(std::size_t digits, const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1StringView(name));
    field->setMaxLength(static_cast<int>(digits));
    keepCharactersWhole(field);
    return field;
}

QPushButton *newButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    // Enter presses the focused button, as Space does. Outside a dialog this makes
    // no button the window's default: Enter in a field does nothing.
    button->setAutoDefault(true);
    return button;
}

std::u16string_view view(const QString &text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" Cuenta bancaria"));
    setFont(msSansSerif(12));

    // Created in tab order, so the focus chain runs as a user reads the form.
    Label2 = newLabel(QStringLiteral("Comprobar de cuenta bancaria"), "Label2", this);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(msSansSerif(13.5));
    Label1 = newLabel(QStringLiteral("Entidad:"), "Label1", this);
    txtEnt = newField(ccc::LargoEntidad, "txtEnt", this);
    Label3 = newLabel(QStringLiteral("Oficina:"), "Label3", this);
    txtOfi = newField(ccc::LargoOficina, "txtOfi", this);
    Label4 = newLabel(QStringLiteral("Control:"), "Label4", this);
    txtCtr = newField(ccc::LargoControl, "txtCtr", this);
    Label5 = newLabel(QStringLiteral("Cuenta:"), "Label5", this);
    txtCta = newField(ccc::LargoCuenta, "txtCta", this);
    Command1 = newButton(QStringLiteral("Comprobar"), "Command1", this);
    Command2 = newButton(QStringLiteral("Salir"), "Command2", this);

    // Screen readers name each field after its label.
    Label1->setBuddy(txtEnt);
    Label3->setBuddy(txtOfi);
    Label4->setBuddy(txtCtr);
    Label5->setBuddy(txtCta);

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);

    // Fixed places: a larger window leaves every control where it was.
    Label2->setGeometry(twips(120, 120, 4095, 495));
    Label1->setGeometry(twips(240, 840, 1095, 255));
    txtEnt->setGeometry(twips(1320, 840, 855, 375));
    Label3->setGeometry(twips(240, 1440, 1095, 255));
    txtOfi->setGeometry(twips(1320, 1440, 855, 375));
    Label4->setGeometry(twips(240, 2040, 1095, 255));
    txtCtr->setGeometry(twips(1320, 2040, 375, 375));
    Label5->setGeometry(twips(240, 2640, 1095, 255));
    txtCta->setGeometry(twips(1320, 2640, 1815, 375));
    Command1->setGeometry(twips(360, 3240, 1695, 375));
    Command2->setGeometry(twips(2400, 3240, 1695, 375));
    resize(twips(0, 0, 4440, 3810).size());
    // Larger, but never so small that a control is hidden.
    setMinimumSize(size());

    setTabOrder(txtEnt, txtOfi);
    setTabOrder(txtOfi, txtCtr);
    setTabOrder(txtCtr, txtCta);
    setTabOrder(txtCta, Command1);
    setTabOrder(Command1, Command2);
    txtEnt->setFocus();

    for (QLabel *label : {Label2, Label1, Label3, Label4, Label5})
        shrinkToFit(label);
    for (QPushButton *button : {Command1, Command2})
        shrinkToFit(button);
    for (QLineEdit *field : {txtEnt, txtOfi, txtCtr, txtCta})
        widenToFit(field);
}

// A click on the window, Alt+Tab or the task bar can bring it to the front
// while its box is up, or leave the box minimised where a compositor lets it
// be minimised alone (KWin on Wayland): the box comes back to the front and
// takes the keyboard, as X11 window managers do for a modal dialog.
void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (QWidget *box = QApplication::activeModalWidget(); box && box != this) {
        box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
        box->raise();
        box->activateWindow();
    }
}

void Form1::Command1_Click()
{
    // An accessibility action reaches a button past the box's modality.
    if (QApplication::activeModalWidget())
        return;
    const QString entidad = txtEnt->text();
    const QString oficina = txtOfi->text();
    const QString control = txtCtr->text();
    const QString cuenta = txtCta->text();
    const std::u16string mensaje = ccc::Comprobar(view(entidad), view(oficina), view(control), view(cuenta));

    // A frame that offers only closing: no minimise or maximise box.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Numarel"), QString::fromStdU16String(mensaje),
                    QMessageBox::NoButton, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    // Where Qt draws the frame itself (on Wayland under GNOME, for one), its title
    // bar centres the caption and cuts it at the minimise and maximise buttons,
    // which it draws whatever the flags say. A box as wide as the window shows the
    // caption whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(twips(0, 0, 4440, 0).width(), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    // The message on one line: QMessageBox wraps any text wider than half the
    // screen (a small or scaled one), unless its label asks for the width.
    for (QLabel *label : box.findChildren<QLabel *>()) {
        if (label->text() == box.text())
            label->setMinimumWidth(label->sizeHint().width());
    }
    raiseSystemAlertWhenShown(&box);
    box.exec();
}

void Form1::Command2_Click()
{
    if (QApplication::activeModalWidget())
        return;
    QApplication::exit();
}
