// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "check/ccc.h"
#include "check/tests/cases.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

// Each case is named in gtest's output by its name.
namespace cases {
void PrintTo(const ComprobarCase &c, std::ostream *os)
{
    *os << c.name;
}
} // namespace cases

namespace {

using namespace cases;

// Readable failure output: gtest shows UTF-16 strings as escapes.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(Pesos, WeighTheDigitsInTheBanksOrder)
{
    EXPECT_EQ(ccc::PesosDC1, (std::array<std::int16_t, 8>{4, 8, 5, 10, 9, 7, 3, 6}));
    EXPECT_EQ(ccc::PesosDC2, (std::array<std::int16_t, 10>{1, 2, 4, 8, 5, 10, 9, 7, 3, 6}));
}

struct DigitosCase {
    const char *name;
    std::u16string_view text;
    bool digits;
};

TEST(Digitos, AcceptsOnlyAsciiDigits)
{
    const DigitosCase cases[] = {
        {"empty text", u"", true},
        {"zeros", u"0000", true},
        {"single nine", u"9", true},
        {"all ten digits", u"0123456789", true},
        {"letter inside", u"12a4", false},
        {"leading blank", u" 123", false},
        {"trailing blank", u"123 ", false},
        {"decimal point", u"12.4", false},
        {"minus sign", u"1-23", false},
        {"plus sign", u"+123", false},
        {"tab", u"12\t4", false},
        {"nul unit", std::u16string_view(u"12\0004", 4), false},
        {"just below zero ('/')", u"/", false},
        {"just above nine (':')", u":", false},
        {"full-width zero", u"\uFF10", false},
        {"full-width nine", u"12\uFF19", false},
        {"Arabic-Indic digits", u"\u0661\u0662", false},
        {"Devanagari digit", u"\u0966", false},
        {"superscript two", u"1\u00B2", false},
        {"lone high surrogate", u"1\xD800", false},
        {"emoji (surrogate pair)", u"1\U0001F600", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ccc::Digitos(c.text), c.digits);
    }
}

struct DigitoControlCase {
    const char *name;
    std::u16string_view digits;
    std::span<const std::int16_t> weights;
    std::int16_t expected;
};

TEST(DigitoControl, CoversEveryRemainderWithEachWeightList)
{
    const std::span<const std::int16_t> First = ccc::PesosDC1, Second = ccc::PesosDC2;
    // Between them the rows reach every remainder 0-10 of the first weighted sum.
    const DigitoControlCase cases[] = {
        {"12345678: sum 231, remainder 0", u"12345678", First, 0},
        {"00000000: sum 0, remainder 0", u"00000000", First, 0},
        {"00100001: sum 11, remainder 0", u"00100001", First, 0},
        {"30000000: sum 12, remainder 1", u"30000000", First, 1},
        {"00000101: sum 13, remainder 2", u"00000101", First, 9},
        {"00000010: sum 3, remainder 3", u"00000010", First, 8},
        {"10000000: sum 4, remainder 4", u"10000000", First, 7},
        {"00100000: sum 5, remainder 5", u"00100000", First, 6},
        {"00000001: sum 6, remainder 6", u"00000001", First, 5},
        {"99999999: sum 468, remainder 6", u"99999999", First, 5},
        {"00000100: sum 7, remainder 7", u"00000100", First, 4},
        {"00002000: sum 18, remainder 7", u"00002000", First, 4},
        {"01000000: sum 8, remainder 8", u"01000000", First, 3},
        {"00001000: sum 9, remainder 9", u"00001000", First, 2},
        {"00010000: sum 10, remainder 10", u"00010000", First, 1},
        {"0123456789: sum 285, remainder 10", u"0123456789", Second, 1},
        {"1000000000: sum 1, remainder 1", u"1000000000", Second, 1},
        {"9999999999: sum 495, remainder 0", u"9999999999", Second, 0},
        {"0000000000: remainder 0", u"0000000000", Second, 0},
        {"0100000000: sum 2, remainder 2", u"0100000000", Second, 9},
        {"0000000001: sum 6, remainder 6", u"0000000001", Second, 5},
        {"0000010000: sum 10, remainder 10", u"0000010000", Second, 1},
        {"2000000000: sum 2: order matters", u"2000000000", Second, 9},
        {"0000000002: sum 12, remainder 1", u"0000000002", Second, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ccc::DigitoControl(c.digits, c.weights), c.expected);
    }
}

class Comprobar : public testing::TestWithParam<ComprobarCase>
{
};

TEST_P(Comprobar, AnswersWithTheRightMessage)
{
    const auto &c = GetParam();
    EXPECT_EQ(Utf8(ccc::Comprobar(c.entidad, c.oficina, c.control, c.cuenta)), Utf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Verdicts, Comprobar, testing::ValuesIn(Verdicts));
INSTANTIATE_TEST_SUITE_P(LengthsAndDigits, Comprobar, testing::ValuesIn(LengthsAndDigits));

// A right code's expected digits are the ones typed; a wrong code's are the
// ones its message names.
TEST(Examinar, GivesTheDigitsTheCodeShouldHaveWhereEveryPartIsWellFormed)
{
    for (const auto &c : Verdicts) {
        SCOPED_TRACE(c.name);
        const ccc::Veredicto v = ccc::Examinar(c.entidad, c.oficina, c.control, c.cuenta);
        const std::u16string esperado(v.esperado.data(), v.esperado.size());
        if (c.expected == Correcta) {
            EXPECT_EQ(v.mensaje, ccc::Mensaje::Correcta);
            EXPECT_EQ(Utf8(esperado), Utf8(c.control));
        } else {
            EXPECT_EQ(v.mensaje, ccc::Mensaje::Incorrecta);
            EXPECT_EQ(Utf8(Incorrecta(esperado)), Utf8(c.expected));
        }
    }
}

TEST(ComprobarResult, LeavesNoTraceBetweenCalls)
{
    const auto first = ccc::Comprobar(u"1234", u"5678", u"00", u"0123456789");
    ccc::Comprobar(u"9999", u"9999", u"50", u"9999999999");
    ccc::Comprobar(u"", u"", u"", u"");
    EXPECT_EQ(ccc::Comprobar(u"1234", u"5678", u"00", u"0123456789"), first);
}

} // namespace
