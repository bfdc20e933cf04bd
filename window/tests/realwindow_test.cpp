// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The real numarel program in a real desktop session (see uitools/session.sh),
// met as people meet it. Every session: found, read and driven through the
// accessibility bus, as a screen reader does. On X11 besides: driven by real key
// presses and clicks, and read from the window properties a window manager uses.

#include "accessible.h"
#include "program.h"
#include "xsession.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::string numarel;

const std::string title = " Cuenta bancaria";
const std::string boxTitle = "Numarel";

// What the box says: its one label with text.
std::string message(const Accessible &box)
{
    for (const Accessible &label : box.findAll("label")) {
        if (!label.name().empty())
            return label.name();
    }
    return {};
}

// The program as a screen reader meets it, on X11 and Wayland alike.
class ScreenReader : public testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<Program>(std::vector<std::string>{numarel});
        app = Accessible::application("numarel", 10s);
        ASSERT_TRUE(app) << "numarel is not on the accessibility bus";
        window = app.waitForWindow(title, 10s);
        ASSERT_TRUE(window) << "no window titled \"" << title << "\"";
        // A field is named after its label.
        for (const char *label : {"Entidad:", "Oficina:", "Control:", "Cuenta:"}) {
            fields.push_back(window.find("text", label));
            ASSERT_TRUE(fields.back()) << "no field named " << label;
        }
        comprobar = window.find("push button", "Comprobar");
        salir = window.find("push button", "Salir");
        ASSERT_TRUE(comprobar && salir);
    }

    template<typename Texts> void fill(const Texts &texts)
    {
        auto field = fields.begin();
        for (const char *text : texts)
            ASSERT_TRUE((field++)->setText(text));
    }

    Accessible check()
    {
        EXPECT_TRUE(comprobar.press());
        return app.waitForWindow(boxTitle, 5s);
    }

    // Closes the box with its Aceptar; true once it is gone.
    bool accept(const Accessible &box)
    {
        if (!box.find("push button", "Aceptar").press())
            return false;
        for (int tries = 0; tries < 250 && app.windowCount(boxTitle) > 0; ++tries)
            std::this_thread::sleep_for(20ms);
        return app.windowCount(boxTitle) == 0;
    }

    std::unique_ptr<Program> program;
    Accessible app;
    Accessible window;
    std::vector<Accessible> fields;
    Accessible comprobar;
    Accessible salir;
};

TEST_F(ScreenReader, FindsTheWindowWithItsCaptionAndSize)
{
    EXPECT_EQ(window.extents().width, 296);
    EXPECT_EQ(window.extents().height, 254);
}

struct Check {
    const char *name;
    std::array<const char *, 4> fields;
    const char *message;
};

class ScreenReaderChecks : public ScreenReader, public testing::WithParamInterface<Check>
{
};

TEST_P(ScreenReaderChecks, ReadsTheMessageInTheBox)
{
    const Check &c = GetParam();
    fill(c.fields);

    // A second check says the same again.
    for (int round = 0; round < 2; ++round) {
        const Accessible box = check();
        ASSERT_TRUE(box) << "no box titled \"" << boxTitle << "\"";
        EXPECT_EQ(message(box), c.message);
        // Wide enough for its caption where Qt draws the frame (Wayland).
        EXPECT_GE(box.extents().width, 296);
        EXPECT_EQ(app.windowCount(boxTitle), 1);
        ASSERT_TRUE(accept(box)) << "the box stayed open";
    }
    auto typed = c.fields.begin();
    for (const Accessible &field : fields)
        EXPECT_EQ(field.text(), *typed++);
}

INSTANTIATE_TEST_SUITE_P(
    , ScreenReaderChecks,
    testing::Values(Check{"Right", {"1234", "5678", "01", "0123456789"}, "Cuenta bancaria correcta"},
                    Check{"Wrong", {"1234", "5678", "10", "0123456789"}, "Cuenta bancaria incorrecta: 01"},
                    Check{"Malformed",
                          {"1234", "56b8", "01", "0123456789"},
                          "El código de la oficina debe tener 4 dígitos"},
                    Check{"Empty", {"", "", "", ""}, "El código de la entidad debe tener 4 dígitos"}),
    [](const testing::TestParamInfo<Check> &row) { return row.param.name; });

