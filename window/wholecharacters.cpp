// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "wholecharacters.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

namespace {

// How many units of text fit into the field; what comes in replaces the selection.
qsizetype room(const QLineEdit *field)
{
    return field->maxLength() - (field->text().size() - field->selectedText().size());
}

// Whether the field's own cut, after room() units, would split a character.
bool splits(const QLineEdit *field, const QString &text)
{
    const qsizetype cut = room(field);
    return cut > 0 && cut < text.size() && text[cut - 1].isHighSurrogate();
}

// What of text the field keeps: as much as fits, never half a character.
QString wholeCharactersThatFit(const QLineEdit *field, const QString &text)
{
    return splits(field, text) ? text.left(room(field) - 1) : text.left(qMax(room(field), 0));
}

// Inserts text as a paste does: one undo step of its own.
void pasteWhole(QLineEdit *field, const QString &text)
{
    // QLineEdit starts a new undo step when the cursor moves; a selection about
    // to be replaced starts one anyway.
    if (!field->hasSelectedText() && field->cursorPosition() > 0) {
        const int cursor = field->cursorPosition();
        field->setCursorPosition(cursor - 1);
        field->setCursorPosition(cursor);
    }
    field->insert(wholeCharactersThatFit(field, text));
}

// Drops any half of a character that reaches the text, from QLineEdit::setText()
// for instance. It restricts no whole character.
class NoHalfCharacters : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        for (qsizetype i = 0; i < input.size();) {
            if (input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate()) {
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

// Steps in before the field inserts text that would be cut inside a character.
class WholeCharacterInput : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = static_cast<QLineEdit *>(watched);
        if (field->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Paste)) {
                const QString text = QGuiApplication::clipboard()->text();
                if (!splits(field, text))
                    return false;
                pasteWhole(field, text);
                return true;
            }
            // Typed text, as QLineEdit takes it (Ctrl on its own is a shortcut).
            const auto modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
            if (modifiers == Qt::ControlModifier || !splits(field, key->text()))
                return false;
            field->insert(wholeCharactersThatFit(field, key->text()));
            return true;
        }
        case QEvent::InputMethod: {
            auto *input = static_cast<QInputMethodEvent *>(event);
            if (splits(field, input->commitString()))
                input->setCommitString(wholeCharactersThatFit(field, input->commitString()),
                                       input->replacementStart(), input->replacementLength());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            // The X11 selection, pasted with the middle button.
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QClipboard *clipboard = QGuiApplication::clipboard();
            if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection() ||
                !field->rect().contains(mouse->position().toPoint()))
                return false;
            const QString text = clipboard->text(QClipboard::Selection);
            if (!splits(field, text))
                return false;
            field->deselect();
            field->setCursorPosition(field->cursorPositionAt(mouse->position().toPoint()));
            pasteWhole(field, text);
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() == field || !drop->mimeData()->hasText() ||
                !splits(field, drop->mimeData()->text()))
                return false;
            field->deselect();
            field->setCursorPosition(field->cursorPositionAt(drop->position().toPoint()));
            pasteWhole(field, drop->mimeData()->text());
            drop->acceptProposedAction();
            field->setFocus(Qt::MouseFocusReason);
            return true;
        }
        default:
            return false;
        }
    }
};

// The field's own context menu, with its Paste trimmed like the others.
void showContextMenu(QLineEdit *field, const QPoint &pos)
{
    QMenu *menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        // QLineEdit connects its Paste by name; taking that connection off finds it.
        if (!QObject::disconnect(action, SIGNAL(triggered()), field, SLOT(paste())))
            continue;
        QObject::connect(action, &QAction::triggered, field, [field] {
            const QString text = QGuiApplication::clipboard()->text();
            if (splits(field, text))
                pasteWhole(field, text);
            else
                field->paste();
        });
    }
    menu->popup(field->mapToGlobal(pos));
}

} // namespace

void keepCharactersWhole(QLineEdit *field)
{
    field->setValidator(new NoHalfCharacters(field));
    field->installEventFilter(new WholeCharacterInput(field));
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field,
                     [field](const QPoint &pos) { showContextMenu(field, pos); });
}
