// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// What the page's tests share: the browser each test file runs in (Debian's
// Chromium, Firefox ESR or WebKitGTK, as NUMAREL_BROWSER names it), the first
// two driven over WebDriver BiDi by puppeteer-core, WebKit over its classic
// WebDriver with the same calls (webkit.mjs); the page, opened from its file
// as a user opens it; what the desktop program's tests know of the window;
// and waits that end as soon as what they wait for holds.

import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { basename, dirname, join } from "node:path";
import { pathToFileURL } from "node:url";

import puppeteer from "puppeteer-core";

import { launchWebKit } from "./webkit.mjs";

export const BROWSER = process.env.NUMAREL_BROWSER ?? "chromium";
export const PAGE = process.env.NUMAREL_PAGE;
export const CHROMIUM = BROWSER === "chromium";
export const FIREFOX = BROWSER === "firefox";
export const WEBKIT = BROWSER === "webkit";
// The browser with WebAssembly off, as a policy or a hardened profile turns it
// off: Chromium without its JIT (what DefaultJavaScriptJitSetting does),
// Firefox's javascript.options.wasm, WebKit's own switch (Lockdown Mode's).
export const NOWASM = process.env.NUMAREL_NOWASM === "1";

// The window's facts, as the desktop program's tests read them too
// (testing/facts.json): its caption, its controls, the box, sample codes with
// what Comprobar says of each, and the page's own words.
export const FACTS = JSON.parse(readFileSync(process.env.NUMAREL_FACTS, "utf8"));
const named = (name) => FACTS.controls.find((c) => c.name === name);
export const TITLE = FACTS.window.caption;
export const BOX_TITLE = FACTS.box.title;
export const BOX_BUTTON = FACTS.box.button;
export const FIELDS = FACTS.controls.filter((c) => c.kind === "field").map((c) => c.name);
export const LABELS = FIELDS.map((name) => named(named(name).label).caption);
export const LIMITS = Object.fromEntries(FIELDS.map((name) => [name, named(name).maxLength]));
// Each control's left, top, width and height in the desktop window's client
// area, in pixels at 96 dpi (a field's width at the least).
export const PLACES = Object.fromEntries(FACTS.controls.map((c) => [c.name, c.place]));
export const CAPTIONS = Object.fromEntries(FACTS.controls.filter((c) => c.caption).map((c) => [c.name, c.caption]));
// Sample codes, as typed into the four fields, and what the box then says.
export const CHECKS = Object.fromEntries(Object.entries(FACTS.checks).map(([id, c]) => [id, [c.code, c.says]]));

export const EMOJI = "\u{1F600}";

