// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

#include "check/ccc.h"

#include <algorithm>
#include <cassert>

namespace ccc {

namespace {

constexpr bool EsDigito(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A message's text as a string, one for each message: each of a length known
// where it is made, so that it is copied at once (a length known only at run
// time is copied a unit at a time, which costs a call more than the check).
// Each is made whole in one allocation.
template<Mensaje mensaje> std::u16string Texto()
{
    return std::u16string(TextoMensaje(mensaje));
}

// Examinar()'s finding, the expected digits written to esperado where every
// part is well formed: where Comprobar() calls it, they stay in its own frame.
[[gnu::always_inline]] inline Mensaje Juzgar(std::u16string_view entidad, std::u16string_view oficina,
                                             std::u16string_view control, std::u16string_view cuenta,
                                             std::array<char16_t, LargoControl> &esperado)
{
    // Every length is checked before any digit, so a short later part wins over
    // a letter in an earlier one.
    if (entidad.size() != LargoEntidad)
        return Mensaje::Entidad;
    if (oficina.size() != LargoOficina)
        return Mensaje::Oficina;
    if (control.size() != LargoControl)
        return Mensaje::Control;
    if (cuenta.size() != LargoCuenta)
        return Mensaje::Cuenta;

    if (!Digitos(entidad))
        return Mensaje::Entidad;
    if (!Digitos(oficina))
        return Mensaje::Oficina;
    if (!Digitos(control))
        return Mensaje::Control;
    if (!Digitos(cuenta))
        return Mensaje::Cuenta;

    // The first digit weighs bank and branch as one 8-digit run.
    std::array<char16_t, PesosDC1.size()> entidadOficina{};
    std::ranges::copy(entidad, entidadOficina.begin());
    std::ranges::copy(oficina, entidadOficina.begin() + entidad.size());

    esperado = {
        static_cast<char16_t>(u'0' + DigitoControl({entidadOficina.data(), entidadOficina.size()}, PesosDC1)),
        static_cast<char16_t>(u'0' + DigitoControl(cuenta, PesosDC2)),
    };
    const bool correcta = control == std::u16string_view(esperado.data(), esperado.size());
    return correcta ? Mensaje::Correcta : Mensaje::Incorrecta;
}

} // namespace

bool Digitos(std::u16string_view text)
{
    return std::ranges::all_of(text, EsDigito);
}

std::int16_t DigitoControl(std::u16string_view digits, std::span<const std::int16_t> weights)
{
    assert(digits.size() == weights.size() && Digitos(digits));

    std::int16_t suma = 0; // at most 9 * 55 = 495
    for (std::size_t k = 0; k < weights.size() && k < digits.size(); ++k)
        suma = static_cast<std::int16_t>(suma + (digits[k] - u'0') * weights[k]);

    const auto digito = static_cast<std::int16_t>(11 - suma % 11);
    return digito > 9 ? static_cast<std::int16_t>(11 - digito) : digito; // 11 -> 0, 10 -> 1
}

Veredicto Examinar(std::u16string_view entidad, std::u16string_view oficina, std::u16string_view control,
                   std::u16string_view cuenta)
{
    Veredicto veredicto{};
    veredicto.mensaje = Juzgar(entidad, oficina, control, cuenta, veredicto.esperado);
    return veredicto;
}

std::u16string Comprobar(std::u16string_view entidad, std::u16string_view oficina,
                         std::u16string_view control, std::u16string_view cuenta)
{
    std::array<char16_t, LargoControl> digitos; // written where every part is well formed
    switch (Juzgar(entidad, oficina, control, cuenta, digitos)) {
    case Mensaje::Entidad:
        return Texto<Mensaje::Entidad>();
    case Mensaje::Oficina:
        return Texto<Mensaje::Oficina>();
    case Mensaje::Control:
        return Texto<Mensaje::Control>();
    case Mensaje::Cuenta:
        return Texto<Mensaje::Cuenta>();
    case Mensaje::Correcta:
        return Texto<Mensaje::Correcta>();
    case Mensaje::Incorrecta:
        break;
    }
    // Made whole from a text of a length known here, as the others are, and
    // the expected digits written over its last two units.
    constexpr std::u16string_view texto = TextoMensaje(Mensaje::Incorrecta);
    constexpr auto plantilla = [texto] {
        std::array<char16_t, texto.size() + LargoControl> units{};
        std::ranges::copy(texto, units.begin());
        return units;
    }();
    std::u16string mensaje(plantilla.data(), plantilla.size());
    std::ranges::copy(digitos, mensaje.end() - LargoControl);
    return mensaje;
}

} // namespace ccc
