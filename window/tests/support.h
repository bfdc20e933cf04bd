// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// What the window's tests share: the window each test meets, a closer for the
// message box, what a user can see of the window's state, and what Qt draws of
// a caption or a field.

#ifndef SUPPORT_H
#define SUPPORT_H

#include "form1.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPushButton;
QT_END_NAMESPACE

// Closes the next message box as a user would, once it is up, and keeps what it
// showed. Started for one box, it stops itself when that box is handled; as Qt's
// own message-box tests do, it looks for the box from a timer, since the box
// runs its own event loop.
class BoxCloser : public QObject
{
public:
    enum Way { Click, Enter, Space, Escape, Frame };

    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
        bool applicationModal = false;
        Qt::WindowFlags flags;
        int width = 0;
        bool messageOnOneLine = false;
    };

    // whileUp, if given, runs while the box is up, before it is closed; a box
    // already up, if given, is left to its own closer.
    void start(Way how = Click, std::function<void(QMessageBox *)> whileUp = {},
               const QMessageBox *alreadyUp = nullptr);

    QList<Seen> seen;

protected:
    void timerEvent(QTimerEvent *) override;

private:
    int timer = 0;
    Way way = Click;
    std::function<void(QMessageBox *)> duringBox;
    const QMessageBox *other = nullptr;
};

// What a user can see of the window and its fields, and undo or redo in them.
struct WindowState {
    struct Field {
        QString text;
        int cursor;
        int selectionStart;
        QString selected;
        bool undo;
        bool redo;
        bool operator==(const Field &) const = default;
    };
    QWidget *focus;
    QList<Field> fields;
    bool operator==(const WindowState &) const = default;

    // focus is the widget that has the focus while the window is active.
    static WindowState of(const QWidget *window, const QList<QLineEdit *> &lineEdits);
};

namespace QTest {
template<> inline char *toString(const WindowState &state)
{
    QString text =
        QStringLiteral("focus %1").arg(state.focus ? state.focus->objectName() : QStringLiteral("none"));
    for (const auto &f : state.fields)
        text += QStringLiteral("; \"%1\" cursor %2, selected \"%3\" at %4, undo %5, redo %6")
                    .arg(f.text)
                    .arg(f.cursor)
                    .arg(f.selected)
                    .arg(f.selectionStart)
                    .arg(f.undo)
                    .arg(f.redo);
    return qstrdup(qPrintable(text));
}
} // namespace QTest

// Each test function meets the window new, shown and active, and leaves no
// window or box behind. Qt Test runs init() and cleanup() around each.
class Form1Test : public QObject
{
    Q_OBJECT

protected slots:
    void init();
    void cleanup();

protected:
    template<typename T> T *child(const char *name) const
    {
        auto *widget = form->findChild<T *>(QLatin1StringView(name));
        if (!widget)
            qFatal("Form1 has no %s named %s", T::staticMetaObject.className(), name);
        return widget;
    }
    QLineEdit *field(const char *name) const;
    QPushButton *comprobar() const;
    QPushButton *salir() const;
    // The four fields, in the order the check takes them.
    QList<QLineEdit *> fields() const;
    // Every label, field and button.
    QList<QWidget *> allControls() const;
    QList<QLabel *> labels() const;
    QList<QPushButton *> buttons() const;

    // Types the four parts into their fields.
    void fill(const QString &ent, const QString &ofi, const QString &ctr, const QString &cta);
    // Does press (a click on Comprobar, say), and returns what the one box it
    // opened showed once closed the way given; nothing where no box, or more
    // than one, opened. whileUp, if given, runs while the box is up.
    std::optional<BoxCloser::Seen> boxAfter(const std::function<void()> &press,
                                            BoxCloser::Way close = BoxCloser::Click,
                                            std::function<void(QMessageBox *)> whileUp = {});
    // Runs the program's event loop until it ends, and returns its exit code; 1
    // if it has not ended within five seconds.
    static int runUntilTheProgramEnds();

    std::unique_ptr<Form1> form;
};

// What a label or button draws of its caption, by its own painting, grown so
// that nothing is clipped: where the ink lies and the box it must lie in (its
// contents), in the screen's pixels.
struct DrawnCaption {
    QRect ink;
    QRect box;
    Qt::Alignment alignment;
    // Every glyph lies inside the box, and none touches a side where the text
    // runs out of it (the right, and for centred text the left too): there it
    // would look cut.
    bool whole() const;
    QMargins clearance() const;
};
DrawnCaption drawnCaption(QLabel *label);
DrawnCaption drawnCaption(QPushButton *button);

// Whether the field, holding entry, shows it whole: scrolled to its end, its
// first character still stands where an empty field's cursor stands.
bool showsWhole(QLineEdit *field, const QString &entry);
// Whether it shows each of its longest entries whole, whichever digit fills it.
bool showsEveryEntryWhole(QLineEdit *field);

#endif // SUPPORT_H
