// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The page behaves as the desktop window does, driven with real keys and
// clicks: what Comprobar's box says and how it comes and goes, the fields'
// limits, keys that must do nothing, and where the focus goes.

import assert from "node:assert/strict";
import { cpSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, describe, it } from "node:test";

import {
    BOX_BUTTON, BOX_TITLE, CHECKS, CHROMIUM, EMOJI, FACTS, FIELDS, LIMITS, NOWASM, TITLE, WEBKIT, boxOpen, boxSays,
    consoleOf, countBoxes, fill, focused, launch, open, paste, reopen, serve, value, values, waitFor,
} from "./support.mjs";

const browser = await launch();
after(() => browser.close());
// One tab, in which each test opens the page anew.
const tab = await open(browser);

describe("the window as it opens", () => {
    it("is titled as the desktop window, in Spanish, with the focus in Entidad", async () => {
        const page = await reopen(tab);
        assert.equal(await page.$eval("title", (title) => title.textContent), TITLE);
        assert.equal(await page.$eval("html", (html) => html.lang), "es");
        assert.equal(await focused(page), "txtEnt");
        assert.deepEqual(await values(page), ["", "", "", ""]);
    });

    it("takes Tab through the fields, then Comprobar and Salir, never a label", async () => {
        const page = await reopen(tab);
        const order = [];
        for (let i = 0; i < 5; ++i) {
            await page.keyboard.press("Tab");
            order.push(await focused(page));
        }
        assert.deepEqual(order, ["txtOfi", "txtCtr", "txtCta", "Command1", "Command2"]);
    });
});

describe("Comprobar", () => {
    for (const [name, [code, said]] of Object.entries(CHECKS)) {
        it(`says what the check finds: ${name}`, async () => {
            const page = await reopen(tab);
            await fill(page, code);
            await page.click("#Command1");
            assert.deepEqual(await boxSays(page), { title: BOX_TITLE, text: said, buttons: [BOX_BUTTON] });
            // The box holds the focus itself, and stands for Aceptar there.
            assert.equal(await focused(page), "box");
            await page.keyboard.press("Enter");
            await waitFor(async () => !(await boxOpen(page)), "the box to close");
            // The fields keep what was typed: a second check says the same.
            assert.deepEqual(await values(page), code);
            await page.click("#Command1");
            assert.equal((await boxSays(page)).text, said);
        });
    }

    // Each way a user closes a message box: the focus goes back to Comprobar,
    // and every field is as it was.
    const closings = {
        "a click on Aceptar": (page) => page.click("#boxOk"),
        Enter: (page) => page.keyboard.press("Enter"),
        Space: (page) => page.keyboard.press(" "),
        Escape: (page) => page.keyboard.press("Escape"),
        "Tab to Aceptar, then Enter": async (page) => {
            await page.keyboard.press("Tab");
            assert.equal(await focused(page), "boxOk");
            await page.keyboard.press("Enter");
        },
        "Tab to Aceptar, then Space": async (page) => {
            await page.keyboard.press("Tab");
            assert.equal(await focused(page), "boxOk");
            await page.keyboard.press(" ");
        },
    };
    for (const [way, close] of Object.entries(closings)) {
        it(`leaves the window as it was once the box is closed with ${way}, the focus on Comprobar`, async () => {
            const page = await reopen(tab);
            await fill(page, CHECKS.wrong[0]);
            await page.focus("#Command1");
            await page.keyboard.press("Enter");
            await boxSays(page);
            await close(page);
            await waitFor(async () => !(await boxOpen(page)), "the box to close");
            // A moment after the box closes (for screen readers to take the
            // window in first), as the desktop program has it.
            await waitFor(async () => (await focused(page)) === "Command1", "the focus on Comprobar", 3000);
            assert.deepEqual(await values(page), CHECKS.wrong[0]);
        });
    }

    it("leaves the focus where the user moves it as the box closes", async () => {
        const page = await reopen(tab);
        await fill(page, CHECKS.wrong[0]);
        await page.focus("#Command1");
        await page.keyboard.press("Enter");
        await boxSays(page);
        await page.keyboard.press("Escape");
        await waitFor(async () => !(await boxOpen(page)), "the box to close");
        await page.focus("#txtCta");
        await new Promise((resolve) => setTimeout(resolve, 1000));
        assert.equal(await focused(page), "txtCta");
    });

    // Where a click leaves the focus where it was (Safari's buttons, and
    // Firefox's on macOS, take none), a browser gives it back to the field the
    // box came from: it goes to Comprobar all the same, as on the desktop.
    it("gives the focus back to Comprobar where pressing it did not take it there", async () => {
        const page = await reopen(tab);
        await fill(page, CHECKS.wrong[0]);
        await page.$eval("#Command1", (comprobar) => comprobar.click());
        await boxSays(page);
        await page.keyboard.press("Escape");
        // The box says it closed a moment after it did.
        await waitFor(async () => (await focused(page)) === "Command1", "the focus on Comprobar", 3000).catch(
            async () => assert.equal(await focused(page), "Command1"));
        assert.equal(await boxOpen(page), false);
        assert.deepEqual(await values(page), CHECKS.wrong[0]);
    });

    it("shows a box that the window behind takes no input through", async () => {
        const page = await reopen(tab);
        await fill(page, CHECKS.right[0]);
        await page.click("#Command1");
        await boxSays(page);
        // A click on a field, keys, Tab: the window behind takes none of them.
        const field = await page.$("#txtEnt");
        const { x, y, width, height } = await field.boundingBox();
        await page.mouse.click(x + width / 2, y + height / 2);
        await page.keyboard.type("9");
        const behind = () => page.evaluate(() => document.getElementById("Form1").contains(document.activeElement));
        assert.equal(await behind(), false);
        for (let i = 0; i < 3; ++i) {
            await page.keyboard.press("Tab");
            assert.equal(await behind(), false);
        }
        assert.equal(await boxOpen(page), true);
        assert.deepEqual(await values(page), CHECKS.right[0]);
    });
});

