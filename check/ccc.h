// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// Checking a Spanish bank account code, the Código Cuenta Cliente (CCC).
//
// A CCC has 20 digits in four parts:
//
//     entidad (4)   oficina (4)   control (2)   cuenta (10)
//     bank          branch        check digits  account number
//
// Each check digit is a weighted sum of other digits, taken modulo 11: the first
// guards the bank and branch codes (8 digits weighed by PesosDC1), the second the
// account number (10 digits weighed by PesosDC2). Comprobar() tells the user,
// in Spanish, which part is malformed, or whether the typed check digits are right.
//
// Texts are UTF-16 as a text field holds them; lengths count UTF-16 code units.

#ifndef CCC_H
#define CCC_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ccc {

// How many digits each part has: the window's fields take no more.
inline constexpr std::size_t LargoEntidad = 4;
inline constexpr std::size_t LargoOficina = 4;
inline constexpr std::size_t LargoControl = 2;
inline constexpr std::size_t LargoCuenta = 10;

// Weights of the first check digit, for the bank code followed by the branch code.
inline constexpr std::array<std::int16_t, LargoEntidad + LargoOficina> PesosDC1{4, 8, 5, 10, 9, 7, 3, 6};

// Weights of the second check digit, for the account number.
inline constexpr std::array<std::int16_t, LargoCuenta> PesosDC2{1, 2, 4, 8, 5, 10, 9, 7, 3, 6};

// True when every unit of text is an ASCII digit '0'-'9' (true for an empty text).
// Digits of other scripts and full-width digits do not count.
bool Digitos(std::u16string_view text);

// The check digit (0-9) of digits weighed by weights, leftmost digit first.
// digits must hold exactly weights.size() ASCII digits.
std::int16_t DigitoControl(std::u16string_view digits, std::span<const std::int16_t> weights);

// The six messages the check answers with.
enum class Mensaje : std::uint8_t { Entidad, Oficina, Control, Cuenta, Correcta, Incorrecta };

// A message's fixed text; Incorrecta's is followed by the two check digits the
// code should have. Known at compile time, so that a caller can size a buffer
// for the longest answer.
constexpr std::u16string_view TextoMensaje(Mensaje mensaje)
{
    // As literals of their own length: no count of their units at run time.
    using namespace std::string_view_literals;
    switch (mensaje) {
    case Mensaje::Entidad:
        return u"El código de la entidad debe tener 4 dígitos"sv;
    case Mensaje::Oficina:
        return u"El código de la oficina debe tener 4 dígitos"sv;
    case Mensaje::Control:
        return u"El código de la control debe tener 2 dígitos"sv;
    case Mensaje::Cuenta:
        return u"El número de la cuenta debe tener 10 dígitos"sv;
    case Mensaje::Correcta:
        return u"Cuenta bancaria correcta"sv;
    case Mensaje::Incorrecta:
        return u"Cuenta bancaria incorrecta: "sv; // + the expected digits
    }
    return {};
}

// What the check finds: its message, and the check digits the code should
// have (two ASCII digits) where every part is well formed.
struct Veredicto {
    Mensaje mensaje;
    std::array<char16_t, LargoControl> esperado;
};

// Checks the four parts exactly as typed (nothing trimmed or padded): the
// first malformed part, or the verdict on the check digits. Allocates nothing.
Veredicto Examinar(std::u16string_view entidad, std::u16string_view oficina, std::u16string_view control,
                   std::u16string_view cuenta);

// Examinar()'s finding as the message to show.
std::u16string Comprobar(std::u16string_view entidad, std::u16string_view oficina,
                         std::u16string_view control, std::u16string_view cuenta);

} // namespace ccc

#endif // CCC_H
