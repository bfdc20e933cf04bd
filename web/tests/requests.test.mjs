// SPDX-FileCopyrightText: The Numarel developers
// SPDX-License-Identifier: MIT

// The page asks for nothing but its own files, opened from its file or from a
// server, and keeps nothing: no cookie, no storage of any kind. Served, it is
// an app that a browser can install (Chromium says so), with a manifest in
// Spanish and the program's icon.

import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { dirname } from "node:path";
import { after, describe, it } from "node:test";
import { pathToFileURL } from "node:url";

import {
    CHECKS, CHROMIUM, PAGE, WEBKIT, boxOpen, boxSays, countBoxes, fill, launch, serve, waitFor,
} from "./support.mjs";

// The page's own files: its folder.
const OWN = await readdir(dirname(PAGE));
// Those every visit asks for, where WebAssembly runs.
const NEEDED = ["index.html", "numarel.css", "numarel.js", "check.js"];

const browser = await launch();
after(() => browser.close());

// Opens url in a new tab, checks a code there, and returns the tab and every
// URL that it asked for meanwhile: as the browser's protocol reports them, or
// in WebKit, whose WebDriver cannot, as the page's own resource timing does.
async function visit(url) {
    const page = await browser.newPage();
    const asked = [];
    if (!WEBKIT)
        page.on("request", (request) => asked.push(request.url()));
    await page.goto(url, { waitUntil: "load" });
    await fill(page, CHECKS.right[0]);
    await page.click("#Command1");
    assert.equal((await boxSays(page)).text, CHECKS.right[1]);
    await page.keyboard.press("Escape");
    if (WEBKIT)
        asked.push(...await page.evaluate(() => [location.href, ...performance.getEntriesByType("resource").map((entry) => entry.name)]));
    return { page, asked };
}

const name = (url) => new URL(url).pathname.split("/").pop();

describe("the page asks for its own files alone", () => {
    it("opened from its file", async () => {
        const folder = pathToFileURL(PAGE).href.replace(/index\.html$/, "");
        const { page, asked } = await visit(pathToFileURL(PAGE).href);
        for (const url of asked)
            assert.ok(url.startsWith(folder) && OWN.includes(name(url)), url);
        await page.close();
    });

    it("served over HTTP", async () => {
        const server = await serve();
        try {
            const { page, asked } = await visit(server.url);
            const origin = new URL(server.url).origin;
            for (const url of asked)
                assert.ok(url.startsWith(`${origin}/`) && OWN.includes(name(url)), url);
            for (const path of server.asked)
                assert.ok(OWN.includes(name(`${origin}${path}`)), path);
            for (const file of NEEDED)
                assert.ok(server.asked.includes(`/${file}`), `${file} was not asked for`);
            await page.close();
        } finally {
            await server.close();
        }
    });
});

// What a visit leaves in the browser is the page's own files, for it to open
// without the network (its worker, offline.test.mjs), and nothing of what
// was typed or checked.
it("keeps nothing but its own files: no cookie, no storage", async () => {
    const server = await serve();
    try {
        const { page } = await visit(server.url);
        await waitFor(() => page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => true),
                                          new Promise((resolve) => setTimeout(() => resolve(false), 1000))])), "the worker to be active", 30_000);
        const kept = await page.evaluate(async () => {
            const files = [];
            for (const name of await caches.keys())
                files.push(...(await (await caches.open(name)).keys()).map((request) => new URL(request.url).pathname));
            return {
                cookies: document.cookie,
                local: localStorage.length,
                session: sessionStorage.length,
                databases: (await indexedDB.databases()).length,
                workers: (await navigator.serviceWorker.getRegistrations()).map((worker) => worker.active.scriptURL),
                files,
            };
        });
        const { files, ...rest } = kept;
        assert.deepEqual(rest, { cookies: "", local: 0, session: 0, databases: 0, workers: [`${server.origin}/worker.js`] });
        for (const file of files)
            assert.ok(OWN.includes(name(`${server.origin}${file}`)), file);
        // Nor does the browser fill a field from what was typed before.
        assert.deepEqual(await page.$$eval("input", (inputs) => inputs.map((input) => input.autocomplete)),
                         ["off", "off", "off", "off"]);
        await page.close();
    } finally {
        await server.close();
    }
});

it("can be installed, as an app named Numarel, in Spanish, with its icon", { skip: !CHROMIUM && "Chromium alone says" }, async () => {
    const server = await serve();
    try {
        const page = await browser.newPage();
        await page.goto(server.url, { waitUntil: "load" });
        const cdp = await page.createCDPSession();
        const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors, []);
        const { data } = await cdp.send("Page.getAppManifest");
        const manifest = JSON.parse(data);
        assert.deepEqual([manifest.name, manifest.lang, manifest.display], ["Numarel", "es", "standalone"]);
        assert.ok(manifest.icons.some((icon) => icon.src === "numarel.svg"));
        await cdp.detach();
        await page.close();
    } finally {
        await server.close();
    }
});