describe("the fields", () => {
    // Each row types or pastes into a field holding `already` (with the part
    // of it between the two offsets given selected, where they are) and expects
    // what it then holds: at most its maximum length, any character, never half
    // of one (an edit the limit would cut inside a character is refused whole,
    // judged on what the browser inserts: a pasted line break as a blank).
    const U10000 = "\u{10000}"; // its second half is DC00, the first of the second halves
    const edits = [
        // A digit past each field's limit.
        ...FIELDS.map((id) => [`a digit past the limit of ${id}`, id, "", "type", "0123456789012".slice(0, LIMITS[id] + 1),
                               "0123456789012".slice(0, LIMITS[id])]),
        ["letters and blanks", "txtEnt", "", "type", "a b.", "a b."],
        ["an emoji where it fits", "txtCtr", "", "type", EMOJI, EMOJI],
        ["an emoji with one unit left", "txtCtr", "1", "type", EMOJI, "1"],
        ["an emoji with one unit left, then a key", "txtEnt", "12", "type", `3${EMOJI}4`, "1234"],
        ["a long paste in Entidad", "txtEnt", "", "paste", "21000418450200051332", "21000418450200051332".slice(0, LIMITS.txtEnt)],
        ["a long paste in Cuenta", "txtCta", "", "paste", "020005133299999", "020005133299999".slice(0, LIMITS.txtCta)],
        ["a paste into a part-filled field", "txtCtr", "4", "paste", "567", "45"],
        ["a paste into a full field", "txtOfi", "0418", "paste", "99", "0418"],
        ["a paste cut inside a character: refused whole", "txtEnt", "12", "paste", `3${EMOJI}`, "12"],
        ["a paste cut between whole characters", "txtEnt", "1", "paste", `2${EMOJI}5`, `12${EMOJI}`],
        ["an emoji pasted with one unit left", "txtCta", "012345678", "paste", EMOJI, "012345678"],
        ["accented letters count as one", "txtCtr", "", "paste", "ñáé", "ñá"],
        ["a tab is kept", "txtEnt", "", "paste", "12\t34", "12\t3"],
        ["a pasted line break, a blank that leaves half a character", "txtEnt", "", "paste", `1\n2${EMOJI}`, ""],
        ["a pasted line break, a blank, cut between whole characters", "txtEnt", "", "paste", `12\n3${EMOJI}`, "12 3"],
        // Windows' line break, CR LF, is one blank as browsers insert it.
        ["a pasted CR LF, one blank that leaves half a character", "txtEnt", "", "paste", `1\r\n2${EMOJI}`, ""],
        ["a pasted CR LF, one blank, cut between whole characters", "txtEnt", "", "paste", `12\r\n3${EMOJI}`, "12 3"],
        ["a pasted CR LF at the end, dropped", "txtCtr", "", "paste", "45\r\n", "45"],
        ["a paste over a selection that would cut a character", "txtEnt", ["1234", 2, 4], "paste", `5${EMOJI}`, "1234"],
        ["a paste over a selection, where it fits", "txtEnt", ["1234", 2, 4], "paste", EMOJI, `12${EMOJI}`],
        ["U+10000 where it fits", "txtCtr", "", "type", U10000, U10000],
        ["U+10000 with one unit left", "txtCtr", "1", "type", U10000, "1"],
    ];
    for (const [name, id, before, how, incoming, holds] of edits) {
        it(`keep at most their length and whole characters: ${name}`, async () => {
            const [already, start, end] = typeof before === "string" ? [before] : before;
            const page = await reopen(tab);
            await page.focus(`#${id}`);
            await page.keyboard.type(already);
            if (start !== undefined)
                await page.$eval(`#${id}`, (field, from, to) => field.setSelectionRange(from, to), start, end);
            if (how === "type")
                await page.keyboard.type(incoming);
            else
                await paste(page, incoming);
            await waitFor(async () => (await value(page, id)) === holds, `"${holds}" in ${id}`, 3000).catch(
                async () => assert.equal(await value(page, id), holds));
            assert.equal(await value(page, id), holds);
        });
    }

    it("bring up a numeric keypad and still take any character", async () => {
        const page = await reopen(tab);
        const modes = await page.$$eval("input", (inputs) => inputs.map((input) => [input.type, input.inputMode]));
        assert.deepEqual(modes, FIELDS.map(() => ["text", "numeric"]));
        await page.keyboard.type("x9!");
        assert.equal(await value(page, "txtEnt"), "x9!");
    });
});

