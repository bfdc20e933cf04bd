// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The browser's console stays clean: nothing the page causes is an error or a
// warning, opened from its file or served over HTTP, through a check and its
// box. Chromium reports what its DevTools console shows (its Log domain: the
// network, the policy, the page's own messages and errors); Firefox what
// WebDriver BiDi reports (the page's console messages and uncaught errors);
// WebKit, whose WebDriver reports none, what MiniBrowser writes of its console
// (every message, the engine's own among them).

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { pathToFileURL } from "node:url";

import { CHECKS, WEBKIT, boxOpen, boxSays, consoleOf, fill, launch, serve, waitFor } from "./support.mjs";
import { MINIBROWSER } from "./webkit.mjs";

const [code, said] = CHECKS.right;
const THE_END = "numarel: the end";

// In Chromium and Firefox: the errors and warnings a visit to url brings,
// once the box has come and gone.
async function heardInBrowser(browser, url) {
    const page = await browser.newPage();
    const heard = consoleOf(page);
    await page.goto(url, { waitUntil: "load" });
    await fill(page, code);
    await page.click("#Command1");
    assert.equal((await boxSays(page)).text, said);
    await page.keyboard.press("Enter");
    await waitFor(async () => !(await boxOpen(page)), "the box to close");
    const all = await heard();
    await page.close();
    return all;
}

// In WebKit: MiniBrowser itself, its console written out, with a script of
// the test's own run in the page (as an extension's is) that checks a code
// once the page has loaded and then says so.
async function heardInWebKit(url) {
    const folder = mkdtempSync(join(tmpdir(), "numarel-console-"));
    const script = join(folder, "check.js");
    writeFileSync(script, `addEventListener("load", async () => {
        const parts = ${JSON.stringify(code)};
        ["txtEnt", "txtOfi", "txtCtr", "txtCta"].forEach((id, i) => { document.getElementById(id).value = parts[i]; });
        document.getElementById("Command1").click();
        const box = document.getElementById("box");
        while (!box.open)
            await new Promise((resolve) => setTimeout(resolve, 20));
        const said = document.getElementById("boxText").textContent;
        document.getElementById("boxOk").click();
        console.info(${JSON.stringify(THE_END)} + ": " + said);
    });`);
    // Its web process writes through C's standard streams, which a pipe would
    // hold back until it ends: a line at a time instead.
    const browser = spawn("stdbuf", ["-oL", "-eL", MINIBROWSER,
        "--enable-write-console-messages-to-stdout=true", `--profile-dir=${join(folder, "profile")}`,
        `--user-script-at-start=${script}`, url,
    ], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    browser.stdout.on("data", (data) => { out += data; });
    browser.stderr.on("data", (data) => { out += data; });
    try {
        await waitFor(() => out.includes(THE_END), "MiniBrowser to check a code", 30_000).catch((error) => {
            error.message += `; it wrote ${JSON.stringify(out)}`;
            throw error;
        });
    } finally {
        browser.kill();
    }
    assert.ok(out.includes(`${THE_END}: ${said}`), out);
    return out.split("\n").filter((line) => /CONSOLE (\w+ )?(WARN|ERROR)/.test(line));
}

const browser = !WEBKIT && (await launch());
after(() => browser && browser.close());
const heard = (url) => (WEBKIT ? heardInWebKit(url) : heardInBrowser(browser, url));

describe("the console", () => {
    it("hears no error or warning from the page opened from its file", async () => {
        assert.deepEqual(await heard(pathToFileURL(process.env.NUMAREL_PAGE).href), []);
    });

    it("hears no error or warning from the page served over HTTP", async () => {
        const server = await serve();
        try {
            assert.deepEqual(await heard(server.url), []);
        } finally {
            await server.close();
        }
    });
});
