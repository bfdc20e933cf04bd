// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The account codes that the check's tests use, each with the message that
// Comprobar() must answer: the check's unit tests run them here, and the web
// page's tests through the check compiled to WebAssembly.

#ifndef CCC_CASES_H
#define CCC_CASES_H

#include <string>
#include <string_view>

namespace cases {

// The messages, spelled out here on their own so that a slip in the library shows.
inline const std::u16string Entidad = u"El código de la entidad debe tener 4 dígitos";
inline const std::u16string Oficina = u"El código de la oficina debe tener 4 dígitos";
inline const std::u16string Control = u"El código de la control debe tener 2 dígitos";
inline const std::u16string Cuenta = u"El número de la cuenta debe tener 10 dígitos";
inline const std::u16string Correcta = u"Cuenta bancaria correcta";

inline std::u16string Incorrecta(std::u16string_view expected)
{
    return u"Cuenta bancaria incorrecta: " + std::u16string(expected);
}

struct ComprobarCase {
    const char *name;
    std::u16string_view entidad, oficina, control, cuenta;
    std::u16string expected;
};

// clang-format off
inline const ComprobarCase Verdicts[] = {
    {"right code", u"1234", u"5678", u"01", u"0123456789", Correcta},
    {"control digits swapped", u"1234", u"5678", u"10", u"0123456789", Incorrecta(u"01")},
    {"control digits zero", u"1234", u"5678", u"00", u"0123456789", Incorrecta(u"01")},
    {"only the second digit right", u"1234", u"5678", u"21", u"0123456789", Incorrecta(u"01")},
    {"only the first digit right", u"1234", u"5678", u"02", u"0123456789", Incorrecta(u"01")},
    {"all zeros", u"0000", u"0000", u"00", u"0000000000", Correcta},
    {"all nines", u"9999", u"9999", u"50", u"9999999999", Correcta},
    {"all nines, digits swapped", u"9999", u"9999", u"05", u"9999999999", Incorrecta(u"50")},
    {"first digit from remainder 1", u"3000", u"0000", u"11", u"1000000000", Correcta},
    {"a real-looking code", u"2100", u"0418", u"45", u"0200051332", Correcta},
    {"wrong code names both expected digits", u"2100", u"0418", u"99", u"0200051332", Incorrecta(u"45")},
};

inline const ComprobarCase LengthsAndDigits[] = {
    {"everything empty", u"", u"", u"", u"", Entidad},
    {"entity too short", u"123", u"5678", u"01", u"0123456789", Entidad},
    {"entity too long", u"12345", u"5678", u"01", u"0123456789", Entidad},
    {"entity short, rest garbage", u"123", u"x", u"", u"abc", Entidad},
    {"office too short", u"1234", u"567", u"01", u"0123456789", Oficina},
    {"office empty", u"1234", u"", u"01", u"0123456789", Oficina},
    {"office too long", u"1234", u"56789", u"01", u"0123456789", Oficina},
    {"control of one digit", u"1234", u"5678", u"1", u"0123456789", Control},
    {"control of three digits", u"1234", u"5678", u"011", u"0123456789", Control},
    {"account too short", u"1234", u"5678", u"01", u"012345678", Cuenta},
    {"account too long", u"1234", u"5678", u"01", u"01234567890", Cuenta},
    // Every length is checked before any digit.
    {"letter in entity, office short", u"12a4", u"123", u"01", u"0123456789", Oficina},
    {"letter in entity, control short", u"12a4", u"5678", u"0", u"0123456789", Control},
    {"letters everywhere, account short", u"abcd", u"efgh", u"ij", u"klm", Cuenta},
    // Two neighbouring parts wrong at once: the earlier one is named.
    {"entity and office short", u"123", u"567", u"01", u"0123456789", Entidad},
    {"office and control short", u"1234", u"567", u"1", u"0123456789", Oficina},
    {"control and account short", u"1234", u"5678", u"1", u"012345678", Control},
    // A part of the right length holding a non-digit.
    {"letter in entity", u"12a4", u"5678", u"01", u"0123456789", Entidad},
    {"letter in office", u"1234", u"56b8", u"01", u"0123456789", Oficina},
    {"letter in control", u"1234", u"5678", u"0x", u"0123456789", Control},
    {"blank ending the account", u"1234", u"5678", u"01", u"012345678 ", Cuenta},
    {"blank starting the entity", u" 234", u"5678", u"01", u"0123456789", Entidad},
    {"letters in entity and office", u"abcd", u"efgh", u"01", u"0123456789", Entidad},
    {"letters in office and control", u"1234", u"efgh", u"ij", u"0123456789", Oficina},
    {"letters in control and account", u"1234", u"5678", u"ij", u"klmnopqrst", Control},
    {"full-width digit in office", u"1234", u"567\uFF18", u"01", u"0123456789", Oficina},
    {"Arabic-Indic digits in control", u"1234", u"5678", u"\u0660\u0661", u"0123456789", Control},
    {"superscript two in account", u"1234", u"5678", u"01", u"01\u00B23456789", Cuenta},
    // Lengths count UTF-16 units: an emoji is two of them, an accented letter one.
    // Each row pairs the part with a short later part, so a miscount changes the message.
    {"emoji: entity of four units", u"12\U0001F600", u"123", u"01", u"0123456789", Oficina},
    {"emoji: entity of five units", u"123\U0001F600", u"123", u"01", u"0123456789", Entidad},
    {"emoji: control of two units", u"1234", u"5678", u"\U0001F600", u"012345678", Cuenta},
    {"accented letter is one unit", u"12\u00E94", u"123", u"01", u"0123456789", Oficina},
    {"emoji in a four-unit office", u"1234", u"56\U0001F600", u"01", u"0123456789", Oficina},
    {"lone surrogate in office", u"1234", u"567\xDC00", u"01", u"0123456789", Oficina},
};
// clang-format on

} // namespace cases

#endif // CCC_CASES_H
