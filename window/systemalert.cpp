// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "systemalert.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <windows.h>

#include <uiautomation.h>
#endif

namespace {

#ifdef Q_OS_WIN
// UI Automation merges the provider of the window's own handle with the one Qt
// gives for it: the event is the window's, as screen readers know it.
void raise(QWidget *window)
{
    if (!UiaClientsAreListening())
        return;
    IRawElementProviderSimple *provider = nullptr;
    if (SUCCEEDED(UiaHostProviderFromHwnd(reinterpret_cast<HWND>(window->winId()), &provider)) && provider) {
        UiaRaiseAutomationEvent(provider, UIA_SystemAlertEventId);
        provider->Release();
    }
}

class OnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt tells a widget that it is shown before it shows its window.
        if (event->type() == QEvent::Show) {
            auto *window = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, window, [window] { raise(window); });
        }
        return false;
    }
};
#endif

} // namespace

void raiseSystemAlertWhenShown(QWidget *window)
{
#ifdef Q_OS_WIN
    window->installEventFilter(new OnShow(window));
#else
    Q_UNUSED(window);
#endif
}