// A screen reader's press reaches a button past the box's modality: neither
// button may act while the box is up.
TEST_F(ScreenReader, ButtonsWaitWhileTheBoxIsUp)
{
    fill(std::array{"1234", "5678", "01", "0123456789"});
    const Accessible box = check();
    ASSERT_TRUE(box);

    EXPECT_TRUE(comprobar.press());
    EXPECT_TRUE(salir.press());
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(app.windowCount(boxTitle), 1) << "a second box opened";
    EXPECT_FALSE(program->waitForExit(0ms)) << "Salir ended the program under the box";

    ASSERT_TRUE(accept(box));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(app.windowCount(boxTitle), 0) << "a press waited for the box and came after it";
    EXPECT_FALSE(program->waitForExit(0ms));
}

TEST_F(ScreenReader, SalirEndsTheProgram)
{
    fill(std::array{"12", "", "x", ""});
    EXPECT_TRUE(salir.press());
    EXPECT_EQ(program->waitForExit(5s), 0);
}

// Where the buttons are, in the window's own pixels.
constexpr int ComprobarX = 24 + 113 / 2, ComprobarY = 216 + 25 / 2;
constexpr int SalirX = 160 + 113 / 2, SalirY = 216 + 25 / 2;

// The program on X11, with real keys and clicks; a field's text is read back as
// a user would copy it, and what the box says through the accessibility bus.
class X11Window : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "not an X11 session";
        x = std::make_unique<XSession>();
        window = x->launch({numarel});
        ASSERT_NE(window, 0u) << "numarel mapped no window";
        app = Accessible::application("numarel", 10s);
        ASSERT_TRUE(app) << "numarel is not on the accessibility bus";
        window = x->waitForWindow(title, 5s);
        ASSERT_NE(window, 0u);
        x->focus(window);
    }

    // Types each text into a field, pressing Tab between them.
    void typeFields(std::initializer_list<const char *> texts)
    {
        bool first = true;
        for (const char *text : texts) {
            if (!first)
                x->key("Tab");
            first = false;
            x->type(text);
        }
    }

    // The focused field's text, copied as a user would.
    std::string fieldText()
    {
        x->key("ctrl+a");
        return x->copy("ctrl+c");
    }

    // The box, once it is mapped.
    XWindow box() { return x->waitForWindow(boxTitle, 5s); }

    void closeBoxWith(const std::string &keys)
    {
        const XWindow b = box();
        ASSERT_NE(b, 0u) << "no box";
        x->focus(b);
        x->key(keys);
        ASSERT_TRUE(x->waitForUnmap(b, 5s)) << "the box stayed open";
    }

    std::unique_ptr<XSession> x;
    XWindow window = 0;
    Accessible app;
};

TEST_F(X11Window, MapsWithItsTitleSizeAndIcon)
{
    EXPECT_EQ(x->title(window), title);
    EXPECT_EQ(x->size(window).width, 296);
    EXPECT_EQ(x->size(window).height, 254);
    // No position of its own: the window system places it.
    EXPECT_FALSE(x->asksForPosition(window));
    // Title bars and task switchers show its own icon, at small and large sizes.
    const auto icons = x->icons(window);
    ASSERT_FALSE(icons.empty()) << "no _NET_WM_ICON";
    int largest = 0;
    for (const XSize &icon : icons) {
        EXPECT_EQ(icon.width, icon.height);
        largest = std::max(largest, icon.width);
    }
    EXPECT_GE(largest, 48);
}

