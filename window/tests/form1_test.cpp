#include "form1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// Closes the next modal box as a user would, with a click on its button, and
// keeps what it showed. Checks again every few milliseconds until stopped.
class BoxCloser : public QObject
{
    Q_OBJECT

public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
        bool applicationModal = false;
    };

    BoxCloser()
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &BoxCloser::closeBox);
        timer.start();
    }

    QList<Seen> seen;

private:
    void closeBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Seen s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        s.applicationModal = box->windowModality() == Qt::ApplicationModal;
        const auto buttons = box->buttons();
        for (auto *button : buttons)
            s.buttons << button->text();
        if (!buttons.isEmpty())
            s.role = box->buttonRole(buttons.first());
        seen << s;
        if (!buttons.isEmpty())
            QTest::mouseClick(buttons.first(), Qt::LeftButton);
        else
            box->reject();
    }

    QTimer timer;
};

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void fonts();
    void captionsFit();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();

    void focusStartsInEntity();
    void tabOrder();
    void typingStopsAtMaxLength_data();
    void typingStopsAtMaxLength();
    void pastingStopsAtMaxLength_data();
    void pastingStopsAtMaxLength();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();

    void check_data();
    void check();
    void boxIsModal();
    void thousandChecksLeaveNoTrace();
    void resizingMovesNothing();

    void ends_data();
    void ends();

private:
    template<typename T> T *child(const char *name) const
    {
        auto *widget = form->findChild<T *>(QLatin1StringView(name));
        if (!widget)
            qFatal("Form1 has no %s named %s", T::staticMetaObject.className(), name);
        return widget;
    }
    QLineEdit *field(const char *name) const { return child<QLineEdit>(name); }
    void fill(const QString &ent, const QString &ofi, const QString &ctr, const QString &cta);
    QList<QWidget *> allControls() const;

    std::unique_ptr<Form1> form;
};

namespace {
QtMessageHandler qtHandler = nullptr;

// The offscreen platform warns on every message box it sizes; nothing to act on.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1StringView("This plugin does not support propagateSizeHints()"))
        qtHandler(type, context, message);
}
} // namespace

void TestForm1::initTestCase()
{
    qtHandler = qInstallMessageHandler(quietHandler);
}

