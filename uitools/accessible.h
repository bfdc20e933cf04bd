// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#ifndef ACCESSIBLE_H
#define ACCESSIBLE_H

// What a screen reader finds of a program on the accessibility bus (AT-SPI), and
// what it can do there: read names and texts, set a field's text, press a
// button. It works alike on X11 and Wayland, where no other program may type or
// click.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct _AtspiAccessible;

struct Extents {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Accessible
{
public:
    Accessible() = default;
    explicit Accessible(_AtspiAccessible *adopted);
    Accessible(const Accessible &other);
    Accessible &operator=(const Accessible &other);
    ~Accessible();

    explicit operator bool() const { return object != nullptr; }
    bool operator==(const Accessible &other) const { return object == other.object; }

    // The program named name (its executable's name), once it is on the bus within timeout.
    static Accessible application(std::string_view name, std::chrono::milliseconds timeout);

    std::string name() const;
    // As AT-SPI names it: "frame", "dialog", "label", "text", "push button"...
    std::string role() const;
    std::vector<Accessible> children() const;
    // The first object below this one, depth first, with this role and, unless
    // name is empty, this name.
    Accessible find(std::string_view role, std::string_view name = {}) const;
    // Every object below this one with this role, depth first.
    std::vector<Accessible> findAll(std::string_view role) const;
    // This object's child window (frame or dialog) titled title, once there is
    // one within timeout.
    Accessible waitForWindow(std::string_view title, std::chrono::milliseconds timeout) const;
    // How many of its child windows are titled title.
    int windowCount(std::string_view title) const;

    std::string text() const;
    bool setText(const std::string &text);
    // Does what a press of the object does (a button's click); false if it has no such action.
    bool press();
    Extents extents() const;

private:
    _AtspiAccessible *object = nullptr;
};

#endif // ACCESSIBLE_H
