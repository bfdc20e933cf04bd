// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Reads a program's windows as a Windows screen reader does (Narrator, NVDA),
// through UI Automation, and prints what it finds as JSON lines, for the Wine
// tests to compare:
//
//     uiaread tree TITLE        the top-level window named TITLE, once it is
//                               there, then each element below it in reading
//                               order, with its depth below the window
//     uiaread popup             the popup that is up (a context menu), once it
//                               is, then each element in it, as tree does
//     uiaread focus TITLE...    the element that has the keyboard focus in the
//                               first window named one of the TITLEs that holds
//                               it, or null
//     uiaread events [TITLE...] "ready", then each focus change, and each system
//                               alert in the windows named (on the whole desktop
//                               where none is), as it comes, until its input
//                               ends; Wine hands another program's alerts only
//                               to those who listen on its window
//
// Each element is {"type", "name", "id" (its automation id), "depth",
// "focusable", "focused", "enabled", "dialog", "window" (the name of the window
// that holds it, which for a box is the box), "bounds" ([left, top, width,
// height] on the screen)}; each event {"event": "focus" or "alert", "element"}.
// It exits with status 1, and says why on stderr, where UI Automation fails or
// the window does not come within 30 seconds.
//
// What Wine's UI Automation (Wine 10) does not give a client, and how this
// reads around it: the Control and Raw view walkers are stubs (one is made
// from the control view's condition), as are GetCurrentPropertyValue (the ...Ex
// form is read), GetFocusedElement (the focus is searched for), CompareElements
// and LabeledBy; conditions on text properties are not evaluated and no walker
// steps down from the desktop (windows are found by their handles), nor from a
// window (its elements are found all at once).

#include <windows.h>

#include <initguid.h> // defines the GUIDs that the header below declares

#include <oleauto.h>
#include <uiautomationclient.h>
#include <wrl/client.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

ComPtr<IUIAutomation> automation;

std::string utf8(const wchar_t *text, int length = -1)
{
    if (!text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back(); // the terminating zero
    return out;
}

std::string json(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

[[noreturn]] void fail(const char *what, HRESULT result = S_OK)
{
    std::fprintf(stderr, "uiaread: %s (0x%08lx)\n", what, static_cast<unsigned long>(result));
    std::exit(1);
}

// A property as UI Automation gives it to a client in another process. Wine's
// GetCurrentPropertyValue is a stub; its ...Ex form works.
VARIANT property(IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    if (FAILED(element->GetCurrentPropertyValueEx(id, TRUE, &value)))
        VariantInit(&value);
    return value;
}

std::string text(IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT value = property(element, id);
    std::string out =
        value.vt == VT_BSTR ? utf8(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal))) : "";
    VariantClear(&value);
    return out;
}

bool flag(IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT value = property(element, id);
    const bool out = value.vt == VT_BOOL && value.boolVal == VARIANT_TRUE;
    VariantClear(&value);
    return out;
}

long number(IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT value = property(element, id);
    const long out = value.vt == VT_I4 ? value.lVal : 0;
    VariantClear(&value);
    return out;
}

const char *typeName(long type)
{
    switch (type) {
    case UIA_ButtonControlTypeId:
        return "Button";
    case UIA_EditControlTypeId:
        return "Edit";
    case UIA_TextControlTypeId:
        return "Text";
    case UIA_WindowControlTypeId:
        return "Window";
    case UIA_PaneControlTypeId:
        return "Pane";
    case UIA_TitleBarControlTypeId:
        return "TitleBar";
    case UIA_GroupControlTypeId:
        return "Group";
    case UIA_CustomControlTypeId:
        return "Custom";
    case UIA_MenuControlTypeId:
        return "Menu";
    case UIA_MenuItemControlTypeId:
        return "MenuItem";
    case UIA_SeparatorControlTypeId:
        return "Separator";
    default:
        return "Other";
    }
}

// The control view of the tree, as screen readers walk it. Wine's own walkers
// (ControlViewWalker, RawViewWalker) are stubs: this one is made from its
// condition.
ComPtr<IUIAutomationTreeWalker> walker;

