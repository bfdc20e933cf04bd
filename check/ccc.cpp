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

std::u16string_view TextoMensaje(Mensaje mensaje)
{
    switch (mensaje) {
    case Mensaje::Entidad:
        return u"El código de la entidad debe tener 4 dígitos";
    case Mensaje::Oficina:
        return u"El código de la oficina debe tener 4 dígitos";
    case Mensaje::Control:
        return u"El código de la control debe tener 2 dígitos";
    case Mensaje::Cuenta:
        return u"El número de la cuenta debe tener 10 dígitos";
    case Mensaje::Correcta:
        return u"Cuenta bancaria correcta";
    case Mensaje::Incorrecta:
        return u"Cuenta bancaria incorrecta: "; // + the expected digits
    }
    return {};
}

Veredicto Examinar(std::u16string_view entidad, std::u16string_view oficina, std::u16string_view control,
                   std::u16string_view cuenta)
{
    // Every length is checked before any digit, so a short later part wins over
    // a letter in an earlier one.
    if (entidad.size() != 4)
        return {Mensaje::Entidad, {}};
    if (oficina.size() != 4)
        return {Mensaje::Oficina, {}};
    if (control.size() != 2)
        return {Mensaje::Control, {}};
    if (cuenta.size() != 10)
        return {Mensaje::Cuenta, {}};

    if (!Digitos(entidad))
        return {Mensaje::Entidad, {}};
    if (!Digitos(oficina))
        return {Mensaje::Oficina, {}};
    if (!Digitos(control))
        return {Mensaje::Control, {}};
    if (!Digitos(cuenta))
        return {Mensaje::Cuenta, {}};

    // The first digit weighs bank and branch as one 8-digit run.
    std::array<char16_t, PesosDC1.size()> entidadOficina{};
    std::ranges::copy(entidad, entidadOficina.begin());
    std::ranges::copy(oficina, entidadOficina.begin() + entidad.size());

    const std::array<char16_t, 2> esperado{
        static_cast<char16_t>(u'0' + DigitoControl({entidadOficina.data(), entidadOficina.size()}, PesosDC1)),
        static_cast<char16_t>(u'0' + DigitoControl(cuenta, PesosDC2)),
    };
    const bool correcta = control == std::u16string_view(esperado.data(), esperado.size());
    return {correcta ? Mensaje::Correcta : Mensaje::Incorrecta, esperado};
}

std::u16string Comprobar(std::u16string_view entidad, std::u16string_view oficina,
                         std::u16string_view control, std::u16string_view cuenta)
{
    const Veredicto veredicto = Examinar(entidad, oficina, control, cuenta);
    std::u16string mensaje(TextoMensaje(veredicto.mensaje));
    if (veredicto.mensaje == Mensaje::Incorrecta)
        mensaje.append(veredicto.esperado.data(), veredicto.esperado.size());
    return mensaje;
}

} // namespace ccc