TEST_F(X11Window, TypingFollowsTheTabOrderAndStopsAtEachMaximum)
{
    typeFields({"12345", "567890", "012", "01234567890"});

    EXPECT_EQ(fieldText(), "0123456789");
    x->key("shift+Tab");
    EXPECT_EQ(fieldText(), "01");
    x->key("shift+Tab");
    EXPECT_EQ(fieldText(), "5678");
    x->key("shift+Tab");
    EXPECT_EQ(fieldText(), "1234");
}

TEST_F(X11Window, TypesAnyText)
{
    x->key("Tab");
    x->key("Tab");
    x->key("Tab");
    x->type("A.b-1 x");
    EXPECT_EQ(fieldText(), "A.b-1 x");
}

TEST_F(X11Window, ComprobarOpensAModalBoxThatLeavesTheFieldsAlone)
{
    typeFields({"1234", "5678", "10", "0123456789"});

    for (int round = 0; round < 2; ++round) {
        x->click(window, ComprobarX, ComprobarY);
        const XWindow b = box();
        ASSERT_NE(b, 0u) << "no message box";
        EXPECT_EQ(x->transientFor(b), window);
        EXPECT_EQ(message(app.waitForWindow(boxTitle, 1s)), "Cuenta bancaria incorrecta: 01");
        // Its frame offers closing only.
        const FrameControls frame = x->frameControls(b);
        EXPECT_TRUE(frame.close);
        EXPECT_FALSE(frame.minimize);
        EXPECT_FALSE(frame.maximize);
        // Modal: the window under the box takes no clicks.
        x->click(window, SalirX, SalirY);
        EXPECT_FALSE(x->program().waitForExit(300ms)) << "Salir worked behind the box";
        x->focus(b);
        x->key("Return");
        ASSERT_TRUE(x->waitForUnmap(b, 5s)) << "the box stayed open";
    }

    // The click left the focus on Comprobar; the fields are one step back.
    x->focus(window);
    x->key("shift+Tab");
    EXPECT_EQ(fieldText(), "0123456789");
    x->key("shift+Tab");
    EXPECT_EQ(fieldText(), "10");
}

TEST_F(X11Window, EnterAndEscapeInAFieldDoNothing)
{
    x->type("1234");
    for (const char *key : {"Return", "KP_Enter", "Escape"}) {
        x->key(key);
        EXPECT_EQ(x->waitForMap(300ms), 0u) << key << " opened a window";
        EXPECT_FALSE(x->program().waitForExit(0ms)) << key << " ended the program";
    }
    EXPECT_EQ(fieldText(), "1234");
}

TEST_F(X11Window, EnterPressesTheFocusedButton)
{
    typeFields({"1234", "5678", "01", "0123456789"});
    x->key("Tab"); // to Comprobar
    x->key("Return");
    EXPECT_EQ(message(app.waitForWindow(boxTitle, 5s)), "Cuenta bancaria correcta");
    closeBoxWith("Return");

    x->key("Escape");
    EXPECT_FALSE(x->program().waitForExit(300ms)) << "Escape ended the program";
    x->focus(window);
    x->key("Tab"); // to Salir
    x->key("KP_Enter");
    EXPECT_EQ(x->program().waitForExit(5s), 0);
}

TEST_F(X11Window, SalirEndsTheProgramWithUncheckedText)
{
    x->type("12");
    x->click(window, SalirX, SalirY);
    EXPECT_EQ(x->program().waitForExit(5s), 0);
}

TEST_F(X11Window, ClosingTheWindowEndsTheProgram)
{
    x->requestClose(window);
    EXPECT_EQ(x->program().waitForExit(5s), 0);
}

TEST_F(X11Window, ButtonsStayInPlaceWhenTheWindowGrows)
{
    x->resize(window, 900, 700);
    ASSERT_EQ(x->size(window).width, 900);

    x->click(window, ComprobarX, ComprobarY);
    closeBoxWith("Return");

    x->click(window, SalirX, SalirY);
    EXPECT_EQ(x->program().waitForExit(5s), 0);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s path/to/numarel\n", argv[0]);
        return 2;
    }
    numarel = argv[1];
    return RUN_ALL_TESTS();
}
