// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cmath>

void BoxCloser::start(Way how, std::function<void(QMessageBox *)> whileUp, const QMessageBox *alreadyUp)
{
    way = how;
    duringBox = std::move(whileUp);
    other = alreadyUp;
    timer = startTimer(0);
}

void BoxCloser::timerEvent(QTimerEvent *)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == other)
        return;
    killTimer(timer);
    timer = 0;
    Seen s;
    s.title = box->windowTitle();
    s.text = box->text();
    s.icon = box->icon();
    s.applicationModal = box->windowModality() == Qt::ApplicationModal;
    s.flags = box->windowFlags();
    s.width = box->width();
    // A label wraps its text only where it is too narrow for one line.
    if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        s.messageOnOneLine =
            QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width();
    const auto buttons = box->buttons();
    for (auto *button : buttons)
        s.buttons << button->text();
    if (!buttons.isEmpty())
        s.role = box->buttonRole(buttons.first());
    seen << s;
    if (duringBox)
        duringBox(box);
    switch (way) {
    case Click:
        QTest::mouseClick(buttons.value(0), Qt::LeftButton);
        break;
    case Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Space: // on Aceptar, where the box puts the focus
        QTest::keyClick(buttons.value(0), Qt::Key_Space);
        break;
    case Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Frame:
        box->windowHandle()->close();
        break;
    }
}

WindowState WindowState::of(const QWidget *window, const QList<QLineEdit *> &lineEdits)
{
    WindowState state{window->focusWidget(), {}};
    for (const QLineEdit *f : lineEdits)
        state.fields.append({f->text(), f->cursorPosition(), f->selectionStart(), f->selectedText(),
                             f->isUndoAvailable(), f->isRedoAvailable()});
    return state;
}

void Form1Test::init()
{
    // Any warning fails the test, but the offscreen platform's notes on what it
    // does not do (size hints for each box, raising and grabbing for menus).
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support )")));
    form = std::make_unique<Form1>();
    form->show();
    // In a real session a new machine's window manager, its disk cold and its
    // cores busy, can take seconds to make the window active: the deadline
    // guards against a hang, not a slow start. One that is still starting as
    // the first window maps can leave it unfocused for good (one of many runs
    // on two busy cores), and openbox may take a program's own request for a
    // window that steals the focus and refuse it (a later row of a test, in
    // a run beside the Windows build): on X11 it is asked again each second
    // as a task bar asks, for the user, which a window manager grants.
    const QDeadlineTimer deadline(30'000);
    while (!QTest::qWaitForWindowActive(form.get(), 1'000) && !deadline.hasExpired()) {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowactivate"), QString::number(form->winId())});
    }
    QVERIFY(form->isActiveWindow());
}

void Form1Test::cleanup()
{
    form.reset();
    // No window or box may outlive a test.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

QLineEdit *Form1Test::field(const char *name) const
{
    return child<QLineEdit>(name);
}

QPushButton *Form1Test::comprobar() const
{
    return child<QPushButton>("Command1");
}

QPushButton *Form1Test::salir() const
{
    return child<QPushButton>("Command2");
}

QList<QLineEdit *> Form1Test::fields() const
{
    return {field("txtEnt"), field("txtOfi"), field("txtCtr"), field("txtCta")};
}

QList<QWidget *> Form1Test::allControls() const
{
    return form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

QList<QLabel *> Form1Test::labels() const
{
    return form->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
}

QList<QPushButton *> Form1Test::buttons() const
{
    return form->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
}

void Form1Test::fill(const QString &ent, const QString &ofi, const QString &ctr, const QString &cta)
{
    QTest::keyClicks(field("txtEnt"), ent);
    QTest::keyClicks(field("txtOfi"), ofi);
    QTest::keyClicks(field("txtCtr"), ctr);
    QTest::keyClicks(field("txtCta"), cta);
}

std::optional<BoxCloser::Seen> Form1Test::boxAfter(const std::function<void()> &press, BoxCloser::Way close,
                                                   std::function<void(QMessageBox *)> whileUp)
{
    BoxCloser closer;
    closer.start(close, std::move(whileUp));
    press();
    // A press through an assistive technology lands later: Qt animates it.
    if (!QTest::qWaitFor([&closer] { return !closer.seen.isEmpty(); }) || closer.seen.size() != 1)
        return std::nullopt;
    return closer.seen.first();
}

// The watchdog dies with the call.
int Form1Test::runUntilTheProgramEnds()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    return QApplication::exec();
}

namespace {

// Grown by this much on each free side, a control draws its caption where it
// would and clips none of it.
constexpr int room = 20;

// What control draws of its caption in box, its own painting: the control is
// grown on the sides that the caption's alignment leaves free, grabbed with its
// caption and without it (set by setCaption), and the ink is where the two
// differ, by a quarter or more in any colour.
DrawnCaption drawn(QWidget *control, const QRect &box, Qt::Alignment alignment,
                   const std::function<void(const QString &)> &setCaption, const QString &caption)
{
    const QRect geometry = control->geometry();
    const QMargins grown(alignment & Qt::AlignLeft ? 0 : room, room, room, room);
    control->setGeometry(geometry.marginsAdded(grown));
    const QImage with = control->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    setCaption(QString());
    const QImage without = control->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    setCaption(caption);
    control->setGeometry(geometry);

    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(with.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
        for (int x = 0; x < with.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) >= 64 || std::abs(qGreen(a[x]) - qGreen(b[x])) >= 64 ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) >= 64)
                ink |= QRect(x, y, 1, 1);
        }
    }
    const qreal scale = with.devicePixelRatio();
    const QRectF inPixels(QRectF(box.translated(grown.left(), grown.top())).topLeft() * scale,
                          QSizeF(box.size()) * scale);
    return {ink, inPixels.toAlignedRect(), alignment};
}

} // namespace

// How far the ink stands from each side of the box, in device pixels: negative
// where it crosses it.
QMargins DrawnCaption::clearance() const
{
    return {ink.left() - box.left(), ink.top() - box.top(), box.right() - ink.right(),
            box.bottom() - ink.bottom()};
}

bool DrawnCaption::whole() const
{
    const QMargins c = clearance();
    const bool centred = !(alignment & Qt::AlignLeft);
    return !ink.isEmpty() && c.top() >= 0 && c.bottom() >= 0 && c.left() >= (centred ? 1 : 0) &&
        c.right() >= 1;
}

DrawnCaption drawnCaption(QLabel *label)
{
    return drawn(
        label, label->contentsRect(), label->alignment(),
        [label](const QString &text) { label->setText(text); }, label->text());
}

DrawnCaption drawnCaption(QPushButton *button)
{
    // A button's caption is centred in its contents.
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return drawn(
        button, contents, Qt::AlignCenter, [button](const QString &text) { button->setText(text); },
        button->text());
}

bool showsWhole(QLineEdit *field, const QString &entry)
{
    auto cursorLeft = [field] { return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(); };
    const QString before = field->text();
    field->clear();
    field->grab(); // laid out as shown
    const int start = cursorLeft();
    field->setText(entry);
    field->grab(); // laid out as shown, the cursor at the end
    field->setCursorPosition(0);
    const bool whole = cursorLeft() == start;
    field->setText(before);
    return whole;
}

bool showsEveryEntryWhole(QLineEdit *field)
{
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        if (!showsWhole(field, QString(field->maxLength(), QChar(digit))))
            return false;
    }
    return true;
}
