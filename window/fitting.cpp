// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "fitting.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QtMath>

#include <algorithm>
#include <functional>

namespace {

using Draw = std::function<void(QPainter *, const QRect &)>;

// Whether a caption, drawn by draw(painter, rect) as its control draws it in
// box, lies whole inside it: no glyph crosses the box, and none touches a side
// where the text runs out of it (the right, and the left too for centred
// text), where it would look cut. Judged on what Qt draws, on the pixels of
// the control's window, at the screen's resolution and scale: fonts are hinted
// to those pixels, and on a fractional scale where the box falls between two
// pixels moves its glyphs by one. The caption is drawn in a rect grown on the
// sides that its alignment leaves free, so that it stands where it would and Qt
// clips none of it. Ink is any pixel a quarter covered.
bool fits(const QWidget *control, const QRect &box, Qt::Alignment alignment, const Draw &draw)
{
    constexpr int room = 8;
    const qreal scale = control->devicePixelRatioF();
    const QMargins grown(alignment & Qt::AlignLeft ? 0 : room, room, room, room);
    // Where the grown box is in the window, and the window's first pixel there.
    const QRect drawn =
        QRect(control->mapTo(control->window(), box.topLeft()), box.size()).marginsAdded(grown);
    const QPoint origin(qFloor(drawn.left() * scale), qFloor(drawn.top() * scale));
    QImage canvas(qCeil(drawn.width() * scale) + 1, qCeil(drawn.height() * scale) + 1,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    // Fonts in points come out as large as on the control's screen.
    canvas.setDotsPerMeterX(qRound(control->logicalDpiX() / 0.0254));
    canvas.setDotsPerMeterY(qRound(control->logicalDpiY() / 0.0254));
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.translate(-QPointF(origin) / scale);
        painter.setFont(control->font());
        draw(&painter, drawn);
    }
    // The box's pixels on the canvas: those it covers, whole or in part.
    const QRect inWindow = drawn.marginsRemoved(grown);
    const int left = qFloor(inWindow.left() * scale) - origin.x();
    const int top = qFloor(inWindow.top() * scale) - origin.y();
    const int right = qCeil((inWindow.left() + inWindow.width()) * scale) - 1 - origin.x();
    const int bottom = qCeil((inWindow.top() + inWindow.height()) * scale) - 1 - origin.y();
    const bool centred = !(alignment & Qt::AlignLeft);
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(line[x]) < 64)
                continue;
            if (y < top || y > bottom || x < left || x >= right || (centred && x <= left))
                return false;
        }
    }
    return true;
}

// Where a machine lacks the fonts the window was laid out for, its substitute
// may be wider: the caption is then drawn smaller, in half points, until it
// fits. Nothing moves or grows.
void shrinkToFit(QWidget *control, const std::function<bool()> &whole)
{
    if (whole())
        return;
    QFont font = control->font();
    do {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        control->setFont(font);
    } while (!whole() && font.pointSizeF() > 6);
}

} // namespace

void shrinkToFit(QLabel *label)
{
    // As QLabel draws a plain text: in its contents, as it aligns it.
    shrinkToFit(label, [label] {
        return fits(
            label, label->contentsRect(), label->alignment(), [label](QPainter *painter, const QRect &rect) {
                label->style()->drawItemText(painter, rect, int(label->alignment()), label->palette(),
                                             label->isEnabled(), label->text(), label->foregroundRole());
            });
    });
}

void shrinkToFit(QPushButton *button)
{
    // As the style draws a button's caption: centred in its contents.
    shrinkToFit(button, [button] {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return fits(button, contents, Qt::AlignCenter,
                    [&option, button](QPainter *painter, const QRect &rect) {
                        option.rect = rect;
                        button->style()->drawControl(QStyle::CE_PushButtonLabel, &option, painter, button);
                    });
    });
}

// A style may pad a field more than the form allows for (Windows 11's, by 4 px
// a side).
void widenToFit(QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    option.state |= QStyle::State_Sunken;
    const int room = field->style()
                         ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                         .marginsRemoved(field->textMargins())
                         .width();
    const QFontMetricsF metrics(field->font());
    qreal digit = 0;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QChar(c)));
    // QLineEdit keeps 2 px clear on each side of the text and 1 px for the
    // cursor, and rounds the text's width as it does here.
    const int needed = qRound(digit * field->maxLength()) + 2 * 2 + 1;
    if (needed > room)
        field->resize(field->width() + needed - room, field->height());
}