// The page's check loads once, as soon as the window is drawn: not at each
// check, nor only at the first. (What the page itself asks for: its worker
// may ask for the same file once more, to keep it.)
it("loads its check once, before anything is checked", async () => {
    const server = await serve();
    try {
        const page = await browser.newPage();
        await page.goto(server.url, { waitUntil: "load" });
        const loads = () => page.evaluate(() => performance.getEntriesByType("resource")
            .filter((entry) => new URL(entry.name).pathname === "/check.js").length);
        await waitFor(async () => (await loads()) === 1, "check.js to be asked for");
        await page.evaluate(() => Comprobar("", "", "", ""));
        for (let i = 0; i < 3; ++i) {
            await page.click("#Command1");
            await boxSays(page);
            await page.keyboard.press("Escape");
            await waitFor(async () => !(await boxOpen(page)), "the box to close");
        }
        assert.equal(await loads(), 1);
        await page.close();
    } finally {
        await server.close();
    }
});

// Checks asked for while the check still loads: the box shows the first
// answer, and no later one takes its place under the user.
it("keeps the first answer in the box when a second check was asked for while the check loaded", async () => {
    const server = await serve({ held: ["check.js", "check-plain.js"] });
    try {
        const page = await browser.newPage();
        await page.goto(server.url, { waitUntil: "load" });
        const [code, said] = CHECKS.right;
        await fill(page, code);
        const boxes = await countBoxes(page);
        await page.click("#Command1");
        await page.focus("#txtOfi");
        await page.keyboard.press("End");
        await page.keyboard.press("Backspace");
        await page.click("#Command1");
        assert.equal(await boxOpen(page), false);
        server.release();
        assert.equal((await boxSays(page)).text, said);
        assert.equal(await boxes(), 1);
        assert.equal((await boxSays(page)).text, said);
        await page.close();
    } finally {
        await server.close();
    }
});

// The page's own policy lets nothing of another origin in, nor code of its
// own but its files, and lets the page itself connect nowhere, its own
// origin included: each kind of thing a page could take from elsewhere is
// asked for from a second server, which must hear nothing, and from an
// origin over HTTPS, and the browser reports each as refused (before any
// request: nothing answers at numarel.invalid).
for (const [where, other] of [["a server of another origin", () => serve()], ["an origin over HTTPS", () => null]]) {
it(`lets nothing of ${where} in, no code but its own files, and no connection`, async () => {
    const server = await serve();
    const elsewhere = await other();
    try {
        const page = await browser.newPage();
        await page.goto(server.url, { waitUntil: "load" });
        await page.evaluate((elsewhere) => {
            globalThis.refused = [];
            addEventListener("securitypolicyviolation", (event) => refused.push(event.effectiveDirective));
            // Its own origin, to which it may not connect either.
            fetch(location.href).catch(() => {});
            const add = (tag, attributes) => {
                const element = Object.assign(document.createElement(tag), attributes);
                document.body.append(element);
            };
            add("script", { src: `${elsewhere}/numarel.js` });
            add("link", { rel: "stylesheet", href: `${elsewhere}/numarel.css` });
            add("img", { src: `${elsewhere}/numarel.svg` });
            add("iframe", { src: `${elsewhere}/index.html` });
            add("object", { data: `${elsewhere}/numarel.svg` });
            add("audio", { src: `${elsewhere}/sound.ogg` });
            const font = new FontFace("Elsewhere", `url(${elsewhere}/font.woff2)`);
            document.fonts.add(font);
            font.load().catch(() => {});
            fetch(`${elsewhere}/check.js`).catch(() => {});
            // Code made of text, and a script of its own written into the page.
            try {
                new Function("return 1")();
            } catch {
                // refused, as it must be
            }
            add("script", { textContent: "globalThis.inlineRan = true;" });
        }, elsewhere?.origin ?? "https://numarel.invalid");
        // Each kind refused, by the directive that governs it (an element's
        // own, such as script-src-elem, counted as its kind's).
        const kinds = ["script-src", "style-src", "img-src", "frame-src", "object-src", "media-src", "font-src",
                       "connect-src"];
        const refused = async () => new Set((await page.evaluate(() => globalThis.refused))
            .map((directive) => directive.replace(/-(elem|attr)$/, "")));
        await waitFor(async () => {
            const now = await refused();
            return kinds.every((kind) => now.has(kind));
        }, "each kind to be refused").catch(async (error) => {
            error.message += `: refused ${[...(await refused())]}`;
            throw error;
        });
        assert.deepEqual(elsewhere?.asked ?? [], []);
        assert.equal(await page.evaluate(() => globalThis.inlineRan ?? false), false);
        // Both connections refused: elsewhere, and to its own origin.
        await waitFor(() => page.evaluate(() => globalThis.refused.filter((d) => d === "connect-src").length === 2),
                      "both connections to be refused");
        await page.close();
    } finally {
        await elsewhere?.close();
        await server.close();
    }
});
}