void TestForm1::init()
{
    form = std::make_unique<Form1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestForm1::cleanup()
{
    form.reset();
    // No window or box may outlive a test.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestForm1::fill(const QString &ent, const QString &ofi, const QString &ctr, const QString &cta)
{
    QTest::keyClicks(field("txtEnt"), ent);
    QTest::keyClicks(field("txtOfi"), ofi);
    QTest::keyClicks(field("txtCtr"), ctr);
    QTest::keyClicks(field("txtCta"), cta);
}

QList<QWidget *> TestForm1::allControls() const
{
    return form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

void TestForm1::window()
{
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->windowTitle(), QStringLiteral(" Cuenta bancaria"));
    QVERIFY(form->isWindow());
    // A dialog would give Enter and Escape a meaning.
    QVERIFY(!form->inherits("QDialog"));
    QCOMPARE(form->size(), QSize(296, 254));
    const auto flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(form->minimumSize() != form->maximumSize());
    QCOMPARE(allControls().size(), 11);
}

void TestForm1::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("maxLength");

    QTest::newRow("heading") << "Label2"
                             << "QLabel"
                             << "Comprobar de cuenta bancaria" << QRect(8, 8, 273, 33) << 0;
    QTest::newRow("entity label") << "Label1"
                                  << "QLabel"
                                  << "Entidad:" << QRect(16, 56, 73, 17) << 0;
    QTest::newRow("entity field") << "txtEnt"
                                  << "QLineEdit"
                                  << "" << QRect(88, 56, 57, 25) << 4;
    QTest::newRow("office label") << "Label3"
                                  << "QLabel"
                                  << "Oficina:" << QRect(16, 96, 73, 17) << 0;
    QTest::newRow("office field") << "txtOfi"
                                  << "QLineEdit"
                                  << "" << QRect(88, 96, 57, 25) << 4;
    QTest::newRow("control label") << "Label4"
                                   << "QLabel"
                                   << "Control:" << QRect(16, 136, 73, 17) << 0;
    QTest::newRow("control field") << "txtCtr"
                                   << "QLineEdit"
                                   << "" << QRect(88, 136, 25, 25) << 2;
    QTest::newRow("account label") << "Label5"
                                   << "QLabel"
                                   << "Cuenta:" << QRect(16, 176, 73, 17) << 0;
    QTest::newRow("account field") << "txtCta"
                                   << "QLineEdit"
                                   << "" << QRect(88, 176, 121, 25) << 10;
    QTest::newRow("check button") << "Command1"
                                  << "QPushButton"
                                  << "Comprobar" << QRect(24, 216, 113, 25) << 0;
    QTest::newRow("quit button") << "Command2"
                                 << "QPushButton"
                                 << "Salir" << QRect(160, 216, 113, 25) << 0;
}

void TestForm1::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(int, maxLength);

    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), className);
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->geometry(), geometry);

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        const Qt::Alignment horizontal = name == "Label2" ? Qt::AlignHCenter : Qt::AlignLeft;
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, horizontal);
    } else if (auto *lineEdit = qobject_cast<QLineEdit *>(widget)) {
        QVERIFY(lineEdit->text().isEmpty());
        QCOMPARE(lineEdit->maxLength(), maxLength);
        QCOMPARE(lineEdit->echoMode(), QLineEdit::Normal);
        QVERIFY(!lineEdit->isReadOnly());
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void TestForm1::fonts()
{
    const QStringList families{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial"};
    for (auto *widget : allControls()) {
        const QFont font = widget->font();
        const qreal points = widget->objectName() == "Label2" ? 13.5 : 12;
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic());
        QVERIFY(!font.underline());
        QVERIFY(!font.strikeOut());
        QCOMPARE(font.families().value(0), QStringLiteral("MS Sans Serif"));
        // What is drawn is one of those, not some unrelated fallback.
        const QString drawn = QFontInfo(font).family();
        QVERIFY2(families.contains(drawn), qPrintable(widget->objectName() + " is drawn in " + drawn));
    }
}

// Every caption is drawn whole inside its control: no letter is cut on either side
// or at the top and bottom.
void TestForm1::captionsFit()
{
    for (auto *label : form->findChildren<QLabel *>()) {
        const QFontMetricsF metrics(label->font(), label);
        const QRectF box = label->contentsRect();
        const QRectF ink = metrics.tightBoundingRect(label->text());
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= box.width(), qPrintable(label->objectName()));
        // Vertically centred as QLabel draws a single line.
        const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
        QVERIFY2(baseline + ink.top() >= box.top(), qPrintable(label->objectName()));
        QVERIFY2(baseline + ink.bottom() <= box.bottom() + 1, qPrintable(label->objectName()));
    }
    for (auto *button : form->findChildren<QPushButton *>()) {
        const QFontMetricsF metrics(button->font(), button);
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(metrics.horizontalAdvance(button->text()) <= inside.width(),
                 qPrintable(button->objectName()));
        QVERIFY2(metrics.height() <= inside.height(), qPrintable(button->objectName()));
    }
    // At the test's scale factor, the logical layout is the one above.
    const qreal scale =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
    QCOMPARE(form->devicePixelRatioF(), scale);
}

void TestForm1::labelsNameTheirFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("entity") << "Label1"
                            << "txtEnt"
                            << "Entidad:";
    QTest::newRow("office") << "Label3"
                            << "txtOfi"
                            << "Oficina:";
    QTest::newRow("control") << "Label4"
                             << "txtCtr"
                             << "Control:";
    QTest::newRow("account") << "Label5"
                             << "txtCta"
                             << "Cuenta:";
}

void TestForm1::labelsNameTheirFields()
{
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(QString, spoken);

    auto *lineEdit = form->findChild<QLineEdit *>(field);
    QCOMPARE(form->findChild<QLabel *>(label)->buddy(), lineEdit);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(lineEdit);
    QVERIFY(accessible);
    const auto labelled = accessible->relations(QAccessible::Label);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->text(QAccessible::Name), spoken);
}

void TestForm1::focusStartsInEntity()
{
    QCOMPARE(QApplication::focusWidget(), field("txtEnt"));
}

void TestForm1::tabOrder()
{
    const QList<QWidget *> order{field("txtEnt"),
                                 field("txtOfi"),
                                 field("txtCtr"),
                                 field("txtCta"),
                                 child<QPushButton>("Command1"),
                                 child<QPushButton>("Command2")};
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
    }
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

