// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The page as a blind user hears it: Orca, in Spanish, with its speech going
// through speech-dispatcher to a sound device that plays nothing, and the
// browser as a user runs it (the page opened as a file, a profile of its own),
// driven with real keys (xdotool). What Orca speaks, from its debug log, is
// the judge. It runs in a desktop session of its own (session.sh), in a home
// folder of its own: Orca starts without --replace, which would end any Orca
// of the same user.

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import {
    BOX_BUTTON, BOX_TITLE, BROWSER, CAPTIONS, CHECKS, CHROMIUM, FIELDS, LABELS, boxOpen, focused, launch, open, waitFor,
} from "./support.mjs";

const home = mkdtempSync(join(tmpdir(), "numarel-listening-"));
const environment = {
    ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, ".config"), XDG_CACHE_HOME: join(home, ".cache"),
    XDG_DATA_HOME: join(home, ".local/share"), LANG: "es_ES.UTF-8", LANGUAGE: "es", LC_ALL: "es_ES.UTF-8",
};

// Sound goes to ALSA's null device, and speech-dispatcher through ALSA to it.
writeFileSync(join(home, ".asoundrc"), "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
mkdirSync(join(home, ".config/speech-dispatcher"), { recursive: true });
writeFileSync(join(home, ".config/speech-dispatcher/speechd.conf"), [
    'AudioOutputMethod "alsa"', 'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"', "DefaultModule espeak-ng",
    'DefaultLanguage "es"', "",
].join("\n"));

// Everything Orca has spoken so far, each utterance as its log quotes it: a
// line of the log as soon as it is written (the user's customizations, which
// Orca runs as it starts, make its file line-buffered).
const log = join(home, "orca.log");
mkdirSync(join(home, "orca"));
writeFileSync(join(home, "orca/orca-customizations.py"),
              "from orca import debug\nif debug.debugFile:\n    debug.debugFile.reconfigure(line_buffering=True)\n");
const logged = () => (existsSync(log) ? readFileSync(log, "utf8") : "");
function spoken() {
    const said = [];
    for (const line of logged().split("\n")) {
        const quoted = line.match(/ - SPEECH OUTPUT: '(.*)' \{/);
        if (quoted)
            said.push(quoted[1].replace(/\\'/g, "'"));
    }
    return said;
}

// A key as a user presses it (xdotool's names).
const press = (...keys) => execFileSync("xdotool", ["key", "--delay", "50", ...keys]);
const type = (text) => execFileSync("xdotool", ["type", "--delay", "50", text]);

// Orca's words: a control's name, then its role, as Orca 48 says them.
const button = (name) => `${name} botón.`;
const field = (label) => `${label} entrada.`;
const quietly = (utterance) => utterance.replace(/\.$/, "");
const FOCUS_MODE = "Modo foco";

let orca;
let browser;
let page;

// The browser shows the page in a window, the focus in its first field, as
// a user's click there puts it: keys go to the page, not to the address bar.
async function openPage() {
    browser = await launch({ headless: false, env: environment, accessibility: true });
    page = await open(browser);
    const [x, y] = await page.evaluate(() => {
        const field = document.getElementById("txtEnt").getBoundingClientRect();
        // Screen pixels: the window's place, and its frame and toolbars above the page.
        return [screenX + (outerWidth - innerWidth) / 2 + field.x + field.width / 2,
                screenY + outerHeight - innerHeight + field.y + field.height / 2];
    });
    execFileSync("xdotool", ["mousemove", String(Math.round(x)), String(Math.round(y)), "click", "1"]);
}

// What Orca speaks from now on, once it has spoken each of the utterances
// expected (in any order, each within what was spoken).
async function listen(act, expected, what) {
    const from = spoken().length;
    act();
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

// Orca runs once for each user: another one of this user's would keep it from
// starting. Another listening test's (started by a test such as this one, as
// when two checkouts are tested at once) ends on its own: its turn is waited
// for. The user's own Orca is not ended.
function otherOrcas() {
    try {
        return execFileSync("pgrep", ["-u", String(process.getuid()), "-x", "orca"], { encoding: "utf8" })
            .trim().split("\n");
    } catch {
        return [];
    }
}
// Orca writes its name over its own command line and environment: its parent's tells.
function aTestsOrca(pid) {
    try {
        const parent = readFileSync(`/proc/${pid}/status`, "utf8").match(/^PPid:\s*(\d+)/m)[1];
        return readFileSync(`/proc/${parent}/cmdline`, "utf8").split("\0").some((arg) => arg.endsWith("/listening.test.mjs"));
    } catch {
        return true; // gone meanwhile
    }
}

before(async () => {
    await waitFor(async () => {
        if (!otherOrcas().some(aTestsOrca))
            return true;
        await new Promise((resolve) => setTimeout(resolve, 1000));
    }, "another listening test's Orca to end", 300_000);
    assert.deepEqual(otherOrcas(), [], "this user runs Orca already, and Orca runs once for each user: end it to run this test");
    orca = spawn("orca", ["--debug-file", log, "--user-prefs", join(home, "orca")], { env: environment, stdio: "ignore" });
    await waitFor(() => spoken().includes("Lector de pantalla activado."), "Orca to start", 30_000);
});

// The browser, Orca (which tells speech-dispatcher that it goes), then the
// speech-dispatcher that Orca started, which would go on after them.
after(async () => {
    await browser?.close();
    if (orca && orca.exitCode === null) {
        const ended = new Promise((resolve) => orca.once("exit", resolve));
        orca.kill();
        await waitFor(() => orca.exitCode !== null || orca.signalCode !== null, "Orca to end", 10_000)
            .catch(() => orca.kill("SIGKILL"));
        await ended;
    }
    const server = join(process.env.XDG_RUNTIME_DIR, "speech-dispatcher/pid/speech-dispatcher.pid");
    if (existsSync(server)) {
        try {
            process.kill(Number(readFileSync(server, "utf8")));
        } catch {
            // already gone
        }
    }
});

describe(`${BROWSER} with Orca`, () => {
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

    // Each way of closing the box: Aceptar's own keys, and Escape.
    for (const [way, keys] of [["Enter", ["Return"]], ["Space", ["space"]], ["Escape", ["Escape"]]]) {
        it(`announces the box as an alert named ${BOX_TITLE}, its message once, and Comprobar after ${way}`, async () => {
            await silence();
            assert.equal(await focused(page), "Command1");
            const start = spoken().length;
            press("space");
            await waitFor(async () => (await boxOpen(page)) && spoken().slice(start).includes(button(BOX_BUTTON)),
                          "the box to open, and Orca to say Aceptar", 30_000).catch(async (error) => {
                error.message += ` (the box ${(await boxOpen(page)) ? "open" : "closed"}, the focus on ` +
                    `${await focused(page)}; Orca said ${JSON.stringify(spoken().slice(start))})`;
                throw error;
            });
            await silence();
            const middle = spoken().length;
            press(...keys);
            await waitFor(async () => !(await boxOpen(page)) && (await focused(page)) === "Command1" &&
                          spoken().slice(middle).includes(button(CAPTIONS.Command1)),
                          "the box to close, and Orca to say Comprobar", 30_000);
            await silence();
            const [opened, closed] = [spoken().slice(start, middle), spoken().slice(middle)];
            const heard = `${opened.join(" / ")} || ${closed.join(" / ")}`;
            // Its role, before or after its name, and its message with them or after.
            const alert = opened.findIndex((utterance) => new RegExp(
                `^((alerta|diálogo) ${BOX_TITLE}|${BOX_TITLE} (alerta|diálogo))( ${said})?\\.?$`).test(utterance));
            assert.ok(alert >= 0, `no alert named ${BOX_TITLE}: ${heard}`);
            assert.equal(opened.filter((utterance) => utterance === button(BOX_BUTTON)).length, 1, heard);
            // Nothing of the box is read again on the way back.
            assert.ok(!closed.some((utterance) => utterance.includes(said) || utterance.includes(BOX_TITLE)), heard);
            assert.equal(opened.filter((utterance) => quietly(utterance).includes(said)).length, 1, heard);
        });
    }

    it("says nothing more of the box once it is gone", async () => {
        const all = await silence();
        const last = all.lastIndexOf(button(CAPTIONS.Command1));
        assert.ok(last >= 0);
        assert.deepEqual(all.slice(last + 1).filter((utterance) => utterance.includes(said)), []);
    });
});