// The window that holds the element, as a screen reader names it: the element
// itself or its nearest ancestor that is a window (a message box is one, below
// the window it belongs to).
ComPtr<IUIAutomationElement> windowOf(IUIAutomationElement *element)
{
    ComPtr<IUIAutomationElement> current = element;
    while (current && number(current.Get(), UIA_ControlTypePropertyId) != UIA_WindowControlTypeId) {
        ComPtr<IUIAutomationElement> parent;
        walker->GetParentElement(current.Get(), &parent);
        current = parent;
    }
    return current;
}

// Where it is on the screen: [left, top, width, height].
std::string bounds(IUIAutomationElement *element)
{
    RECT rect{};
    element->get_CurrentBoundingRectangle(&rect);
    return "[" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
        std::to_string(rect.right - rect.left) + ", " + std::to_string(rect.bottom - rect.top) + "]";
}

std::string describe(IUIAutomationElement *element, int depth = 0)
{
    const ComPtr<IUIAutomationElement> window = windowOf(element);
    return "{\"type\": " + json(typeName(number(element, UIA_ControlTypePropertyId))) +
        ", \"name\": " + json(text(element, UIA_NamePropertyId)) +
        ", \"id\": " + json(text(element, UIA_AutomationIdPropertyId)) +
        ", \"depth\": " + std::to_string(depth) +
        ", \"focusable\": " + (flag(element, UIA_IsKeyboardFocusablePropertyId) ? "true" : "false") +
        ", \"focused\": " + (flag(element, UIA_HasKeyboardFocusPropertyId) ? "true" : "false") +
        ", \"enabled\": " + (flag(element, UIA_IsEnabledPropertyId) ? "true" : "false") +
        ", \"dialog\": " + (flag(element, UIA_IsDialogPropertyId) ? "true" : "false") +
        ", \"window\": " + json(window ? text(window.Get(), UIA_NamePropertyId) : "") +
        ", \"bounds\": " + bounds(element) + "}";
}

void print(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The top-level window named title, if there is one now: found by its handle,
// as Wine walks no tree down from the desktop (the walker's first child of the
// desktop is not implemented) and evaluates no condition on a text property.
ComPtr<IUIAutomationElement> findWindow(const std::string &title)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, title.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, title.c_str(), -1, wide.data(), length);
    const HWND handle = FindWindowW(nullptr, wide.c_str());
    ComPtr<IUIAutomationElement> found;
    if (!handle || FAILED(automation->ElementFromHandle(handle, &found)))
        return nullptr;
    return found;
}