void TestForm1::typingStopsAtMaxLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("fifth digit in entity") << "txtEnt"
                                           << "12345"
                                           << "1234";
    QTest::newRow("fifth digit in office") << "txtOfi"
                                           << "567890"
                                           << "5678";
    QTest::newRow("third digit in control") << "txtCtr"
                                            << "019"
                                            << "01";
    QTest::newRow("eleventh digit in account") << "txtCta"
                                               << "012345678901"
                                               << "0123456789";
    QTest::newRow("letters and blanks are typed") << "txtEnt"
                                                  << "a b."
                                                  << "a b.";
}

void TestForm1::typingStopsAtMaxLength()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    QLineEdit *lineEdit = field(qPrintable(name));
    QTest::keyClicks(lineEdit, typed);
    QCOMPARE(lineEdit->text(), kept);
}

void TestForm1::pastingStopsAtMaxLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("already");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("kept");

    QTest::newRow("long paste in entity") << "txtEnt"
                                          << ""
                                          << "21000418450200051332"
                                          << "2100";
    QTest::newRow("long paste in account") << "txtCta"
                                           << ""
                                           << "020005133299999"
                                           << "0200051332";
    QTest::newRow("paste into a part-filled field") << "txtCtr"
                                                    << "4"
                                                    << "567"
                                                    << "45";
    QTest::newRow("paste into a full field") << "txtOfi"
                                             << "0418"
                                             << "99"
                                             << "0418";
    QTest::newRow("emoji counts as two units") << "txtEnt"
                                               << "" << u"12\U0001F600"_qs << u"12\U0001F600"_qs;
    QTest::newRow("emoji fills the control field") << "txtCtr"
                                                   << "" << u"\U0001F600"_qs << u"\U0001F600"_qs;
    QTest::newRow("accented letters count as one") << "txtCtr"
                                                   << ""
                                                   << "ñáé"
                                                   << "ñá";
    QTest::newRow("emoji cut at the limit is dropped whole") << "txtEnt"
                                                             << "" << u"123\U0001F600"_qs << "123";
    QTest::newRow("emoji after a full field") << "txtCta"
                                              << "012345678" << u"\U0001F600"_qs << "012345678";
    // Nothing is filtered: other characters, controls included, are kept and counted.
    QTest::newRow("tab is kept") << "txtEnt"
                                 << ""
                                 << "12\t34"
                                 << "12\t3";
    QTest::newRow("newline is kept") << "txtOfi"
                                     << ""
                                     << "04\n18"
                                     << "04\n1";
}

void TestForm1::pastingStopsAtMaxLength()
{
    QFETCH(QString, name);
    QFETCH(QString, already);
    QFETCH(QString, clipboard);
    QFETCH(QString, kept);

    QLineEdit *lineEdit = field(qPrintable(name));
    QTest::keyClicks(lineEdit, already);
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(lineEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(lineEdit->text(), kept);
}

void TestForm1::enterAndEscapeDoNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");

    for (const char *name : {"txtEnt", "txtOfi", "txtCtr", "txtCta", "Command1", "Command2"}) {
        QTest::addRow("Enter in %s", name) << name << int(Qt::Key_Return);
        QTest::addRow("keypad Enter in %s", name) << name << int(Qt::Key_Enter);
        QTest::addRow("Escape in %s", name) << name << int(Qt::Key_Escape);
    }
}

