// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// What the native check answers, for the web page's tests to compare with the
// check compiled to WebAssembly: prints, as JSON, a list of
// [entidad, oficina, control, cuenta, answer], for the codes the check's own
// tests use, for COUNT codes drawn at random from a fixed seed, and for codes
// of texts far longer than the fields. Built with
// this machine's compiler, from the same sources as the WebAssembly check.
//     answers COUNT

#include "check/ccc.h"
#include "check/tests/cases.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <string_view>

using namespace std::literals;

namespace {

// A JSON string: every unit beyond ASCII, lone halves of characters included,
// as an escape, which JSON.parse turns back into the same UTF-16 unit.
std::string json(std::u16string_view text)
{
    std::string out = "\"";
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\') {
            out += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
            out += escaped;
        }
    }
    return out + "\"";
}

void print(const std::array<std::u16string, 4> &code, bool &first)
{
    const std::u16string answer = ccc::Comprobar(code[0], code[1], code[2], code[3]);
    std::printf("%s[%s, %s, %s, %s, %s]\n", first ? "" : ",", json(code[0]).c_str(), json(code[1]).c_str(),
                json(code[2]).c_str(), json(code[3]).c_str(), json(answer).c_str());
    first = false;
}

// Units a code may hold: digits most often, and what a check must tell from
// them: letters, blanks and controls, digits of other scripts and full width,
// an accented letter, an emoji (two units) and halves of one.
constexpr std::u16string_view Pool = u"0123456789012345678901234567890123456789"
                                     u"aZ .-\t\0\uFF10\uFF19\u0660\u0966\u00B2\u00F1\U0001F600\xD800\xDC00"sv;

} // namespace

int main(int argc, char *argv[])
{
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    bool first = true;
    std::printf("[\n");
    using Table = std::span<const cases::ComprobarCase>;
    for (const Table table : {Table(cases::Verdicts), Table(cases::LengthsAndDigits)}) {
        for (const auto &c : table)
            print({std::u16string(c.entidad), std::u16string(c.oficina), std::u16string(c.control),
                   std::u16string(c.cuenta)},
                  first);
    }

    std::mt19937 random(20); // the same codes on every run
    const std::array<std::size_t, 4> lengths{ccc::LargoEntidad, ccc::LargoOficina, ccc::LargoControl,
                                             ccc::LargoCuenta};
    auto digits = [&random](std::size_t n) {
        std::u16string text;
        for (std::size_t i = 0; i < n; ++i)
            text += static_cast<char16_t>(u'0' + random() % 10);
        return text;
    };
    for (long n = 0; n < count; ++n) {
        std::array<std::u16string, 4> code;
        switch (random() % 3) {
        case 0: // well formed, the control digits at random: mostly wrong
            for (std::size_t part = 0; part < 4; ++part)
                code[part] = digits(lengths[part]);
            break;
        case 1: { // well formed, with the control digits the check expects
            for (std::size_t part = 0; part < 4; ++part)
                code[part] = digits(lengths[part]);
            // "Cuenta bancaria incorrecta: " and the two digits, or right.
            const std::u16string answer = ccc::Comprobar(code[0], code[1], u"00", code[3]);
            code[2] = answer.size() == 30 ? answer.substr(28) : u"00";
            break;
        }
        default: // any units, of lengths around the right ones
            for (std::size_t part = 0; part < 4; ++part) {
                const std::size_t length = lengths[part] + random() % 3 - (random() % 3 == 0 ? 2 : 0);
                for (std::size_t i = 0; i < length; ++i)
                    code[part] += Pool[random() % Pool.size()];
            }
        }
        print(code, first);
    }
    // Texts far longer than the fields take, such as a script may hand the
    // page's check: each part in turn, then all four, each longer than the
    // module's first page of memory.
    for (std::size_t longer = 0; longer <= 4; ++longer) {
        std::array<std::u16string, 4> code;
        for (std::size_t part = 0; part < 4; ++part)
            code[part] = digits(longer == part || longer == 4 ? 40000 + part : lengths[part]);
        print(code, first);
    }
    std::printf("]\n");
}
