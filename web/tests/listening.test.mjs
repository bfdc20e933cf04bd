// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The page as a blind user hears it: Orca (testing/listening.sh runs it, in
// Spanish, and gives this its debug log), and the browser as a user runs it
// (the page opened as a file, a profile of its own), driven with real keys
// (xdotool). What Orca speaks, from its log, is the judge: with the Orca of
// Debian 12 (43) as with Debian 13's (48), whose words for a role differ.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { after, describe, it } from "node:test";

import {
    BOX_BUTTON, BOX_TITLE, BROWSER, CAPTIONS, CHECKS, CHROMIUM, FIELDS, LABELS, boxOpen, focused, launch, open, waitFor,
} from "./support.mjs";

const LOG = process.env.NUMAREL_ORCA_LOG;
const ORCA = Number(process.env.NUMAREL_ORCA_VERSION);
assert.ok(LOG && ORCA, "run it where Orca listens (testing/listening.sh)");

// Everything Orca has spoken so far, each utterance as its log quotes it
// (Orca 43 writes no blank between it and its voice, 48 one).
const logged = () => readFileSync(LOG, "utf8");
function spoken() {
    const said = [];
    for (const line of logged().split("\n")) {
        const quoted = line.match(/ - SPEECH OUTPUT: '(.*)' ?\{/);
        if (quoted)
            said.push(quoted[1].replace(/\\'/g, "'").trim());
    }
    return said;
}

// A key as a user presses it (xdotool's names).
const press = (...keys) => execFileSync("xdotool", ["key", "--delay", "50", ...keys]);
const type = (text) => execFileSync("xdotool", ["type", "--delay", "50", text]);

// Orca's words: a control's name, then its role, as each Orca says them.
const button = (name) => `${name} ${ORCA < 46 ? "botón de pulsación" : "botón"}.`;
const field = (label) => `${label} entrada.`;
const FOCUS_MODE = "Modo foco";
// The box as it takes the focus: its name (its title and its message), then its role.
const theBox = (message) => new RegExp(`^${BOX_TITLE} ${message} diálogo\\.?$`);

let browser;
let page;
after(() => browser?.close());

// The browser shows the page in a window, the focus in its first field, as
// a user's click there puts it: keys go to the page, not to the address bar.
async function openPage() {
    browser = await launch({ headless: false, env: process.env, accessibility: true });
    page = await open(browser);
    const [x, y] = await page.evaluate(() => {
        const field = document.getElementById("txtEnt").getBoundingClientRect();
        // Screen pixels: the window's place, and its frame and toolbars above the page.
        return [screenX + (outerWidth - innerWidth) / 2 + field.x + field.width / 2,
                screenY + outerHeight - innerHeight + field.y + field.height / 2];
    });
    execFileSync("xdotool", ["mousemove", String(Math.round(x)), String(Math.round(y)), "click", "1"]);
}

// Does act, and waits until Orca has spoken each of the utterances expected
// (in any order, each within what was spoken since).
async function listen(act, expected, what) {
    const from = spoken().length;
    await act();
    return waitFor(() => {
        const said = spoken().slice(from);
        return expected.every((utterance) => said.includes(utterance)) && said;
    }, `Orca to say ${JSON.stringify(expected)} (${what})`, 30_000).catch((error) => {
        error.message += `; it said ${JSON.stringify(spoken().slice(from))}`;
        throw error;
    });
}

// Waits until Orca has said nothing more for a while, and returns all it said.
async function silence() {
    let last = spoken().length;
    let since = Date.now();
    await waitFor(() => {
        const now = spoken().length;
        if (now !== last)
            [last, since] = [now, Date.now()];
        return Date.now() - since > 2000;
    }, "Orca to fall silent", 60_000);
    return spoken();
}

// Opens the box from Comprobar with Space, and returns what Orca said as it
// opened, once it has said the box and fallen silent.
async function openBox(said) {
    await silence();
    assert.equal(await focused(page), "Command1");
    const start = spoken().length;
    press("space");
    await waitFor(async () => (await boxOpen(page)) && spoken().slice(start).some((u) => theBox(said).test(u)),
                  "the box to open, and Orca to say it", 30_000).catch(async (error) => {
        error.message += ` (the box ${(await boxOpen(page)) ? "open" : "closed"}, the focus on ` +
            `${await focused(page)}; Orca said ${JSON.stringify(spoken().slice(start))})`;
        throw error;
    });
    await silence();
    return spoken().slice(start);
}

// Closes the box with keys, and returns what Orca said, once it has said
// Comprobar, where the focus is back, and fallen silent.
async function closeBox(keys) {
    const start = spoken().length;
    press(...keys);
    await waitFor(async () => !(await boxOpen(page)) && (await focused(page)) === "Command1" &&
                  spoken().slice(start).includes(button(CAPTIONS.Command1)),
                  "the box to close, and Orca to say Comprobar", 30_000).catch(async (error) => {
        error.message += ` (the focus on ${await focused(page)}; Orca said ${JSON.stringify(spoken().slice(start))})`;
        throw error;
    });
    await silence();
    return spoken().slice(start);
}

describe(`${BROWSER} with Orca ${ORCA}`, () => {
    const [code, said] = CHECKS.right;

    // Orca takes a key typed into a field as the field's once it has said it
    // is in focus mode: before, in its browse mode, a digit is a command of
    // its own (to a heading of that level).
    it("says where the page opens: the focus in Entidad", async () => {
        await listen(openPage, [field(LABELS[0]), FOCUS_MODE], "the page opening");
    });

    it("names each field as the focus reaches it, then Comprobar", async () => {
        // Orca takes the page in as it opens: keys typed meanwhile were lost
        // (Entidad short of digits, now and then, on two busy cores).
        await silence();
        for (const [i, part] of code.entries()) {
            type(part);
            const value = () => page.evaluate(() => document.activeElement.value);
            await waitFor(async () => (await value()) === part, `${LABELS[i]} to hold ${part}`, 10_000).catch(async (error) => {
                error.message += ` (it holds ${JSON.stringify(await value())}; Orca said ${JSON.stringify(spoken())})`;
                throw error;
            });
            if (i + 1 === LABELS.length) {
                await listen(() => press("Tab"), [button(CAPTIONS.Command1)], `Tab after ${LABELS[i]}`);
                continue;
            }
            // Chromium may send the next field's caret event a frame ahead of
            // its focus event (on a busy machine): Orca 48 then moves its focus
            // there on the caret event without a word, and has nothing to say
            // of the focus event that follows. That silence is Orca's: the
            // field's name still has to be the one Orca took, and the focus on it.
            const next = field(LABELS[i + 1]);
            const took = `WEB: Setting context and focus to: [entry: '${LABELS[i + 1]}'], 0, notify: False`;
            const [from, at] = [spoken().length, logged().length];
            press("Tab");
            const how = await waitFor(async () => {
                if (spoken().slice(from).includes(next))
                    return "said";
                return CHROMIUM && logged().slice(at).includes(took) && (await focused(page)) === FIELDS[i + 1] && "took";
            }, `Orca to say ${JSON.stringify(next)} (Tab after ${LABELS[i]})`, 30_000).catch((error) => {
                error.message += `; it said ${JSON.stringify(spoken().slice(from))}`;
                throw error;
            });
            if (how === "took")
                console.log(`# Orca took the focus to ${LABELS[i + 1]} from Chromium's caret event, without a word`);
        }
    });

    // Each way of closing the box from its keyboard: Enter and Space (as on
    // Aceptar, which the box stands for while it holds the focus), and Escape.
    for (const [way, keys] of [["Enter", ["Return"]], ["Space", ["space"]], ["Escape", ["Escape"]]]) {
        it(`says the box, ${BOX_TITLE} and its message, once as it opens, and Comprobar after ${way}`, async () => {
            const opened = await openBox(said);
            const closed = await closeBox(keys);
            const heard = `${opened.join(" / ")} || ${closed.join(" / ")}`;
            assert.equal(opened.filter((utterance) => theBox(said).test(utterance)).length, 1, heard);
            // The message once, and nothing of the box on the way back.
            assert.equal(opened.filter((utterance) => utterance.includes(said)).length, 1, heard);
            assert.ok(!closed.some((utterance) => utterance.includes(said) || utterance.includes(BOX_TITLE)), heard);
            assert.equal(closed.filter((utterance) => utterance === button(CAPTIONS.Command1)).length, 1, heard);
        });
    }

    // Orca (43 and 48) takes any key pressed while its focus is a dialog as a
    // move to whatever has the focus, without a word (its default script's
    // presentKeyboardEvent; Orca 43 in Firefox finds the address bar so, then
    // Aceptar), and then has nothing to say of the focus event that follows:
    // Tab from the box to Aceptar may be silent. That silence is Orca's:
    // Aceptar still has to be where Orca took its focus, and the focus on it.
    it("says Aceptar as Tab reaches it in the box, and Comprobar after Enter on it", async () => {
        await openBox(said);
        const took = ORCA < 46
            ? new RegExp(`Changing locusOfFocus from \\[[^\\]]*\\] to \\[push button \\| ${BOX_BUTTON}\\]\\. Notify: False`)
            : new RegExp(`Request to set locus of focus to \\[button: '${BOX_BUTTON}'\\] input_event[^\\n]*presentKeyboardEvent`);
        const [from, at] = [spoken().length, logged().length];
        press("Tab");
        const how = await waitFor(async () => {
            if (spoken().slice(from).includes(button(BOX_BUTTON)))
                return "said";
            return took.test(logged().slice(at)) && (await focused(page)) === "boxOk" && "took";
        }, `Orca to say ${JSON.stringify(button(BOX_BUTTON))} (Tab in the box)`, 30_000).catch((error) => {
            const moves = logged().slice(at).split("\n").filter((line) => /locus ?of ?focus/i.test(line));
            error.message += `; it said ${JSON.stringify(spoken().slice(from))}; its focus: ${moves.join(" | ")}`;
            throw error;
        });
        if (how === "took")
            console.log(`# Orca took the focus to ${BOX_BUTTON} on the key Tab, without a word`);
        assert.equal(await focused(page), "boxOk");
        const closed = await closeBox(["Return"]);
        assert.ok(!closed.some((utterance) => utterance.includes(said)), closed.join(" / "));
    });

    it("says nothing more of the box once it is gone", async () => {
        const all = await silence();
        const last = all.lastIndexOf(button(CAPTIONS.Command1));
        assert.ok(last >= 0);
        assert.deepEqual(all.slice(last + 1).filter((utterance) => utterance.includes(said)), []);
    });
});