void TestForm1::enterAndEscapeDoNothing()
{
    QFETCH(QString, name);
    QFETCH(int, key);

    fill("1234", "5678", "01", "0123456789");
    auto *widget = form->findChild<QWidget *>(name);
    widget->setFocus();
    QSignalSpy clicked1(child<QPushButton>("Command1"), &QPushButton::clicked);
    QSignalSpy clicked2(child<QPushButton>("Command2"), &QPushButton::clicked);
    BoxCloser closer;

    QTest::keyClick(widget, Qt::Key(key));
    QTest::qWait(20);

    QVERIFY(closer.seen.isEmpty());
    QCOMPARE(clicked1.count(), 0);
    QCOMPARE(clicked2.count(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(field("txtCta")->text(), QStringLiteral("0123456789"));
}

void TestForm1::check_data()
{
    QTest::addColumn<QString>("ent");
    QTest::addColumn<QString>("ofi");
    QTest::addColumn<QString>("ctr");
    QTest::addColumn<QString>("cta");
    QTest::addColumn<QString>("message");

    QTest::newRow("right code") << "1234"
                                << "5678"
                                << "01"
                                << "0123456789"
                                << "Cuenta bancaria correcta";
    QTest::newRow("wrong code") << "1234"
                                << "5678"
                                << "10"
                                << "0123456789"
                                << "Cuenta bancaria incorrecta: 01";
    QTest::newRow("letter in office") << "1234"
                                      << "56b8"
                                      << "01"
                                      << "0123456789"
                                      << "El código de la oficina debe tener 4 dígitos";
    QTest::newRow("short account") << "1234"
                                   << "5678"
                                   << "01"
                                   << "012345678"
                                   << "El número de la cuenta debe tener 10 dígitos";
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << ""
                               << "El código de la entidad debe tener 4 dígitos";
}

void TestForm1::check()
{
    QFETCH(QString, ent);
    QFETCH(QString, ofi);
    QFETCH(QString, ctr);
    QFETCH(QString, cta);
    QFETCH(QString, message);

    fill(ent, ofi, ctr, cta);
    field("txtOfi")->setFocus();
    field("txtOfi")->setCursorPosition(1);
    BoxCloser closer;

    for (int click = 1; click <= 2; ++click) {
        QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(closer.seen.size(), click);
        const auto &box = closer.seen.last();
        QCOMPARE(box.title, QStringLiteral("Numarel"));
        QCOMPARE(box.text, message);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("Aceptar")});
        QCOMPARE(box.role, QMessageBox::AcceptRole);

        // The check leaves the fields as they were.
        QCOMPARE(field("txtEnt")->text(), ent);
        QCOMPARE(field("txtOfi")->text(), ofi);
        QCOMPARE(field("txtCtr")->text(), ctr);
        QCOMPARE(field("txtCta")->text(), cta);
        for (const char *name : {"txtEnt", "txtOfi", "txtCtr", "txtCta"}) {
            QVERIFY(!field(name)->hasSelectedText());
            QVERIFY(!field(name)->isUndoAvailable() || !field(name)->text().isEmpty());
        }
    }
}

void TestForm1::boxIsModal()
{
    BoxCloser closer;
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
    QVERIFY(closer.seen.first().applicationModal);
}

void TestForm1::thousandChecksLeaveNoTrace()
{
    fill("2100", "0418", "99", "0200051332");
    const auto childrenBefore = form->findChildren<QObject *>().size();
    BoxCloser closer;

    for (int i = 0; i < 1000; ++i)
        QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);

    QCOMPARE(closer.seen.size(), 1000);
    QCOMPARE(closer.seen.last().text, QStringLiteral("Cuenta bancaria incorrecta: 45"));
    QCOMPARE(form->findChildren<QObject *>().size(), childrenBefore);
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{form.get()});
    QCOMPARE(field("txtCtr")->text(), QStringLiteral("99"));
}

void TestForm1::resizingMovesNothing()
{
    QHash<QWidget *, QRect> before;
    for (auto *widget : allControls())
        before.insert(widget, widget->geometry());

    form->resize(900, 700);
    QTRY_COMPARE(form->size(), QSize(900, 700));
    for (auto *widget : allControls())
        QCOMPARE(widget->geometry(), before.value(widget));

    form->showMaximized();
    QTRY_VERIFY(form->isMaximized());
    for (auto *widget : allControls())
        QCOMPARE(widget->geometry(), before.value(widget));
}

void TestForm1::ends_data()
{
    QTest::addColumn<bool>("salir");

    QTest::newRow("Salir clicked") << true;
    QTest::newRow("window closed") << false;
}

void TestForm1::ends()
{
    QFETCH(bool, salir);

    // Unchecked text does not hold the program back.
    fill("12", "", "x", "");
    auto *form1 = form.get();
    QTimer::singleShot(0, form1, [this, form1, salir] {
        if (salir)
            QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
        else
            form1->close();
    });
    // Fails the test instead of hanging if the program would not end.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });

    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(TestForm1)
#include "form1_test.moc"
