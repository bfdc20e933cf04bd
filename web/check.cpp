// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The account check for the web page: ccc::Examinar() behind three C
// functions that the page's script calls on the module's memory (numarel.js).
// Texts cross as UTF-16 units, as a text field holds them in both C++ and
// JavaScript: lengths count the same units on both sides. Nothing here
// allocates: the texts go where the module's memory is free, grown for them
// as needed, and the answer into a buffer of its own, as long as the longest.

#include "check/ccc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// Where the module's memory is free, after its data and stack: the linker's.
extern "C" unsigned char __heap_base;

namespace {

constexpr std::size_t Page = 65536; // WebAssembly's unit of memory

// The longest answer, in UTF-16 units: the longest message, with the two
// expected digits where it is followed by them.
constexpr std::size_t Longest = [] {
    std::size_t longest = 0;
    for (const auto mensaje : {ccc::Mensaje::Entidad, ccc::Mensaje::Oficina, ccc::Mensaje::Control,
                               ccc::Mensaje::Cuenta, ccc::Mensaje::Correcta, ccc::Mensaje::Incorrecta}) {
        std::size_t length = ccc::TextoMensaje(mensaje).size();
        if (mensaje == ccc::Mensaje::Incorrecta)
            length += ccc::LargoControl;
        longest = std::max(longest, length);
    }
    return longest;
}();

char16_t *const texts = reinterpret_cast<char16_t *>(&__heap_base);
std::size_t written = 0; // units the page was given room for, at the last numarelTexts()
char16_t message[Longest]; // the last answer

} // namespace

extern "C" {

// Room for the four texts, units UTF-16 units in all, for the page to write;
// none where the memory cannot grow to hold them.
[[clang::export_name("numarelTexts")]] char16_t *numarelTexts(std::size_t units)
{
    const std::size_t end = reinterpret_cast<std::uintptr_t>(texts) + units * sizeof(char16_t);
    const std::size_t have = __builtin_wasm_memory_size(0) * Page;
    if (end > have && __builtin_wasm_memory_grow(0, (end - have + Page - 1) / Page) == SIZE_MAX)
        return nullptr;
    written = units;
    return texts;
}

// Checks the texts written there, of the lengths given, and returns the
// length of the answer; 0, which no answer has, where the lengths do not add
// up to the room that numarelTexts() gave.
[[clang::export_name("numarelComprobar")]] std::size_t
numarelComprobar(std::size_t entidad, std::size_t oficina, std::size_t control, std::size_t cuenta)
{
    const std::size_t lengths[4] = {entidad, oficina, control, cuenta};
    std::size_t total = 0;
    for (const std::size_t length : lengths) {
        if (length > written - total)
            return 0;
        total += length;
    }
    if (total != written)
        return 0;
    std::u16string_view parts[4];
    std::size_t at = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        parts[i] = {texts + at, lengths[i]};
        at += lengths[i];
    }
    const ccc::Veredicto veredicto = ccc::Examinar(parts[0], parts[1], parts[2], parts[3]);
    const std::u16string_view texto = ccc::TextoMensaje(veredicto.mensaje);
    char16_t *end = std::ranges::copy(texto, message).out;
    if (veredicto.mensaje == ccc::Mensaje::Incorrecta)
        end = std::ranges::copy(veredicto.esperado, end).out;
    return static_cast<std::size_t>(end - message);
}

// Where the last answer is.
[[clang::export_name("numarelMessage")]] const char16_t *numarelMessage()
{
    return message;
}

} // extern "C"
