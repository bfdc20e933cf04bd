// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The page's check, the WebAssembly one, answers as the native check does:
// on the codes the check's own tests use and on many drawn at random, odd
// units and halves of characters among them (web/tests/answers.cpp prints
// them with the native answers).

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, it } from "node:test";

import { NOWASM, launch, open } from "./support.mjs";

const codes = JSON.parse(
    execFileSync(process.env.NUMAREL_ANSWERS, ["20000"], { encoding: "utf8", maxBuffer: 1 << 26 }));

const browser = await launch();
after(() => browser.close());

it(`answers every code as the native check does, ${NOWASM ? "compiled to JavaScript where WebAssembly is off" : "as WebAssembly"}`, async () => {
    const page = await open(browser);
    await page.evaluate(() => Comprobar("", "", "", ""));
    // The build that answered: the WebAssembly module where it runs, the same
    // module compiled to JavaScript where it does not, and never both.
    const [wasm, scripts] = await page.evaluate(() => [typeof WebAssembly, [...document.scripts].map((s) => s.getAttribute("src"))]);
    assert.deepEqual([wasm, scripts.filter((src) => src.startsWith("check"))],
                     NOWASM ? ["undefined", ["check-plain.js"]] : ["object", ["check.js"]]);
    const answers = await page.evaluate(async (all) => {
        const out = [];
        for (const code of all)
            out.push(await Comprobar(...code.slice(0, 4)));
        return out;
    }, codes);
    assert.equal(answers.length, codes.length);
    const differ = codes.filter((code, i) => answers[i] !== code[4]);
    assert.deepEqual(differ.slice(0, 5).map((code) => [...code, answers[codes.indexOf(code)]]), []);
    // Every message is among them.
    assert.equal(new Set(answers.map((answer) => answer.slice(0, 27))).size, 6);
    // Texts longer than its first page of memory among them.
    assert.ok(codes.some((code) => code.slice(0, 4).join("").length > 65536 / 2));
    await page.close();
});

// The module answers nothing (0, the length of no answer) where the lengths
// it is given do not add up to the room it gave for the texts.
it("refuses lengths that do not add up to the texts it was given room for", async () => {
    const page = await open(browser);
    const answered = await page.evaluate(async () => {
        const check = await numarelCheck();
        const lengths = [[4, 4, 2, 10], [4, 4, 2, 9], [4, 4, 2, 11], [20, 0, 0, 0], [2 ** 32 - 1, 21, 0, 0]];
        return lengths.map((parts) => {
            check.numarelTexts(20);
            return check.numarelComprobar(...parts);
        });
    });
    // Twenty units of nothing: an entity that is no digits, and its message.
    const entidad = "El código de la entidad debe tener 4 dígitos".length;
    assert.deepEqual(answered, [entidad, 0, 0, entidad, 0]);
    await page.close();
});
