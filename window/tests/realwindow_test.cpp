// The real numarel program on a real X server (run under xvfb-run), driven by
// key presses and clicks as a user would. A field's text is read back through
// the clipboard (Ctrl+A, Ctrl+C); what a message box says is checked by the
// offscreen tests, which can read it.

#include "xsession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::string numarel;

// Where the buttons are, in the window's own pixels.
constexpr int ComprobarX = 24 + 113 / 2, ComprobarY = 216 + 25 / 2;
constexpr int SalirX = 160 + 113 / 2, SalirY = 216 + 25 / 2;

class RealWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        window = x.launch({numarel});
        ASSERT_NE(window, 0u) << "numarel mapped no window";
        x.focus(window);
    }

    // Types each text into a field, pressing Tab between them.
    void typeFields(std::initializer_list<const char *> texts)
    {
        bool first = true;
        for (const char *text : texts) {
            if (!first)
                x.key("Tab");
            first = false;
            x.type(text);
        }
    }

    // The focused field's text, copied as a user would.
    std::string fieldText()
    {
        x.key("ctrl+a");
        return x.copy("ctrl+c");
    }

    // Opens the message box with a click on Comprobar; returns the box.
    XWindow check()
    {
        x.click(window, ComprobarX, ComprobarY);
        return x.waitForMap(5s);
    }

    XSession x;
    XWindow window = 0;
};

TEST_F(RealWindow, MapsWithItsTitleAndSize)
{
    EXPECT_EQ(x.title(window), " Cuenta bancaria");
    EXPECT_EQ(x.size(window).width, 296);
    EXPECT_EQ(x.size(window).height, 254);
    // No position of its own: the window system places it.
    EXPECT_FALSE(x.asksForPosition(window));
}

TEST_F(RealWindow, TypingFollowsTheTabOrderAndStopsAtEachMaximum)
{
    typeFields({"12345", "567890", "012", "01234567890"});

    EXPECT_EQ(fieldText(), "0123456789");
    x.key("shift+Tab");
    EXPECT_EQ(fieldText(), "01");
    x.key("shift+Tab");
    EXPECT_EQ(fieldText(), "5678");
    x.key("shift+Tab");
    EXPECT_EQ(fieldText(), "1234");
}

TEST_F(RealWindow, ComprobarOpensAModalBoxThatLeavesTheFieldsAlone)
{
    typeFields({"1234", "5678", "10", "0123456789"});

    for (int round = 0; round < 2; ++round) {
        const XWindow box = check();
        ASSERT_NE(box, 0u) << "no message box";
        EXPECT_EQ(x.title(box), "Numarel");
        EXPECT_EQ(x.transientFor(box), window);
        // Modal: the window under the box takes no clicks.
        x.click(window, SalirX, SalirY);
        EXPECT_FALSE(x.waitForExit(300ms)) << "Salir worked behind the box";
        x.focus(box);
        x.key("Return");
        ASSERT_TRUE(x.waitForUnmap(box, 5s)) << "the box stayed open";
    }

    // The click left the focus on Comprobar; the fields are one step back.
    x.focus(window);
    x.key("shift+Tab");
    EXPECT_EQ(fieldText(), "0123456789");
    x.key("shift+Tab");
    EXPECT_EQ(fieldText(), "10");
}

TEST_F(RealWindow, EnterAndEscapeDoNothing)
{
    x.type("1234");
    for (const char *key : {"Return", "KP_Enter", "Escape"}) {
        x.key(key);
        EXPECT_EQ(x.waitForMap(300ms), 0u) << key << " opened a window";
        EXPECT_FALSE(x.waitForExit(0ms)) << key << " ended the program";
    }
    EXPECT_EQ(fieldText(), "1234");
}

TEST_F(RealWindow, SalirEndsTheProgramWithUncheckedText)
{
    x.type("12");
    x.click(window, SalirX, SalirY);
    EXPECT_EQ(x.waitForExit(5s), 0);
}

TEST_F(RealWindow, ClosingTheWindowEndsTheProgram)
{
    x.requestClose(window);
    EXPECT_EQ(x.waitForExit(5s), 0);
}

TEST_F(RealWindow, ButtonsStayInPlaceWhenTheWindowGrows)
{
    x.resize(window, 900, 700);
    ASSERT_EQ(x.size(window).width, 900);

    const XWindow box = check();
    ASSERT_NE(box, 0u) << "Comprobar moved";
    x.focus(box);
    x.key("Return");
    ASSERT_TRUE(x.waitForUnmap(box, 5s));

    x.click(window, SalirX, SalirY);
    EXPECT_EQ(x.waitForExit(5s), 0);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: %s path/to/numarel\n", argv[0]);
        return 2;
    }
    numarel = argv[1];
    return RUN_ALL_TESTS();
}
