#include "form1.h"

#include "check/ccc.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QValidator>

#include <string_view>

namespace {

// The window is laid out in twips, 15 to the pixel at 96 dpi; Qt scales the
// pixels on denser screens.
constexpr QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// "MS Sans Serif" where it exists, otherwise fonts drawn to much the same measures.
QFont msSansSerif(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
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

// QLineEdit cuts a paste at its maximum length in UTF-16 units, which can leave
// half of a character such as an emoji. Drops such halves; every whole character
// is still accepted.
class WholeCharacters : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        for (qsizetype i = 0; i < input.size();) {
            const bool pairStart =
                input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
            if (pairStart) {
                i += 2;
            } else if (input[i].isSurrogate()) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        return Acceptable;
    }
};

QLineEdit *newField(int maxLength, const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1StringView(name));
    field->setMaxLength(maxLength);
    field->setValidator(new WholeCharacters(field));
    return field;
}

QPushButton *newButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    // Only a click (or Space on the focused button) acts; Enter and Escape do not.
    button->setAutoDefault(false);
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
    txtEnt = newField(4, "txtEnt", this);
    Label3 = newLabel(QStringLiteral("Oficina:"), "Label3", this);
    txtOfi = newField(4, "txtOfi", this);
    Label4 = newLabel(QStringLiteral("Control:"), "Label4", this);
    txtCtr = newField(2, "txtCtr", this);
    Label5 = newLabel(QStringLiteral("Cuenta:"), "Label5", this);
    txtCta = newField(10, "txtCta", this);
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

    setTabOrder(txtEnt, txtOfi);
    setTabOrder(txtOfi, txtCtr);
    setTabOrder(txtCtr, txtCta);
    setTabOrder(txtCta, Command1);
    setTabOrder(Command1, Command2);
    txtEnt->setFocus();
}

void Form1::Command1_Click()
{
    const QString entidad = txtEnt->text();
    const QString oficina = txtOfi->text();
    const QString control = txtCtr->text();
    const QString cuenta = txtCta->text();
    const std::u16string mensaje = ccc::Comprobar(view(entidad), view(oficina), view(control), view(cuenta));

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Numarel"), QString::fromStdU16String(mensaje),
                    QMessageBox::NoButton, this);
    box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.exec();
}

void Form1::Command2_Click()
{
    QApplication::exit();
}
