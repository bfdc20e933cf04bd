// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The account check for the web page: ccc::Comprobar() behind three C
// functions that the page's script calls on the WebAssembly module's memory
// (numarel.js). Texts cross as UTF-16 units, as a text field holds them in
// both C++ and JavaScript: lengths count the same units on both sides.

#include "check/ccc.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

std::u16string texts; // the four texts, one after another
std::u16string message; // the last answer

} // namespace

extern "C" {

// Room for the four texts, units UTF-16 units in all, for the page to write.
EMSCRIPTEN_KEEPALIVE char16_t *numarelTexts(std::size_t units)
{
    texts.assign(units, u'\0');
    return texts.data();
}

// Checks the texts written there, of the lengths given, and returns the
// length of the answer; 0, which no answer has, where the lengths do not add
// up to what was written.
EMSCRIPTEN_KEEPALIVE std::size_t numarelComprobar(std::size_t entidad, std::size_t oficina,
                                                  std::size_t control, std::size_t cuenta)
{
    std::u16string_view rest(texts);
    std::u16string_view parts[4];
    const std::size_t lengths[4] = {entidad, oficina, control, cuenta};
    for (std::size_t i = 0; i < 4; ++i) {
        if (lengths[i] > rest.size())
            return 0;
        parts[i] = rest.substr(0, lengths[i]);
        rest.remove_prefix(lengths[i]);
    }
    if (!rest.empty())
        return 0;
    message = ccc::Comprobar(parts[0], parts[1], parts[2], parts[3]);
    return message.size();
}

// Where the last answer is.
EMSCRIPTEN_KEEPALIVE const char16_t *numarelMessage()
{
    return message.data();
}

} // extern "C"