// Waits until condition() gives a true value, and returns it; fails once the
// deadline has passed.
export async function waitFor(condition, what, timeout = 10_000) {
    const deadline = Date.now() + timeout;
    for (;;) {
        const value = await condition();
        if (value)
            return value;
        if (Date.now() > deadline)
            throw new Error(`gave up waiting for ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

// Does what may end the very thing it acts on (Salir closing its window), and
// waits until outcome() holds: an action whose target is gone before it could
// answer (the browser's "no such frame") has done what it was for. Where the
// outcome never comes, the action's own failure, if any, is the one reported.
export async function actUntil(action, outcome, what, timeout = 10_000) {
    const acted = action().then(() => null, (error) => error);
    try {
        return await waitFor(outcome, what, timeout);
    } catch (never) {
        throw (await acted) ?? never;
    }
}

// The browser, new for a test file, with a profile of its own that it leaves
// behind; extra preferences for Firefox (a larger default font, say), and
// MiniBrowser's options for WebKit. Shown in a window (not headless), with
// the environment given, it can serve a screen reader (accessibility).
export async function launch({ firefoxPrefs = {}, webkitArgs = [], headless = true, env, accessibility = false } = {}) {
    if (WEBKIT)
        return launchWebKit({ browserArgs: webkitArgs, env: NOWASM ? { ...(env ?? process.env), JSC_useWasm: "0" } : env });
    return puppeteer.launch({
        browser: CHROMIUM ? "chrome" : "firefox",
        executablePath: CHROMIUM ? process.env.NUMAREL_CHROMIUM : process.env.NUMAREL_FIREFOX,
        protocol: "webDriverBiDi",
        headless,
        ...(env && { env }),
        // No sandbox: the tests run in containers that cannot give Chromium
        // its namespaces. Nothing of the browser's own reaches the network.
        args: CHROMIUM
            ? ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--disable-default-apps",
               ...(accessibility ? ["--force-renderer-accessibility"] : []),
               ...(NOWASM ? ["--js-flags=--jitless"] : [])]
            : [],
        extraPrefsFirefox: { ...firefoxPrefs, ...(NOWASM && { "javascript.options.wasm": false }) },
        defaultViewport: headless ? { width: 800, height: 600 } : null,
    });
}

// The page, opened from its file in a new tab, once its script has run.
export async function open(browser, url = pathToFileURL(PAGE).href) {
    return reopen(await browser.newPage(), url);
}

// The page opened anew in a tab that has held it: as new as in a new tab,
// sooner. Either way, once the window can be used as a user first can: drawn,
// with the focus where it opens (some browsers give it a frame after the load).
export async function reopen(tab, url = pathToFileURL(PAGE).href) {
    await tab.goto(url, { waitUntil: "load" });
    await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await waitFor(() => tab.evaluate(() => document.activeElement?.id === "txtEnt" || !document.getElementById("txtEnt")),
                  "the window to take the focus");
    return tab;
}

// The page (its folder, or another) served over HTTP on this machine, with
// every path asked for kept; the files named `missing` not found, and those
// named `held` sent only once release() is called.
// Given dated, it serves each file with its date (Last-Modified), as static
// servers do (python3 -m http.server, say), so that a browser may keep it.
export async function serve({ missing = [], held = [], folder = dirname(PAGE), dated = false } = {}) {
    const asked = [];
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    const types = {
        html: "text/html", css: "text/css", js: "text/javascript", svg: "image/svg+xml",
        png: "image/png", webmanifest: "application/manifest+json",
    };
    const server = createServer(async (request, response) => {
        asked.push(request.url);
        const name = basename(new URL(request.url, "http://localhost").pathname) || "index.html";
        if (held.includes(name))
            await released;
        try {
            if (missing.includes(name))
                throw new Error("missing");
            const body = await readFile(join(folder, name));
            const headers = { "Content-Type": types[name.split(".").pop()] ?? "application/octet-stream" };
            if (dated)
                headers["Last-Modified"] = (await stat(join(folder, name))).mtime.toUTCString();
            response.writeHead(200, headers);
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/index.html`,
        origin: `http://127.0.0.1:${server.address().port}`,
        asked,
        release,
        // Without waiting on the connections a browser keeps open for a while
        // though nothing more comes over them.
        close: () => new Promise((resolve) => {
            release();
            server.close(resolve);
            server.closeAllConnections();
        }),
    };
}

// The errors and warnings that the console reports of the page from now on:
// call what this returns for them once what was to be heard has happened.
// Chromium's as its DevTools console shows them (its Log domain: the network,
// the policy, the page's own messages and errors), Firefox's as WebDriver BiDi
// reports them (the page's console messages and uncaught errors). Messages
// come in order: once a last message of the caller's has come, every earlier
// one has too. (WebKit's WebDriver reports none: console.test.mjs reads
// MiniBrowser's own.)
export function consoleOf(page) {
    const END = "numarel: the end";
    const heard = [];
    let ended = false;
    let endedThroughDevTools = !CHROMIUM;
    page.on("console", (message) => {
        if (message.text() === END)
            ended = true;
        else if (["warn", "warning", "error", "assert"].includes(message.type()))
            heard.push(`${message.type()}: ${message.text()}`);
    });
    page.on("pageerror", (error) => heard.push(`uncaught: ${error}`));
    const devTools = CHROMIUM && (async () => {
        const cdp = await page.createCDPSession();
        cdp.on("Log.entryAdded", ({ entry }) => {
            if (["warning", "error"].includes(entry.level))
                heard.push(`${entry.level} (${entry.source}): ${entry.text}`);
        });
        cdp.on("Runtime.consoleAPICalled", ({ args }) => {
            if (args[0]?.value === END)
                endedThroughDevTools = true;
        });
        await cdp.send("Log.enable");
        await cdp.send("Runtime.enable");
    })();
    return async () => {
        await devTools;
        [ended, endedThroughDevTools] = [false, !CHROMIUM];
        await page.evaluate((end) => console.info(end), END);
        await waitFor(() => ended && endedThroughDevTools, "the page's last message");
        return [...heard];
    };
}

export const value = (page, id) => page.$eval(`#${id}`, (field) => field.value);
export const values = (page) => page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), FIELDS);
export const focused = (page) => page.evaluate(() => document.activeElement?.id ?? null);
export const boxOpen = (page) => page.evaluate(() => document.getElementById("box")?.open ?? false);