// The top-level window named title, once it is there.
ComPtr<IUIAutomationElement> window(const std::string &title)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        if (ComPtr<IUIAutomationElement> found = findWindow(title))
            return found;
        if (std::chrono::steady_clock::now() > deadline)
            fail(("no window named \"" + title + "\"").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The popup that is up (a menu), once it is: a visible top-level window whose
// class Qt names as a popup's, found by its handle.
ComPtr<IUIAutomationElement> popup()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        HWND handle = nullptr;
        EnumWindows(
            [](HWND window, LPARAM found) -> BOOL {
                wchar_t name[256];
                if (IsWindowVisible(window) && GetClassNameW(window, name, 256) && wcsstr(name, L"Popup")) {
                    *reinterpret_cast<HWND *>(found) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&handle));
        ComPtr<IUIAutomationElement> found;
        if (handle && SUCCEEDED(automation->ElementFromHandle(handle, &found)) && found)
            return found;
        if (std::chrono::steady_clock::now() > deadline)
            fail("no popup");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The window and each element below it, in the order a screen reader reads
// them, with their depth below the window. Wine's walkers take no step down
// from a window: its elements are found all at once.
void tree(IUIAutomationElement *window)
{
    print(describe(window, 0));
    ComPtr<IUIAutomationCondition> all;
    automation->CreateTrueCondition(&all);
    ComPtr<IUIAutomationElementArray> found;
    HRESULT result = window->FindAll(TreeScope_Descendants, all.Get(), &found);
    if (FAILED(result) || !found)
        fail("cannot find what the window holds", result);
    int count = 0;
    found->get_Length(&count);
    for (int i = 0; i < count; ++i) {
        ComPtr<IUIAutomationElement> element;
        found->GetElement(i, &element);
        int depth = 0;
        for (ComPtr<IUIAutomationElement> current = element; current;) {
            ComPtr<IUIAutomationElement> parent;
            walker->GetParentElement(current.Get(), &parent);
            current = parent;
            ++depth;
            if (current &&
                text(current.Get(), UIA_AutomationIdPropertyId) == text(window, UIA_AutomationIdPropertyId))
                break;
        }
        print(describe(element.Get(), depth));
    }
}

// Which element has the keyboard focus, searched for: Wine's GetFocusedElement
// is a stub.
void focus(const std::vector<std::string> &titles)
{
    VARIANT yes;
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    ComPtr<IUIAutomationCondition> hasFocus;
    automation->CreatePropertyCondition(UIA_HasKeyboardFocusPropertyId, yes, &hasFocus);
    for (const std::string &title : titles) {
        if (ComPtr<IUIAutomationElement> found = findWindow(title)) {
            ComPtr<IUIAutomationElement> focused;
            if (SUCCEEDED(found->FindFirst(TreeScope_Descendants, hasFocus.Get(), &focused)) && focused) {
                print(describe(focused.Get()));
                return;
            }
        }
    }
    print("null");
}

// Each event, printed as it comes, on UI Automation's own thread.
class Listener : public IUIAutomationFocusChangedEventHandler, public IUIAutomationEventHandler
{
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IUIAutomationFocusChangedEventHandler))
            *object = static_cast<IUIAutomationFocusChangedEventHandler *>(this);
        else if (iid == __uuidof(IUIAutomationEventHandler))
            *object = static_cast<IUIAutomationEventHandler *>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement *sender) override
    {
        print("{\"event\": \"focus\", \"element\": " + describe(sender) + "}");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement *sender, EVENTID id) override
    {
        if (id == UIA_SystemAlertEventId)
            print("{\"event\": \"alert\", \"element\": " + describe(sender) + "}");
        return S_OK;
    }

private:
    std::atomic<ULONG> references = 1;
};

void events(const std::vector<std::string> &titles)
{
    static Listener listener;
    HRESULT result = automation->AddFocusChangedEventHandler(nullptr, &listener);
    if (FAILED(result))
        fail("cannot listen to focus changes", result);
    std::vector<ComPtr<IUIAutomationElement>> scopes;
    if (titles.empty()) {
        scopes.emplace_back();
        automation->GetRootElement(&scopes.back());
    }
    for (const std::string &title : titles)
        scopes.push_back(window(title));
    for (const auto &scope : scopes) {
        result = automation->AddAutomationEventHandler(UIA_SystemAlertEventId, scope.Get(), TreeScope_Subtree,
                                                       nullptr, &listener);
        if (FAILED(result))
            fail("cannot listen to system alerts", result);
    }
    print("\"ready\"");
    for (std::string line; std::getline(std::cin, line);) { }
    automation->RemoveAllEventHandlers();
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || (arguments[0] != "events" && arguments[0] != "popup" && arguments.size() < 2)) {
        std::fputs("usage: uiaread tree TITLE | popup | focus TITLE... | events [TITLE...]\n", stderr);
        return 2;
    }
    // Event handlers are called on UI Automation's threads, not this one.
    HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(result))
        fail("cannot start COM", result);
    result = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&automation));
    if (FAILED(result))
        fail("cannot start UI Automation", result);

    ComPtr<IUIAutomationCondition> controls;
    automation->get_ControlViewCondition(&controls);
    result = automation->CreateTreeWalker(controls.Get(), &walker);
    if (FAILED(result))
        fail("cannot walk the tree", result);

    if (arguments[0] == "tree") {
        tree(window(arguments[1]).Get());
    } else if (arguments[0] == "popup") {
        tree(popup().Get());
    } else if (arguments[0] == "focus") {
        focus({arguments.begin() + 1, arguments.end()});
    } else if (arguments[0] == "events") {
        events({arguments.begin() + 1, arguments.end()});
    } else {
        fail("no such command");
    }
    walker.Reset();
    automation.Reset();
    CoUninitialize();
    return 0;
}