describe("keys that do nothing", () => {
    for (const id of [...FIELDS, "Command1", "Command2"]) {
        for (const key of id.startsWith("txt") ? ["Enter", "Escape"] : ["Escape"]) {
            it(`${key} in ${id} checks nothing and ends nothing`, async () => {
                const page = await reopen(tab);
                await fill(page, CHECKS.right[0]);
                await page.focus(`#${id}`);
                const boxes = await countBoxes(page);
                await page.keyboard.press(key);
                assert.equal(await boxes(), 0);
                assert.equal(await boxOpen(page), false);
                assert.equal(await focused(page), id);
                assert.deepEqual(await values(page), CHECKS.right[0]);
                assert.equal(await page.evaluate(() => document.getElementById("ended")), null);
            });
        }
    }
});

// Wherever the WebAssembly build cannot answer (its file missing, a module
// that will not start, a script that throws or defines nothing), the page
// takes the same check compiled to plain JavaScript, and answers as ever.
describe("where check.js cannot answer", { skip: NOWASM && "the same with WebAssembly on" }, () => {
    const broken = {
        "missing": null,
        "a module that will not start": "function numarelCheck() {\n" +
            "    return WebAssembly.instantiate(new Uint8Array([0, 97, 115, 109, 9])).then((made) => made.instance.exports);\n}\n",
        "a script that throws as it starts the check": "function numarelCheck() {\n    throw new Error(\"broken\");\n}\n",
        "a script that defines nothing": "",
    };
    for (const [how, script] of Object.entries(broken)) {
        it(`answers all the same, with check-plain.js: ${how}`, async () => {
            const folder = mkdtempSync(join(tmpdir(), "numarel-broken-"));
            cpSync(dirname(process.env.NUMAREL_PAGE), folder, { recursive: true });
            if (script !== null)
                writeFileSync(join(folder, "check.js"), script);
            const server = await serve({ folder, missing: script === null ? ["check.js"] : [] });
            try {
                const page = await open(browser, server.url);
                const [code, said] = CHECKS.right;
                await fill(page, code);
                await page.click("#Command1");
                assert.equal((await boxSays(page)).text, said);
                assert.ok(server.asked.includes("/check-plain.js"));
                await page.close();
            } finally {
                await server.close();
            }
        });
    }
});

// Where no check can run at all, the page says so where the user looks: in
// the box, where the check's files cannot be had; in the window, instead of
// buttons that would do nothing, where JavaScript is off.
describe("where nothing can be checked", { skip: NOWASM && "the same with WebAssembly on" }, () => {
    it("says so in the box where the check cannot load", async () => {
        const server = await serve({ missing: ["check.js", "check-plain.js"] });
        try {
            const page = await browser.newPage();
            const heard = !WEBKIT && consoleOf(page);
            await reopen(page, server.url);
            await fill(page, CHECKS.right[0]);
            await page.click("#Command1");
            const box = await boxSays(page);
            assert.deepEqual(box, {
                title: BOX_TITLE, text: FACTS.page.cannotCheck, buttons: [BOX_BUTTON],
            });
            await page.keyboard.press("Enter");
            await waitFor(async () => !(await boxOpen(page)), "the box to close");
            assert.deepEqual(await values(page), CHECKS.right[0]);
            // The files' own absence aside (the server's 404s, and the
            // worker's refusal to keep a page that it cannot have whole),
            // nothing the page left unhandled.
            const network = /^(error|warning) \(network\)|Failed to load resource|\b404\b/;
            const refused = /^uncaught: (Error: )+the server does not have this page's check(-plain)?\.js$/;
            const left = (line) => (/^uncaught/.test(line) ? !refused.test(line) : !network.test(line));
            if (heard)
                assert.deepEqual((await heard()).filter(left), []);
            await page.close();
        } finally {
            await server.close();
        }
    });

    it("says so in the window, instead of its buttons, where JavaScript is off", async () => {
        const off = await launch({ firefoxPrefs: { "javascript.enabled": false }, webkitArgs: ["--enable-javascript=false"] });
        try {
            const page = await off.newPage();
            if (CHROMIUM) {
                const cdp = await page.createCDPSession();
                await cdp.send("Emulation.setScriptExecutionDisabled", { value: true });
            }
            await page.goto(new URL(`file://${process.env.NUMAREL_PAGE}`).href, { waitUntil: "load" });
            const seen = await page.evaluate(() => ({
                scripts: matchMedia("(scripting: none)").matches,
                buttons: getComputedStyle(document.querySelector(".buttons")).display,
                said: document.getElementById("Form1").innerText.split("\n").at(-1),
            }));
            assert.deepEqual(seen, {
                scripts: true, buttons: "none", said: FACTS.page.noScript,
            });
            await page.close();
        } finally {
            await off.close();
        }
    });
});