// Types each part into its field, as keys.
export async function fill(page, parts) {
    for (const [i, part] of parts.entries()) {
        await page.focus(`#${FIELDS[i]}`);
        if (!part)
            continue;
        await page.keyboard.type(part);
        // WebKit's WebDriver may hand the page its keys after the next
        // command has moved the focus on: each part held before the next.
        await waitFor(async () => (await value(page, FIELDS[i])) === part,
                      `${FIELDS[i]} to hold ${JSON.stringify(part)}`).catch(async (error) => {
            error.message += ` (it holds ${JSON.stringify(await value(page, FIELDS[i]))})`;
            throw error;
        });
    }
}

// Once every check asked for so far has answered, and shown its box: the
// check loads when the window is drawn, and a box may come a moment after the
// key or click that asked for it.
const settled = (page) => page.evaluate(() => Comprobar("", "", "", ""));

// Counts the boxes that open from now on, however soon they close again (the
// key that opened one may close it too): call what it returns for the count,
// once every check asked for has answered.
export async function countBoxes(page) {
    await page.evaluate(() => {
        const box = document.getElementById("box");
        globalThis.boxesOpened = 0;
        new MutationObserver(() => box.open && ++globalThis.boxesOpened).observe(box, { attributeFilter: ["open"] });
    });
    return async () => {
        await settled(page);
        return page.evaluate(() => globalThis.boxesOpened);
    };
}

// What the box that is up shows: its title, its message and its buttons.
export async function boxSays(page) {
    await waitFor(() => boxOpen(page), "the box to open");
    return page.evaluate(() => {
        const box = document.getElementById("box");
        return {
            title: document.getElementById("boxTitle").textContent,
            text: document.getElementById("boxText").textContent,
            buttons: [...box.querySelectorAll("button")].map((button) => button.textContent),
        };
    });
}

async function control(page, key) {
    await page.keyboard.down("Control");
    await page.keyboard.press(key);
    await page.keyboard.up("Control");
}

// Pastes text into the field with the focus, as Ctrl+V does: from the
// clipboard, where Ctrl+C in a field of the test's own puts it as it is
// given (its line breaks as they are, Windows' CR LF too: a field's own copy
// would hand on its value's LF). Some browsers hand the clipboard what was
// copied a moment later: a paste into a field of the test's own shows when
// it holds it.
export async function paste(page, text) {
    const target = await focused(page);
    await page.evaluate((copied) => {
        for (const id of ["clipboardSource", "clipboardProbe"]) {
            const field = document.createElement("textarea");
            field.id = id;
            document.body.append(field);
        }
        const source = document.getElementById("clipboardSource");
        source.value = "x";
        source.addEventListener("copy", (event) => {
            event.clipboardData.setData("text/plain", copied);
            event.preventDefault();
        });
        source.select();
    }, text);
    await control(page, "c");
    await waitFor(async () => {
        await page.evaluate(() => {
            const probe = document.getElementById("clipboardProbe");
            probe.value = "";
            probe.focus();
        });
        await control(page, "v");
        return page.evaluate((copied) => document.getElementById("clipboardProbe").value ===
                             copied.replace(/\r\n?/g, "\n"), text);
    }, "the clipboard to hold what was copied");
    await page.evaluate(() => ["clipboardSource", "clipboardProbe"].forEach((id) => document.getElementById(id).remove()));
    await page.focus(`#${target}`);
    await control(page, "v");
}
