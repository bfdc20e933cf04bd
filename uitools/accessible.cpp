// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "accessible.h"

#include <atspi/atspi.h>

#include <memory>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Owns what libatspi hands over.
struct GFree {
    void operator()(void *p) const { g_free(p); }
};
using GString = std::unique_ptr<gchar, GFree>;

std::string take(gchar *text)
{
    const GString owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

template<typename Interface> struct Unref {
    void operator()(Interface *p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template<typename Interface> using Ref = std::unique_ptr<Interface, Unref<Interface>>;

// Connects once; later calls find it done.
void connectToBus()
{
    static const bool connected = [] {
        if (atspi_init() < 0)
            throw std::runtime_error("cannot reach the accessibility bus");
        // Reads every property afresh, as the program changes them.
        Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
        atspi_accessible_set_cache_mask(desktop.get(), ATSPI_CACHE_NONE);
        return true;
    }();
    (void)connected;
}

template<typename Find> Accessible waitFor(Find find, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (Accessible found = find())
            return found;
        if (std::chrono::steady_clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(20ms);
    }
}

} // namespace

Accessible::Accessible(AtspiAccessible *adopted)
    : object(adopted)
{ }

Accessible::Accessible(const Accessible &other)
    : object(other.object ? static_cast<AtspiAccessible *>(g_object_ref(other.object)) : nullptr)
{ }

Accessible &Accessible::operator=(const Accessible &other)
{
    Accessible copy(other);
    std::swap(object, copy.object);
    return *this;
}

Accessible::~Accessible()
{
    if (object)
        g_object_unref(object);
}

Accessible Accessible::application(std::string_view name, std::chrono::milliseconds timeout)
{
    connectToBus();
    return waitFor(
        [name] {
            const Accessible desktop(atspi_get_desktop(0));
            for (const Accessible &app : desktop.children()) {
                if (app.name() == name)
                    return app;
            }
            return Accessible();
        },
        timeout);
}

std::string Accessible::name() const
{
    return object ? take(atspi_accessible_get_name(object, nullptr)) : std::string();
}

std::string Accessible::role() const
{
    return object ? take(atspi_accessible_get_role_name(object, nullptr)) : std::string();
}

std::vector<Accessible> Accessible::children() const
{
    std::vector<Accessible> found;
    if (!object)
        return found;
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible *child = atspi_accessible_get_child_at_index(object, i, nullptr))
            found.emplace_back(child);
    }
    return found;
}

Accessible Accessible::find(std::string_view wantedRole, std::string_view wantedName) const
{
    for (const Accessible &child : children()) {
        if (child.role() == wantedRole && (wantedName.empty() || child.name() == wantedName))
            return child;
        if (Accessible below = child.find(wantedRole, wantedName))
            return below;
    }
    return {};
}

std::vector<Accessible> Accessible::findAll(std::string_view wantedRole) const
{
    std::vector<Accessible> found;
    for (const Accessible &child : children()) {
        if (child.role() == wantedRole)
            found.push_back(child);
        for (Accessible &below : child.findAll(wantedRole))
            found.push_back(std::move(below));
    }
    return found;
}

Accessible Accessible::waitForWindow(std::string_view title, std::chrono::milliseconds timeout) const
{
    return waitFor(
        [this, title] {
            for (const Accessible &child : children()) {
                if (child.name() == title)
                    return child;
            }
            return Accessible();
        },
        timeout);
}

int Accessible::windowCount(std::string_view title) const
{
    int count = 0;
    for (const Accessible &child : children())
        count += child.name() == title;
    return count;
}

std::string Accessible::text() const
{
    const Ref<AtspiText> text(object ? atspi_accessible_get_text_iface(object) : nullptr);
    return text ? take(atspi_text_get_text(text.get(), 0, -1, nullptr)) : std::string();
}

bool Accessible::setText(const std::string &text)
{
    const Ref<AtspiEditableText> editable(object ? atspi_accessible_get_editable_text_iface(object)
                                                 : nullptr);
    return editable && atspi_editable_text_set_text_contents(editable.get(), text.c_str(), nullptr);
}

bool Accessible::press()
{
    const Ref<AtspiAction> action(object ? atspi_accessible_get_action_iface(object) : nullptr);
    if (!action)
        return false;
    const gint count = atspi_action_get_n_actions(action.get(), nullptr);
    for (gint i = 0; i < count; ++i) {
        const std::string name = take(atspi_action_get_action_name(action.get(), i, nullptr));
        if (name == "press" || name == "Press" || name == "click")
            return atspi_action_do_action(action.get(), i, nullptr);
    }
    return false;
}

Extents Accessible::extents() const
{
    const Ref<AtspiComponent> component(object ? atspi_accessible_get_component_iface(object) : nullptr);
    if (!component)
        return {};
    const std::unique_ptr<AtspiRect, GFree> rect(
        atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, nullptr));
    return rect ? Extents{rect->x, rect->y, rect->width, rect->height} : Extents{};
}
