// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Fuzzes Comprobar() with four arbitrary UTF-16 texts and checks properties that
// hold for every input, without computing the check digits a second way.

#include "check/ccc.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::u16string_view Fixed[] = {
    u"El código de la entidad debe tener 4 dígitos",
    u"El código de la oficina debe tener 4 dígitos",
    u"El código de la control debe tener 2 dígitos",
    u"El número de la cuenta debe tener 10 dígitos",
    u"Cuenta bancaria correcta",
};
constexpr std::u16string_view Correcta = u"Cuenta bancaria correcta";
constexpr std::u16string_view Incorrecta = u"Cuenta bancaria incorrecta: ";

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The digits a "wrong" message names, or an empty view for any other message.
std::u16string_view ExpectedDigits(std::u16string_view message)
{
    if (!message.starts_with(Incorrecta))
        return {};
    return message.substr(Incorrecta.size());
}

bool IsKnownMessage(std::u16string_view message)
{
    for (auto fixed : Fixed)
        if (message == fixed)
            return true;
    const auto digits = ExpectedDigits(message);
    return digits.size() == 2 && IsAsciiDigit(digits[0]) && IsAsciiDigit(digits[1]);
}

bool IsDigits(std::u16string_view text)
{
    for (auto c : text)
        if (!IsAsciiDigit(c))
            return false;
    return true;
}

} // namespace

// Layout: four bytes give the part lengths (in UTF-16 units, 0-15); the rest is
// UTF-16, little-endian, cut into the four parts in turn. A missing unit reads as
// '0', so short inputs still reach the well-formed paths.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::array<std::u16string, 4> parts;
    std::size_t pos = 4;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::size_t length = data[p] % 16;
        for (std::size_t i = 0; i < length; ++i, pos += 2) {
            const char16_t unit =
                pos + 1 < size ? static_cast<char16_t>(data[pos] | data[pos + 1] << 8) : u'0';
            parts[p].push_back(unit);
        }
    }
    const auto &[entidad, oficina, control, cuenta] = parts;

    const std::u16string message = ccc::Comprobar(entidad, oficina, control, cuenta);
    Require(!message.empty());
    Require(IsKnownMessage(message));

    // Only a check that got past every length and digit test reaches a verdict.
    const bool wellFormed = entidad.size() == 4 && oficina.size() == 4 && cuenta.size() == 10 &&
        IsDigits(entidad) && IsDigits(oficina) && IsDigits(cuenta);
    const bool verdict = message == Correcta || !ExpectedDigits(message).empty();
    Require(verdict == (wellFormed && control.size() == 2 && IsDigits(control)));
    if (const auto digits = ExpectedDigits(message); !digits.empty())
        Require(digits != control);

    // Typing the expected digits into the control field makes any well-formed code right.
    if (wellFormed) {
        std::u16string expected{u"00"};
        if (const auto first = ccc::Comprobar(entidad, oficina, expected, cuenta); first != Correcta)
            expected = ExpectedDigits(first);
        Require(ccc::Comprobar(entidad, oficina, expected, cuenta) == Correcta);
        if (verdict)
            Require(message == Correcta ? control == expected : ExpectedDigits(message) == expected);
    }
    return 0;
}
